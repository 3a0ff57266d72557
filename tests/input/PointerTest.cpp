// The pointer: click versus drag, the drag ring, hit tests and clearing.
#include <gtest/gtest.h>

#include "input/InputFixture.h"

namespace S1 {
namespace {

// Feeds pointer, wheel and clear events straight into GameCanvas's static state and reads its
// flags back. A press opens a possible click, drags either keep it or turn it into a move, and a
// release leaves a just-released mark that lasts until it is cleared. The hit tests read those
// same flags, so every case starts with a press of its own. Screens and panels are reached through
// ClientHooks callbacks.
TEST_F(InputTest, NinePixelsIsStillAClickTenIsAMove) {
    const struct {
        int dx, dy;
        bool click;
    } rows[] = {{9, 0, true},   {0, 9, true},    {-9, -9, true}, {10, 0, false},
                {0, 10, false}, {-10, 0, false}, {0, -10, false}};
    for (const auto& row : rows) {
        GameCanvas::pointerPressed(100, 100);
        EXPECT_TRUE(GameCanvas::isPointerJustDown);
        GameCanvas::pointerDragged(100 + row.dx, 100 + row.dy);
        EXPECT_EQ(GameCanvas::isPointerClick, row.click) << row.dx << "," << row.dy;
        EXPECT_EQ(GameCanvas::isPointerMove, !row.click) << row.dx << "," << row.dy;
        // The position follows the pointer even while the travel is still short enough to count as
        // a click.
        EXPECT_EQ(GameCanvas::px, 100 + row.dx);
        // Coming back does not make it a click again.
        GameCanvas::pointerDragged(100, 100);
        EXPECT_EQ(GameCanvas::isPointerClick, row.click);
        GameCanvas::pointerReleased(100, 100);
        EXPECT_FALSE(GameCanvas::isPointerDown);
        EXPECT_TRUE(GameCanvas::isPointerJustRelease);
        EXPECT_FALSE(GameCanvas::isPointerMove);
    }
}

// Drag i lands in slot i % 4, so six drags leave 5 in slot 1, 6 in slot 2, 3 in slot 3 and 4 in
// slot 0. curPos ends on the newest entry, not on the next free one.
TEST_F(InputTest, DragPositionsFillARingOfFour) {
    GameCanvas::pointerPressed(0, 0);
    for (int i = 1; i <= 6; ++i) GameCanvas::pointerDragged(i, 10 * i);
    EXPECT_EQ(GameCanvas::curPos, 6 % 4);
    EXPECT_EQ(GameCanvas::arrPos[2].x, 6);
    EXPECT_EQ(GameCanvas::arrPos[1].y, 50);
    EXPECT_EQ(GameCanvas::arrPos[3].x, 3);
}

// A 10 by 10 box at the origin accepts 0 to 10 on both axes, so 10 is inside and 11 is not.
TEST_F(InputTest, HitTestIncludesTheEdgesAndNeedsThePointer) {
    const struct {
        int x, y;
        bool inside;
    } rows[] = {{10, 10, true},  {0, 0, true},    {5, 10, true},
                {11, 10, false}, {10, 11, false}, {-1, 0, false}};
    for (const auto& row : rows) {
        GameCanvas::pointerPressed(row.x, row.y);
        EXPECT_EQ(GameCanvas::isPointerHoldIn(0, 0, 10, 10), row.inside) << row.x << "," << row.y;
        EXPECT_EQ(GameCanvas::isPointer(0, 0, 10, 10), row.inside);
        GameCanvas::pointerReleased(row.x, row.y);
        EXPECT_EQ(GameCanvas::isPointerHoldIn(0, 0, 10, 10), row.inside) << "just released";
        GameCanvas::clearKeyPressed();  // consumes the release
        EXPECT_FALSE(GameCanvas::isPointerHoldIn(0, 0, 10, 10)) << "neither down nor just released";
        GameCanvas::pointerMouse(row.x, row.y);
        EXPECT_EQ(GameCanvas::isMouseFocus(0, 0, 10, 10), row.inside) << "hover needs no press";
    }
}

TEST_F(InputTest, ClearingDropsThePointerEventsAndTellsTheGameScreen) {
    int gameScrCleared = 0;
    ClientHooks::clearGameScrPointer = [&] { ++gameScrCleared; };
    GameCanvas::pointerPressed(5, 5);
    GameCanvas::pointerReleased(5, 5);
    // Key state is set beforehand to show how far each clear reaches: the pointer clear leaves
    // both arrays alone, clearKeyPressed drops only the press, and clearKeyHold drops the hold.
    GameCanvas::keyPressed[3] = GameCanvas::keyHold[3] = true;
    GameCanvas::clearAllPointerEvent();
    EXPECT_FALSE(GameCanvas::isPointerClick || GameCanvas::isPointerJustRelease ||
                 GameCanvas::isPointerDown || GameCanvas::isPointerJustDown);
    EXPECT_EQ(gameScrCleared, 1);
    EXPECT_TRUE(GameCanvas::keyPressed[3]) << "keys are not pointer events";
    GameCanvas::clearKeyPressed();
    EXPECT_FALSE(GameCanvas::keyPressed[3]);
    EXPECT_TRUE(GameCanvas::keyHold[3]);
    GameCanvas::clearKeyHold();
    EXPECT_FALSE(GameCanvas::keyHold[3]);
}

TEST_F(InputTest, WheelReachesThePanelWhenShown) {
    int panelGot = 0;
    GameCanvas::scrollMouse(30);
    EXPECT_EQ(GameCanvas::pXYScrollMouse, 30);
    // With the hook in place and returning true, the wheel amount is handed to the panel, sign
    // included.
    ClientHooks::panelScrollMouse = [&](int a) {
        panelGot = a;
        return true;
    };
    GameCanvas::scrollMouse(-10);
    EXPECT_EQ(panelGot, -10);
}

}  // namespace
}  // namespace S1
