// Items on the ground and in the bag: picking them up, using and throwing them, and the
// places a capsule leads to.
#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "platform/Log.h"
#include "server/DialogMessages.h"
#include "server/LiveMessages.h"
#include "server/LiveWorld.h"

namespace kvserver {
namespace {

// Only sets the money flag of the pickup message below. Whatever its type, the item still goes
// through addToBag like the rest.
bool isMoney(int templateType) {
    return templateType == 9 || templateType == 10 || templateType == 34;
}

}  // namespace

// The checks run from cheapest to last resort: item present, in reach, free to take, room in the
// bag. The item leaves the ground only after addToBag accepts it, so each refusal leaves it lying
// there for another try.
void LiveWorld::onPickUp(LivePlayer& p, int itemId) {
    if (!p.zone || p.dead) return;
    LiveZone& z = *p.zone;
    auto it =
        std::find_if(z.items.begin(), z.items.end(), [&](const GroundItem& g) { return g.id == itemId; });
    if (it == z.items.end()) {
        platform::logf(-1, platform::LogLevel::Debug, "server: #{} picks up item {}, which is not there",
                       p.session, itemId);
        return info(p, "Vật phẩm không còn ở đây");
    }
    // While auto-training the server also gathers the player's own drops from anywhere in the map.
    const bool training = p.autoTrainUntil > now_ && it->owner == p.c.id;
    // Reach is measured on each axis apart, so it is a box around the player, not a circle.
    // Auto-training lifts it only for items whose owner is this player; a thrown item has owner -1
    // and must still be walked to.
    if (!training && (std::abs(it->x - p.c.x) > kPickUpReachX || std::abs(it->y - p.c.y) > kPickUpReachY))
        return info(p, "Hãy lại gần vật phẩm hơn");
    // Owner -1 means free for anyone. Otherwise others are refused while now_ is below ownerUntil,
    // and may take the item from that very moment on.
    if (it->owner != -1 && it->owner != p.c.id && now_ < it->ownerUntil)
        return info(p, "Vật phẩm này không phải của bạn");
    const ItemTemplate& t = world_.itemTemplates()[static_cast<size_t>(it->templateId)];
    Bag& bag = bagFor(p.c);
    if (!addToBag(bag, t, it->templateId, it->quantity)) return info(p, "Hành trang đã đầy");
    // Copied because the erase on the next line invalidates the iterator, while the messages and
    // the log still need the id and quantity.
    GroundItem item = *it;
    z.items.erase(it);
    sendTo(p, livemsg::pickedByMe(item.id, fmt::format("Bạn nhặt được {} x{}", t.name, item.quantity),
                                  item.quantity, isMoney(t.type)));
    broadcast(z, livemsg::pickedByOther(item.id, p.c.id), &p);
    sendTo(p, livemsg::bag(bag));
    saveHolding(p);
    log(p, fmt::format("picks up item {} ({} x{}) in map {} zone {}", item.id, t.name, item.quantity,
                       z.map->id, z.id));
}

}  // namespace kvserver

