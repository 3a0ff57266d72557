// Other characters walk toward the positions the server reports, or are placed there at once.
#include "world/WorldFixture.h"

namespace worldtest {
namespace {

// Reports positions for another character through moveTo() and then ticks it until it rests. A
// near report becomes a queued point whose motion update() later takes up, while a far or forced
// one moves the character at once and leaves a fading shadow. The tests read both the queue and
// the character's status, because the two change at different moments.
class OtherCharTest : public WorldTest {
  protected:
    void SetUp() override {
        // The base call makes the empty grid that the two rows are then written into; columns 0 to
        // 19 cover its whole width.
        WorldTest::SetUp();
        ground(8, 0, 19);  // top at 192
        ground(4, 0, 19);  // a platform at 96
    }
    // Ticks until the character rests (standing with nothing queued), at most n ticks.
    static int settle(Char& c, int n = 200) {
        int k = 0;
        while (k < n && !(c.statusMe == Char::A_STAND && !c.currentMovePoint && c.vMovePoints.empty())) {
            ++::KV_CLIENT_NS::GameCanvas::gameTick;
            c.update();
            ++k;
        }
        // Returns n itself when the character never came to rest, which is why callers check for
        // less than 200.
        return k;
    }
};

struct MoveCase {
    const char* name;
    int fromX, fromY, toX, toY;
    int queued;  // the motion of the queued point
};

TEST_F(OtherCharTest, ANearReportIsWalkedWithTheMotionItNeeds) {
    const MoveCase cases[] = {
        {"same place", 100, 192, 100, 192, Char::A_STAND},
        {"along the ground", 100, 192, 160, 192, Char::A_RUN},
        {"back along the ground", 160, 192, 100, 192, Char::A_RUN},
        {"down", 100, 96, 140, 192, Char::A_FALL},
        {"up", 100, 192, 60, 96, Char::A_JUMP},
    };
    for (const MoveCase& c : cases) {
        GameScr::vCharInMap.clear();
        Char& o = other(5, c.fromX, c.fromY);
        o.moveTo(c.toX, c.toY);
        ASSERT_EQ(o.vMovePoints.size(), 1u) << c.name;
        EXPECT_EQ(o.vMovePoints.front().status, c.queued) << c.name;
        // The motion stays on the queued point; the character takes it over only with its next
        // update().
        EXPECT_EQ(o.statusMe, Char::A_NOTHING) << c.name;
        EXPECT_LT(settle(o), 200) << c.name;
        EXPECT_EQ(o.cx, c.toX) << c.name;
        EXPECT_EQ(o.cy, c.toY) << c.name;
    }
}

TEST_F(OtherCharTest, ARunFacesTheWayOfTheReport) {
    Char& o = other(5, 160, 192);
    o.moveTo(100, 192);
    EXPECT_EQ(o.vMovePoints.front().dir, -1);
    o.update();
    EXPECT_EQ(o.statusMe, Char::A_RUN);
    EXPECT_EQ(o.cdir, -1);
    EXPECT_LT(o.cvx, 0);
}

TEST_F(OtherCharTest, AFarReportPlacesTheCharacterAtOnceWithAShadow) {
    struct Far {
        const char* name;
        int toX, toY, type;
    };
    // 150 across or 308 down (500 - 192) is too far to walk, while type 1 places the character
    // even when it is only 10 away.
    const Far cases[] = {{"150 across", 250, 192, 0}, {"308 down", 100, 500, 0}, {"placed", 110, 192, 1}};
    for (const Far& f : cases) {
        GameScr::vCharInMap.clear();
        Char& o = other(5, 100, 192);
        o.moveTo(f.toX, f.toY, f.type);
        EXPECT_EQ(o.cx, f.toX) << f.name;
        EXPECT_EQ(o.cy, f.toY) << f.name;
        EXPECT_EQ(o.statusMe, Char::A_NOTHING) << f.name;
        EXPECT_EQ(o.cf, 25) << f.name;
        EXPECT_TRUE(o.vMovePoints.empty()) << f.name;
        EXPECT_EQ(o.xShadowOld, 100) << f.name;
        EXPECT_EQ(o.yShadowOld, 192) << f.name;
        // The shadow keeps the old position and counts down by one with each update().
        EXPECT_EQ(o.tShadowOld, 10) << f.name;
        o.update();
        EXPECT_EQ(o.tShadowOld, 9) << f.name;
    }
}

TEST_F(OtherCharTest, ReportsQueueWhileTheCharacterIsOnItsWay) {
    Char& o = other(5, 100, 192);
    o.moveTo(150, 192);
    o.update();  // takes the first point
    ASSERT_EQ(o.statusMe, Char::A_RUN);
    o.moveTo(190, 192);  // measured from the end of the first
    // The first point has left the queue to become the current one, so only the new report is
    // waiting. It is 40 beyond the end of the first, on the same height, hence a run.
    ASSERT_EQ(o.vMovePoints.size(), 1u);
    EXPECT_EQ(o.vMovePoints.front().status, Char::A_RUN);
    EXPECT_EQ(o.statusMe, Char::A_RUN);  // keeps walking
    settle(o);
    EXPECT_EQ(o.cx, 190);
}

TEST_F(OtherCharTest, AWallStopsAnotherCharacterInItsWait) {
    // Column 6 begins at 6 * 24 = 144, and row 7 lies directly above the ground at 192, in the
    // walker's way.
    setType(6, 7, TileBits::T_LEFT);  // a wall at x 144
    Char& o = other(5, 100, 192);
    o.moveTo(190, 192);
    for (int k = 0; k < 15; ++k) o.update();
    EXPECT_LT(o.cx, 144);
    // The point is given up, so the character does not keep pushing against the wall.
    EXPECT_FALSE(o.currentMovePoint);
}

TEST_F(OtherCharTest, LeavingTheMapDropsEveryReferenceToIt) {
    Char& me = meAt(100, 192);
    Char& o = other(5, 120, 192);
    // These are plain pointers to a character the map list owns. Leaving destroys it, so each has
    // to be dropped or it would dangle.
    me.charFocus = &o;
    me.attChars = {&o};
    deliver(-6, Payload().i(5));
    EXPECT_FALSE(GameScr::findCharInMap(5));
    EXPECT_EQ(me.charFocus, nullptr);
    EXPECT_TRUE(me.attChars.empty());
}

}  // namespace
}  // namespace worldtest
