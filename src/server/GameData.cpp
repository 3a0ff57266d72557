#include "server/GameData.h"

#include <map>
#include <set>

#include "server/ByteWriter.h"

namespace kvserver {
namespace {

// FNV-1a over the bodies, without their leading version bytes.
uint32_t hashOf(const std::vector<std::vector<uint8_t>>& parts) {
    uint32_t h = 2166136261u;
    for (const auto& p : parts)
        for (size_t i = 1; i < p.size(); ++i) h = (h ^ p[i]) * 16777619u;
    return h;
}

void writeItemTemplate(ByteWriter& w, const ItemTemplate& t) {
    w.writeByte(t.type);
    w.writeByte(t.gender);
    w.writeUTF(t.name);
    w.writeUTF(t.description);
    w.writeByte(t.level);
    w.writeInt(t.strRequire);
    w.writeShort(t.iconId);
    w.writeShort(t.part);
    w.writeBool(t.isUpToUp);
}

// General data: version byte, then six byte arrays (each an int length and its bytes), in the
// layouts the client's readers document beside its general-data handler:
//   dart, arrow: count short (0: the local world has none yet)
//   part: count short; per part id type byte, then 3 (head), 17 (body) or 14 (leg) pictures of
//     small-image id short, dx byte, dy byte
//   skill paint: count short; per paint id, effectHappenOnMob short, numEff byte, standing and
//     flying steps: count byte, per step body frame byte and twelve shorts (three effect
//     sprites and a projectile, each id, dx, dy)
//   effect: count short; per template idEf short, frames byte, per frame idImg short, dx, dy short
//   image (packed small-image table): count short, per entry sheet ubyte, x, y, w, h shorts
// The parts the world's characters, NPCs and clothes use, each drawn from the generated small
// image of its kind and id; an id no one uses is a head.
std::vector<uint8_t> buildPartTable(const World& world) {
    std::map<int, int> typeOf;  // part id -> 0 head, 1 body, 2 leg
    auto use = [&](int id, int type) {
        if (id >= 0 && id < kPartIds) typeOf[id] = type;
    };
    for (const auto& heads : world.headArrays())
        for (int h : heads) use(h, 0);
    for (int gender = 0; gender < 3; ++gender)
        if (const GenderStart* g = world.genderStart(gender)) {
            for (int h : g->hairs) use(h, 0);
            use(g->body, 1);
            use(g->leg, 2);
        }
    for (const GenderStart& g : world.closedLooks()) {
        for (int h : g.hairs) use(h, 0);
        use(g.body, 1);
        use(g.leg, 2);
    }
    for (const NpcTemplate& n : world.npcTemplates()) {
        use(n.head, 0);
        use(n.body, 1);
        use(n.leg, 2);
    }
    for (const ItemTemplate& t : world.itemTemplates())
        if (t.type == 0 || t.type == 1) use(t.part, t.type + 1);
    const int count = typeOf.empty() ? 0 : typeOf.rbegin()->first + 1;
    ByteWriter w;
    w.writeShort(count);
    for (int id = 0; id < count; ++id) {
        const auto it = typeOf.find(id);
        const int type = it == typeOf.end() ? 0 : it->second;
        const int pictures = type == 0 ? 3 : type == 1 ? 17 : 14;
        const int base = type == 0 ? kHeadSmallImage : type == 1 ? kBodySmallImage : kLegSmallImage;
        w.writeByte(type);
        for (int k = 0; k < pictures; ++k) {
            w.writeShort(base + id);
            w.writeByte(0);
            w.writeByte(0);
        }
    }
    return w.take();
}

// One paint per skill id: two body frames of a swing, standing and flying, no effect sprites.
std::vector<uint8_t> buildSkillPaintTable(const World& world) {
    std::set<int> ids;
    for (const CharClass& c : world.classes())
        for (const SkillTemplate& t : c.skills)
            for (const SkillLevel& l : t.levels) ids.insert(l.skillId);
    ByteWriter w;
    w.writeShort(static_cast<int>(ids.size()));
    auto steps = [&](std::initializer_list<int> frames) {
        w.writeByte(static_cast<int>(frames.size()));
        for (int f : frames) {
            w.writeByte(f);
            for (int k = 0; k < 12; ++k) w.writeShort(k % 3 == 0 ? -1 : 0);  // no sprite
        }
    };
    for (int id : ids) {
        w.writeShort(id);
        w.writeShort(0);
        w.writeByte(0);
        steps({13, 14, 14});
        steps({15, 16, 16});
    }
    return w.take();
}

std::vector<uint8_t> buildGeneralData(const World& world) {
    ByteWriter w;
    w.writeByte(0);  // version, patched below
    auto empty = [] {
        ByteWriter t;
        t.writeShort(0);
        return t.take();
    };
    w.writeByteArray(empty());  // dart
    w.writeByteArray(empty());  // arrow
    {
        // Server effects: a rising sparkle of three small images per template.
        ByteWriter t;
        constexpr int kTemplates = 3;
        t.writeShort(kTemplates);
        for (int id = 1; id <= kTemplates; ++id) {
            t.writeShort(id);
            t.writeByte(3);
            for (int f = 0; f < 3; ++f) {
                t.writeShort(id * 3 + f);
                t.writeShort(0);
                t.writeShort(-10 - 6 * f);
            }
        }
        w.writeByteArray(t.take());
    }
    {
        // The four 256 x 256 sheets of 16 x 16 cells, row by row: ids 0 to 1023.
        ByteWriter t;
        constexpr int kSheets = 4, kCells = 16, kCell = 16;
        t.writeShort(kSheets * kCells * kCells);
        for (int k = 0; k < kSheets * kCells * kCells; ++k) {
            t.writeByte(k / (kCells * kCells));
            t.writeShort((k % kCells) * kCell);
            t.writeShort((k / kCells) % kCells * kCell);
            t.writeShort(kCell);
            t.writeShort(kCell);
        }
        w.writeByteArray(t.take());
    }
    w.writeByteArray(buildPartTable(world));
    w.writeByteArray(buildSkillPaintTable(world));
    return w.take();
}

std::vector<uint8_t> buildMapData(const World& world) {
    ByteWriter w;
    w.writeByte(0);
    w.writeByte(static_cast<int>(world.mapNames().size()));  // read as ubyte
    for (const std::string& n : world.mapNames()) w.writeUTF(n);
    w.writeByte(static_cast<int>(world.npcTemplates().size()));
    for (const NpcTemplate& t : world.npcTemplates()) {
        w.writeUTF(t.name);
        w.writeShort(t.head);
        w.writeShort(t.body);
        w.writeShort(t.leg);
        w.writeByte(static_cast<int>(t.menu.size()));
        for (const auto& row : t.menu) {
            w.writeByte(static_cast<int>(row.size()));
            for (const std::string& item : row) w.writeUTF(item);
        }
    }
    w.writeByte(static_cast<int>(world.mobTemplates().size()));
    for (const MobTemplate& t : world.mobTemplates()) {
        w.writeByte(t.type);
        w.writeUTF(t.name);
        w.writeInt(t.hp);
        w.writeByte(t.rangeMove);
        w.writeByte(t.speed);
        w.writeByte(t.dartType);
    }
    return w.take();
}

std::vector<uint8_t> buildSkillData(const World& world) {
    ByteWriter w;
    w.writeByte(0);
    w.writeByte(static_cast<int>(world.skillOptions().size()));
    for (const std::string& o : world.skillOptions()) w.writeUTF(o);
    w.writeByte(static_cast<int>(world.classes().size()));
    for (const CharClass& c : world.classes()) {
        w.writeUTF(c.name);
        w.writeByte(static_cast<int>(c.skills.size()));
        for (const SkillTemplate& s : c.skills) {
            w.writeByte(s.id);
            w.writeUTF(s.name);
            w.writeByte(s.maxPoint);
            w.writeByte(s.manaUseType);
            w.writeByte(s.type);
            w.writeShort(s.iconId);
            w.writeUTF(s.damInfo);
            w.writeUTF(s.description);
            w.writeByte(static_cast<int>(s.levels.size()));
            for (const SkillLevel& l : s.levels) {
                w.writeShort(l.skillId);
                w.writeByte(l.point);
                w.writeLong(l.powRequire);
                w.writeShort(l.manaUse);
                w.writeInt(l.coolDown);
                w.writeShort(l.dx);
                w.writeShort(l.dy);
                w.writeByte(l.maxFight);
                w.writeShort(l.damage);
                w.writeShort(l.price);
                w.writeUTF(l.moreInfo);
            }
        }
    }
    return w.take();
}

std::vector<std::vector<uint8_t>> buildItemParts(const World& world) {
    std::vector<std::vector<uint8_t>> parts;
    {
        ByteWriter w;
        w.writeByte(0);
        w.writeByte(0);
        w.writeInt(static_cast<int32_t>(world.itemOptions().size()));
        for (const ItemOptionTemplate& o : world.itemOptions()) {
            w.writeUTF(o.name);
            w.writeByte(o.type);
        }
        parts.push_back(w.take());
    }
    const auto& items = world.itemTemplates();
    {
        ByteWriter w;
        w.writeByte(0);
        w.writeByte(1);
        w.writeShort(static_cast<int>(items.size()));
        for (const ItemTemplate& t : items) writeItemTemplate(w, t);
        parts.push_back(w.take());
    }
    {
        ByteWriter w;
        w.writeByte(0);
        w.writeByte(100);
        w.writeShort(static_cast<int>(world.headArrays().size()));
        for (const auto& arr : world.headArrays()) {
            w.writeByte(static_cast<int>(arr.size()));
            for (int h : arr) w.writeShort(h);
        }
        parts.push_back(w.take());
    }
    {
        // Every template went out in part 1; part 2 is the empty range that closes the set.
        ByteWriter w;
        w.writeByte(0);
        w.writeByte(2);
        w.writeShort(static_cast<int>(items.size()));
        w.writeShort(static_cast<int>(items.size()));
        parts.push_back(w.take());
    }
    return parts;
}

}  // namespace

int8_t versionOf(const std::vector<std::vector<uint8_t>>& parts) {
    return static_cast<int8_t>(1 + hashOf(parts) % 126);
}

GameData GameData::build(const World& world) {
    GameData d;
    d.generalData = buildGeneralData(world);
    d.mapData = buildMapData(world);
    d.skillData = buildSkillData(world);
    d.itemParts = buildItemParts(world);
    d.dataVersion = versionOf({d.generalData});
    d.mapVersion = versionOf({d.mapData});
    d.skillVersion = versionOf({d.skillData});
    d.itemVersion = versionOf(d.itemParts);
    d.generalData[0] = static_cast<uint8_t>(d.dataVersion);
    d.mapData[0] = static_cast<uint8_t>(d.mapVersion);
    d.skillData[0] = static_cast<uint8_t>(d.skillVersion);
    for (auto& p : d.itemParts) p[0] = static_cast<uint8_t>(d.itemVersion);
    return d;
}

}  // namespace kvserver
