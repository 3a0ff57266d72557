#include "server/ServerMessages.h"

#include "server/Auras.h"
#include "server/ByteWriter.h"

namespace kvserver::msg {
namespace {

Message make(int8_t command, ByteWriter& w) {
    return Message{command, w.take()};
}

ByteWriter channel(int sub) {
    ByteWriter w;
    w.writeByte(sub);
    return w;
}

void writeSlots(ByteWriter& w, int slots, const std::vector<StarterItem>& items) {
    w.writeByte(slots);
    for (int i = 0; i < slots; ++i)
        writeItem(w, i < static_cast<int>(items.size()) ? &items[static_cast<size_t>(i)] : nullptr);
}

}  // namespace

void writeItem(ByteWriter& w, const StarterItem* item) {
    if (!item) {
        w.writeShort(-1);
        return;
    }
    w.writeShort(item->templateId);
    w.writeInt(item->quantity);
    w.writeUTF(item->info);
    w.writeUTF(item->content);
    w.writeByte(static_cast<int>(item->options.size()));
    for (const auto& [id, param] : item->options) {
        w.writeInt(id);
        w.writeInt(param);
    }
}

Message loginFailed(const std::string& text) {
    ByteWriter w;
    w.writeBool(false);
    w.writeUTF(text);
    return make(cmd::kLoginResult, w);
}

Message serverDialog(const std::string& text) {
    ByteWriter w;
    w.writeUTF(text);
    return make(cmd::kServerDialog, w);
}

Message infoText(const std::string& text) {
    ByteWriter w;
    w.writeUTF(text);
    return make(cmd::kInfoText, w);
}

Message messageLog(LogKind kind, int32_t speakerId, const std::string& speaker, const std::string& text) {
    ByteWriter w;
    w.writeByte(static_cast<int8_t>(kind));
    w.writeInt(speakerId);
    w.writeUTF(speaker);
    w.writeUTF(text);
    return make(cmd::kMessageLog, w);
}

Message newGuestAccount(const std::string& name) {
    ByteWriter w;
    w.writeUTF(name);
    return make(cmd::kNewAccount, w);
}

// -28/4: data, map, skill and item versions, then one byte the client skips (always 0).
Message versionAnnouncement(const GameData& data) {
    ByteWriter w = channel(4);
    w.writeByte(data.dataVersion);
    w.writeByte(data.mapVersion);
    w.writeByte(data.skillVersion);
    w.writeByte(data.itemVersion);
    w.writeByte(0);
    return make(cmd::kNotInMap, w);
}

Message generalData(const GameData& data) {
    return Message{cmd::kGeneralData, data.generalData};
}

Message mapData(const GameData& data) {
    ByteWriter w = channel(6);
    w.writeBytes(data.mapData);
    return make(cmd::kNotInMap, w);
}

Message skillData(const GameData& data) {
    ByteWriter w = channel(7);
    w.writeBytes(data.skillData);
    return make(cmd::kNotInMap, w);
}

std::vector<Message> itemData(const GameData& data) {
    std::vector<Message> out;
    for (const auto& part : data.itemParts) {
        ByteWriter w = channel(8);
        w.writeBytes(part);
        out.push_back(make(cmd::kNotInMap, w));
    }
    return out;
}

// 0: count byte, per character id int, name text, head, body, leg shorts, power long.
Message characterList(const std::vector<CharacterRecord>& characters) {
    ByteWriter w;
    size_t n = std::min<size_t>(characters.size(), 127);
    w.writeByte(static_cast<int>(n));
    for (size_t i = 0; i < n; ++i) {
        const CharacterRecord& c = characters[i];
        w.writeInt(c.id);
        w.writeUTF(c.name);
        w.writeShort(c.head);
        w.writeShort(c.body);
        w.writeShort(c.leg);
        w.writeLong(c.power);
    }
    return make(cmd::kCharacterList, w);
}

Message openCharacterCreation() {
    return Message{cmd::kOpenCharacterScreen, {}};
}

Message resourceVersion(int32_t version) {
    ByteWriter w = channel(0);
    w.writeInt(version);
    return make(cmd::kResource, w);
}

Message resourceCount(int count) {
    ByteWriter w = channel(1);
    w.writeShort(count);
    return make(cmd::kResource, w);
}

Message resourceFile(const ResourceFile& file) {
    ByteWriter w = channel(2);
    w.writeUTF(file.path);
    w.writeByteArray(file.bytes);
    return make(cmd::kResource, w);
}

// -74 step 4 (a music clip, sent before the end): the clip's name, its Ogg Vorbis bytes as a
// byte array. The client keeps the clips by their order.
Message musicFile(const std::string& name, const std::vector<uint8_t>& ogg) {
    ByteWriter w = channel(4);
    w.writeUTF(name);
    w.writeByteArray(ogg);
    return make(cmd::kResource, w);
}

// -74 step 3 (end of download): the resource version int, then the number of music files
// sent (short).
Message resourceEnd(int32_t version, int musicCount) {
    ByteWriter w = channel(3);
    w.writeInt(version);
    w.writeShort(musicCount);
    return make(cmd::kResource, w);
}

Message icon(int32_t id, const std::vector<uint8_t>& png) {
    ByteWriter w;
    w.writeInt(id);
    w.writeByteArray(png);
    return make(cmd::kIcon, w);
}

Message namedImage(const std::string& name, int frames, const std::vector<uint8_t>& png) {
    ByteWriter w;
    w.writeUTF(name);
    w.writeByte(frames);
    w.writeByteArray(png);
    return make(cmd::kImageByName, w);
}

// -30/0, the own character. The tail after the box items is: head short, avatar short (the
// head again), nhập-thể flag byte (0), time int (0), status byte (0), ticked flag byte (0),
// aura id short (the one its power earns, else -1), set-item effect byte (-1), hat id short (-1).
Message ownCharacter(const World& world, const CharacterRecord& c, int taskId) {
    ByteWriter w = channel(0);
    w.writeInt(c.id);
    w.writeByte(taskId);
    w.writeByte(c.gender);
    w.writeShort(c.head);
    w.writeUTF(c.name);
    w.writeByte(0);  // cPk
    w.writeByte(0);  // cTypePk
    w.writeLong(c.power);
    w.writeShort(0);  // eff5BuffHp
    w.writeShort(0);  // eff5BuffMp
    w.writeByte(c.classId);
    // The first level of every skill of the class that needs no power.
    std::vector<int> skills;
    if (c.classId >= 0 && static_cast<size_t>(c.classId) < world.classes().size())
        for (const SkillTemplate& t : world.classes()[static_cast<size_t>(c.classId)].skills)
            if (!t.levels.empty() && t.levels.front().powRequire <= c.power)
                skills.push_back(t.levels.front().skillId);
    w.writeByte(static_cast<int>(skills.size()));
    for (int id : skills) w.writeShort(id);
    w.writeLong(1000);  // xu
    w.writeInt(0);      // luongKhoa
    w.writeInt(0);      // luong
    const GenderStart* start = world.genderStart(c.gender);
    static const std::vector<StarterItem> none;
    writeSlots(w, world.bodySize(), start ? start->bodyItems : none);
    writeSlots(w, world.bagSize(), start ? start->bagItems : none);
    writeSlots(w, world.boxSize(), none);
    w.writeShort(c.head);
    w.writeShort(c.head);
    w.writeByte(0);
    w.writeInt(0);
    w.writeByte(0);
    w.writeByte(0);
    w.writeShort(auraForPower(c.power));
    w.writeByte(-1);
    w.writeShort(-1);
    return make(cmd::kSubCommand, w);
}

void writeMapHead(ByteWriter& w, const GameMap& map, int zone, int x, int y) {
    w.writeByte(map.id);
    w.writeByte(map.planet);
    w.writeByte(map.tileId);
    w.writeByte(map.bgId);
    w.writeByte(map.type);
    w.writeUTF(map.name);
    w.writeByte(zone);
    w.writeShort(x);
    w.writeShort(y);
    w.writeByte(static_cast<int>(map.waypoints.size()));
    for (const Waypoint& p : map.waypoints) {
        w.writeShort(p.minX);
        w.writeShort(p.minY);
        w.writeShort(p.maxX);
        w.writeShort(p.maxY);
        w.writeBool(p.isEnter);
        w.writeBool(p.isOffline);
        w.writeUTF(p.name);
    }
}

void writeMobRow(ByteWriter& w, const MapMob& m, int64_t hp, int64_t maxHp, int status, int levelBoss) {
    for (int i = 0; i < 5; ++i) w.writeBool(false);  // disabled, dont move, fire, ice, wind
    w.writeByte(m.templateId);
    w.writeByte(m.sys);
    w.writeLong(hp);
    w.writeByte(m.level);
    w.writeLong(maxHp);
    w.writeShort(m.x);
    w.writeShort(m.y);
    w.writeByte(status);
    w.writeByte(levelBoss);
    w.writeBool(false);
}

void writeMapNpcs(ByteWriter& w, const std::vector<const MapNpc*>& npcs) {
    w.writeByte(static_cast<int>(npcs.size()));
    for (const MapNpc* n : npcs) {
        w.writeByte(n->status);
        w.writeShort(n->x);
        w.writeShort(n->y);
        w.writeByte(n->templateId);
        w.writeShort(n->avatar);
    }
}

// A wandering NPC is listed in its first map only.
void writeMapNpcs(ByteWriter& w, const GameMap& map) {
    std::vector<const MapNpc*> npcs;
    for (const MapNpc& n : map.npcs)
        if (n.wander.empty() || n.wander.front() == map.id) npcs.push_back(&n);
    writeMapNpcs(w, npcs);
}

void writeMapTail(ByteWriter& w, const GameMap& map) {
    w.writeShort(static_cast<int>(map.bgItems.size()));
    for (const MapBgItem& b : map.bgItems) {
        w.writeShort(b.templateId);
        w.writeShort(b.column);
        w.writeShort(b.row);
    }
    w.writeShort(0);  // key-value pairs
    w.writeByte(map.bgType);
    w.writeByte(map.transportType);
    w.writeByte(0);  // teleport kind
}

// -24 of a map as its file describes it: every monster alive and idle, nothing on the ground.
Message mapInfo(const GameMap& map, int zone, int x, int y) {
    ByteWriter w;
    writeMapHead(w, map, zone, x, y);
    w.writeByte(static_cast<int>(map.mobs.size()));
    for (const MapMob& m : map.mobs) writeMobRow(w, m, m.hp, m.hp, kMobIdle);
    writeMapNpcs(w, map);
    w.writeByte(0);  // map items
    writeMapTail(w, map);
    return make(cmd::kMapInfo, w);
}

Message mapTemplate(const GameMap& map) {
    ByteWriter w = channel(10);
    w.writeByte(map.width);
    w.writeByte(map.height);
    w.writeBytes(map.tiles);
    return make(cmd::kNotInMap, w);
}

}  // namespace kvserver::msg
