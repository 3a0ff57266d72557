// An NPC's shop: the list it opens, buying into the bag and selling from it for gold.
#include <fmt/format.h>

#include <algorithm>

#include "platform/Log.h"
#include "server/DialogMessages.h"
#include "server/LiveMessages.h"
#include "server/LiveWorld.h"

namespace kvserver {
namespace {

// Bounds the cost of one purchase and the turns of the one-by-one loop in onBuy.
constexpr int kMaxBuy = 999;
constexpr int kSaleAsk = 0, kSaleDo = 1;  // sale actions
constexpr int kSaleFromBag = 1;           // sale type

// Looks through the tabs in order. onBuy needs a true result before it uses the requested
// templateId as an index into the item templates.
bool sells(const NpcAnswer& a, int templateId) {
    for (const ShopTab& tab : a.shop)
        if (std::find(tab.items.begin(), tab.items.end(), templateId) != tab.items.end()) return true;
    return false;
}

// The first shop answer wins; null means the NPC has none. The pointer refers into the template's
// own answers and must not outlive them.
const NpcAnswer* shopOf(const NpcTemplate& t) {
    for (const NpcAnswer& a : t.answers)
        if (a.kind == NpcAnswer::Kind::Shop) return &a;
    return nullptr;
}

// A negative sellPrice counts as unset and gives half the buying price, rounded down: a price of 5
// sells for 2. A sellPrice of 0 is kept, and onSale then refuses the item.
int64_t sellPrice(const ItemTemplate& t) {
    return t.sellPrice >= 0 ? t.sellPrice : t.price / 2;
}

}  // namespace

// Keeps the NPC in shopNpc, because the later buy and sale requests do not name one.
void LiveWorld::openShop(LivePlayer& p, int npcId, const NpcAnswer& a) {
    p.shopNpc = npcId;
    sendTo(p, livemsg::shop(world_, a.shop));
    log(p, fmt::format("opens the shop of NPC {}", npcId));
}

// The type byte names the currency; every price here is in gold, so it is only logged.
void LiveWorld::onBuy(LivePlayer& p, int type, int templateId, int quantity) {
    if (!p.zone) return;
    if (type == 2 && p.wheelChestOpen) return takeWheelChest(p);  // everything in the wheel's chest
    const NpcAnswer* shop =
        p.shopNpc >= 0 ? shopOf(world_.npcTemplates()[static_cast<size_t>(p.shopNpc)]) : nullptr;
    if (!shop) return info(p, "Cửa hàng chưa mở");
    if (!sells(*shop, templateId)) return info(p, "Cửa hàng không bán vật phẩm này");
    // Has to precede the cost: a negative quantity would make the cost negative, pass the gold
    // check and add gold.
    if (quantity < 1 || quantity > kMaxBuy) return info(p, fmt::format("Số lượng mua từ 1 đến {}", kMaxBuy));
    const ItemTemplate& t = world_.itemTemplates()[static_cast<size_t>(templateId)];
    Holding& h = holdingFor(p.c);
    // Widened before multiplying: 5,000,000 gold times 999 is 4,995,000,000, more than 32 bits
    // hold.
    const int64_t cost = static_cast<int64_t>(t.price) * quantity;
    if (h.gold < cost) return info(p, "Bạn không đủ vàng");
    // The items go into a copy, so a purchase that does not fit leaves bag and gold as they were.
    Bag bag = h.bag;
    // With isUpToUp the whole quantity goes in by one call; otherwise each piece is added alone,
    // so 3 pieces need 3 free slots.
    bool fits = t.isUpToUp ? addToBag(bag, t, templateId, quantity) : freeSlots(bag) >= quantity;
    if (fits && !t.isUpToUp)
        for (int i = 0; i < quantity; ++i) addToBag(bag, t, templateId, 1);
    if (!fits) return info(p, "Hành trang đã đầy");
    h.bag = std::move(bag);
    h.gold -= cost;
    saveHolding(p);
    sendTo(p, livemsg::bag(h.bag));
    sendTo(p, livemsg::money(h.gold));
    info(p, fmt::format("Bạn đã mua {} x{} với giá {} vàng", t.name, quantity, cost));
    log(p,
        fmt::format("buys {} x{} for {} gold (type {}), has {} gold", t.name, quantity, cost, type, h.gold));
}

// Action 0 asks what the shop pays for the bag slot; action 1 sells the whole stack.
void LiveWorld::onSale(LivePlayer& p, int action, int type, int slot) {
    if (!p.zone) return;
    if (p.shopNpc < 0) return info(p, "Cửa hàng chưa mở");
    if (type != kSaleFromBag || (action != kSaleAsk && action != kSaleDo)) {
        platform::logf(-1, platform::LogLevel::Debug, "server: #{} sale action {} type {}", p.session, action,
                       type);
        return;
    }
    Holding& h = holdingFor(p.c);
    if (slot < 0 || static_cast<size_t>(slot) >= h.bag.size() || !h.bag[static_cast<size_t>(slot)])
        return info(p, "Không tìm thấy vật phẩm");
    const StarterItem& item = *h.bag[static_cast<size_t>(slot)];
    const ItemTemplate& t = world_.itemTemplates()[static_cast<size_t>(item.templateId)];
    const int64_t price = sellPrice(t) * item.quantity;
    if (price <= 0) return info(p, "Vật phẩm này không bán được");
    // Asking changes nothing. The sale itself works the price out again and does not depend on an
    // earlier question.
    if (action == kSaleAsk)
        return sendTo(p, livemsg::saleQuestion(
                             type, slot, price,
                             fmt::format("Bán {} x{} với giá {} vàng?", t.name, item.quantity, price)));
    // Copied because item refers into the slot that is emptied next.
    std::string name = t.name;
    int32_t quantity = item.quantity;
    h.bag[static_cast<size_t>(slot)].reset();
    // Gold stops at this ceiling; whatever the sale would add above it is dropped.
    h.gold = std::min<int64_t>(h.gold + price, INT64_C(2000000000000));
    saveHolding(p);
    sendTo(p, livemsg::bag(h.bag));
    sendTo(p, livemsg::money(h.gold));
    info(p, fmt::format("Bạn đã bán {} x{} được {} vàng", name, quantity, price));
    log(p, fmt::format("sells {} x{} for {} gold, has {} gold", name, quantity, price, h.gold));
}

}  // namespace kvserver