namespace kvserver {
namespace {

constexpr int kUse = 0, kThrow = 1;  // -43 types
constexpr int kFromBag = 1;          // -43 where

// The parameter of the item's "restores # HP and KI" option, when it has one.
constexpr int32_t kRestoreOption = 4;

// An empty result differs from a parameter of 0: an item with option 4 set to 0 restores 0, and
// only an item without the option falls back to its template's amount. If an id is listed twice,
// the first one counts.
std::optional<int32_t> optionOf(const StarterItem& item, int32_t id) {
    for (const auto& [o, param] : item.options)
        if (o == id) return param;
    return std::nullopt;
}

}  // namespace

// type 0 uses the item, 1 throws it to the ground; only the bag (where 1) is served. An index
// of -1 names the item by its template instead: the first slot holding it.
void LiveWorld::onUseItem(LivePlayer& p, int type, int where, int index, int templateId) {
    if (!p.zone) return;
    if (p.dead) return info(p, "Không thể dùng vật phẩm khi đã kiệt sức");
    if (where != kFromBag) {
        platform::logf(-1, platform::LogLevel::Debug, "server: #{} uses an item from place {}, not the bag",
                       p.session, where);
        return;
    }
    Bag& bag = bagFor(p.c);
    // A search that finds nothing leaves -1 here, which the check below turns down together with
    // bad indexes from the client.
    int slot = index;
    if (index == -1) {
        auto it = std::find_if(bag.begin(), bag.end(),
                               [&](const auto& s) { return s && s->templateId == templateId; });
        slot = it == bag.end() ? -1 : static_cast<int>(it - bag.begin());
    }
    // The order matters: the sign is tested before the cast, the size before the indexing, and the
    // empty slot last. useItem and throwItem dereference the slot without checking again, so they
    // rely on this line.
    if (slot < 0 || static_cast<size_t>(slot) >= bag.size() || !bag[static_cast<size_t>(slot)])
        return info(p, "Không tìm thấy vật phẩm");
    if (type == kUse) return useItem(p, slot);
    if (type == kThrow) return throwItem(p, slot);
    platform::logf(-1, platform::LogLevel::Debug, "server: #{} item request of type {}", p.session, type);
}

// In the switch, break means the item took effect and goes on to be used up below, while return
// leaves the bag as it was. A new kind has to pick the right one.
void LiveWorld::useItem(LivePlayer& p, int slot) {
    Bag& bag = bagFor(p.c);
    StarterItem& item = *bag[static_cast<size_t>(slot)];
    const ItemTemplate& t = world_.itemTemplates()[static_cast<size_t>(item.templateId)];
    switch (t.use.kind) {
        case ItemUse::Kind::Heal: {
            // Refused only when nothing would gain: full HP with missing KI, or a hungry pet, is
            // still enough to use the item.
            if (p.hp >= p.hpFull && p.mp >= p.mpFull && !petHungry(p)) return info(p, "HP và KI đã đầy");
            int64_t amount = optionOf(item, kRestoreOption).value_or(t.use.amount);
            feedPet(p, amount);
            // The gain stops at the maximum and a negative amount counts as 0. With 80 of 100 HP
            // and an amount of 30, the result is min(100, 110) = 100.
            p.hp = std::min(p.hpFull, p.hp + std::max<int64_t>(amount, 0));
            p.mp = std::min(p.mpFull, p.mp + std::max<int64_t>(amount, 0));
            sendTo(p, livemsg::hpChange(p.hp));
            sendTo(p, livemsg::mpChange(p.mp));
            if (t.use.timerSeconds > 0) sendTo(p, livemsg::itemTimer(t.iconId, t.use.timerSeconds));
            log(p, fmt::format("uses {} (hp {}, ki {})", t.name, p.hp, p.mp));
            break;
        }
        case ItemUse::Kind::Capsule: {
            // Home, the space station of the player's planet and the way back to where the last
            // capsule left from, then the template's places that this world has.
            p.places.clear();
            std::vector<std::pair<std::string, std::string>> list;
            // Adds one place to p.places and its caption to list together, so that both keep the
            // same order; the client answers with an index, which onSelectPlace applies to
            // p.places.
            auto offer = [&](int mapId, std::string name, bool evenHere,
                             std::optional<LivePlace> at = std::nullopt) {
                const GameMap* m = world_.map(mapId);
                // Maps this world lacks are skipped, and so is the map the player stands in unless
                // evenHere is set.
                if (!m || (!evenHere && m == p.zone->map)) return;
                // The first offer of a map wins. If the last capsule left from the home map, the
                // way back is dropped and the home line leads to its spawn point.
                for (const LivePlace& q : p.places)
                    if (q.mapId == mapId) return;
                p.places.push_back(at ? *at : LivePlace{mapId, m->spawnX, m->spawnY});
                list.emplace_back(std::move(name), world_.planetName(m->planet));
            };
            if (const GenderStart* start = world_.genderStart(p.c.gender))
                offer(start->homeMap, "Về nhà", true);
            // Genders 0 to 2 give maps 24 to 26; anything else falls back to 24.
            offer(p.c.gender >= 0 && p.c.gender <= 2 ? 24 + p.c.gender : 24, "Trạm tàu vũ trụ", true);
            if (p.capsuleReturn)
                if (const GameMap* m = world_.map(p.capsuleReturn->mapId))
                    offer(m->id, "Về chỗ cũ: " + m->name, false, p.capsuleReturn);
            for (int id : t.use.maps)
                if (const GameMap* m = world_.map(id)) offer(id, m->name, false);
            // The template is kept, not the slot, because the bag can change before the player
            // answers.
            p.placesTemplate = item.templateId;
            sendTo(p, livemsg::places(list));
            log(p, fmt::format("opens the places of {}", t.name));
            return;  // used up only when a place is chosen
        }
        case ItemUse::Kind::Fusion:
            return info(p, "Bạn chưa có đệ tử để hợp thể");
        case ItemUse::Kind::AutoTrain:
            // Widened before multiplying so the product is 64-bit: 600 s gives 600000 ms. A second
            // use restarts the time from now instead of adding to it.
            p.autoTrainUntil = now_ + int64_t{t.use.timerSeconds} * 1000;
            p.nextAutoTrainAt = now_;
            sendTo(p, livemsg::itemTimer(kAutoTrainIcon, t.use.timerSeconds));
            log(p, fmt::format("starts auto-training for {} s with {}", t.use.timerSeconds, t.name));
            break;
        case ItemUse::Kind::None:
            return info(p, "Không thể sử dụng vật phẩm này");
    }
    if (!t.use.consumed) return;
    item.quantity -= 1;
    // Copied out first, since the reset below destroys the stack that item refers to.
    int32_t left = item.quantity;
    if (left <= 0) bag[static_cast<size_t>(slot)].reset();
    sendTo(p, livemsg::bagSlot(slot, std::max(left, 0)));
    saveHolding(p);
}

// The whole stack leaves the bag and lies at the player's feet for anyone to pick up.
void LiveWorld::throwItem(LivePlayer& p, int slot) {
    LiveZone& z = *p.zone;
    Bag& bag = bagFor(p.c);
    StarterItem item = std::move(*bag[static_cast<size_t>(slot)]);
    bag[static_cast<size_t>(slot)].reset();
    GroundItem g;
    g.id = -1;
    // Ids run from 0 to 32767 and wrap, and one still lying in this zone is skipped. Each id is
    // tried at most once; g.id stays -1 if all are taken.
    for (int tries = 0; tries < 32768 && g.id < 0; ++tries) {
        int id = z.nextItemId;
        z.nextItemId = (z.nextItemId + 1) % 32768;
        if (std::none_of(z.items.begin(), z.items.end(), [&](const GroundItem& o) { return o.id == id; }))
            g.id = id;
    }
    if (g.id < 0) {  // the ground is full: the item goes back
        bag[static_cast<size_t>(slot)] = std::move(item);
        return info(p, "Không thể vứt vật phẩm lúc này");
    }
    g.templateId = item.templateId;
    g.quantity = item.quantity;
    g.x = p.c.x;
    g.y = p.c.y;
    // With no owner, the ownership check in onPickUp lets anyone take it at once.
    g.owner = -1;
    g.expiresAt = now_ + options_.itemLifetimeMs;
    z.items.push_back(g);
    sendTo(p, livemsg::thrown(slot, g.id, g.x, g.y));
    broadcast(z, livemsg::droppedBy(p.c.id, g), &p);
    saveHolding(p);
    log(p, fmt::format("throws {} x{} as item {}",
                       world_.itemTemplates()[static_cast<size_t>(g.templateId)].name, g.quantity, g.id));
}

// The answer to the capsule's list: the place at that index of the list sent.
void LiveWorld::onSelectPlace(LivePlayer& p, int selection) {
    if (!p.zone || p.dead || p.places.empty()) return;
    if (selection < 0 || static_cast<size_t>(selection) >= p.places.size()) return;
    // Copied because the list is cleared just below. A list answers once: if a later check fails,
    // the capsule must be opened again.
    const LivePlace dest = p.places[static_cast<size_t>(selection)];
    const int mapId = dest.mapId;
    int templateId = p.placesTemplate;
    p.places.clear();
    p.placesTemplate = -1;
    Bag& bag = bagFor(p.c);
    auto it =
        std::find_if(bag.begin(), bag.end(), [&](const auto& s) { return s && s->templateId == templateId; });
    if (it == bag.end()) return info(p, "Không tìm thấy vật phẩm");
    // Room is looked for before the capsule is charged, so a full destination costs nothing.
    LiveZone* target = zoneWithRoom(mapId, 0);
    if (!target) return info(p, "Khu vực bên kia đã đầy, hãy quay lại sau");
    const ItemTemplate& t = world_.itemTemplates()[static_cast<size_t>(templateId)];
    if (t.use.consumed) {
        int slot = static_cast<int>(it - bag.begin());
        int32_t left = --(*it)->quantity;
        if (left <= 0) it->reset();
        sendTo(p, livemsg::bagSlot(slot, std::max(left, 0)));
        saveHolding(p);
    }
    const GameMap& map = *target->map;
    log(p, fmt::format("goes from map {} to map {} zone {} by {}", p.c.mapId, map.id, target->id, t.name));
    // Taken before the player is moved, while p.c still holds the place being left; the next
    // capsule offers it as the way back.
    p.capsuleReturn = LivePlace{p.c.mapId, p.c.x, p.c.y};
    unplace(p);
    place(p, *target, dest.x, dest.y);
    savePosition(p);
}

}  // namespace kvserver
