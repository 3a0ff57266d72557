/*
 * Turns the flag list and the consignment page held in ExtendedState into panel rows, and sends
 * the choice of a flag to the server. Flag rows go into Panel::plainRows before the panel is
 * opened or rebuilt, because Panel copies that kind's rows from there. A consignment page goes
 * into the character's arrItemShop and shopTabName instead, which the consignment kind reads like
 * shop stock. The data is stored even while no panel exists; just the display steps are skipped
 * then.
 */
#include "panel/ExtendedPanels.h"

#include <fmt/format.h>

#include "app/GameCanvas.h"
#include "net/Service.h"
#include "panel/Panel.h"
#include "world/Char.h"
#include "world/ExtendedState.h"
#include "world/GameScr.h"

namespace KV_CLIENT_NS {
namespace {
// The first '#' in the template name is the place for the value: "HP +#" with param 50 gives "HP
// +50", and a name without '#' gets " 50" at its end. An id outside the table still yields "+50".
std::string optionText(const ShortOption& o) {
    const auto& table = GameScr::iOptionTemplates;
    if (o.id >= 0 && static_cast<size_t>(o.id) < table.size()) {
        std::string name = table[static_cast<size_t>(o.id)].name;
        if (const size_t hash = name.find('#'); hash != std::string::npos)
            return name.replace(hash, 1, std::to_string(o.param));
        return name + " " + std::to_string(o.param);
    }
    return fmt::format("+{}", o.param);
}
}  // namespace

std::string ExtendedPanels::flagName(int flagId) {
    static const char* const kNames[] = {"Không cờ", "Cờ đỏ",  "Cờ xanh lá", "Cờ xanh dương", "Cờ vàng",
                                         "Cờ tím",   "Cờ cam", "Cờ hồng",    "Cờ đen",        "Cờ trắng"};
    if (flagId >= 0 && static_cast<size_t>(flagId) < std::size(kNames)) return kNames[flagId];
    return fmt::format("Cờ {}", flagId);
}

// Rows keep the order of pkFlags with none left out, since fireFlag uses the row number as an
// index into that list.
std::vector<std::string> ExtendedPanels::flagRows() {
    std::vector<std::string> rows;
    const int own = Char::myCharz().cFlag;
    for (const auto& f : ExtendedState::pkFlags) {
        // The worn flag is marked in front, so that its details keep the rest of the row.
        std::string row = (f.id == own ? "» " : "") + flagName(f.id);
        if (f.id == ExtendedState::pkFlagDetailId && !ExtendedState::pkFlagDetail.empty()) {
            std::string detail;
            for (const ShortOption& o : ExtendedState::pkFlagDetail)
                detail += (detail.empty() ? "" : ", ") + optionText(o);
            row += ": " + detail;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

void ExtendedPanels::openFlags() {
    Panel::plainRows[Panel::TYPE_FLAG] = {flagRows()};
    Panel* panel = GameCanvas::panel.get();
    if (!panel) return;
    panel->setTypeFlag();
    if (!panel->isShow) panel->show();
}

void ExtendedPanels::refreshFlags() {
    Panel::plainRows[Panel::TYPE_FLAG] = {flagRows()};
    Panel* panel = GameCanvas::panel.get();
    if (!panel || !panel->isShow || panel->type != Panel::TYPE_FLAG) return;
    const int keep = panel->selected;
    panel->setTab();
    // The new list may be shorter than the old one; an empty one gives -1, which means no
    // selection.
    panel->selected = std::min(keep, panel->currentListLength - 1);
}

void ExtendedPanels::fireFlag(int row) {
    const auto& flags = ExtendedState::pkFlags;
    if (row < 0 || static_cast<size_t>(row) >= flags.size()) return;
    Service::gI().getFlag(kFlagWear, static_cast<int8_t>(flags[static_cast<size_t>(row)].id));
}

void ExtendedPanels::showConsignmentPage() {
    const int tab = ExtendedState::consignTab;
    // Checked before the cast and the resizes below, so a bad tab number can neither wrap nor grow
    // the lists without bound.
    if (tab < 0 || tab >= kMaxConsignTabs) return;
    Char& me = Char::myCharz();
    const size_t t = static_cast<size_t>(tab);
    if (me.arrItemShop.size() <= t) me.arrItemShop.resize(t + 1);
    // Fills the gap up to this tab with numbered captions: one existing caption and tab 2 add
    // "Trang 2" and "Trang 3".
    if (me.shopTabName.size() <= t)
        for (size_t k = me.shopTabName.size(); k <= t; ++k)
            me.shopTabName.push_back({"Trang", std::to_string(k + 1)});
    auto& rows = me.arrItemShop[t];
    rows.clear();
    for (const auto& c : ExtendedState::consignItems) {
        ShopItem it;
        it.itemId = static_cast<int16_t>(c.itemId);
        it.templateId = static_cast<int16_t>(c.templateId);
        it.quantity = c.quantity;
        it.buyType = static_cast<int8_t>(c.priceType == 1 ? 1 : 0);
        (it.buyType == 1 ? it.buyGold : it.buyCoin) = c.price;
        it.isMe = c.state != kForSale;
        it.indexUI = static_cast<int>(rows.size());
        for (const ShortOption& o : c.options) it.itemOption.push_back(ItemOption{o.id, o.param});
        rows.emplace_back(std::move(it));
    }
    Panel* panel = GameCanvas::panel.get();
    if (!panel) return;
    if (panel->kiguiPageCount.size() <= t) panel->kiguiPageCount.resize(t + 1, 1);
    panel->kiguiPageCount[t] = std::max(1, ExtendedState::consignPageCount);
    panel->kiguiPage = ExtendedState::consignPage;
    const bool shown = panel->isShow && panel->type == Panel::TYPE_KIGUI;
    const int keepSelected = panel->selected;
    // Comes after the rows are filled, because it builds the list from them. It may restore
    // another remembered tab, hence the changeTab below.
    panel->setTypeKiGuiOnly();
    if (tab != panel->currentTabIndex && tab < static_cast<int>(panel->currentTabName.size()))
        panel->changeTab(tab);
    if (shown) panel->selected = std::min(keepSelected, panel->currentListLength - 1);
    if (!panel->isShow) panel->show();
}

}  // namespace KV_CLIENT_NS
