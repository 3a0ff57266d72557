// The map's objects besides its people: the magic bean tree of the home maps (-34), the dungeon
// maps with the stone that shuts their way out (20 and -81), the monster a player summons (-95)
// and the typed-answer check (-85).
//
// The magic bean tree (NPC 13): each character has a tree of its own in the map of its home
// (21 + gender). The tree ripens a bean every beanMs(level) up to maxBeans(level); harvesting
// puts them all into the bag as magic beans (item 6). For gold the tree grows a level, which
// takes growMs(level) and holds the beans back meanwhile; a higher tree bears more, faster.
//
// Command -34, both ways, its first byte a type.
//   Client to server: 1 harvest; 2 the tree's state; 3 grow a level.
//   Server to client:
//     0 state: name text, level byte, beans short, maximum short, growing bool, seconds int
//       (growing: until the level is done; else until the next bean, 0 when the tree is full)
//     1 menu: n byte, n x [caption text, request type byte] (a line sends its type back)
//     2 harvested: beans short (the beans fly off the tree; the bag comes as -36)
//
// A dungeon map (kDungeons): the first player to enter a zone where no run is under way starts
// one against the monsters standing there, with a time limit; a stone (background object 2)
// stands by the way out while it runs. Each kill tells the zone how many are left; the last one wins
// the run and takes the stone away; time running out ends it lost.
//   20, type byte: 0 begins: map id ubyte, name text, seconds short, monsters short;
//       1 progress: monsters left short; 2 ends: cleared bool, text
//   -81: action byte (0 place, 1 take away), n byte, n x [template id short, column short, row short]
//
// A summoned monster (the console's summon): it hovers beside its owner for kSummonMs and
// strikes the nearest monster within kSummonReach every kSummonStrikeMs for half the owner's
// damage; kills count as the owner's.
//   -95, type byte: 0 summoned: template id byte, hp long; 1 strikes: monster index ubyte, that
//        monster's hp long; 2 hp: hp long; 3 gone
//
// The typed-answer check (the console's captcha): a picture of three digits; the player types
// them one by one (-85 from the client: the character, two bytes).
//   -85, type byte: 0 opens: picture (int length, PNG bytes); 1 typed so far: text; 2 passed
#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "platform/Log.h"
#include "server/ByteWriter.h"
#include "server/DialogMessages.h"
#include "server/LiveMessages.h"
#include "server/LiveWorld.h"
#include "server/QrHttp.h"

