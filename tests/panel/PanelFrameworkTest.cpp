// The panel's framework: its geometry on the left and right for several canvas sizes (the
// logical sizes of one window at zoom 1 to 3 and a small screen), the tab bar's width and the
// clamping of a saved tab, the last tab and selection kept per kind, the list's keys with their
// wrap-around and the consignment page request, the grid bag's cells and taps, and opening and
// closing with the slide.
#include "panel/PanelFixture.h"
#include "panel/PanelGrid.h"

namespace paneltest {
namespace {

using ::KV_CLIENT_NS::GridCell;
using ::KV_CLIENT_NS::PanelGrid;

// ---- geometry ----

TEST_F(PanelTest, GeometryOnBothSidesForSeveralCanvasSizes) {
    struct Case {
        const char* name;
        int w, h, position;
        int W, X, xScroll, wScroll, hScroll, cmtoX, cmx;
    };
    const Case cases[] = {
        {"1024x600 at zoom 2, left", 512, 300, 0, 182, 0, 2, 178, 204, 0, 178},
        {"1024x600 at zoom 2, right", 512, 300, 1, 182, 332, 334, 178, 204, 330, -694},
        {"1024x600 at zoom 1, right", 1024, 600, 1, 182, 844, 846, 178, 504, 842, -1206},
        {"1024x600 at zoom 3, right", 341, 200, 1, 182, 161, 163, 178, 104, 159, -523},
        {"160x128: the panel is as wide as the screen, left", 160, 128, 0, 166, 0, 2, 162, 32, 0, 162},
        {"160x128, right", 160, 128, 1, 166, -4, -2, 162, 32, -6, -326},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screen(c.w, c.h);
        Panel& p = panel();
        p.type = Panel::TYPE_ZONE;
        p.setType(c.position);
        EXPECT_EQ(p.W, c.W);
        EXPECT_EQ(p.H, c.h);
        EXPECT_EQ(p.X, c.X);
        EXPECT_EQ(p.xScroll, c.xScroll);
        EXPECT_EQ(p.yScroll, 80);
        EXPECT_EQ(p.wScroll, c.wScroll);
        EXPECT_EQ(p.hScroll, c.hScroll);
        EXPECT_EQ(p.cmtoX, c.cmtoX);
        EXPECT_EQ(p.cmx, c.cmx);
        EXPECT_EQ(p.ITEM_HEIGHT, 25);
        EXPECT_EQ(p.typeShop, -1);
    }
}

TEST_F(PanelTest, TheSlideEndsWithThePanelInPlaceOnEitherSide) {
    for (int position : {0, 1}) {
        SCOPED_TRACE(position);
        Panel& p = panel();
        p.type = Panel::TYPE_ZONE;
        p.setType(position);
        p.show();
        EXPECT_NE(p.slideOffset(), 0) << "it starts outside its place";
        // The first steps bring it most of the way; it stands in place when timeShow runs out.
        for (int i = 0; i < 20; ++i) p.update();
        EXPECT_EQ(p.timeShow, 0);
        EXPECT_EQ(p.slideOffset(), 0);
        p.hideNow();
    }
}

TEST_F(PanelTest, TabBarWidthAndCentring) {
    struct Case {
        const char* name;
        int kind, tabs, tabW, startTabPos;
    };
    // W 182: W / 5 - 1 = 35; under five tabs 40; centred over the list area (2 + 178 / 2 = 91).
    const Case cases[] = {
        {"main: five tabs", Panel::TYPE_MAIN, 5, 35, 91 - 35 * 5 / 2},
        {"mod settings: four tabs are wider", Panel::TYPE_MODFUNC, 4, 40, 91 - 40 * 4 / 2},
        {"chest: two tabs", Panel::TYPE_BOX, 2, 40, 91 - 40},
        {"zones: one tab", Panel::TYPE_ZONE, 1, 40, 91 - 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Panel& p = panel();
        p.openKind(c.kind);
        EXPECT_EQ(static_cast<int>(p.currentTabName.size()), c.tabs);
        EXPECT_EQ(p.TAB_W, c.tabW);
        EXPECT_EQ(p.startTabPos, c.startTabPos);
        EXPECT_EQ(p.lastSelect.size(), static_cast<size_t>(c.tabs));
        EXPECT_EQ(p.cmyLast.size(), static_cast<size_t>(c.tabs));
    }
}

TEST_F(PanelTest, ASavedTabIsClampedToTheKindsTabs) {
    struct Case {
        int kind, saved, expect;
    };
    const Case cases[] = {
        {Panel::TYPE_MODFUNC, 9, 3},  // beyond the four tabs: the last
        {Panel::TYPE_MODFUNC, 2, 2},  // a valid tab stays
        {Panel::TYPE_MAIN, 7, 4},     // the main panel's last tab
        {Panel::TYPE_ZONE, 3, 0},     // a one-tab kind
        {Panel::TYPE_MAIN, -1, 0},    // none saved: the first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " saved " << c.saved);
        Panel& p = panel();
        p.lastTabIndex[static_cast<size_t>(c.kind)] = c.saved;
        p.openKind(c.kind);
        EXPECT_EQ(p.currentTabIndex, c.expect);
    }
}

TEST_F(PanelTest, EachKindKeepsItsLastTabAndEachTabItsSelectionAndScroll) {
    Panel& p = panel();
    Panel::modFuncRows[1] = std::vector<std::string>(30, "row");
    p.SetTypeModFunc();
    p.changeTab(1);
    EXPECT_EQ(p.ITEM_HEIGHT, 24);
    EXPECT_EQ(p.cmyLim, 24 * 30 - p.hScroll);
    p.selected = 7;
    p.cmtoY = p.cmy = 100;
    p.changeTab(0);
    EXPECT_EQ(p.cmy, 0);
    p.changeTab(1);
    EXPECT_EQ(p.cmy, 100) << "the tab's scroll offset comes back";
    // Another kind opened in between; the mod settings open again on their last tab.
    p.setTypeZone();
    p.SetTypeModFunc();
    EXPECT_EQ(p.currentTabIndex, 1);
    // Tabs wrap with the left and right keys.
    p.changeTab(-1);
    EXPECT_EQ(p.currentTabIndex, 3);
    p.changeTab(4);
    EXPECT_EQ(p.currentTabIndex, 0);
}

TEST_F(PanelTest, EveryKindOpensWithItsTabs) {
    for (int kind = 0; kind < Panel::kKinds; ++kind) {
        if (kind == 5 || kind == 6) continue;  // not used
        SCOPED_TRACE(kind);
        Panel& p = panel();
        p.openKind(kind);
        EXPECT_EQ(p.type, kind);
        EXPECT_FALSE(p.currentTabName.empty());
        EXPECT_GE(p.currentListLength, 0);
        EXPECT_GE(p.cmyLim, 0);
    }
}

// ---- list keys ----

TEST_F(PanelTest, DownPastTheLastRowWrapsToTheFirstAndUpFromTheFirstToTheLast) {
    Panel::plainRows[Panel::TYPE_ARCHIVEMENT] = {{"An", "Bình", "Chi"}};
    Panel& p = panel();
    p.setTypeArchivement();
    p.show();
    ASSERT_EQ(p.currentListLength, 3);
    EXPECT_EQ(p.selected, -1) << "nothing selected on a touch device";
    struct Step {
        int slot, expect;
    };
    // Down (22 on desktop, 8 on the pad), up (21, 2).
    const Step steps[] = {{22, 0}, {22, 1}, {8, 2}, {22, 0}, {21, 2}, {2, 1}};
    for (const Step& s : steps) {
        press(s.slot);
        EXPECT_EQ(p.selected, s.expect) << "slot " << s.slot;
    }
}

TEST_F(PanelTest, AnEmptyListIgnoresTheKeys) {
    Panel& p = panel();
    p.setTypeFriend();
    p.show();
    press(22);
    EXPECT_EQ(p.selected, -1);
}

TEST_F(PanelTest, TheConsignmentShopAsksForItsNextPageInsteadOfWrapping) {
    Char& me = Char::myCharz();
    me.arrItemShop = {{shopItem(1), shopItem(2)}};
    me.shopTabName = {{"Ký", "gửi"}};
    Panel& p = panel();
    p.kiguiPageCount = {3};
    p.setTypeKiGuiOnly();
    p.show();
    press(22);
    press(22);
    EXPECT_TRUE(main.sent.empty());
    press(22);
    ASSERT_EQ(main.sent.size(), 1u);
    EXPECT_EQ(main.sent[0].command, -100);
    EXPECT_EQ(main.sent[0].payload, "04 00 01") << "action 4: tab 0, page 1";
    EXPECT_EQ(p.selected, 1) << "no wrap";
}

TEST_F(PanelTest, ScrollingKeepsTheSelectedRowInView) {
    Panel::plainRows[Panel::TYPE_ARCHIVEMENT] = {std::vector<std::string>(20, "x")};
    Panel& p = panel();
    p.setTypeArchivement();
    p.show();
    ASSERT_EQ(p.cmyLim, 20 * 25 - p.hScroll);
    for (int i = 0; i < 12; ++i) press(22);
    EXPECT_EQ(p.selected, 11);
    EXPECT_EQ(p.cmtoY, 12 * 25 - p.hScroll);
    EXPECT_TRUE(p.updateScroolMouse(100));
    EXPECT_EQ(p.cmtoY, p.cmyLim) << "the wheel stops at the limit";
}

// ---- the grid bag ----

TEST_F(PanelTest, GridCellsOfBodyAndBag) {
    // List area of the left panel at 512 wide: (2, 80, 178), rows 25.
    struct Case {
        const char* name;
        int body, bag, index;
        GridCell cell;
    };
    const Case cases[] = {
        {"first body item, left column", 10, 20, 0, {3, 85, 34, 25}},
        {"fifth body item, left column bottom", 10, 20, 4, {3, 85 + 4 * 27, 34, 25}},
        {"sixth body item, right column top", 10, 20, 5, {2 + 178 - 35, 85, 34, 25}},
        {"first bag item under the rules", 10, 20, 10, {3, 80 + 135 + 4 + 9, 34, 25}},
        {"seventh bag item, second row", 10, 20, 16, {3 + 36, 80 + 135 + 4 + 9 + 25, 34, 25}},
        // Twelve body items: one extra row of two, centred under the columns (2 * 37 - 3 = 71).
        {"eleventh body item, the extra row", 12, 5, 10, {91 - 35, 80 + 135 + 10, 34, 25}},
        {"twelfth body item", 12, 5, 11, {91 - 35 + 37, 80 + 135 + 10, 34, 25}},
        // Seventeen: two extra rows, the first one lowest.
        {"row 0 of two extra rows is the lower", 17, 0, 10, {91 - 182 / 2, 80 + 135 + 10 + 28, 34, 25}},
        {"row 1 of two extra rows is the upper", 17, 0, 15, {91 - 71 / 2, 80 + 135 + 10, 34, 25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PanelGrid grid(2, 80, 178, 25, c.body, c.bag);
        const GridCell got = grid.cell(c.index);
        EXPECT_EQ(got.x, c.cell.x);
        EXPECT_EQ(got.y, c.cell.y);
        EXPECT_EQ(got.w, c.cell.w);
        EXPECT_EQ(got.h, c.cell.h);
        EXPECT_EQ(grid.hit(got.x + 5, got.y + 5), c.index) << "a tap in the cell selects it";
    }
    const PanelGrid grid(2, 80, 178, 25, 10, 20);
    EXPECT_EQ(grid.hit(91, 150), -1) << "the character between the columns is no cell";
    EXPECT_EQ(grid.cell(30).w, 0) << "past the last item";
    EXPECT_EQ(PanelGrid(2, 80, 178, 25, 12, 0).bodyHeight(), 135 + 28 + 8);
}

TEST_F(PanelTest, ATapOnAGridCellSelectsItAndOpensItsActions) {
    Char& me = Char::myCharz();
    me.arrItemBody = std::vector<std::optional<Item>>(10);
    me.arrItemBag = {item(6, 5), std::nullopt, item(7)};
    Panel& p = panel();
    p.lastTabIndex[Panel::TYPE_MAIN] = Panel::MAIN_BAG;
    p.setTypeMain();
    p.show();
    settle();
    ASSERT_TRUE(p.isGridBag());
    EXPECT_EQ(p.currentListLength, 13);
    // The first bag cell at (3, 228); the list is scrolled by 20.
    p.cmy = p.cmtoY = std::min(20, p.cmyLim);
    const int scrolled = p.cmy;
    tap(10, 228 + 5 - scrolled);
    EXPECT_EQ(p.selected, 10);
    EXPECT_TRUE(p.isItemPopUpShown());
    ASSERT_TRUE(GameCanvas::menu->showMenu);
    // Use: -43 type 0, from the bag, slot 0.
    Command use = GameCanvas::menu->menuItems.at(0);
    use.performAction();
    ASSERT_FALSE(main.sent.empty());
    EXPECT_EQ(main.sent.back().command, -43);
    EXPECT_EQ(main.sent.back().payload, "00 01 00");
    // An empty cell opens nothing.
    GameCanvas::menu->showMenu = false;
    tap(10 + 36, 228 + 5 - scrolled);
    EXPECT_EQ(p.selected, 11);
    EXPECT_FALSE(GameCanvas::menu->showMenu);
}

TEST_F(PanelTest, WithTheGridOffTheBagIsAListOfRows) {
    Char& me = Char::myCharz();
    me.arrItemBody = {item(1)};
    me.arrItemBag = {item(6, 5), item(7)};
    ModFunc::GI().isInventory = false;
    Panel& p = panel();
    p.lastTabIndex[Panel::TYPE_MAIN] = Panel::MAIN_BAG;
    p.setTypeMain();
    EXPECT_FALSE(p.isGridBag());
    EXPECT_EQ(p.currentListLength, 3);
    EXPECT_EQ(p.rowAt(10, 80 + 25 + 3), 1);
    EXPECT_EQ(p.rowAt(10, 80 + 3 * 25 + 3), -1);
}

// ---- opening and closing ----

TEST_F(PanelTest, AHideDuringTheOpeningSlideIsCarriedOutWhenTheSlideEnds) {
    Panel& p = panel();
    p.setTypeZone();
    p.show();
    EXPECT_EQ(p.timeShow, 20);
    for (int i = 0; i < 5; ++i) p.update();
    p.hideNow();
    EXPECT_TRUE(p.isShow) << "not while it slides in";
    EXPECT_FALSE(p.isClose);
    for (int i = 0; i < 14; ++i) p.update();
    EXPECT_TRUE(p.isShow);
    p.update();
    EXPECT_FALSE(p.isShow) << "closed when the slide ends";
    EXPECT_TRUE(p.isClose);
    // hide() during the slide is kept the same way.
    p.show();
    p.hide();
    for (int i = 0; i < 20; ++i) p.update();
    EXPECT_FALSE(p.isShow);
}

TEST_F(PanelTest, HideSlidesOutThenCloses) {
    Panel& p = panel();
    p.setTypeMain();
    p.show();
    settle();
    p.hide();
    EXPECT_TRUE(p.isShow);
    for (int i = 0; i < 30 && p.isShow; ++i) p.update();
    EXPECT_FALSE(p.isShow);
    EXPECT_TRUE(p.isClose);
}

TEST_F(PanelTest, TheCloseButtonAndTheRightSoftKeyClose) {
    Panel& p = panel();
    p.setTypeMain();
    p.show();
    settle();
    EXPECT_EQ(p.cmdClose.x, 165) << "touch builds: at the panel's top right";
    EXPECT_EQ(p.cmdClose.y, 0);
    tap(170, 5);
    for (int i = 0; i < 30 && p.isShow; ++i) p.update();
    EXPECT_FALSE(p.isShow);
    p.show();
    settle();
    press(13);
    for (int i = 0; i < 30 && p.isShow; ++i) p.update();
    EXPECT_FALSE(p.isShow);
}

TEST_F(PanelTest, ClosingClearsWhatTheKindLeft) {
    Char& me = Char::myCharz();
    // The shop: tried-on parts are undone, the second panel goes.
    me.headTemp = 3;
    me.arrItemShop = {{shopItem(1)}};
    me.arrItemShop[0][0]->previewParts = {10, 11, 12, 13};
    me.shopTabName = {{"Áo", ""}};
    Panel& p = panel();
    p.setTypeShop(0);
    p.show();
    GameCanvas::panel2 = std::make_unique<Panel>();
    GameCanvas::panel2->setTypeBodyOnly();
    settle();
    p.selected = 0;
    p.doFire();
    EXPECT_EQ(me.headTemp, 10) << "tried on";
    TileMap::lastPlanetId = 2;
    p.hideNow();
    EXPECT_EQ(me.headTemp, 3);
    EXPECT_EQ(TileMap::lastPlanetId, -1);
    EXPECT_FALSE(GameCanvas::panel2);
    // The trade sends its cancel unless it was accepted.
    p.setTypeGiaoDich();
    p.show();
    settle();
    p.hideNow();
    ASSERT_FALSE(main.sent.empty());
    EXPECT_EQ(main.sent.back().command, -86);
    const size_t before = main.sent.size();
    p.setTypeGiaoDich();
    p.show();
    settle();
    p.isAccept = true;
    p.hideNow();
    EXPECT_EQ(main.sent.size(), before);
}

}  // namespace
}  // namespace paneltest
