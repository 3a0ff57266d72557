// The trade between two players of one zone, over -86:
//   0 id       invite that player (it gets -86/0 with the inviter's id; the invitation holds 30 s)
//   1 id       accept the invitation of that player (37 id does the same) -> -86/1 to both
//   2 i, n     offer n of bag slot i, or, with slot -1, n gold (the last amount counts)
//   4 i        take entry i of the own offer back
//   5          lock the offer: the partner gets it as -86/6 (money, items)
//   7          accept; when both have accepted the items and gold change hands, both bags and
//              both money lines are sent, and both get -86/7
//   3          cancel (50 too): both get -86/7. Cancelling without a trade does nothing.
// Leaving the map or the world cancels the trade. Nothing changes hands unless both offers
// still hold when the second accept comes: the items in their slots, the gold, and room in
// the other bag.
#include <fmt/format.h>

#include <algorithm>

#include "platform/Log.h"
#include "server/ByteWriter.h"
#include "server/DialogMessages.h"
#include "server/LiveMessages.h"
#include "server/LiveWorld.h"
#include "server/ServerMessages.h"

namespace kvserver {
namespace {

constexpr int64_t kInvitationMs = 30000;
constexpr size_t kMaxOfferItems = 12;
constexpr int64_t kMaxGold = INT64_C(2000000000000);

Message tradeMessage(int action, int32_t id) {
    ByteWriter w;
    w.writeByte(action);
    if (action == 0 || action == 1) w.writeInt(id);
    return Message{-86, w.take()};
}

}  // namespace

void LiveWorld::onTrade(LivePlayer& p, int action, int32_t playerId, int index, int32_t amount) {
    if (!p.zone) return;
    LivePlayer* partner = p.tradeWith >= 0 ? findChar(p.tradeWith) : nullptr;
    switch (action) {
        case 0: {
            LivePlayer* other = findChar(playerId);
            if (!other || other == &p || other->zone != p.zone) return info(p, "Người chơi không ở gần đây");
            if (p.tradeWith >= 0 || other->tradeWith >= 0) return info(p, "Người chơi đang giao dịch");
            p.tradeInvited = other->c.id;
            p.tradeInvitedUntil = now_ + kInvitationMs;
            sendTo(*other, tradeMessage(0, p.c.id));
            log(p, fmt::format("invites \"{}\" to trade", other->c.name));
            return;
        }
        case 1:
            return startTrade(p, playerId);
        case 3:
            return cancelTrade(p, "cancels the trade");
        default:
            break;
    }
    if (!partner) return;
    LivePlayer::TradeOffer& o = p.offer;
    const Holding& h = holdingFor(p.c);
    switch (action) {
        case 2:
            if (o.locked || amount < 1) return;
            if (index == -1) {
                if (amount > h.gold) return info(p, "Bạn không đủ vàng");
                o.money = amount;
                return;
            }
            if (index < 0 || static_cast<size_t>(index) >= h.bag.size() || !h.bag[static_cast<size_t>(index)])
                return;
            if (amount > h.bag[static_cast<size_t>(index)]->quantity) return info(p, "Số lượng không hợp lệ");
            for (auto& [slot, n] : o.items)
                if (slot == index) {
                    n = amount;
                    return;
                }
            if (o.items.size() >= kMaxOfferItems) return;
            o.items.emplace_back(index, amount);
            return;
        case 4:
            if (o.locked || index < 0 || static_cast<size_t>(index) >= o.items.size()) return;
            o.items.erase(o.items.begin() + index);
            return;
        case 5: {
            if (o.locked) return;
            o.locked = true;
            o.templates.clear();
            for (auto [slot, n] : o.items)
                o.templates.push_back(h.bag[static_cast<size_t>(slot)]->templateId);
            // -86/6 to the partner: money int, n byte, n x [template short, quantity int, k ubyte,
            // k x option (id, param ints)]
            ByteWriter w;
            w.writeByte(6);
            w.writeInt(static_cast<int32_t>(o.money));
            w.writeByte(static_cast<int>(o.items.size()));
            for (auto [slot, n] : o.items) {
                const StarterItem& it = *h.bag[static_cast<size_t>(slot)];
                w.writeShort(it.templateId);
                w.writeInt(n);
                w.writeByte(static_cast<int>(std::min<size_t>(it.options.size(), 255)));
                for (size_t k = 0; k < it.options.size() && k < 255; ++k) {
                    w.writeInt(it.options[k].first);
                    w.writeInt(it.options[k].second);
                }
            }
            sendTo(*partner, Message{-86, w.take()});
            log(p, fmt::format("locks its offer of {} items and {} gold", o.items.size(), o.money));
            return;
        }
        case 7:
            if (!o.locked || !partner->offer.locked) return;
            o.accepted = true;
            if (partner->offer.accepted) completeTrade(p, *partner);
            return;
        default:
            return;
    }
}

void LiveWorld::startTrade(LivePlayer& p, int32_t inviterId) {
    LivePlayer* inviter = findChar(inviterId);
    if (!inviter || inviter == &p || inviter->tradeInvited != p.c.id || inviter->tradeInvitedUntil < now_)
        return;
    if (inviter->zone != p.zone) return info(p, "Người chơi không ở gần đây");
    if (p.tradeWith >= 0 || inviter->tradeWith >= 0) return info(p, "Người chơi đang giao dịch");
    inviter->tradeInvited = -1;
    for (LivePlayer* side : {&p, inviter}) side->offer = {};
    p.tradeWith = inviter->c.id;
    inviter->tradeWith = p.c.id;
    sendTo(p, tradeMessage(1, inviter->c.id));
    sendTo(*inviter, tradeMessage(1, p.c.id));
    log(p, fmt::format("trades with \"{}\"", inviter->c.name));
}

void LiveWorld::cancelTrade(LivePlayer& p, const char* why) {
    p.tradeInvited = -1;
    if (p.tradeWith < 0) return;  // nothing to cancel: a second cancel is no error
    LivePlayer* partner = findChar(p.tradeWith);
    p.tradeWith = -1;
    p.offer = {};
    sendTo(p, tradeMessage(7, -1));
    if (partner && partner->tradeWith == p.c.id) {
        partner->tradeWith = -1;
        partner->offer = {};
        sendTo(*partner, tradeMessage(7, -1));
        info(*partner, "Giao dịch đã bị hủy");
    }
    log(p, why);
}

void LiveWorld::completeTrade(LivePlayer& a, LivePlayer& b) {
    Holding& ha = holdingFor(a.c);
    Holding& hb = holdingFor(b.c);
    const auto& templates = world_.itemTemplates();
    // Both offers must still hold: the items in their slots, the gold, and room on the other side.
    auto holds = [&](const LivePlayer::TradeOffer& o, const Holding& h) {
        if (o.money > h.gold || o.templates.size() != o.items.size()) return false;
        for (size_t i = 0; i < o.items.size(); ++i) {
            const auto [slot, n] = o.items[i];
            const auto& s = h.bag[static_cast<size_t>(slot)];
            if (!s || s->templateId != o.templates[i] || s->quantity < n ||
                static_cast<size_t>(s->templateId) >= templates.size())
                return false;
        }
        return true;
    };
    auto fail = [&](const std::string& why) {
        for (LivePlayer* side : {&a, &b}) info(*side, why);
        cancelTrade(a, "trade failed");
    };
    if (!holds(a.offer, ha) || !holds(b.offer, hb)) return fail("Vật phẩm giao dịch đã thay đổi");
    // Take both offers out first, then put them in; on a lack of room every bag goes back.
    const Bag bagA = ha.bag, bagB = hb.bag;
    auto takeOut = [&](const LivePlayer::TradeOffer& o, Bag& bag) {
        std::vector<StarterItem> out;
        for (auto [slot, n] : o.items) {
            auto& s = bag[static_cast<size_t>(slot)];
            StarterItem part = *s;
            part.quantity = n;
            out.push_back(part);
            s->quantity -= n;
            if (s->quantity <= 0) s.reset();
        }
        return out;
    };
    std::vector<StarterItem> fromA = takeOut(a.offer, ha.bag), fromB = takeOut(b.offer, hb.bag);
    // A stacking item joins a stack of the same template and options; anything else takes a slot.
    auto putIn = [&](const std::vector<StarterItem>& items, Bag& bag) {
        for (const StarterItem& it : items) {
            const ItemTemplate& t = templates[static_cast<size_t>(it.templateId)];
            auto same = std::find_if(bag.begin(), bag.end(), [&](const auto& s) {
                return t.isUpToUp && s && s->templateId == it.templateId && s->options == it.options &&
                       s->quantity <= INT32_MAX - it.quantity;
            });
            if (same != bag.end()) {
                (*same)->quantity += it.quantity;
                continue;
            }
            auto free = std::find_if(bag.begin(), bag.end(), [](const auto& s) { return !s; });
            if (free == bag.end()) return false;
            *free = it;
        }
        return true;
    };
    if (!putIn(fromB, ha.bag) || !putIn(fromA, hb.bag)) {
        ha.bag = bagA;
        hb.bag = bagB;
        return fail("Hành trang không đủ chỗ");
    }
    const int64_t moneyA = a.offer.money, moneyB = b.offer.money;
    ha.gold = std::min(ha.gold - moneyA + moneyB, kMaxGold);
    hb.gold = std::min(hb.gold - moneyB + moneyA, kMaxGold);
    log(a, fmt::format("trade done with \"{}\": gives {} items and {} gold, gets {} items and {} gold",
                       b.c.name, fromA.size(), moneyA, fromB.size(), moneyB));
    for (LivePlayer* side : {&a, &b}) {
        saveHolding(*side);
        Holding& h = holdingFor(side->c);
        sendTo(*side, livemsg::bag(h.bag));
        sendTo(*side, livemsg::money(h.gold));
        side->tradeWith = -1;
        side->offer = {};
        sendTo(*side, tradeMessage(7, -1));
        info(*side, "Giao dịch thành công");
    }
}

}  // namespace kvserver
