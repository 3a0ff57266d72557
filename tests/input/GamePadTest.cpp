// The on-screen joystick: size classes, angles and the direction slots of a drag.
#include <gtest/gtest.h>

#include <cmath>

#include "app/GamePad.h"
#include "input/InputFixture.h"

namespace S1 {
namespace {

class GamePadTest : public InputTest {
  protected:
    void SetUp() override {
        InputTest::SetUp();
        GameCanvas::w = 400;  // large
        GameCanvas::h = 300;
        // The half sizes are separate fields that the pad also reads, so they have to be kept in
        // step with w and h by hand.
        GameCanvas::hw = 200;
        GameCanvas::hh = 150;
        ClientHooks::analogSetting = [] { return 1; };
    }

    // Grabs the stick at (60, 220) and holds the pointer `r` pixels away at `degrees`.
    std::set<int> dragAt(GamePad& pad, double degrees, double r = 20) {
        // Slots left from an earlier drag would otherwise appear in the returned set.
        clearAllSlots();
        GameCanvas::pointerPressed(60, 220);
        // The pad must see the press before the drag, so that its centre is at the press point
        // when the second update works out the direction.
        pad.update();
        const double rad = degrees * 3.14159265358979323846 / 180.0;
        const int x = 60 + static_cast<int>(std::lround(r * std::cos(rad)));
        // Screen y grows downwards, so increasing degrees turn clockwise: 90 degrees at radius 20
        // gives (60, 240), straight below the press.
        const int y = 220 + static_cast<int>(std::lround(r * std::sin(rad)));
        // A pointer held still reports its position with every event.
        for (int i = 0; i < 3; ++i) GameCanvas::pointerDragged(x, y);
        pad.update();
        return heldSlots();
    }
};

// Angles above the horizontal wrap to positive values: (10, -1) lies about 5.7 degrees above it
// and gives 354, not -5.
TEST(GamePadAngle, DegreesClockwiseFromRight) {
    const struct {
        int dx, dy, angle;
    } rows[] = {{10, 0, 0},   {0, 10, 90},     {-10, 0, 180}, {0, -10, 270},
                {10, 10, 45}, {-10, -10, 225}, {10, -1, 354}};
    for (const auto& row : rows)
        EXPECT_EQ(GamePad::angleOf(row.dx, row.dy), row.angle) << row.dx << "," << row.dy;
}

TEST_F(GamePadTest, SizeClassAndGrabZoneFollowTheCanvasWidth) {
    // The widths sit on the class limits: up to 299 is small, 300 to 380 medium, 381 and up large.
    // Integer division matters in the large zone: 381 / 2 is 190, 190 / 4 is 47, and 3 * 47 - 20
    // is 121.
    const struct {
        int w, h;
        bool small, medium, large;
        int wZone, hZone;
    } rows[] = {{299, 200, true, false, false, 149, 120},
                {300, 200, false, true, false, 150, 120},
                {380, 200, false, true, false, 190, 120},
                {381, 200, false, false, true, 3 * (190 / 4) - 20, 200}};
    for (const auto& row : rows) {
        GameCanvas::w = row.w;
        GameCanvas::h = row.h;
        GameCanvas::hw = row.w / 2;
        GameCanvas::hh = row.h / 2;
        // Built inside the loop, after the canvas size is set, so that each pad takes its class
        // and zone from its own row.
        GamePad pad;
        EXPECT_EQ(pad.isSmallGamePad, row.small) << row.w;
        EXPECT_EQ(pad.isMediumGamePad, row.medium) << row.w;
        EXPECT_EQ(pad.isLargeGamePad, row.large) << row.w;
        EXPECT_EQ(pad.xZone, 0);
        EXPECT_EQ(pad.yZone, row.h / 2 / 2) << "half of hh";
        EXPECT_EQ(pad.wZone, row.wZone) << row.w;
        EXPECT_EQ(pad.hZone, row.hZone) << row.w;
        EXPECT_EQ(pad.R, 28);
    }
}

TEST_F(GamePadTest, DragAnglesSetTheirDirectionSlots) {
    // Slots 21 to 24 are up, down, left and right. The sectors are not symmetrical: the upper
    // diagonals at 225 and 315 set two slots, 45 sets only the right one, and 30 falls in a gap
    // that sets none.
    const struct {
        double degrees;
        std::set<int> slots;
    } rows[] = {{0, {24}},   {15, {24}},      {30, {}},    {45, {24}},      {90, {22}}, {150, {23}},
                {180, {23}}, {225, {21, 23}}, {270, {21}}, {315, {21, 24}}, {350, {24}}};
    for (const auto& row : rows) {
        GamePad pad;
        EXPECT_EQ(dragAt(pad, row.degrees), row.slots) << row.degrees << " degrees";
        EXPECT_TRUE(pad.isGamePad);
        EXPECT_EQ(pad.xC, 60) << "the centre moves to the press";
        EXPECT_EQ(pad.yC, 220);
    }
}

TEST_F(GamePadTest, KnobStaysOnTheRing) {
    GamePad pad;
    dragAt(pad, 0, 100);
    // A drag of 100 pixels is held at the radius of 28, giving x 88, while the later drag of 20 is
    // within it and gives x 80.
    EXPECT_EQ(pad.xM, 60 + 28);
    EXPECT_EQ(pad.yM, 220);
    dragAt(pad, 0, 20);
    EXPECT_EQ(pad.xM, 80) << "inside the square the knob follows the pointer";
}

TEST_F(GamePadTest, NothingHappensOffTheZoneWithAnalogOffOrAfterRelease) {
    GamePad pad;
    clearAllSlots();
    // On this 400-wide canvas the zone is 3 * (200 / 4) - 20 = 130 pixels wide, so x 300 is well
    // outside it.
    GameCanvas::pointerPressed(300, 220);  // right of the zone
    for (int i = 0; i < 3; ++i) GameCanvas::pointerDragged(330, 220);
    pad.update();
    EXPECT_FALSE(pad.isGamePad);
    EXPECT_TRUE(heldSlots().empty());

    ClientHooks::analogSetting = [] { return 0; };
    GamePad off;
    EXPECT_TRUE(dragAt(off, 0).empty());
    EXPECT_FALSE(off.disableCheckDrag());
    EXPECT_FALSE(off.disableClickMove());

    ClientHooks::analogSetting = [] { return 1; };
    GamePad pad2;
    EXPECT_EQ(dragAt(pad2, 0), (std::set<int>{24}));
    EXPECT_TRUE(pad2.disableCheckDrag());
    GameCanvas::pointerReleased(80, 220);
    pad2.update();
    EXPECT_FALSE(pad2.isGamePad);
    EXPECT_TRUE(heldSlots().empty());
    // Letting go returns the centre to its resting place, 45 pixels from the left and bottom
    // edges.
    EXPECT_EQ(pad2.xC, 45);
    EXPECT_EQ(pad2.yC, 300 - 45);
}

TEST_F(GamePadTest, AStickAtRestLeavesTheKeyboardsHeldKeys) {
    GamePad pad;
    clearAllSlots();
    GameCanvas::keyHold[24] = true;  // the right arrow held on the keyboard
    // The stick was not grabbed, so this update must not touch slots that the keyboard filled.
    pad.update();
    EXPECT_TRUE(GameCanvas::keyHold[24]);
    // The helper clears all slots first, so the final check is about slot 23, set by the stick
    // itself, and no longer about the keyboard's slot 24.
    dragAt(pad, 180);
    GameCanvas::pointerReleased(40, 220);
    pad.update();
    EXPECT_TRUE(heldSlots().empty()) << "letting go of the stick stops its walk";
}

TEST_F(GamePadTest, AJumpOnBothAxesIsNotASteadyDrag) {
    GamePad pad;
    GameCanvas::pointerPressed(60, 220);
    GameCanvas::pointerDragged(70, 230);
    GameCanvas::pointerDragged(75, 235);
    GameCanvas::pointerDragged(80, 220);
    // The recent positions (70, 230), (75, 235) and (80, 220) differ by more than the tolerance of
    // 2 on both axes.
    EXPECT_FALSE(pad.checkPointerMove(2));
    GameCanvas::pointerDragged(80, 220);
    GameCanvas::pointerDragged(81, 220);
    // The last three positions are now (80, 220), (80, 220) and (81, 220), which differ by at most
    // 1.
    EXPECT_TRUE(pad.checkPointerMove(2));
    ClientHooks::myCharStatus = [] { return 3; };
    // This jumps 39 pixels across and 40 down, which would not pass as steady without the status
    // hook.
    GameCanvas::pointerDragged(120, 260);
    EXPECT_TRUE(pad.checkPointerMove(2)) << "status 3 always counts as moving";
}

TEST_F(GamePadTest, ClickMoveIsDisabledInTheZoneAndAtTheRightEdge) {
    GamePad pad;
    // The zone covers x up to 130 and starts at y 150 / 2 = 75, so y 80 is inside and y 70 above
    // it. The right edge strip begins at x 350, 50 pixels before the canvas ends, and 349 is just
    // short of it.
    const struct {
        int x, y;
        bool disabled;
    } rows[] = {{60, 220, true}, {60, 80, true}, {60, 70, false}, {200, 220, false}, {350, 50, true}, {349, 50, false}};
    for (const auto& row : rows) {
        GameCanvas::pointerPressed(row.x, row.y);
        EXPECT_EQ(pad.disableClickMove(), row.disabled) << row.x << "," << row.y;
    }
}

}  // namespace
}  // namespace S1
