// The magic bean tree (NPC 13) of the home maps: each character has a tree of its own in the map
// of its home (21 + gender). The tree ripens a bean every beanMs(level) up to maxBeans(level);
// harvesting puts them all into the bag as magic beans (item 6). For gold the tree grows a
// level, which takes growMs(level) and holds the beans back meanwhile; a higher tree bears
// more beans, faster.
//
// Command -34, both ways, its first byte a type.
//   Client to server: 1 harvest; 2 the tree's state; 3 grow a level.
//   Server to client:
//     0 state: name text, level byte, beans short, maximum short, growing bool, seconds int
//       (growing: until the level is done; else until the next bean, 0 when the tree is full)
//     1 menu: n byte, n x [caption text, request type byte] (a line sends its type back)
//     2 harvested: beans short (the beans fly off the tree; the bag comes as -36)
#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>

#include "platform/Log.h"
#include "server/ByteWriter.h"
#include "server/DialogMessages.h"
#include "server/LiveMessages.h"
#include "server/LiveWorld.h"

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
        t.planted = true;
        t.nextBeanAt = now_ + beanMs(t.level);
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

void LiveWorld::sendTreeState(LivePlayer& p) {
    sendTo(p, treeState(treeOf(p), now_));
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

}  // namespace kvserver
