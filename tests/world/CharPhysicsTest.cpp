// The own character's motion over the map's tile types: falling, landing, jumping, walls,
// ceilings, running off edges, hovering, flying to a point, waypoints and position reports.
#include <algorithm>
#include <functional>

#include "world/WorldFixture.h"

namespace worldtest {
namespace {

// Steps the own character tick by tick over hand-laid tiles and checks position, status and the
// reports sent. A test lays ground or sets single cells, places the character with meAt, and then
// calls tick, with updateKeyMove before it while a key is held. Cells are 24 pixels wide and high,
// so the top of row r is at y 24 * r, and cy is the height of the feet. Reports are seen as
// message -7 and in cxSend and cySend.
class CharPhysicsTest : public WorldTest {};

TEST_F(CharPhysicsTest, AFallAcceleratesToEightAndLandsOnTheGroundTop) {
    ground(6, 0, 19);  // top at y 144
    Char& me = meAt(100, 20, Char::A_FALL);
    int fastest = 0, ticks = 0;
    // The limit of 100 ticks ends the loop if the character never lands; the status check below
    // then fails instead of the test hanging.
    while (me.statusMe == Char::A_FALL && ticks < 100) {
        const int y = me.cy;
        tick(me);
        fastest = std::max(fastest, me.cy - y);
        ++ticks;
    }
    EXPECT_EQ(me.statusMe, Char::A_STAND);
    EXPECT_EQ(me.cy, 144);
    EXPECT_EQ(fastest, 8);
    // Landing lower than the last report sends the position.
    ASSERT_EQ(sentOf(-7).size(), 1u);
    EXPECT_EQ(me.cySend, 144);
}

TEST_F(CharPhysicsTest, AFallPassesThroughAPlatformEnteredFromBelow) {
    ground(4, 0, 19);                         // top at 96
    ground(8, 0, 19);                         // top at 192
    Char& me = meAt(100, 100, Char::A_FALL);  // feet already inside the upper platform's cell
    tick(me, 60);
    // Row 4 covers y 96 to 119, so the fall starts 4 pixels below its top and goes on to row 8.
    EXPECT_EQ(me.cy, 192);
}

TEST_F(CharPhysicsTest, AJumpRisesFiftyFivePixelsInTenTicksThenFalls) {
    ground(8, 0, 19);
    Char& me = meAt(100, 192);
    me.setCharJump(0);
    for (int k = 0; k < 9; ++k) {
        tick(me);
        EXPECT_EQ(me.statusMe, Char::A_JUMP) << "tick " << k;
    }
    tick(me);
    // The rise loses one pixel per tick: 10 + 9 + ... + 1 = 55. The tenth tick makes the last step
    // and also switches to falling.
    EXPECT_EQ(me.cy, 192 - 55);
    EXPECT_EQ(me.statusMe, Char::A_FALL);
    tick(me, 40);
    EXPECT_EQ(me.cy, 192);
    EXPECT_EQ(me.statusMe, Char::A_STAND);
}

TEST_F(CharPhysicsTest, ACeilingEndsTheRise) {
    ground(8, 0, 19);
    setType(4, 6, TileBits::T_CEIL);  // the cell at x 96..119, y 144..167
    Char& me = meAt(100, 192);
    me.setCharJump(0);
    tick(me, 2);  // 192 - 10 - 9 = 173: the head (y - 8) is in the ceiling cell
    EXPECT_EQ(me.statusMe, Char::A_FALL);
    EXPECT_EQ(me.cvy, 1);
    // After the first tick the head is at 182 - 8 = 174, still under the cell; after the second it
    // is at 165, inside it. Then 173 + 25 = 198 lies in row 8, whose top is 192, so the character
    // is back on the ground and stands one tick later.
    EXPECT_EQ(me.cy, 192);  // snapped to the row of y + 25
    tick(me);
    EXPECT_EQ(me.statusMe, Char::A_STAND);
}

struct WallCase {
    const char* name;
    int dir;
    int wallCol, wallBits;
    int startX;
    int expectX;
};

TEST_F(CharPhysicsTest, AWallStopsTheRunFlushWithItsEdge) {
    const WallCase cases[] = {
        // Facing right into a cell with a left wall at x 144: stops at 144 - 11.
        {"right", 1, 6, TileBits::T_LEFT, 120, 144 - 11},
        // Facing left into a cell with a right wall ending at x 72: stops at 72 + 11.
        {"left", -1, 2, TileBits::T_RIGHT, 100, 72 + 11},
    };
    for (const WallCase& c : cases) {
        // A fresh map per row, so the wall of the row before doesn't stand in the way.
        makeMap(20, 10);
        ground(8, 0, 19);
        setType(c.wallCol, 7, c.wallBits);  // the row just above the feet
        Char& me = meAt(c.startX, 192);
        for (int k = 0; k < 30; ++k) {
            // Two arguments despite the spacing: the left key is dir < 0 and the right key dir >
            // 0. The key is given again before each tick, as the run slows down without it.
            me.updateKeyMove(c.dir<0, c.dir> 0, false);
            tick(me);
        }
        // The distances, 13 and 17 pixels, are no multiples of the 4-pixel step, so the last step
        // must be cut to end flush with the wall.
        EXPECT_EQ(me.cx, c.expectX) << c.name;
    }
}

TEST_F(CharPhysicsTest, TheMapEdgeIsAWall) {
    ground(8, 0, 19);
    Char& me = meAt(30, 192);
    for (int k = 0; k < 20; ++k) {
        me.updateKeyMove(true, false, false);
        tick(me);
    }
    // The same distance of 11 as from a wall tile, here measured from x 0.
    EXPECT_EQ(me.cx, 11);
}

TEST_F(CharPhysicsTest, ReleasingTheKeySlowsTheRunToAStopAndReportsIt) {
    ground(8, 0, 19);
    Char& me = meAt(100, 192);
    me.updateKeyMove(false, true, false);
    tick(me);
    EXPECT_EQ(me.statusMe, Char::A_RUN);
    tick(me, 10);  // no key: 4 then slowing 3, 2, 1, stop
    EXPECT_EQ(me.statusMe, Char::A_STAND);
    // 4 from the tick with the key, then 4, 3, 2 and 1 without it: 114 in all.
    EXPECT_EQ(me.cx, 100 + 4 + 4 + 3 + 2 + 1);
    ASSERT_FALSE(sentOf(-7).empty());
    // Stopping reports the position even after only 14 pixels, well short of the distance that
    // triggers a report during a run.
    EXPECT_EQ(me.cxSend, me.cx);
}

TEST_F(CharPhysicsTest, RunningOffAnEdgeReportsAndFalls) {
    ground(8, 0, 5);   // ends at x 143
    ground(9, 0, 19);  // the floor below
    Char& me = meAt(130, 192);
    int ticks = 0;
    // From 130 in steps of 4 the character passes 134, 138 and 142; 146 is the first step beyond
    // column 5.
    while (me.statusMe != Char::A_FALL && ticks++ < 20) {
        me.updateKeyMove(false, true, false);
        tick(me);
    }
    ASSERT_EQ(me.statusMe, Char::A_FALL);
    EXPECT_EQ(me.cvx, 3);
    EXPECT_EQ(me.cf, 7);
    EXPECT_EQ(me.cxSend, me.cx);  // reported before falling
    tick(me, 30);
    EXPECT_EQ(me.cy, 216);
}

TEST_F(CharPhysicsTest, WalkingSeventyPixelsSendsOneReportOnTheWay) {
    ground(8, 0, 19);
    Char& me = meAt(50, 192);
    int during = 0;
    for (int k = 0; k < 18; ++k) {  // 18 x 4 = 72 pixels
        me.updateKeyMove(false, true, false);
        tick(me);
    }
    // Counted while the key is still held, because stopping would send a report of its own. 17
    // steps make 68 pixels and the 18th makes 72, the first past 70, so cxSend equals the final
    // position.
    during = static_cast<int>(sentOf(-7).size());
    EXPECT_EQ(during, 1);
    EXPECT_EQ(me.cxSend, 50 + 72);
}

TEST_F(CharPhysicsTest, HoveringBobsBeforeTheFall) {
    ground(8, 0, 19);
    Char& me = meAt(100, 100, Char::A_FALL);
    me.delayFall = 20;
    std::vector<int> ys;
    for (int k = 0; k < 10; ++k) {
        tick(me);
        ys.push_back(me.cy);
    }
    // Up for six ticks, down for four.
    EXPECT_EQ(ys, (std::vector<int>{99, 98, 97, 96, 95, 94, 95, 96, 97, 98}));
    tick(me, 10);
    // The ten ticks above and these ten use up the delay of 20. Only then does the real fall
    // begin.
    EXPECT_EQ(me.delayFall, 0);
    tick(me, 40);
    EXPECT_EQ(me.cy, 192);
}

TEST_F(CharPhysicsTest, ResetPointHopsAndSettlesOnTheTarget) {
    ground(8, 0, 19);
    Char& me = meAt(100, 192);
    // Set by hand, so that the check below sees the arrival clear it.
    me.ischangingMap = true;
    me.setResetPoint(200, 192);
    tick(me);
    // The first hop covers 25 of the 100 pixels and lifts the character by 8.
    EXPECT_EQ(me.cx, 125);
    EXPECT_EQ(me.cy, 192 - 8);
    EXPECT_EQ(me.cf, 23);
    tick(me, 30);
    EXPECT_EQ(me.statusMe, Char::A_STAND);
    EXPECT_EQ(me.cx, 200);
    EXPECT_EQ(me.cy, 192);
    EXPECT_FALSE(me.ischangingMap);
    EXPECT_EQ(me.cxSend, 200);
}

TEST_F(CharPhysicsTest, AMovePointAboveIsReachedByFlying) {
    ground(8, 0, 19);
    Char& me = meAt(100, 192);
    me.setMovePoint(160, 100);
    bool flew = false;
    for (int k = 0; k < 60 && me.currentMovePoint; ++k) {
        tick(me);
        // Remembered during the flight, since the status may have changed again by the time the
        // point is reached.
        flew = flew || me.statusMe == Char::A_FLY;
    }
    EXPECT_TRUE(flew);
    EXPECT_FALSE(me.currentMovePoint);
    EXPECT_EQ(me.cy, 100);
    EXPECT_NEAR(me.cx, 160, 16);
    EXPECT_EQ(me.cxSend, me.cx);
}

TEST_F(CharPhysicsTest, AMovePointOnTheGroundIsWalked) {
    ground(8, 0, 19);
    Char& me = meAt(100, 192);
    me.setMovePoint(40, 192);
    tick(me);
    EXPECT_EQ(me.statusMe, Char::A_RUN);
    EXPECT_EQ(me.cdir, -1);
    tick(me, 30);
    EXPECT_FALSE(me.currentMovePoint);
    EXPECT_EQ(me.statusMe, Char::A_STAND);
    // The run needs a few pixels to slow down, so the stop is only near the target.
    EXPECT_NEAR(me.cx, 40, 8);
}

TEST_F(CharPhysicsTest, WalkingIntoASideExitAsksForTheNextMap) {
    ground(8, 0, 19);
    ::KV_CLIENT_NS::Waypoint w;
    w.minX = 440;
    w.maxX = 480;
    w.minY = 0;
    w.maxY = 200;
    TileMap::vGo.push_back(std::move(w));
    Char& me = meAt(420, 192);
    for (int k = 0; k < 10 && !me.ischangingMap; ++k) {
        me.updateKeyMove(false, true, false);
        tick(me);
    }
    EXPECT_TRUE(me.ischangingMap);
    EXPECT_TRUE(Char::isLockKey);
    EXPECT_EQ(sentOf(-23).size(), 1u);
    // Keys are locked now: no second request.
    me.updateKeyMove(false, true, false);
    tick(me, 5);
    EXPECT_EQ(sentOf(-23).size(), 1u);
    // The lock is static and would still hold the keys in a later test.
    Char::isLockKey = false;
}

TEST_F(CharPhysicsTest, UpInTheAirFliesOnlyWithKi) {
    ground(8, 0, 19);
    Char& me = meAt(100, 192);
    me.updateKeyMove(false, false, true);
    tick(me, 12);
    ASSERT_EQ(me.statusMe, Char::A_FALL);
    me.cMP = 0;
    me.updateKeyMove(false, false, true);
    // Checked without a tick, because the key changes the status at once. Up in mid-air is ignored
    // at 0 cMP and starts a new rise at 50.
    EXPECT_EQ(me.statusMe, Char::A_FALL);
    me.cMP = 50;
    me.updateKeyMove(false, false, true);
    EXPECT_EQ(me.statusMe, Char::A_JUMP);
}

TEST_F(CharPhysicsTest, ABridgeBendsUnderTheFeetOnly) {
    ground(8, 0, 19);
    setType(4, 8, TileBits::T_BRIDGE);
    setType(5, 8, TileBits::T_BRIDGE);
    Char& me = meAt(100, 192);
    // Reads flag 512 of a cell in row 8, where both bridge cells lie; types is stored row by row.
    auto bent = [](int col) {
        return (TileMap::types[static_cast<size_t>(8 * TileMap::tmw + col)] & 512) != 0;
    };
    tick(me);
    EXPECT_TRUE(bent(4));
    EXPECT_FALSE(bent(5));
    for (int k = 0; k < 6; ++k) {
        me.updateKeyMove(false, true, false);
        tick(me);
    }
    // 100 / 24 = 4 at the start; six steps of 4 lead to 124, and 124 / 24 = 5. The cell left
    // behind must lose its flag.
    EXPECT_EQ(me.cx / 24, 5);
    EXPECT_FALSE(bent(4));
    EXPECT_TRUE(bent(5));
}

TEST_F(CharPhysicsTest, HpReachingZeroThrowsTheCharacterDown) {
    ground(8, 0, 19);
    Char& me = meAt(100, 192);
    me.cHP = 0;
    tick(me);
    EXPECT_EQ(me.statusMe, Char::A_DEADFLY);
    tick(me, 50);
    EXPECT_EQ(me.statusMe, Char::A_DEAD);
    // The throw ends where it began, on the ground at the starting point.
    EXPECT_EQ(me.cx, 100);
    EXPECT_EQ(me.cy, 192);
}

}  // namespace
}  // namespace worldtest