namespace kvserver {
namespace {

constexpr int kHomeMapBase = 21;  // the home map of gender g is 21 + g
constexpr int kMaxTreeLevel = 7;
constexpr int kHarvest = 1, kState = 2, kGrow = 3;

int maxBeans(int level) {
    return 3 + 2 * level;
}
int64_t beanMs(int level) {
    return std::max<int64_t>(6000, 22000 - 2000 * int64_t{level});
}
int64_t growCost(int level) {
    return 500 * int64_t{level};
}
int64_t growMs(int level) {
    return 30000 * int64_t{level};
}
int secondsUntil(int64_t at, int64_t now) {
    return static_cast<int>(std::clamp<int64_t>((at - now + 999) / 1000, 0, INT32_MAX));
}

Message treeState(const MagicTreeState& t, int64_t now) {
    ByteWriter w;
    w.writeByte(0);
    w.writeUTF(fmt::format("Đậu thần cấp {}", t.level));
    w.writeByte(t.level);
    w.writeShort(t.beans);
    w.writeShort(maxBeans(t.level));
    const bool growing = t.growUntil >= 0;
    w.writeByte(growing ? 1 : 0);
    int seconds = 0;
    if (growing)
        seconds = secondsUntil(t.growUntil, now);
    else if (t.beans < maxBeans(t.level))
        seconds = secondsUntil(t.nextBeanAt, now);
    w.writeInt(seconds);
    return Message{-34, w.take()};
}

Message treeMenu(const std::vector<std::pair<std::string, int>>& lines) {
    ByteWriter w;
    w.writeByte(1);
    w.writeByte(static_cast<int>(lines.size()));
    for (const auto& [caption, type] : lines) {
        w.writeUTF(caption);
        w.writeByte(type);
    }
    return Message{-34, w.take()};
}

Message treeHarvested(int beans) {
    ByteWriter w;
    w.writeByte(2);
    w.writeShort(beans);
    return Message{-34, w.take()};
}

}  // namespace

MagicTreeState& LiveWorld::treeOf(LivePlayer& p) {
    MagicTreeState& t = holdingFor(p.c).tree;
    if (!t.planted) {
        // The tree the store kept, its clocks going on from what was left of them.
        t.planted = true;
        t.nextBeanAt = now_ + beanMs(t.level);
        if (std::optional<StoredTree> kept = store_ ? store_->loadTree(p.c.id) : std::nullopt) {
            t.level = std::clamp(kept->level, 1, kMaxTreeLevel);
            t.beans = std::clamp(kept->beans, 0, maxBeans(t.level));
            t.nextBeanAt = now_ + std::min(kept->beanLeftMs, beanMs(t.level));
            t.growUntil = kept->growLeftMs >= 0 ? now_ + std::min(kept->growLeftMs, growMs(t.level)) : -1;
        }
    }
    if (t.growUntil >= 0 && now_ >= t.growUntil) {
        // The level is done; the next bean ripens from then on.
        t.nextBeanAt = t.growUntil + beanMs(t.level + 1);
        t.growUntil = -1;
        ++t.level;
    }
    if (t.growUntil < 0) {
        while (t.beans < maxBeans(t.level) && now_ >= t.nextBeanAt) {
            ++t.beans;
            t.nextBeanAt += beanMs(t.level);
        }
    }
    return t;
}

void LiveWorld::saveTree(const LivePlayer& p, const MagicTreeState& t) {
    if (!store_) return;
    StoredTree kept;
    kept.level = t.level;
    kept.beans = t.beans;
    kept.beanLeftMs = std::max<int64_t>(0, t.nextBeanAt - now_);
    kept.growLeftMs = t.growUntil >= 0 ? std::max<int64_t>(0, t.growUntil - now_) : -1;
    store_->saveTree(p.c.id, kept);
}

void LiveWorld::sendTreeState(LivePlayer& p) {
    const MagicTreeState& t = treeOf(p);
    saveTree(p, t);
    sendTo(p, treeState(t, now_));
}

void LiveWorld::openMagicTreeMenu(LivePlayer& p) {
    if (!p.zone || p.zone->map->id != kHomeMapBase + p.c.gender)
        return info(p, "Đây không phải cây đậu thần của bạn");
    const MagicTreeState& t = treeOf(p);
    std::vector<std::pair<std::string, int>> lines;
    lines.emplace_back(fmt::format("Thu hoạch\n{} hạt", t.beans), kHarvest);
    if (t.growUntil >= 0)
        lines.emplace_back(fmt::format("Đang lớn\n{} giây", secondsUntil(t.growUntil, now_)), kState);
    else if (t.level < kMaxTreeLevel)
        lines.emplace_back(fmt::format("Nâng cấp\n{} vàng", growCost(t.level)), kGrow);
    p.talkingTo = kMagicTreeNpc;
    p.menuPath.clear();
    sendTo(p, treeMenu(lines));
    sendTreeState(p);
    log(p, fmt::format("opens the magic tree (level {}, {} beans)", t.level, t.beans));
}

void LiveWorld::onMagicTree(LivePlayer& p, int type) {
    if (!p.zone || p.dead) return;
    const bool home = p.zone->map->id == kHomeMapBase + p.c.gender;
    const bool treeHere = std::any_of(p.zone->npcs.begin(), p.zone->npcs.end(),
                                      [](const MapNpc* n) { return n->templateId == kMagicTreeNpc; });
    if (!home || !treeHere) {
        platform::logf(-1, platform::LogLevel::Debug, "server: #{} asks a magic tree away from home (map {})",
                       p.session, p.zone->map->id);
        if (type != kState) info(p, "Cây đậu thần ở nhà của bạn");
        return;
    }
    MagicTreeState& t = treeOf(p);
    switch (type) {
        case kState:
            return sendTreeState(p);
        case kHarvest: {
            if (t.growUntil >= 0 || t.beans == 0) {
                info(p, t.growUntil >= 0 ? "Cây đang lớn, chưa thu hoạch được" : "Cây chưa có hạt đậu nào");
                return sendTreeState(p);
            }
            const ItemTemplate& bean = world_.itemTemplates()[kBeanItem];
            Holding& h = holdingFor(p.c);
            if (!addToBag(h.bag, bean, kBeanItem, t.beans)) {
                info(p, "Hành trang đã đầy");
                return sendTreeState(p);
            }
            const int picked = t.beans;
            // A full tree's clock stood still; it starts again now.
            if (t.beans >= maxBeans(t.level)) t.nextBeanAt = now_ + beanMs(t.level);
            t.beans = 0;
            saveHolding(p);
            sendTo(p, livemsg::bag(h.bag));
            sendTo(p, treeHarvested(picked));
            sendTreeState(p);
            info(p, fmt::format("Bạn vừa thu hoạch được {} hạt {}", picked, bean.name));
            log(p, fmt::format("harvests {} beans from the magic tree", picked));
            return;
        }
        case kGrow: {
            if (t.growUntil >= 0) return sendTreeState(p);
            if (t.level >= kMaxTreeLevel) return info(p, "Cây đậu thần đã đạt cấp tối đa");
            Holding& h = holdingFor(p.c);
            const int64_t cost = growCost(t.level);
            if (h.gold < cost) return info(p, "Bạn không đủ vàng");
            h.gold -= cost;
            t.growUntil = now_ + growMs(t.level);
            saveHolding(p);
            sendTo(p, livemsg::money(h.gold));
            sendTreeState(p);
            info(p, fmt::format("Cây đậu thần đang lớn lên cấp {}", t.level + 1));
            log(p, fmt::format("grows the magic tree to level {} for {} gold", t.level + 1, cost));
            return;
        }
        default:
            return;
    }
}

std::string LiveWorld::ripenTree(const std::string& name, int beans) {
    std::string error;
    locked([&] {
        LivePlayer* p = findByName(name);
        if (!p) {
            error = fmt::format("no player {} in the world", name);
            return;
        }
        MagicTreeState& t = treeOf(*p);
        t.beans = std::clamp(beans, 0, maxBeans(t.level));
        if (t.beans < maxBeans(t.level)) t.nextBeanAt = now_ + beanMs(t.level);
        sendTreeState(*p);
        log(*p, fmt::format("has {} beans on the magic tree from the console", t.beans));
    });
    return error;
}

// ---- dungeons ----

namespace {

struct DungeonRule {
    int mapId;
    const char* name;
    int seconds;
};
constexpr DungeonRule kDungeons[] = {{8, "Đồi nấm tím", 300}};
// The stone by the way out (the exit at the left edge).
constexpr int kStoneTemplate = 2, kStoneColumn = 3, kStoneRow = 10;

const DungeonRule* dungeonRule(int mapId) {
    for (const DungeonRule& d : kDungeons)
        if (d.mapId == mapId) return &d;
    return nullptr;
}

int standing(const LiveZone& z) {
    return static_cast<int>(
        std::count_if(z.mobs.begin(), z.mobs.end(), [](const LiveMob& m) { return m.alive; }));
}

Message dungeonBegins(const DungeonRule& d, int seconds, int monsters) {
    ByteWriter w;
    w.writeByte(0);
    w.writeByte(d.mapId);
    w.writeUTF(d.name);
    w.writeShort(std::clamp(seconds, 0, 32767));
    w.writeShort(monsters);
    return Message{20, w.take()};
}

Message dungeonLeft(int left) {
    ByteWriter w;
    w.writeByte(1);
    w.writeShort(left);
    return Message{20, w.take()};
}

Message dungeonEnds(bool cleared, const std::string& text) {
    ByteWriter w;
    w.writeByte(2);
    w.writeByte(cleared ? 1 : 0);
    w.writeUTF(text);
    return Message{20, w.take()};
}

Message stone(int action) {
    ByteWriter w;
    w.writeByte(action);
    w.writeByte(1);
    w.writeShort(kStoneTemplate);
    w.writeShort(kStoneColumn);
    w.writeShort(kStoneRow);
    return Message{-81, w.take()};
}

}  // namespace

void LiveWorld::enterDungeon(LivePlayer& p, LiveZone& z) {
    const DungeonRule* d = dungeonRule(z.map->id);
    if (!d) return;
    LiveDungeon& run = z.dungeon;
    if (!run.running) {
        const int left = standing(z);
        if (left == 0) return;  // nothing to fight until they come back
        run.running = true;
        run.endsAt = now_ + 1000LL * d->seconds;
        run.total = left;
        for (LivePlayer* other : z.players)
            if (other != &p) {
                sendTo(*other, dungeonBegins(*d, d->seconds, left));
                sendTo(*other, stone(0));
            }
        log(p, fmt::format("begins the dungeon {} against {} monsters", d->name, left));
    }
    sendTo(p, dungeonBegins(*d, secondsUntil(run.endsAt, now_), run.total));
    sendTo(p, dungeonLeft(standing(z)));
    sendTo(p, stone(0));
}

void LiveWorld::dungeonKill(LiveZone& z) {
    const DungeonRule* d = dungeonRule(z.map->id);
    if (!d || !z.dungeon.running) return;
    const int left = standing(z);
    broadcast(z, dungeonLeft(left));
    if (left > 0) return;
    z.dungeon.running = false;
    broadcast(z, dungeonEnds(true, fmt::format("Đã vượt qua {}", d->name)));
    broadcast(z, stone(1));
    platform::logf(-1, platform::LogLevel::Info, "server: the dungeon {} of map {} zone {} is cleared",
                   d->name, z.map->id, z.id);
}

void LiveWorld::tickDungeon(LiveZone& z) {
    if (!z.dungeon.running || now_ < z.dungeon.endsAt) return;
    const DungeonRule* d = dungeonRule(z.map->id);
    z.dungeon.running = false;
    if (!d) return;
    broadcast(z, dungeonEnds(false, fmt::format("Hết giờ, chưa vượt qua {}", d->name)));
    broadcast(z, stone(1));
    platform::logf(-1, platform::LogLevel::Info, "server: the dungeon {} of map {} zone {} runs out of time",
                   d->name, z.map->id, z.id);
}

LiveDungeon LiveWorld::dungeonOf(int mapId, int zone) const {
    std::lock_guard lock(mutex_);
    auto it = zones_.find(mapId);
    if (it == zones_.end() || zone < 0 || static_cast<size_t>(zone) >= it->second.size()) return {};
    return it->second[static_cast<size_t>(zone)].dungeon;
}

// ---- the summoned monster ----

namespace {

constexpr int64_t kSummonMs = 60000, kSummonStrikeMs = 2000;
constexpr int kSummonReach = 200;

Message summonedMsg(int type, std::initializer_list<int64_t> fields, bool firstIsByte) {
    ByteWriter w;
    w.writeByte(type);
    bool first = true;
    for (int64_t f : fields) {
        if (first && firstIsByte)
            w.writeByte(static_cast<int>(f));
        else
            w.writeLong(f);
        first = false;
    }
    return Message{-95, w.take()};
}

}  // namespace

std::string LiveWorld::summonFor(const std::string& name, int templateId) {
    std::string error;
    locked([&] {
        LivePlayer* p = findByName(name);
        if (!p || !p->zone) {
            error = fmt::format("no player {} in the world", name);
            return;
        }
        const auto& mobs = world_.mobTemplates();
        if (templateId < 0 || templateId > 127 || static_cast<size_t>(templateId) >= mobs.size() ||
            mobs[static_cast<size_t>(templateId)].name.empty()) {
            error = fmt::format("no monster template {}", templateId);
            return;
        }
        LivePlayer::Summoned s;
        s.templateId = templateId;
        s.hp = std::max<int64_t>(1, mobs[static_cast<size_t>(templateId)].hp);
        s.until = now_ + kSummonMs;
        s.nextStrikeAt = now_ + kSummonStrikeMs;
        p->summoned = s;
        sendTo(*p, summonedMsg(0, {templateId, s.hp}, true));
        log(*p, fmt::format("summons a {}", mobs[static_cast<size_t>(templateId)].name));
    });
    return error;
}

void LiveWorld::tickSummoned(LiveZone& z) {
    // A copy of the list: a kill below may change what the zone holds, never its players.
    for (LivePlayer* p : std::vector<LivePlayer*>(z.players)) {
        if (!p->summoned) continue;
        LivePlayer::Summoned& s = *p->summoned;
        if (now_ >= s.until || p->dead) {
            p->summoned.reset();
            sendTo(*p, summonedMsg(3, {}, false));
            log(*p, "loses its summoned monster");
            continue;
        }
        if (now_ < s.nextStrikeAt) continue;
        s.nextStrikeAt = now_ + kSummonStrikeMs;
        LiveMob* target = nullptr;
        for (LiveMob& m : z.mobs) {
            if (!m.alive || std::abs(m.x - p->c.x) > kSummonReach || std::abs(m.y - p->c.y) > kSummonReach)
                continue;
            if (!target || std::abs(m.x - p->c.x) < std::abs(target->x - p->c.x)) target = &m;
        }
        if (!target) continue;
        const int64_t damage = std::max<int64_t>(1, p->damage / 2);
        target->hp = std::max<int64_t>(0, target->hp - damage);
        ByteWriter w;
        w.writeByte(1);
        w.writeByte(target->index);
        w.writeLong(target->hp);
        sendTo(*p, Message{-95, w.take()});
        if (target->hp <= 0)
            killMob(z, *target, *p, damage);
        else
            broadcast(z, livemsg::mobHit(target->index, target->hp, damage), p);
    }
}

// ---- the typed-answer check ----

namespace {

// Three-by-five digit shapes, a row of three bits per line.
constexpr uint8_t kDigits[10][5] = {{7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7},
                                    {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 2, 2, 2},
                                    {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};

std::vector<uint8_t> digitsPicture(const std::string& digits) {
    constexpr int kScale = 4, kMargin = 4, kCell = 4 * kScale;
    const int w = kMargin * 2 + static_cast<int>(digits.size()) * kCell - kScale,
              h = kMargin * 2 + 5 * kScale;
    std::vector<uint8_t> px(static_cast<size_t>(w) * h, 235);
    for (size_t i = 0; i < digits.size(); ++i) {
        const int d = digits[i] - '0';
        if (d < 0 || d > 9) continue;
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col) {
                if (!(kDigits[d][row] & (4 >> col))) continue;
                for (int dy = 0; dy < kScale; ++dy)
                    for (int dx = 0; dx < kScale; ++dx) {
                        const int x = kMargin + static_cast<int>(i) * kCell + col * kScale + dx;
                        const int y = kMargin + row * kScale + dy;
                        px[static_cast<size_t>(y) * w + x] = 30;
                    }
            }
    }
    return greyPng(w, h, px);
}

Message captchaTyped(const std::string& typed) {
    ByteWriter w;
    w.writeByte(1);
    w.writeUTF(typed);
    return Message{-85, w.take()};
}

}  // namespace

std::string LiveWorld::startCaptcha(const std::string& name) {
    std::string error;
    locked([&] {
        LivePlayer* p = findByName(name);
        if (!p || !p->zone) {
            error = fmt::format("no player {} in the world", name);
            return;
        }
        p->captchaAnswer.clear();
        for (int i = 0; i < 3; ++i) p->captchaAnswer += static_cast<char>('0' + upgradeRng_() % 10);
        p->captchaTyped.clear();
        ByteWriter w;
        w.writeByte(0);
        w.writeByteArray(digitsPicture(p->captchaAnswer));
        sendTo(*p, Message{-85, w.take()});
        log(*p, "is asked the typed-answer check");
    });
    return error;
}

void LiveWorld::onCaptchaKey(LivePlayer& p, char16_t key) {
    if (p.captchaAnswer.empty()) return;
    if (key < u'0' || key > u'9') return;
    p.captchaTyped += static_cast<char>(key);
    if (p.captchaTyped.size() < p.captchaAnswer.size()) return sendTo(p, captchaTyped(p.captchaTyped));
    if (p.captchaTyped != p.captchaAnswer) {
        p.captchaTyped.clear();
        sendTo(p, captchaTyped(""));
        return info(p, "Sai mã xác nhận, hãy nhập lại");
    }
    p.captchaAnswer.clear();
    p.captchaTyped.clear();
    ByteWriter w;
    w.writeByte(2);
    sendTo(p, Message{-85, w.take()});
    info(p, "Xác nhận thành công");
    log(p, "passes the typed-answer check");
}

}  // namespace kvserver
