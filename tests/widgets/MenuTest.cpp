// The pop-up menu: layout, selection by keys and by pointer, deferred perform and closing; the
// list scroller.
#include <gtest/gtest.h>

#include "app/InfoDlg.h"
#include "app/Scroll.h"
#include "gfx/Paint.h"
#include "gfx/mResources.h"
#include "widgets/WidgetFixture.h"

namespace S1 {
namespace {

// The tests open the menu directly and then move it on by canvas updates alone, so input, sliding
// and closing run in the order they have in the client.
class MenuTest : public WidgetTest {
  protected:
    Recorder rec;
    Menu& menu() { return *GameCanvas::menu; }

    std::vector<Command> items(int n) {
        std::vector<Command> v;
        // Item i reports 100 + i, so a recorded 101 means the second item.
        for (int i = 0; i < n; ++i) v.emplace_back("Mục " + std::to_string(i), &rec, 100 + i, std::any{});
        return v;
    }
    // One canvas update.
    void tick() { canvas->update(); }
    // Updates until the opening slide is over; returns how many it took.
    int openFully() {
        // The limit of 100 turns a slide that never ends into a failed expectation instead of a
        // hanging test.
        int n = 0;
        while (menu().isScrolling() && n < 100) tick(), ++n;
        return n;
    }
    int closeFully() {
        // A chosen item is performed during these updates, so rec must be read after this call,
        // not before.
        int n = 0;
        while (menu().showMenu && n < 100) tick(), ++n;
        return n;
    }
    // The key is released before any update runs; the press must still be seen by the next tick.
    void press(int code) {
        GameCanvas::keyPressedz(code);
        GameCanvas::keyReleasedz(code);
    }
};

// The values fit 60 per item, less 1 at the end: three items are 179 wide and centred at (320 -
// 179) / 2 = 70. Six would need 359, so the width stops at 318, x is 1, and 6 * 60 - 320 = 40 is
// left to scroll.
TEST_F(MenuTest, LayoutFollowsItemCountAndCanvasWidth) {
    const struct {
        int items, x, lim, w;
    } rows[] = {{3, 70, 0, 179}, {5, 10, 0, 299}, {6, 1, 40, 318}, {1, 130, 0, 59}};
    for (const auto& row : rows) {
        // startAt ignores a call while a menu is shown, so the previous row's menu has to be put
        // away by hand.
        menu().showMenu = false;
        menu().startAt(items(row.items), 0);
        ASSERT_TRUE(menu().showMenu);
        EXPECT_EQ(menu().menuX, row.x) << row.items << " items";
        EXPECT_EQ(Menu::cmxLim, row.lim) << row.items << " items";
        EXPECT_EQ(menu().w, row.w) << row.items << " items";
        EXPECT_EQ(menu().menuY, 240 - 60 - Paint::hTab + 22);
        EXPECT_EQ(menu().menuSelectedItem, 0);
        for (int y : Menu::menuTemY) EXPECT_EQ(y, 240) << "items start below the canvas";
    }
}

// One more item starts to move with each update; the others wait below the canvas until their
// turn.
TEST_F(MenuTest, ItemsSlideUpOneAfterAnother) {
    menu().startAt(items(3), 0);
    tick();
    EXPECT_LT(Menu::menuTemY[0], 240);
    EXPECT_EQ(Menu::menuTemY[1], 240);
    tick();
    EXPECT_LT(Menu::menuTemY[1], 240);
    EXPECT_EQ(Menu::menuTemY[2], 240);
    openFully();
    for (int y : Menu::menuTemY) EXPECT_EQ(y, menu().menuY);
}

TEST_F(MenuTest, SecondStartAndEmptyListAreIgnored) {
    menu().startAt(items(2), 0);
    menu().startAt(items(5), 0);
    EXPECT_EQ(menu().menuItems.size(), 2u);
    // Cleared by hand so that the empty list, and not the open menu, is what keeps startAt from
    // showing anything.
    menu().showMenu = false;
    menu().startAt({}, 0);
    EXPECT_FALSE(menu().showMenu);
    std::vector<Command> say;
    say.emplace_back(mResources::saying, &rec, 77, std::any{});
    menu().startAt(std::move(say), 0);
    EXPECT_FALSE(menu().showMenu);
    EXPECT_EQ(rec.actions, (std::vector<int>{77})) << "a lone chat line is performed at once";
    EXPECT_TRUE(InfoDlg::isShow);
}

// Keys -4 and -2 move on, -3 and -1 move back, and both ends wrap. The scroll targets fit the
// selected item's right edge less half the canvas, held between 0 and 40: item 2 ends at 180 and
// gives 20, item 3 would give 80 and is held to 40.
TEST_F(MenuTest, ArrowKeysMoveAndWrapTheSelection) {
    menu().startAt(items(6), 0);
    openFully();
    const struct {
        int key;
        int selected;
        int cmtoX;
    } steps[] = {{-4, 1, 0}, {-2, 2, 20}, {-4, 3, 40}, {-4, 4, 40}, {-4, 5, 40},
                 {-4, 0, 0}, {-3, 5, 40}, {-1, 4, 40}, {-3, 3, 40}};
    for (const auto& s : steps) {
        press(s.key);
        tick();
        EXPECT_EQ(menu().menuSelectedItem, s.selected) << "after key " << s.key;
        EXPECT_EQ(Menu::cmtoX, s.cmtoX) << "after key " << s.key;
    }
    // Moving the selection must not perform anything.
    EXPECT_TRUE(rec.actions.empty());
}

// The action passes three stages: the key sets a countdown of 2, two updates later the menu starts
// to close, and the command runs in the course of closing. Here -4 has moved to the second item,
// hence 101.
TEST_F(MenuTest, FirePerformsTheSelectionAfterTheMenuSlidOut) {
    menu().startAt(items(3), 0);
    openFully();
    press(-4);
    tick();
    press(-5);
    tick();
    EXPECT_EQ(menu().waitToPerform, 2);
    tick();
    tick();
    EXPECT_TRUE(menu().isClose);
    EXPECT_TRUE(rec.actions.empty()) << "nothing before the slide out";
    closeFully();
    EXPECT_FALSE(menu().showMenu);
    EXPECT_EQ(rec.actions, (std::vector<int>{101}));
}

TEST_F(MenuTest, LeftSoftKeySelectsRightSoftKeyClosesWithoutPerforming) {
    menu().startAt(items(3), 0);
    openFully();
    press(-21);
    tick();
    EXPECT_EQ(menu().waitToPerform, 2);
    closeFully();
    EXPECT_EQ(rec.actions, (std::vector<int>{100}));

    // The first menu has to be fully closed before this start, or startAt would ignore it.
    rec.actions.clear();
    menu().startAt(items(3), 0);
    openFully();
    press(-22);
    // Closing without a choice needs no countdown, so isClose is set in the same update.
    tick();
    EXPECT_TRUE(menu().isClose);
    closeFully();
    EXPECT_TRUE(rec.actions.empty());
}

TEST_F(MenuTest, TappingAnItemClosesTenUpdatesLaterAndPerformsOnce) {
    menu().startAt(items(3), 0);
    openFully();
    // The third box starts at 190, and 30 more brings x to its middle, 220.
    const int x = 70 + 2 * 60 + 30, y = menu().menuY + 30;  // the third box
    GameCanvas::pointerPressed(x, y);
    tick();
    GameCanvas::pointerReleased(x, y);
    tick();
    EXPECT_EQ(menu().menuSelectedItem, 2);
    EXPECT_EQ(menu().waitToPerform, 10);
    // A tap waits ten updates where a key waits two: nine leave the menu open, and the tenth
    // starts the closing.
    for (int i = 0; i < 9; ++i) {
        tick();
        EXPECT_FALSE(menu().isClose) << "update " << i + 1;
    }
    tick();
    EXPECT_TRUE(menu().isClose);
    EXPECT_TRUE(rec.actions.empty());
    closeFully();
    EXPECT_EQ(rec.actions, (std::vector<int>{102}));
}

TEST_F(MenuTest, TapOutsideOrOnCloseClosesWithoutPerforming) {
    for (bool onClose : {false, true}) {
        rec.actions.clear();
        menu().startAt(items(3), 0);
        openFully();
        // The close button is tapped at x 279, ten below the top of the bottom bar; the other tap
        // at 10, 10 is far from the menu.
        if (onClose)
            tap(320 - 71 + 30, 240 - mScreen::cmdH + 10);
        else
            tap(10, 10);
        tick();
        EXPECT_TRUE(menu().isClose) << onClose;
        closeFully();
        EXPECT_TRUE(rec.actions.empty()) << onClose;
    }
    // Without a close button a tap outside keeps the menu.
    menu().startWithoutCloseButton(items(3), 0);
    openFully();
    tap(10, 10);
    tick();
    EXPECT_FALSE(menu().isClose);
}

TEST_F(MenuTest, ItemsMarkedNotCloseArePerformedWithTheMenuOpen) {
    menu().startAt(items(2), 0);
    // Set after startAt, for the item's index in the menu just started.
    menu().isNotClose[0] = true;
    openFully();
    press(-5);
    // The first update takes the key and starts the countdown, and the other two run it out; the
    // command is then performed with no closing in between.
    tick();
    tick();
    tick();
    EXPECT_EQ(rec.actions, (std::vector<int>{100}));
    EXPECT_TRUE(menu().showMenu);
    EXPECT_FALSE(menu().isClose);
}

TEST_F(MenuTest, DraggingScrollsALongRowAndSelectsNothing) {
    menu().startAt(items(6), 0);
    openFully();
    const int y = menu().menuY + 30;
    GameCanvas::pointerPressed(200, y);
    tick();
    // The pointer travels from 200 to 170, so the row's target becomes 30, below its limit of 40.
    // The drag also drops the selection to -1, which leaves the release nothing to perform.
    for (int x = 195; x >= 170; x -= 5) {
        GameCanvas::pointerDragged(x, y);
        tick();
    }
    EXPECT_EQ(menu().menuSelectedItem, -1);
    EXPECT_EQ(Menu::cmtoX, 30);
    GameCanvas::pointerReleased(170, y);
    tick();
    // Time for any movement after the release to settle; the row must come to rest within its
    // limits.
    for (int i = 0; i < 30; ++i) tick();
    EXPECT_TRUE(rec.actions.empty());
    EXPECT_GE(Menu::cmx, 0);
    EXPECT_LE(Menu::cmx, 40);
    EXPECT_FALSE(menu().isClose);
}

// Ten rows of 20 in a view of 100 leave 100 to scroll; three rows fit, so the limit is 0 and not
// negative. The sideways limit fits the last argument as a column count: 5 * 30 - 100 = 50.
TEST_F(WidgetTest, ScrollLimitsTapsAndOutOfRangeTaps) {
    Scroll s;
    s.setStyle(10, 20, 0, 40, 100, 100, true, 1);
    EXPECT_EQ(s.cmyLim, 100);
    s.setStyle(3, 20, 0, 40, 100, 100, true, 1);
    EXPECT_EQ(s.cmyLim, 0);
    s.setStyle(4, 30, 0, 0, 100, 50, false, 5);
    EXPECT_EQ(s.cmxLim, 50);

    s = Scroll();
    s.setStyle(3, 20, 0, 40, 100, 100, true, 1);
    // The list begins at y 40 with rows of 20, so y 85 gives (85 - 40) / 20 = 2. The three rows
    // end at 100, and taps from there to 139 are inside the view but on no row: they give -1 and
    // do not finish.
    const struct {
        int y;
        bool finish;
        int selected;
    } rows[] = {{45, true, 0}, {85, true, 2}, {99, true, 2}, {100, false, -1}, {139, false, -1}};
    for (const auto& row : rows) {
        GameCanvas::pointerPressed(50, row.y);
        s.updateKeyScrollUpDown();
        GameCanvas::pointerReleased(50, row.y);
        ScrollResult r = s.updateKeyScrollUpDown();
        EXPECT_EQ(r.isFinish, row.finish) << "y " << row.y;
        EXPECT_EQ(r.selected, row.selected) << "y " << row.y;
        EXPECT_FALSE(GameCanvas::isPointerJustRelease);
    }
}

TEST_F(WidgetTest, ScrollDragFlingAndSmoothStep) {
    Scroll s;
    s.setStyle(20, 20, 0, 0, 100, 100, true, 1);  // cmyLim 300
    GameCanvas::pointerPressed(50, 90);
    s.updateKeyScrollUpDown();
    // The finger moves up by 60 in total, and both the position and its target must follow without
    // lag.
    for (int y = 80; y >= 30; y -= 10) {
        GameCanvas::pointerDragged(50, y);
        s.updateKeyScrollUpDown();
    }
    EXPECT_EQ(s.cmy, 60);
    EXPECT_EQ(s.cmtoY, 60);
    GameCanvas::pointerReleased(50, 30);
    ScrollResult r = s.updateKeyScrollUpDown();
    EXPECT_FALSE(r.isFinish);
    EXPECT_EQ(s.cmRun, 1000) << "a fast upward drag flings on";
    // Enough updates for the fling to run out; the list must end beyond 60 with the position
    // exactly on its target.
    for (int i = 0; i < 200; ++i) s.updatecm();
    EXPECT_EQ(s.cmRun, 0);
    EXPECT_GT(s.cmtoY, 60);
    EXPECT_EQ(s.cmy, s.cmtoY);

    // The smooth step reaches its target from either side.
    for (int target : {0, 7, 300}) {
        int cm = 150, cmto = target, cmd = 0, run = 0;
        for (int i = 0; i < 200 && cm != cmto; ++i) Scroll::smoothStep(cm, cmto, 300, cmd, run, false);
        EXPECT_EQ(cm, target);
    }
}

}  // namespace
}  // namespace S1
