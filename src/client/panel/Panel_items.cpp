// The panel's item pop-up: the detail of the chosen bag, body or shop item and the menu of what
// can be done with it (use, throw, sell, take off, buy), sent to the server through Service.
#include <fmt/format.h>

#include <algorithm>

#include "app/GameCanvas.h"
#include "gfx/mResources.h"
#include "net/Service.h"
#include "panel/Panel.h"
#include "world/Char.h"
#include "world/GameScr.h"

namespace KV_CLIENT_NS {
namespace {

// Where a chosen item sits: body or bag slot, or a shop entry.
struct ItemRef {
    bool isBody = false;
    int slot = -1;
};

// An id without a template still gets a title, so an unknown item 457 shows as "#457".
std::string itemTitle(const Item& it) {
    const ItemTemplate* t = ItemTemplates::get(it.templateId);
    return t ? t->name : fmt::format("#{}", it.templateId);
}

// The first '#' in the option's name is replaced by its param: a name "HP +#" with param 20 reads
// "HP +20". A name without '#' gets the number appended ("HP 20"), and an id outside the table
// leaves just "+20".
std::string optionText(const ItemOption& o) {
    const auto& table = GameScr::iOptionTemplates;
    if (o.optionTemplateId >= 0 && static_cast<size_t>(o.optionTemplateId) < table.size()) {
        std::string name = table[static_cast<size_t>(o.optionTemplateId)].name;
        const size_t hash = name.find('#');
        if (hash != std::string::npos) return name.replace(hash, 1, std::to_string(o.param));
        return name + " " + std::to_string(o.param);
    }
    return fmt::format("+{}", o.param);
}

}  // namespace

// Maps the selected row or cell to an item according to the kind and tab shown. The result points
// into the character's own lists, so it must not be kept across a change to them. isBody and slot
// may be null and are written only when an item is found.
const Item* Panel::selectedBagItem(bool* isBody, int* slot) const {
    const Char& me = Char::myCharz();
    if (selected < 0) return nullptr;
    auto pick = [&](const std::vector<std::optional<Item>>& list, int i, bool body) -> const Item* {
        if (i < 0 || static_cast<size_t>(i) >= list.size() || !list[static_cast<size_t>(i)]) return nullptr;
        if (isBody) *isBody = body;
        if (slot) *slot = i;
        return &*list[static_cast<size_t>(i)];
    };
    if (type == TYPE_BODY) return pick(me.arrItemBody, selected, true);
    if (type == TYPE_BOX && currentTabIndex == 0 && !isGridBag()) return pick(me.arrItemBox, selected, false);
    // These lists show the worn items first and the bag after them, with empty body slots counted
    // too. With 6 body slots, selection 4 is body slot 4 and selection 8 is bag slot 2.
    if (isGridBag() || (type == TYPE_MAIN && currentTabIndex == MAIN_BAG)) {
        const int bodyCount = static_cast<int>(me.arrItemBody.size());
        if (selected < bodyCount) return pick(me.arrItemBody, selected, true);
        return pick(me.arrItemBag, selected - bodyCount, false);
    }
    // Where the bag is listed alone, as on the shop's last tab, the row is the bag slot itself.
    return pick(me.arrItemBag, selected, false);
}

// Each command carries its slot as an int inside std::any. perform reads it back with
// any_cast<int>, so another integer type here would make the choice do nothing.
std::vector<Command> Panel::itemActions(bool isBody, int slot) const {
    std::vector<Command> cmds;
    if (isBody) {
        cmds.emplace_back(mResources::GETOUT, const_cast<Panel*>(this), A_GETOUT, std::any(slot));
        return cmds;
    }
    if (type == TYPE_GIAODICH) {
        cmds.emplace_back(mResources::trade, const_cast<Panel*>(this), A_TRADE_OFFER, std::any(slot));
        return cmds;
    }
    // In the shop the bag's item is for sale first.
    if (isShopBagTab()) cmds.emplace_back(mResources::SALE, const_cast<Panel*>(this), A_SALE, std::any(slot));
    cmds.emplace_back(mResources::USE, const_cast<Panel*>(this), A_USE, std::any(slot));
    cmds.emplace_back(mResources::THROW, const_cast<Panel*>(this), A_THROW, std::any(slot));
    // The sale entry appears once either way: first on the shop's bag tab, after use and throw
    // elsewhere.
    if (!isShopBagTab())
        cmds.emplace_back(mResources::SALE, const_cast<Panel*>(this), A_SALE, std::any(slot));
    // The hook may be unset, and calling an empty std::function throws.
    if (addModItemActions) addModItemActions(cmds, slot);
    return cmds;
}

// Builds the purchase menu of a shop entry; it has at least one command on every path.
std::vector<Command> Panel::shopActions(const ShopItem& it) const {
    Panel* self = const_cast<Panel*>(this);
    std::vector<Command> cmds;
    if (shopServerType == 2) {
        if (it.isMe) {
            cmds.emplace_back(mResources::huykigui, self, A_KIGUI_CANCEL,
                              std::any(static_cast<int>(it.itemId)));
            cmds.emplace_back(mResources::nhantien, self, A_KIGUI_MONEY,
                              std::any(static_cast<int>(it.itemId)));
        } else {
            // Carries the row rather than the item id, because perform needs the whole entry to
            // work out the price.
            cmds.emplace_back(mResources::BUY, self, A_KIGUI_BUY, std::any(selected));
        }
        return cmds;
    }
    if (it.isBuySpec) {
        cmds.emplace_back(mResources::BUY, self, A_BUY_SPEC, std::any(static_cast<int>(it.templateId)));
        return cmds;
    }
    // An entry with both prices gets two buttons. One with neither still gets the coin button when
    // the server's shop type is not 0.
    if (it.buyCoin > 0 || (shopServerType != 0 && it.buyGold <= 0))
        cmds.emplace_back(fmt::format("{}\n{}", mResources::BUY, mResources::XU), self, A_BUY_COIN,
                          std::any(static_cast<int>(it.templateId)));
    if (it.buyGold > 0)
        cmds.emplace_back(fmt::format("{}\n{}", mResources::BUY, mResources::LUONG), self, A_BUY_GOLD,
                          std::any(static_cast<int>(it.templateId)));
    // Reached only for shop type 0 with neither price set; the plain button then sends the coin
    // purchase.
    if (cmds.empty())
        cmds.emplace_back(mResources::BUY, self, A_BUY_COIN, std::any(static_cast<int>(it.templateId)));
    return cmds;
}

// The old pop-up is cleared first, so an empty slot or a row out of range leaves none shown. The
// lines are copied as text, so painting them later does not depend on the item still being there.
void Panel::openItemPopUp() {
    popUpLines_.clear();
    popUpShown_ = false;
    const Item* it = nullptr;
    std::vector<Command> cmds;
    if ((type == TYPE_SHOP || type == TYPE_KIGUI) && !isShopBagTab()) {
        const auto* tab = shopTab();
        if (!tab || selected < 0 || static_cast<size_t>(selected) >= tab->size() ||
            !(*tab)[static_cast<size_t>(selected)])
            return;
        const ShopItem& entry = *(*tab)[static_cast<size_t>(selected)];
        it = &entry;
        cmds = shopActions(entry);
        // Trying on: the preview parts dress the own character until the shop closes.
        if (entry.previewParts.size() == 4)
            Char::myCharz().setPartTemp(entry.previewParts[0], entry.previewParts[1], entry.previewParts[2],
                                        entry.previewParts[3]);
    } else {
        bool isBody = false;
        int slot = -1;
        it = selectedBagItem(&isBody, &slot);
        if (!it) return;
        cmds = itemActions(isBody, slot);
    }
    popUpLines_.push_back(itemTitle(*it));
    if (const ItemTemplate* t = ItemTemplates::get(it->templateId); t && !t->description.empty())
        popUpLines_.push_back(t->description);
    if (it->quantity > 1) popUpLines_.push_back(fmt::format("{}: {}", mResources::num, it->quantity));
    for (const ItemOption& o : it->itemOption) popUpLines_.push_back(optionText(o));
    if (!it->info.empty()) popUpLines_.push_back(it->info);
    popUpShown_ = true;
    if (GameCanvas::menu && !cmds.empty()) {
        // The menu opens beside the panel: a left panel at X 0 and 176 wide puts it at 178, a
        // right one at X 200 puts it at 138. The max keeps it from starting left of the screen.
        const int mx = position == 0 ? X + W + 2 : std::max(0, X - 62);
        GameCanvas::menu->startAt(std::move(cmds), mx, GameCanvas::h - 80);
    }
}

// The social, special and pet handlers get the action first, and an id one of them takes ends here
// with the pop-up flag untouched. v is null when the payload is not an int, and the cases that
// need it then send nothing.
void Panel::perform(int idAction, std::any p) {
    if (performSocial(idAction, p) || performSpecial(idAction, p) || performPet(idAction, p)) return;
    const int* v = std::any_cast<int>(&p);
    const Char& me = Char::myCharz();
    // The slot was stored when the menu opened and may have emptied since; -1 then goes out as the
    // template id.
    auto templateAt = [&](const std::vector<std::optional<Item>>& list, int slot) -> int16_t {
        if (slot < 0 || static_cast<size_t>(slot) >= list.size() || !list[static_cast<size_t>(slot)])
            return -1;
        return list[static_cast<size_t>(slot)]->templateId;
    };
    switch (idAction) {
        case 1:
            hide();
            return;  // the close command
        // In these three calls the first argument is 1 for throwing and 0 otherwise; the second is
        // 1 for a bag slot and 0 for a body slot.
        case A_USE:
            if (v) Service::gI().useItem(0, 1, *v, templateAt(me.arrItemBag, *v));
            break;
        case A_THROW:
            if (v) Service::gI().useItem(1, 1, *v, templateAt(me.arrItemBag, *v));
            break;
        case A_GETOUT:
            if (v) Service::gI().useItem(0, 0, *v, templateAt(me.arrItemBody, *v));
            break;
        // Selling takes two steps: this sends 0 as the first argument, and the yes to the shop's
        // question sends 1.
        case A_SALE:
            if (v) Service::gI().saleItem(0, 1, static_cast<int16_t>(*v));
            break;
        case A_SALE_CONFIRM:
            // The yes of the shop's question: the bag type and slot it asked about.
            GameCanvas::endDlg();
            // This payload is a pair, so v is null here and the cast is done separately.
            if (const auto* at = std::any_cast<std::pair<int, int>>(&p))
                Service::gI().saleItem(1, static_cast<int8_t>(at->first), static_cast<int16_t>(at->second));
            break;
        case A_BUY_COIN:
            if (v) Service::gI().buyItem(0, *v, 1);
            break;
        case A_BUY_GOLD:
            if (v) Service::gI().buyItem(1, *v, 1);
            break;
        case A_BUY_SPEC:
            if (v) Service::gI().buyItem(3, *v, 1);
            break;
        case A_KIGUI_BUY: {
            const auto* tab = shopTab();
            // The row is looked up again in the tab shown now, which may be shorter or gone since
            // the menu opened.
            if (!v || !tab || *v < 0 || static_cast<size_t>(*v) >= tab->size() ||
                !(*tab)[static_cast<size_t>(*v)])
                break;
            const ShopItem& it = *(*tab)[static_cast<size_t>(*v)];
            // The price follows the entry's currency: buyType 1 sends buyGold, any other sends
            // buyCoin.
            const int price = it.buyType == 1 ? it.buyGold : it.buyCoin;
            Service::gI().kigui(3, it.itemId, it.buyType, price, -1);
            break;
        }
        case A_KIGUI_CANCEL:
            if (v) Service::gI().kigui(1, *v, -1, -1, -1);
            break;
        case A_KIGUI_MONEY:
            if (v) Service::gI().kigui(2, *v, -1, -1, -1);
            break;
        // An id unknown here leaves the pop-up open, while the item actions above fall through to
        // close it, even when their payload was missing.
        default:
            return;
    }
    popUpShown_ = false;
}

}  // namespace KV_CLIENT_NS
