// Items on the ground: picking them up into the bag.
#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>

#include "platform/Log.h"
#include "server/LiveMessages.h"
#include "server/LiveWorld.h"

namespace kvserver {
namespace {

bool isMoney(int templateType) {
    return templateType == 9 || templateType == 10 || templateType == 34;
}

// Adds to a stack of the same item when the item stacks, else to the first empty slot.
bool addToBag(Bag& bag, const ItemTemplate& t, int templateId, int32_t quantity) {
    if (t.isUpToUp)
        for (auto& slot : bag)
            if (slot && slot->templateId == templateId && slot->quantity <= INT32_MAX - quantity) {
                slot->quantity += quantity;
                return true;
            }
    for (auto& slot : bag)
        if (!slot) {
            StarterItem item;
            item.templateId = templateId;
            item.quantity = quantity;
            slot = std::move(item);
            return true;
        }
    return false;
}

}  // namespace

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
    if (std::abs(it->x - p.c.x) > kPickUpReachX || std::abs(it->y - p.c.y) > kPickUpReachY)
        return info(p, "Hãy lại gần vật phẩm hơn");
    if (it->owner != -1 && it->owner != p.c.id && now_ < it->ownerUntil)
        return info(p, "Vật phẩm này không phải của bạn");
    const ItemTemplate& t = world_.itemTemplates()[static_cast<size_t>(it->templateId)];
    Bag& bag = bagFor(p.c);
    if (!addToBag(bag, t, it->templateId, it->quantity)) return info(p, "Hành trang đã đầy");
    GroundItem item = *it;
    z.items.erase(it);
    sendTo(p, livemsg::pickedByMe(item.id, fmt::format("Bạn nhặt được {} x{}", t.name, item.quantity),
                                  item.quantity, isMoney(t.type)));
    broadcast(z, livemsg::pickedByOther(item.id, p.c.id), &p);
    sendTo(p, livemsg::bag(bag));
    log(p, fmt::format("picks up item {} ({} x{}) in map {} zone {}", item.id, t.name, item.quantity,
                       z.map->id, z.id));
}

}  // namespace kvserver
