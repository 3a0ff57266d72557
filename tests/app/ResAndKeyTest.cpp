// The integer helpers' tables and distances, and the key slots chosen for a desktop.
#include <gtest/gtest.h>

#include <climits>

#include "app/Key.h"
#include "app/Main.h"
#include "app/Res.h"

namespace {

using namespace S1;

TEST(ResTest, SineAndCosineByWholeDegreesInFixedPoint) {
    Res::resetState();
    EXPECT_EQ(Res::getSin(90), 0) << "nothing before init";
    Res::init();
    struct Case {
        int degrees, sin, cos;
    };
    // 1024 stands for 1, and results are rounded: 1024 * cos 30 is 886.8, expected as 887. Angles
    // outside one turn wrap, so 450 reads as 90 and -720 as 0.
    for (const Case& c :
         {Case{0, 0, 1024}, Case{30, 512, 887}, Case{90, 1024, 0}, Case{180, 0, -1024}, Case{270, -1024, 0},
          Case{-90, -1024, 0}, Case{450, 1024, 0}, Case{-720, 0, 1024}}) {
        EXPECT_EQ(Res::getSin(c.degrees), c.sin) << c.degrees;
        EXPECT_EQ(Res::getCos(c.degrees), c.cos) << c.degrees;
    }
    Res::resetState();
}

TEST(ResTest, DistanceIsRoundedDownAndNeverOverflows) {
    struct Case {
        int x1, y1, x2, y2, d;
    };
    // 46341 squared is just above INT_MAX, so 32-bit products would overflow. From INT_MIN to
    // INT_MAX the true distance does not fit an int either and is capped at INT_MAX.
    for (const Case& c :
         {Case{0, 0, 3, 4, 5}, Case{10, 10, 10, 10, 0}, Case{0, 0, 1, 1, 1}, Case{-5, 0, 5, 0, 10},
          Case{0, 0, 46341, 46341, 65536}, Case{INT_MIN, 0, INT_MAX, 0, INT_MAX},
          Case{INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MAX}})
        EXPECT_EQ(Res::distance(c.x1, c.y1, c.x2, c.y2), c.d)
            << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    EXPECT_EQ(Res::sqrt(-4), 0);
    // A double rounds this argument up to 2^60, whose root would be one too large.
    EXPECT_EQ(Res::sqrt((int64_t{1} << 60) - 1), (int64_t{1} << 30) - 1);
    for (int i = 0; i < 200; ++i) {
        const int r = Res::random(3, 7);
        EXPECT_GE(r, 3);
        EXPECT_LT(r, 7);
    }
    EXPECT_EQ(Res::random(5, 5), 5) << "an empty range gives its start";
}

TEST(KeyTest, TheDesktopReadsItsOwnSlots) {
    // isPC is static and outlives the test, so it is put back at the end.
    const bool wasPC = Main::isPC;
    Main::isPC = false;
    Key::mapKeyPC();
    EXPECT_EQ(Key::FIRE, 5);
    EXPECT_EQ(Key::UP, 2);
    Main::isPC = true;
    Key::mapKeyPC();
    EXPECT_EQ(Key::UP, 21);
    EXPECT_EQ(Key::DOWN, 22);
    EXPECT_EQ(Key::LEFT, 23);
    EXPECT_EQ(Key::RIGHT, 24);
    EXPECT_EQ(Key::FIRE, 25);
    Main::isPC = wasPC;
    Key::resetState();
}

}  // namespace
