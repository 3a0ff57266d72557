/*
 * Runs the side panel: picks its kind, builds the rows of the current tab, scrolls and selects in
 * them, and carries out the row that is fired. A setter stores type, setType works out geometry,
 * captions and the remembered tab, and finishSetType builds the rows through setTab; show then
 * starts the slide-in. On each tick update eases the slide and the scroll offset, while updateKey
 * turns keys and taps into tab changes, selection moves and doFire. Rows and fire handlers are
 * linked by row number, so their orders must agree. Closing goes through hide, the slide-out and
 * hideNow.
 */
#include "panel/Panel.h"

#include <fmt/format.h>

#include <algorithm>

#include "app/GameCanvas.h"
#include "app/InfoDlg.h"
#include "app/Main.h"
#include "app/Rms.h"
#include "automation/ModFunc.h"
#include "gfx/mFont.h"
#include "gfx/mResources.h"
#include "net/Service.h"
#include "net/SkillTemplates.h"
#include "panel/ChatTextField.h"
#include "panel/ExtendedPanels.h"
#include "panel/PanelGrid.h"
#include "world/Char.h"
#include "world/GameScr.h"
#include "world/TileMap.h"

namespace KV_CLIENT_NS {
namespace {

using Caption = std::vector<std::string>;
using Tabs = std::vector<Caption>;

Caption two(const std::string& a, const std::string& b) {
    return {a, b};
}

// Either slot counts as the same key. Reading does not clear it, so callers pair this with
// clearKey; otherwise the same press would be handled again.
bool keyNow(int desktopSlot, int padSlot) {
    return GameCanvas::keyPressed[static_cast<size_t>(desktopSlot)] ||
           GameCanvas::keyPressed[static_cast<size_t>(padSlot)];
}
void clearKey(int desktopSlot, int padSlot) {
    GameCanvas::keyPressed[static_cast<size_t>(desktopSlot)] = false;
    GameCanvas::keyPressed[static_cast<size_t>(padSlot)] = false;
}

// A template's name, or its id while the templates are not loaded.
std::string itemName(const Item& it) {
    const ItemTemplate* t = ItemTemplates::get(it.templateId);
    return t ? t->name : fmt::format("#{}", it.templateId);
}

}  // namespace

// Reads mResources at the time of the call and returns copies, so a later call picks up captions
// loaded in between. A caption has two parts; the default still gives one blank tab, so that such
// a kind has a tab to stand on.
std::vector<std::vector<std::string>> Panel::defaultTabs(int kind) {
    switch (kind) {
        case TYPE_MAIN:
            return mResources::mainTab2;
        case TYPE_BOX:
            return {mResources::chestt, mResources::inventory};
        case TYPE_ZONE:
            return {mResources::zonee};
        case TYPE_MAP:
            return {mResources::mapp};
        case TYPE_BODY:
            return {two("Trang", "Bị")};
        case TYPE_MESS:
            return {two("Tin", "Nhắn")};
        case TYPE_ARCHIVEMENT:
            return {two("Thành", "Tích")};
        case TYPE_FRIEND:
            return {two("Bạn", "Bè")};
        case TYPE_COMBINE:
            return {mResources::combine, mResources::inventory};
        case TYPE_GIAODICH:
            return {two("Giao", "Dịch"), mResources::inventory};
        case TYPE_MAPTRANS:
            return {two("Dịch", "Chuyển")};
        case TYPE_TOP:
            return {two("Xếp", "Hạng")};
        case TYPE_ENEMY:
            return {two("Kẻ", "Thù")};
        case TYPE_FLAG:
            return {two("Cờ", "PK")};
        case TYPE_OPTION:
            return {two("Cài", "Đặt")};
        case TYPE_ACCOUNT:
            return {two("Tài", "Khoản")};
        case TYPE_PET_MAIN:
            return mResources::petMainTab;
        case TYPE_AUTO:
            return {two("Tự", "Động")};
        case TYPE_GAMEINFO:
        case TYPE_GAMEINFOSUB:
            return {two("Thông", "Tin")};
        case TYPE_SPEACIALSKILL:
            return {two("Nội", "Tại")};
        case TYPE_MODFUNC:
            return {two("Chức", "năng"), two("Tự", "động"), two("Hiển", "thị"), two("Cài", "đặt")};
        default:
            return {two("", "")};  // shop, consignment, player menu and the boss lists
    }
}

// For these kinds the setter writes the captions into tabName before setType runs, and setType
// must not replace them with the defaults.
bool Panel::hasServerTabs(int kind) {
    return kind == TYPE_SHOP || kind == TYPE_KIGUI || kind == TYPE_BOSSINFO;
}

// Clears the lists the tabs are built from, along with clan and member data. Rows already copied
// into rows_ stay until the next setTab, so an open panel has to be rebuilt to show the change.
void Panel::resetState() {
    WIDTH_PANEL = 245;
    for (auto& rows : plainRows) rows.clear();
    for (auto& rows : modFuncRows) rows.clear();
    bossRows.clear();
    bossInfoRows.clear();
    speacialSkills.clear();
    chatLog.clear();
    vFriend.clear();
    vEnemy.clear();
    vTop.clear();
    topName.clear();
    myClan.reset();
    myRole = -1;
    vMyMember.clear();
    vMember.clear();
    vClans.clear();
    isViewMember = isSearchClan = isChooseEmblem = false;
    ClanMessage::vMessage.clear();
    ClanImage::vClanImage.clear();
}

Panel::Panel() {
    // -1 means no tab is remembered for the kind, so setType starts it on the first one.
    lastTabIndex.fill(-1);
    cmdClose = Command(mResources::CLOSE, this, 1, std::any{});
    // One entry per kind, indexed by the TYPE_ number itself; a new kind therefore needs kKinds to
    // cover its number.
    tabName.assign(kKinds, Tabs{});
    for (int k = 0; k < kKinds; ++k) tabName[static_cast<size_t>(k)] = defaultTabs(k);
}

// ---- geometry ----

void Panel::setType(int pos) {
    // The caller must have set type already: the captions and the remembered tab below are looked
    // up by it. Position 0 puts the panel at the left edge, any other value at the right.
    position = pos;
    // Cleared for every kind, so the shop setters have to assign typeShop after this call.
    typeShop = -1;
    W = WIDTH_PANEL + 6;
    H = GameCanvas::h;
    X = Y = 0;
    ITEM_HEIGHT = 25;
    const int sw = GameCanvas::w;
    if (pos == 0) {
        xScroll = 2;
        yScroll = 80;
        wScroll = W - 4;
        hScroll = H - 96;
        // The panel starts displaced by nearly its own width, and updateSlide eases cmx to cmtoX.
        // With WIDTH_PANEL 245, W is 251 and cmx runs from 247 to 0.
        cmtoX = 0;
        cmx = W - 4;
    } else {
        wScroll = W - 4;
        xScroll = sw - wScroll;
        yScroll = 80;
        hScroll = H - 96;
        X = sw - wScroll - 2;
        cmtoX = sw - W;
        cmx = -(sw + W);
    }
    // Width for five tabs, widened by 5 when there are fewer. W 251 gives 49, or 54 for two tabs,
    // which then start at 2 + 123 - 54 = 71 and so sit centred over the list.
    TAB_W = W / 5 - 1;
    currentTabIndex = 0;
    // The captions from the text table are read now: the table may have loaded since.
    if (type >= 0 && type < kKinds && !hasServerTabs(type))
        tabName[static_cast<size_t>(type)] = defaultTabs(type);
    currentTabName = type >= 0 && type < kKinds ? tabName[static_cast<size_t>(type)] : Tabs{};
    const int tabs = static_cast<int>(currentTabName.size());
    if (tabs < 5) TAB_W += 5;
    TAB_W_NEW = TAB_W;
    startTabPos = xScroll + wScroll / 2 - (TAB_W * tabs) / 2;
    // Selection and scroll are remembered per tab just until the next setType, while the tab
    // itself is kept in lastTabIndex. There is at least one entry even for a kind without
    // captions; -1 is no selection, the start state on touch devices.
    lastSelect.assign(static_cast<size_t>(std::max(tabs, 1)), GameCanvas::isTouch ? -1 : 0);
    cmyLast.assign(static_cast<size_t>(std::max(tabs, 1)), 0);
    const int saved = type >= 0 && type < kKinds ? lastTabIndex[static_cast<size_t>(type)] : -1;
    // Captions from the server may be fewer than last time: a saved tab 4 with three tabs left
    // becomes tab 2.
    if (saved != -1 && tabs > 0) currentTabIndex = std::clamp(saved, 0, tabs - 1);
    resetListState();
}

// The scroll limit is 0 until setTab works it out for the new rows, so this has to come before the
// rows are built, not after.
void Panel::resetListState() {
    cmy = cmtoY = cmdy = cmvy = cmyLim = 0;
    selected = GameCanvas::isTouch ? -1 : 0;
    popUpShown_ = false;
}

// Gives the box used to match a tap to a tab. It is one pixel narrower than the tab's step, which
// leaves a gap between neighbours.
void Panel::tabRect(int i, int& x, int& y, int& w, int& h) const {
    x = startTabPos + i * TAB_W;
    y = 52;
    w = TAB_W - 1;
    h = 26;
}

// ---- kinds ----

void Panel::finishSetType() {
    // Has to come first: currentListLength and cmyLim, against which the saved values are checked
    // below, are set by it.
    setTab();
    // Selection and scroll of the restored tab.
    const size_t t = static_cast<size_t>(currentTabIndex);
    // A saved row that no longer exists is ignored, and the selection stays as setTab left it.
    if (t < lastSelect.size() && lastSelect[t] >= 0 && lastSelect[t] < currentListLength)
        selected = lastSelect[t];
    // Target and current offset are set together, so the list appears at its old place without
    // easing there.
    if (t < cmyLast.size()) cmy = cmtoY = std::clamp(cmyLast[t], 0, cmyLim);
}

// The order here holds for the other setters too: type first, because setType looks things up by
// it, then setType for geometry and tab, and finishSetType last, because the rows depend on the
// tab and the list size.
void Panel::setTypeMain() {
    type = TYPE_MAIN;
    setType(0);
    finishSetType();
}

void Panel::setTypeShop(int shopType) {
    type = TYPE_SHOP;
    Tabs tabs;
    // Caption i belongs to arrItemShop[i], so the order is kept and the bag can only be added
    // behind them.
    for (const auto& caption : Char::myCharz().shopTabName) tabs.push_back(caption);
    // The bag comes last: what the shop takes back is sold from there.
    if (shopType != 2) tabs.push_back(mResources::inventory);
    // Stored before setType, which copies currentTabName from here and leaves the captions of this
    // kind alone.
    tabName[TYPE_SHOP] = tabs;
    setType(0);
    // Set between the two calls: setType has just reset it to -1, and the rows are built in
    // finishSetType.
    typeShop = shopType;
    shopServerType = shopType;
    finishSetType();
}

void Panel::setTypeKiGuiOnly() {
    type = TYPE_KIGUI;
    Tabs tabs;
    for (const auto& caption : Char::myCharz().shopTabName) tabs.push_back(caption);
    // With no captions from the server one blank tab is added, since changeTab does nothing when
    // there are no tabs.
    if (tabs.empty()) tabs.push_back(two("", ""));
    tabName[TYPE_KIGUI] = tabs;
    setType(0);
    // Type 2 marks the consignment, for which moveSelection turns pages at the end of the list and
    // setTypeShop adds no bag tab.
    typeShop = 2;
    shopServerType = 2;
    finishSetType();
}

void Panel::setTypeBox() {
    type = TYPE_BOX;
    setType(0);
    finishSetType();
}
void Panel::setTypeZone() {
    type = TYPE_ZONE;
    setType(0);
    finishSetType();
}
void Panel::setTypeMap() {
    type = TYPE_MAP;
    setType(0);
    finishSetType();
}
void Panel::setTypeBodyOnly() {
    type = TYPE_BODY;
    // Position 1 opens at the right edge, so this panel can stand beside one on the left.
    setType(1);
    finishSetType();
}
void Panel::setTypeMessage() {
    type = TYPE_MESS;
    setType(0);
    finishSetType();
}
void Panel::setTypeArchivement() {
    type = TYPE_ARCHIVEMENT;
    setType(0);
    finishSetType();
}
void Panel::setTypePlayerMenu() {
    type = TYPE_PLAYER_MENU;
    setType(1);
    finishSetType();
}
void Panel::setTypeFriend() {
    type = TYPE_FRIEND;
    setType(0);
    finishSetType();
}
void Panel::setTypeCombine() {
    type = TYPE_COMBINE;
    setType(0);
    finishSetType();
}
void Panel::setTypeGiaoDich() {
    type = TYPE_GIAODICH;
    // Starts each trade as not accepted; while this stays false, hideNow sends giaodich action 3
    // when the panel closes.
    isAccept = false;
    setType(0);
    finishSetType();
}
void Panel::setTypeMapTrans() {
    type = TYPE_MAPTRANS;
    setType(0);
    finishSetType();
}
void Panel::setTypeTop() {
    type = TYPE_TOP;
    setType(0);
    finishSetType();
}
void Panel::setTypeEnemy() {
    type = TYPE_ENEMY;
    setType(0);
    finishSetType();
}
void Panel::setTypeFlag() {
    type = TYPE_FLAG;
    setType(0);
    finishSetType();
}
void Panel::setTypeOption() {
    type = TYPE_OPTION;
    setType(0);
    finishSetType();
}
void Panel::setTypeAccount() {
    type = TYPE_ACCOUNT;
    setType(0);
    finishSetType();
}
void Panel::setTypePetMain() {
    type = TYPE_PET_MAIN;
    setType(0);
    finishSetType();
    Service::gI().petInfo();  // the rows fill again with the answer
}
void Panel::setTypeAuto() {
    type = TYPE_AUTO;
    setType(0);
    finishSetType();
}
void Panel::setTypeGameInfo() {
    type = TYPE_GAMEINFO;
    setType(0);
    finishSetType();
}
void Panel::setTypeGameSubInfo() {
    type = TYPE_GAMEINFOSUB;
    setType(0);
    finishSetType();
}
void Panel::setTypeSpeacialSkill() {
    type = TYPE_SPEACIALSKILL;
    setType(0);
    finishSetType();
}
void Panel::SetTypeModFunc() {
    type = TYPE_MODFUNC;
    setType(0);
    finishSetType();
}
void Panel::setTypeListBosses() {
    type = TYPE_BOSSLIST;
    setType(0);
    finishSetType();
}
void Panel::setTypeShowBossInfo(const std::string& bossName) {
    type = TYPE_BOSSINFO;
    currentBossName = bossName;
    // The boss name is the caption, so it has to be in tabName before setType copies the captions.
    tabName[TYPE_BOSSINFO] = {two(bossName, "")};
    setType(0);
    finishSetType();
}

// Goes through the setters rather than assigning type, because some of them prepare captions,
// flags or a request first. A number without a case leaves the panel as it is.
void Panel::openKind(int kind) {
    switch (kind) {
        case TYPE_MAIN:
            setTypeMain();
            break;
        case TYPE_SHOP:
            // shopServerType may still be 2 from the consignment, which has its own kind; the shop
            // then opens as type 0.
            setTypeShop(shopServerType == 2 ? 0 : shopServerType);
            break;
        case TYPE_BOX:
            setTypeBox();
            break;
        case TYPE_ZONE:
            setTypeZone();
            break;
        case TYPE_MAP:
            setTypeMap();
            break;
        case TYPE_BODY:
            setTypeBodyOnly();
            break;
        case TYPE_MESS:
            setTypeMessage();
            break;
        case TYPE_ARCHIVEMENT:
            setTypeArchivement();
            break;
        case TYPE_PLAYER_MENU:
            setTypePlayerMenu();
            break;
        case TYPE_FRIEND:
            setTypeFriend();
            break;
        case TYPE_COMBINE:
            setTypeCombine();
            break;
        case TYPE_GIAODICH:
            setTypeGiaoDich();
            break;
        case TYPE_MAPTRANS:
            setTypeMapTrans();
            break;
        case TYPE_TOP:
            setTypeTop();
            break;
        case TYPE_ENEMY:
            setTypeEnemy();
            break;
        case TYPE_KIGUI:
            setTypeKiGuiOnly();
            break;
        case TYPE_FLAG:
            setTypeFlag();
            break;
        case TYPE_OPTION:
            setTypeOption();
            break;
        case TYPE_ACCOUNT:
            setTypeAccount();
            break;
        case TYPE_PET_MAIN:
            setTypePetMain();
            break;
        case TYPE_AUTO:
            setTypeAuto();
            break;
        case TYPE_GAMEINFO:
            setTypeGameInfo();
            break;
        case TYPE_GAMEINFOSUB:
            setTypeGameSubInfo();
            break;
        case TYPE_SPEACIALSKILL:
            setTypeSpeacialSkill();
            break;
        case TYPE_MODFUNC:
            SetTypeModFunc();
            break;
        case TYPE_BOSSLIST:
            setTypeListBosses();
            break;
        case TYPE_BOSSINFO:
            // The kind number carries no name, so the boss shown last is opened again.
            setTypeShowBossInfo(currentBossName);
            break;
        default:
            break;
    }
}

// ---- tabs ----

void Panel::changeTab(int i) {
    const int tabs = static_cast<int>(currentTabName.size());
    if (tabs == 0) return;
    // Wraps at both ends. With four tabs, -1 becomes (-1 + 4) % 4 = 3 and 4 becomes 0; the added
    // count is needed because % keeps the minus sign.
    i = ((i % tabs) + tabs) % tabs;
    const size_t from = static_cast<size_t>(currentTabIndex);
    // Saved while currentTabIndex still names the old tab. The target offset is kept, not cmy,
    // which may be partway through its easing.
    if (from < cmyLast.size()) cmyLast[from] = cmtoY;
    if (from < lastSelect.size()) lastSelect[from] = selected;
    currentTabIndex = i;
    // Kept per kind, so the next setType of this kind opens on the same tab.
    if (type >= 0 && type < kKinds) lastTabIndex[static_cast<size_t>(type)] = i;
    // Removes the old tab's offset and selection first; finishSetType then restores those of the
    // new tab if they still fit.
    resetListState();
    finishSetType();
}

// Rebuilds the rows for the current type and tab, and with them currentListLength and cmyLim. It
// can be called again whenever the data changes, though for most kinds it leaves selected alone,
// so the caller has to keep that in range.
void Panel::setTab() {
    rows_.clear();
    // Put back to the usual height each time, because the mod and boss lists change it.
    ITEM_HEIGHT = 25;
    switch (type) {
        case TYPE_MAIN:
            setTabMain();
            return;  // with its own scroll limit: the grid bag is no list of rows
        case TYPE_SHOP:
        case TYPE_KIGUI:
            setTabShop();
            break;
        case TYPE_ZONE:
            setTabZone();
            break;
        case TYPE_MAPTRANS:
            setTabMapTrans();
            break;
        case TYPE_OPTION:
            setTabOption();
            break;
        case TYPE_MODFUNC:
            SetTabModFunc();
            // Returns early because it has set its own row height, scroll limit and offset.
            return;
        case TYPE_BOSSLIST:
            setTabListBosses();
            break;
        case TYPE_MESS:
            setTabMessage();
            break;
        case TYPE_BOSSINFO:
            setTabBossInfo();
            break;
        case TYPE_FRIEND:
        case TYPE_ENEMY:
            setTabFriend();
            break;
        case TYPE_TOP:
            setTabTop();
            break;
        case TYPE_PET_MAIN:
            setTabPetMain();
            break;
        case TYPE_SPEACIALSKILL:
            setTabSpeacialSkill();
            break;
        case TYPE_ACCOUNT:
            rows_ = {kLogOut};
            currentListLength = 1;
            break;
        case TYPE_BODY: {
            const Char& me = Char::myCharz();
            // An empty slot becomes an empty row instead of being skipped, so the row number stays
            // equal to the slot number.
            for (const auto& it : me.arrItemBody) rows_.push_back(it ? itemName(*it) : std::string());
            currentListLength = static_cast<int>(rows_.size());
            break;
        }
        case TYPE_BOX:
        case TYPE_COMBINE:
        case TYPE_GIAODICH:
            if (isGridBag()) {
                const Char& me = Char::myCharz();
                // The grid is drawn from cells, not from rows_, which stays empty here; the count
                // covers the body slots followed by the bag slots.
                currentListLength = static_cast<int>(me.arrItemBody.size() + me.arrItemBag.size());
                const PanelGrid grid(xScroll, yScroll, wScroll, ITEM_HEIGHT,
                                     static_cast<int>(me.arrItemBody.size()),
                                     static_cast<int>(me.arrItemBag.size()));
                // The height comes from the grid's layout, since several cells can share a line.
                // The return keeps the row formula at the end from overwriting it.
                cmyLim = std::max(0, grid.contentHeight() - hScroll);
                return;
            }
            if (type == TYPE_GIAODICH && currentTabIndex == 0) {
                setTabGiaoDich();
                break;
            }
            // The box's first tab lists the chest; its second tab and the second tab of the other
            // two kinds list the bag. What is left, the first combine tab, falls through to the
            // plain rows.
            if (currentTabIndex == 1 || type == TYPE_BOX) {
                const Char& me = Char::myCharz();
                const auto& list = type == TYPE_BOX && currentTabIndex == 0 ? me.arrItemBox : me.arrItemBag;
                for (const auto& it : list) rows_.push_back(it ? itemName(*it) : std::string());
                currentListLength = static_cast<int>(rows_.size());
                break;
            }
            setTabPlain();
            break;
        default:
            setTabPlain();
            break;
    }
    // Height of the content beyond the visible part: 20 rows of 25 in a view of 304 give 500 - 304
    // = 196, and a list that fits gives 0.
    cmyLim = std::max(0, ITEM_HEIGHT * currentListLength - hScroll);
}

// Takes rows that were stored beforehand under kind and tab. A tab nobody has filled gives an
// empty list, and the clamp keeps an odd type from indexing outside the array.
void Panel::setTabPlain() {
    rows_.clear();
    const auto& byTab = plainRows[static_cast<size_t>(std::clamp(type, 0, kKinds - 1))];
    if (currentTabIndex >= 0 && static_cast<size_t>(currentTabIndex) < byTab.size())
        rows_ = byTab[static_cast<size_t>(currentTabIndex)];
    currentListLength = static_cast<int>(rows_.size());
}

void Panel::setTabMain() {
    const Char& me = Char::myCharz();
    switch (currentTabIndex) {
        case MAIN_TASK: {
            if (!me.taskMaint) {
                rows_.push_back(mResources::no_mission);
                break;
            }
            const Task& t = *me.taskMaint;
            rows_.push_back(t.name);
            for (int i = 0; i < t.stepCount(); ++i) {
                // Steps before the current index are done, the one at the index is current, later
                // ones are only indented. With index 2, steps 0 and 1 get "[x]" and step 2 gets
                // ">".
                std::string line = (i < t.index ? "[x] " : i == t.index ? "> " : "   ") + t.subNames[i];
                // Progress is added to the current step alone, and only if it has a target above
                // 0, for example " (3/10)".
                if (i == t.index && static_cast<size_t>(i) < t.counts.size() && t.counts[i] > 0)
                    line += fmt::format(" ({}/{})", t.count, t.counts[i]);
                rows_.push_back(line);
            }
            // The task's text in as many rows as it needs.
            if (const mFont* f = mFont::tahoma_7_grey.get(); f && !t.detail.empty()) {
                // Wrapped a little narrower than the list, so the text keeps clear of its edge.
                // Without a font nothing can be measured, and the text goes into one row below.
                for (const std::string& line : f->splitFontArray(t.detail, wScroll - 10))
                    rows_.push_back(line);
            } else if (!t.detail.empty()) {
                rows_.push_back(t.detail);
            }
            break;
        }
        case MAIN_BAG:
            if (isGridBag()) {
                // Same counting as in setTab: body slots first, then bag slots. The return skips
                // the row-based length and limit at the end, which would both come out as 0 from
                // the empty rows_.
                currentListLength = static_cast<int>(me.arrItemBody.size() + me.arrItemBag.size());
                const PanelGrid grid(xScroll, yScroll, wScroll, ITEM_HEIGHT,
                                     static_cast<int>(me.arrItemBody.size()),
                                     static_cast<int>(me.arrItemBag.size()));
                cmyLim = std::max(0, grid.contentHeight() - hScroll);
                return;
            }
            // Body slots come first and the bag follows, the same order as in the grid. With 10
            // body slots, row 12 is bag slot 2, so empty slots must keep their rows.
            for (const auto& it : me.arrItemBody) rows_.push_back(it ? itemName(*it) : std::string());
            for (const auto& it : me.arrItemBag)
                rows_.push_back(it ? fmt::format("{} x{}", itemName(*it), it->quantity) : std::string());
            break;
        case MAIN_SKILL:
            // Null skills and those without a template get no row, so a row number here is not
            // necessarily an index into vSkill.
            for (const Skill* s : me.vSkill)
                if (s && s->template_)
                    rows_.push_back(
                        fmt::format("{} ({} {})", s->template_->name, mResources::level, s->point));
            break;
        case MAIN_CLAN:
            setTabClan();
            break;
        case MAIN_TOOL:
            // The order is tied to kKindOfRow in doFireTool, which turns the row number into a
            // kind; an entry added or moved here has to be added or moved there.
            rows_ = {mResources::option,
                     ModFunc::strModFunc,
                     "Danh sách Boss",
                     mResources::zone,
                     mResources::gameInfo,
                     mResources::account,
                     mResources::change_flag,
                     mResources::friend_,
                     mResources::enemy,
                     mResources::rank,
                     "Thành tích",
                     "Tin nhắn",
                     "Nội tại",
                     mResources::pet,
                     mResources::autoFunction,
                     mResources::map};
            break;
        default:
            break;
    }
    currentListLength = static_cast<int>(rows_.size());
    cmyLim = std::max(0, ITEM_HEIGHT * currentListLength - hScroll);
}

// Gives null when the server has sent no stock for the current tab. The pointer leads into the
// character's own list, so it must not be held across a change of arrItemShop.
const std::vector<std::optional<ShopItem>>* Panel::shopTab() const {
    const auto& shop = Char::myCharz().arrItemShop;
    if (currentTabIndex < 0 || static_cast<size_t>(currentTabIndex) >= shop.size()) return nullptr;
    return &shop[static_cast<size_t>(currentTabIndex)];
}

void Panel::setTabShop() {
    // The bag tab has no entry in the shop stock, so it is handled before shopTab is asked.
    if (isShopBagTab()) {
        for (const auto& it : Char::myCharz().arrItemBag) rows_.push_back(it ? itemName(*it) : std::string());
        currentListLength = static_cast<int>(rows_.size());
        return;
    }
    const auto* tab = shopTab();
    currentListLength = tab ? static_cast<int>(tab->size()) : 0;
    for (int i = 0; i < currentListLength; ++i) {
        const auto& it = (*tab)[static_cast<size_t>(i)];
        rows_.push_back(it ? itemName(*it) : std::string());
    }
}

void Panel::setTabZone() {
    const size_t n = GameScr::zones.size();
    for (size_t i = 0; i < n; ++i) {
        // The three zone lists are filled separately and may differ in length; a missing count is
        // shown as 0 instead of being read past the end.
        const int players = i < GameScr::numPlayer.size() ? GameScr::numPlayer[i] : 0;
        const int maxPlayers = i < GameScr::maxPlayer.size() ? GameScr::maxPlayer[i] : 0;
        rows_.push_back(
            fmt::format("{} {}  {}/{}", mResources::zone, GameScr::zones[i], players, maxPlayers));
    }
    currentListLength = static_cast<int>(rows_.size());
}

void Panel::setTabMapTrans() {
    for (size_t i = 0; i < mapNames.size(); ++i) {
        // A map without a planet name is shown by its name alone, without the " - " separator.
        const std::string planet = i < planetNames.size() ? planetNames[i] : std::string();
        rows_.push_back(planet.empty() ? mapNames[i] : mapNames[i] + " - " + planet);
    }
    currentListLength = static_cast<int>(rows_.size());
}

namespace {
// The options: a caption and the record it is kept in (1 on).
struct OptionRow {
    // A pointer, not a copy, so that the row shows the text as it stands when the list is built,
    // even if mResources changed after this table was set up.
    const std::string* caption;
    // Both the key in Rms and the name doFireOption compares to find the running setting.
    const char* record;
};
// The row number is the index into this table, for display and for firing alike, so the two cannot
// drift apart.
const OptionRow kOptions[] = {
    {&mResources::turnOnSound, "isPlaySound"},  {&mResources::aura_on, "isPaintAura"},
    {&mResources::aura_on_2, "isPaintAura2"},   {&mResources::hat_on, "isPaintHat"},
    {&mResources::serverchat_on, "serverchat"}, {&mResources::cauhinhthap, "lowGraphic"},
};
}  // namespace

void Panel::setTabOption() {
    for (const OptionRow& o : kOptions) {
        // Only the value 1 counts as on; doFireOption uses the same test before it flips the
        // record.
        const bool on = Rms::loadRMSInt(o.record) == 1;
        rows_.push_back(fmt::format("{}: {}", *o.caption, on ? mResources::ON : mResources::OFF));
    }
    currentListLength = static_cast<int>(rows_.size());
}

void Panel::SetTabModFunc() {
    // The hook runs before the copy, so rows it rebuilds in modFuncRows are the ones shown.
    if (onBuildModFuncRows) onBuildModFuncRows();
    // Limited to the four tabs of this kind, as the index goes straight into modFuncRows.
    const size_t t = static_cast<size_t>(std::clamp(currentTabIndex, 0, 3));
    rows_ = modFuncRows[t];
    currentListLength = static_cast<int>(rows_.size());
    ITEM_HEIGHT = 24;
    // Worked out here because setTab returns right after this call and skips its own limit.
    cmyLim = std::max(0, 24 * currentListLength - hScroll);
    // Drops the selection on every rebuild, which is why DoFireModFunc saves and restores it.
    selected = GameCanvas::isTouch ? -1 : 0;
    if (t < cmyLast.size()) cmy = cmtoY = std::clamp(cmyLast[t], 0, cmyLim);
}

void Panel::setTabListBosses() {
    // The hook is optional; without it, whatever bossRows already holds is shown. setTab works out
    // the limit afterwards with the height of 24 set below.
    if (fillBossRows) fillBossRows();
    rows_ = bossRows;
    currentListLength = static_cast<int>(rows_.size());
    ITEM_HEIGHT = 24;
}

void Panel::setTabBossInfo() {
    if (fillBossInfoRows) fillBossInfoRows(currentBossName);
    // Only the count is taken. The rows remain in bossInfoRows and rows_ stays empty, so drawing
    // and lookups for this kind have to use bossInfoRows.
    currentListLength = static_cast<int>(bossInfoRows.size());
    ITEM_HEIGHT = 50;
}

// ---- opening and closing ----

void Panel::show() {
    // With a mouse the close button sits in the screen's lower right corner, otherwise in the
    // panel's upper right one. The latter needs X and W, so setType must have run before.
    if (Main::isPC && !GameCanvas::isTouch) {
        cmdClose.x = GameCanvas::w - 19;
        cmdClose.y = GameCanvas::h - 19;
    } else {
        cmdClose.x = X + W - 17;
        cmdClose.y = 0;
    }
    cmdClose.w = cmdClose.h = 17;
    InfoDlg::hide();
    // Number of ticks the slide-in gets. While it is above 0, hide and hideNow only note the
    // request, and updateSlide carries it out at the end.
    timeShow = 20;
    isShow = true;
    isClose = false;
    hidePending = false;
    isSlidingOut = false;
    // Remembers the character's appearance so that hideNow can undo what was tried on in the shop.
    // This works only if type is set before show.
    if (type == TYPE_SHOP) {
        const Char& me = Char::myCharz();
        partsBeforeShop = {me.headTemp, me.bodyTemp, me.legTemp, me.bagTemp};
    }
}

void Panel::hide() {
    if (!isShow) return;
    // A request during the slide-in is postponed, not dropped.
    if (timeShow > 0) {
        hidePending = true;
        isClose = false;
        return;
    }
    // Slide back out where the panel came from; hideNow runs once it is there.
    isSlidingOut = true;
}

void Panel::hideNow() {
    if (timeShow > 0) {
        // Closing while the panel still slides in is carried out when the slide ends.
        isClose = false;
        hidePending = true;
        return;
    }
    Char& me = Char::myCharz();
    // Takes back the parts saved in show, so a look tried on in the shop does not outlast it.
    if (type == TYPE_SHOP) {
        me.headTemp = partsBeforeShop[0];
        me.bodyTemp = partsBeforeShop[1];
        me.legTemp = partsBeforeShop[2];
        me.bagTemp = partsBeforeShop[3];
    }
    if (type == TYPE_GIAODICH) {
        // Tells the server that the trade is off when the panel closes before it was accepted; an
        // accepted trade closes without this message.
        if (!isAccept) Service::gI().giaodich(3, -1, -1, -1);
        // The chat line is closed only if this panel opened it; a line belonging to another screen
        // stays open.
        if (ChatTextField::gI().isShow && ChatTextField::gI().parentScreen == this)
            ChatTextField::gI().close();
        tradePartnerId = -1;
    }
    TileMap::lastPlanetId = -1;
    isClanOption = false;
    isDoneCombine = false;
    isShow = false;
    isClose = true;
    hidePending = false;
    isSlidingOut = false;
    popUpShown_ = false;
    // Closing the main panel takes the second one with it. The test keeps the second panel from
    // destroying itself while its own hideNow is still running.
    if (this == GameCanvas::panel.get()) GameCanvas::panel2.reset();
}

// ---- per tick ----

void Panel::updateSlide() {
    // In: cmx eases to cmtoX. Out: on past it by the panel's width, toward the side it came from.
    const int target = !isSlidingOut ? cmtoX : position == 0 ? cmtoX + W : cmtoX - W;
    const int d = target - cmx;
    // Covers a third of the way per tick: 247 left moves 82, then 165 moves 55. Below 3 the
    // division would give 0 and the panel would never arrive, so the rest is done in one step.
    if (d != 0) cmx += std::abs(d) < 3 ? d : d / 3;
    // When the countdown ends the panel is put exactly in place, and a close requested meanwhile
    // is carried out at once. timeShow is already 0 here, so hideNow does not postpone it again.
    if (timeShow > 0 && --timeShow == 0) {
        cmx = cmtoX;
        if (hidePending) {
            hidePending = false;
            hideNow();
            return;
        }
    }
    // The real closing waits until the panel has left, so it keeps its content during the
    // slide-out.
    if (isSlidingOut && cmx == target) hideNow();
}

void Panel::update() {
    if (!isShow) return;
    updateSlide();
    // The slide may just have ended in hideNow; a closed panel has no list to scroll.
    if (!isShow) return;
    // The list eases toward its target offset.
    if (cmtoY != cmy) {
        // Half the remaining way per tick: 40 moves 20, then 10. At a distance of 1 the half is 0,
        // so a step of one pixel is forced to reach the target.
        cmvy = (cmtoY - cmy) / 2;
        if (cmvy == 0) cmvy = cmtoY > cmy ? 1 : -1;
        cmy += cmvy;
    }
}

// Turns a screen point into a row or cell number, or -1 for a point outside the list or behind its
// last row.
int Panel::rowAt(int px, int py) const {
    if (px < xScroll || px >= xScroll + wScroll || py < yScroll || py >= yScroll + hScroll) return -1;
    if (((type == TYPE_MAIN && currentTabIndex == MAIN_BAG) || type == TYPE_BOX || type == TYPE_COMBINE ||
         type == TYPE_GIAODICH) &&
        isGridBag()) {
        const Char& me = Char::myCharz();
        const PanelGrid grid(xScroll, yScroll, wScroll, ITEM_HEIGHT, static_cast<int>(me.arrItemBody.size()),
                             static_cast<int>(me.arrItemBag.size()));
        // The grid works in unscrolled coordinates, so the current offset is added to the
        // pointer's height.
        return grid.hit(px, py + cmy);
    }
    if (ITEM_HEIGHT <= 0) return -1;
    // With yScroll 80, cmy 50 and rows of 25, a tap at 140 gives (140 - 80 + 50) / 25 = 4. The
    // displayed offset cmy is used, not the target, so the row is the one seen under the pointer.
    const int i = (py - yScroll + cmy) / ITEM_HEIGHT;
    return i >= 0 && i < currentListLength ? i : -1;
}

void Panel::keepSelectionInView() {
    if (selected < 0 || ITEM_HEIGHT <= 0) return;
    // Top and bottom are measured from the start of the list, the same scale as cmtoY.
    int top = selected * ITEM_HEIGHT, bottom = top + ITEM_HEIGHT;
    if (isGridBag() && ((type == TYPE_MAIN && currentTabIndex == MAIN_BAG) || type == TYPE_BOX)) {
        const Char& me = Char::myCharz();
        const PanelGrid grid(xScroll, yScroll, wScroll, ITEM_HEIGHT, static_cast<int>(me.arrItemBody.size()),
                             static_cast<int>(me.arrItemBag.size()));
        const GridCell c = grid.cell(selected);
        // The cell's position includes yScroll, which is taken off to match the scale of cmtoY.
        top = c.y - yScroll;
        bottom = top + c.h;
    }
    // Scrolls just far enough: in a view of 300, row 14 of height 25 ends at 375 and moves the
    // target to 75. A row already visible changes nothing.
    if (top < cmtoY) cmtoY = top;
    if (bottom > cmtoY + hScroll) cmtoY = bottom - hScroll;
    cmtoY = std::clamp(cmtoY, 0, cmyLim);
}

void Panel::moveSelection(int step) {
    if (currentListLength <= 0) return;
    // With nothing selected the first press picks the first row, whichever way it goes.
    int next = selected < 0 ? 0 : selected + step;
    if (next >= currentListLength) {
        if (type == TYPE_KIGUI || (type == TYPE_SHOP && shopServerType == 2)) {
            // The consignment shop turns to its next page instead of wrapping.
            const size_t t = static_cast<size_t>(currentTabIndex);
            const int pages = t < kiguiPageCount.size() ? kiguiPageCount[t] : 1;
            // After the last page comes the first: with three pages, page 2 turns to 0. A tab
            // without a known count is taken as having one page.
            if (pages > 0) kiguiPage = (kiguiPage + 1) % pages;
            Service::gI().kigui(4, -1, static_cast<int8_t>(currentTabIndex), kiguiPage, -1);
            // The selection waits on the last row, since the items of the new page come only with
            // the server's answer.
            next = currentListLength - 1;
        } else {
            next = 0;
        }
    } else if (next < 0) {
        // Going up past the first row wraps to the last one for every kind, the consignment
        // included; pages turn only downwards.
        next = currentListLength - 1;
    }
    selected = next;
    keepSelectionInView();
}

void Panel::updateKeyScrollView() {
    if (currentListLength <= 0) return;
    if (keyNow(21, 2)) {
        // Cleared before the move, so that one press gives one step.
        clearKey(21, 2);
        moveSelection(-1);
    } else if (keyNow(22, 8)) {
        clearKey(22, 8);
        moveSelection(1);
    }
    // Drag to scroll; a click in the list selects the row under it and fires it.
    const int px = GameCanvas::px, py = GameCanvas::py;
    const bool inList = px >= xScroll && px < xScroll + wScroll && py >= yScroll && py < yScroll + hScroll;
    // A press only counts as the start of a drag if it lands in the list. The pointer and the
    // offset at that moment are kept, and later moves are measured from them.
    if (GameCanvas::isPointerJustDown && inList) {
        pointerDragging_ = true;
        dragStartY_ = py;
        dragStartCmy_ = cmtoY;
    }
    if (pointerDragging_ && GameCanvas::isPointerDown && GameCanvas::isPointerMove) {
        cmdy = dragStartY_ - py;
        // Both offsets are set, so the list follows the pointer directly instead of easing after
        // it. Moving up from 300 to 260 scrolls 40 further down the list, within the limits.
        cmtoY = cmy = std::clamp(dragStartCmy_ + cmdy, 0, cmyLim);
    }
    if (GameCanvas::isPointerJustRelease) {
        // A release that is not a click ends a drag and must not fire the row under it.
        const bool wasDrag = pointerDragging_ && !GameCanvas::isPointerClick;
        pointerDragging_ = false;
        if (inList && GameCanvas::isPointerClick && !wasDrag) {
            // Used up before doFire, which may open another panel or screen that would otherwise
            // take the same release as its own.
            GameCanvas::isPointerJustRelease = false;
            const int row = rowAt(px, py);
            if (row >= 0) {
                selected = row;
                doFire();
            }
        }
    }
}

// Scrolls by a rows and reports whether the list could be scrolled at all, which stays true at
// either end. Only the target moves; update eases the list after it.
bool Panel::updateScroolMouse(int a) {
    if (!isShow || cmyLim <= 0) return false;
    cmtoY = std::clamp(cmtoY + a * ITEM_HEIGHT, 0, cmyLim);
    return true;
}

void Panel::updateKey() {
    if (!isShow) return;
    // The chat line takes the keys while it is open (it may be asking for one of the panel's inputs).
    if (ChatTextField::gI().isShow) return;
    // The close button, the right soft key.
    if (GameCanvas::keyPressed[13]) {
        GameCanvas::keyPressed[13] = false;
        // The first press closes just the item popup, the next one the panel.
        if (popUpShown_)
            popUpShown_ = false;
        else
            hide();
        return;
    }
    if (GameCanvas::isPointerJustRelease && GameCanvas::isPointerClick) {
        const int px = GameCanvas::px, py = GameCanvas::py;
        // The touch area reaches 2 pixels beyond the button to the right and below, 19 by 19 for a
        // size of 17.
        if (px >= cmdClose.x && px < cmdClose.x + cmdClose.w + 2 && py >= cmdClose.y &&
            py < cmdClose.y + cmdClose.h + 2) {
            GameCanvas::isPointerJustRelease = false;
            hide();
            return;
        }
        // A tap beside the panel closes the popup and is then still looked at by the checks below.
        if (popUpShown_ && !contains(px, py)) popUpShown_ = false;
        for (int i = 0; i < static_cast<int>(currentTabName.size()); ++i) {
            int x, y, w, h;
            tabRect(i, x, y, w, h);
            if (px >= x && px < x + w && py >= y && py < y + h) {
                // The release is used up and the method left, so the tap is not also taken for a
                // click in the new tab's list. Tapping the current tab changes nothing and keeps
                // its scroll position.
                GameCanvas::isPointerJustRelease = false;
                if (i != currentTabIndex) changeTab(i);
                return;
            }
        }
    }
    // Left and right move between the tabs.
    if (keyNow(23, 4)) {
        clearKey(23, 4);
        // May pass -1 or the tab count; changeTab wraps both.
        changeTab(currentTabIndex - 1);
    } else if (keyNow(24, 6)) {
        clearKey(24, 6);
        changeTab(currentTabIndex + 1);
    }
    if (keyNow(25, 5)) {
        // Cleared before firing, because the row may replace the panel's content or close it.
        clearKey(25, 5);
        GameCanvas::keyPressed[15] = false;
        if (selected >= 0) doFire();
    }
    // Runs last, so it already works on the rows of a tab changed above.
    updateKeyScrollView();
    // Taps on the panel stay with it.
    if (GameCanvas::isPointerJustRelease && contains(GameCanvas::px, GameCanvas::py))
        GameCanvas::isPointerJustRelease = false;
}

// ---- fire handlers ----

void Panel::doFire() {
    // Covers -1 for no selection as well as a row left over from a longer list. The handlers index
    // their tables by selected, so calls should come through here.
    if (selected < 0 || selected >= currentListLength) return;
    switch (type) {
        case TYPE_MAIN:
            doFireMain();
            break;
        case TYPE_SHOP:
        case TYPE_KIGUI:
            doFireShop();
            break;
        case TYPE_BOX:
        case TYPE_BODY:
        case TYPE_COMBINE:
            doFireBag();
            break;
        case TYPE_GIAODICH:
            doFireGiaoDich();
            break;
        case TYPE_ZONE:
            doFireZone();
            break;
        case TYPE_MAPTRANS:
            doFireMapTrans();
            break;
        case TYPE_OPTION:
            doFireOption();
            break;
        case TYPE_MODFUNC:
            DoFireModFunc();
            break;
        case TYPE_BOSSLIST:
            doFireBossList();
            break;
        case TYPE_MESS:
            doFireMessage();
            break;
        case TYPE_FRIEND:
            doFireFriend();
            break;
        case TYPE_ENEMY:
            doFireEnemy();
            break;
        case TYPE_TOP:
            doFireTop();
            break;
        case TYPE_SPEACIALSKILL:
            doFireSpeacialSkill();
            break;
        case TYPE_ACCOUNT:
            // Back to the login: the connection closes and the server lets the character go.
            if (selected == 0 && GameCanvas::gI()) {
                hideNow();
                GameCanvas::gI()->resetToLoginScrz();
            }
            break;
        case TYPE_FLAG:
            ExtendedPanels::fireFlag(selected);
            break;
        case TYPE_PET_MAIN:
            doFirePetMain();
            break;
        default:
            break;
    }
}

// The task and skill tabs have no action for a row.
void Panel::doFireMain() {
    switch (currentTabIndex) {
        case MAIN_BAG:
            doFireBag();
            break;
        case MAIN_TOOL:
            doFireTool();
            break;
        case MAIN_CLAN:
            doFireClan();
            break;
        default:
            break;
    }
}

void Panel::doFireTool() {
    // Entry i is the kind opened by row i of the tool tab, in the order in which setTabMain lists
    // them.
    static constexpr int kKindOfRow[] = {TYPE_OPTION,        TYPE_MODFUNC,  TYPE_BOSSLIST,    TYPE_ZONE,
                                         TYPE_GAMEINFO,      TYPE_ACCOUNT,  TYPE_FLAG,        TYPE_FRIEND,
                                         TYPE_ENEMY,         TYPE_TOP,      TYPE_ARCHIVEMENT, TYPE_MESS,
                                         TYPE_SPEACIALSKILL, TYPE_PET_MAIN, TYPE_AUTO,        TYPE_MAP};
    if (selected < 0 || static_cast<size_t>(selected) >= std::size(kKindOfRow)) return;
    const int kind = kKindOfRow[selected];
    // These lists come with the server's answer, which opens their panel.
    if (kind == TYPE_ZONE) {
        // Only the request is sent; the panel keeps showing the tool tab until the answer arrives.
        Service::gI().openUIZone();
        return;
    }
    if (kind == TYPE_FRIEND) {
        Service::gI().friend_(0, -1);
        return;
    }
    if (kind == TYPE_ENEMY) {
        Service::gI().enemy(0, -1);
        return;
    }
    if (kind == TYPE_TOP) {
        Service::gI().sendTop(mResources::power, 0);
        return;
    }
    if (kind == TYPE_SPEACIALSKILL) {
        // The own intrinsic and the master's lines come with the answer (112).
        Service::gI().speacialSkill(0);
        return;
    }
    if (kind == TYPE_FLAG) {
        // Likewise the flags: the server's list opens the flag panel.
        Service::gI().getFlag(ExtendedPanels::kFlagList, 0);
        return;
    }
    // Remembers the tool tab, so that the main panel comes back to it when it is opened again.
    lastTabIndex[TYPE_MAIN] = currentTabIndex;
    openKind(kind);
}

void Panel::doFireBag() {
    openItemPopUp();
}

void Panel::doFireShop() {
    openItemPopUp();
}

void Panel::doFireZone() {
    if (selected < 0 || static_cast<size_t>(selected) >= GameScr::zones.size()) return;
    const int zone = GameScr::zones[static_cast<size_t>(selected)];
    // Choosing the zone one is already in shows a message and sends nothing, and the panel stays
    // open.
    if (zone == TileMap::zoneID) {
        GameScr::addInfo(mResources::ZONE_HERE);
        return;
    }
    Service::gI().requestChangeZone(zone, -1);
    hide();
}

void Panel::doFireMapTrans() {
    // The hook gets the row first. If it returns true the choice is dealt with and the server is
    // not asked; otherwise the row number is sent, so mapNames must keep the order the server
    // knows.
    if (onSelectMapTrans && onSelectMapTrans(selected)) {
        hide();
        return;
    }
    Service::gI().requestMapSelect(selected);
    hide();
}

void Panel::doFireOption() {
    if (selected < 0 || static_cast<size_t>(selected) >= std::size(kOptions)) return;
    const OptionRow& o = kOptions[selected];
    const bool on = Rms::loadRMSInt(o.record) == 1;
    // Flips the stored value: 1 becomes 0, anything else becomes 1.
    Rms::saveRMSInt(o.record, on ? 0 : 1);
    // The saved record alone would not affect the running game, so four of the settings are also
    // copied to their variables. The hat and server chat rows change only the record here.
    if (std::string(o.record) == "lowGraphic") GameCanvas::lowGraphic = !on;
    if (std::string(o.record) == "isPlaySound") GameCanvas::isPlaySound = !on;
    if (std::string(o.record) == "isPaintAura") Char::isPaintAura = !on;
    if (std::string(o.record) == "isPaintAura2") Char::isPaintAura2 = !on;
    const int keep = selected;
    // Builds the rows again so that the caption shows the new ON or OFF.
    setTab();
    selected = keep;
}

void Panel::DoFireModFunc() {
    // The row stays selected: the list is rebuilt under it with the new box.
    const int keep = selected;
    const int keepTab = currentTabIndex;
    // The hook may open another kind, close the panel or switch tabs, so type and tab are compared
    // afterwards before anything is rebuilt.
    if (onFireModFunc) onFireModFunc(currentTabIndex, selected);
    if (type != TYPE_MODFUNC || currentTabIndex != keepTab) return;  // the row closed the panel
    SetTabModFunc();
    selected = keep;
}

void Panel::doFireBossList() {
    if (onFireBossList) onFireBossList(selected);
}

// The grid replaces the list only while ModFunc's isInventory is on. The box uses it on both tabs,
// combine and trade only on the second, their inventory; setTab, rowAt and keepSelectionInView
// rely on the same answer.
bool Panel::isGridBag() const {
    if (!ModFunc::GI().isInventory) return false;
    return (type == TYPE_MAIN && currentTabIndex == MAIN_BAG) || type == TYPE_BOX ||
           ((type == TYPE_COMBINE || type == TYPE_GIAODICH) && currentTabIndex == 1);
}

// Compares the first option of the offered item with that of the worn one, the template's type
// being the body slot: 120 against 90 gives 30, and a negative result means the worn item has
// more. With nothing to compare against, the offered value itself is returned; without a template
// or options the result is 0.
int Panel::computeCompare(const ShopItem& shopItem) {
    const ItemTemplate* t = ItemTemplates::get(shopItem.templateId);
    if (!t || t->type < 0 || shopItem.itemOption.empty()) return 0;
    const auto& body = Char::myCharz().arrItemBody;
    const size_t slot = static_cast<size_t>(t->type);
    if (slot >= body.size() || !body[slot] || body[slot]->itemOption.empty())
        return shopItem.itemOption[0].param;
    return shopItem.itemOption[0].param - body[slot]->itemOption[0].param;
}

}  // namespace KV_CLIENT_NS
