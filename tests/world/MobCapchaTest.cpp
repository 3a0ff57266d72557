// The captcha monster hovers behind the own character, easing like the camera, and explodes.
#include "gfx/mGraphics.h"
#include "world/WorldFixture.h"

namespace worldtest {
namespace {

using ::KV_CLIENT_NS::mGraphics;
using ::KV_CLIENT_NS::MobCapcha;

// Paints the captcha monster repeatedly and reads its static position and flags after each call,
// since painting is also what moves it, counts down its attack and sets off its explosion.
class MobCapchaTest : public WorldTest {
  protected:
    mGraphics g;
};

TEST_F(MobCapchaTest, ItHoversBehindThePlayerAndEasesAQuarterPerPaint) {
    Char& me = meAt(200, 150);
    me.cdir = 1;
    GameScr::cmx = 100;
    GameScr::cmy = 20;
    ::KV_CLIENT_NS::GameCanvas::gameTick = 3;  // a target tick
    MobCapcha::paint(g, me.cx, me.cy);
    EXPECT_EQ(MobCapcha::cmtoX, 200 - 100 - 20);
    EXPECT_EQ(MobCapcha::cmtoY, 150 - 20 - 40);
    // The target is 200 - 100 - 20 = 80, and one paint covers a quarter of the way from 0. Facing
    // left later puts the target at 120.
    EXPECT_EQ(MobCapcha::cmx, 20);  // 80 / 4
    EXPECT_EQ(MobCapcha::cmy, 22);  // 90 / 4, the half pixel kept
    me.cdir = -1;
    ::KV_CLIENT_NS::GameCanvas::gameTick = 6;
    MobCapcha::paint(g, me.cx, me.cy);
    EXPECT_EQ(MobCapcha::cmtoX, 200 - 100 + 20);
}

TEST_F(MobCapchaTest, SentToAPointForFivePaintsThenItExplodes) {
    GameScr::mobCapcha = std::make_unique<MobCapcha>();
    MobCapcha::setAttack();
    for (int k = 0; k < 4; ++k) MobCapcha::paint(g, 300, 100);
    EXPECT_TRUE(MobCapcha::isAttack);
    MobCapcha::paint(g, 300, 100);
    EXPECT_FALSE(MobCapcha::isAttack);
    MobCapcha::explode = true;
    // One paint uses up the explode flag: it starts the effect and releases the monster.
    MobCapcha::paint(g, 300, 100);
    ASSERT_EQ(GameScr::serverEffects.size(), 1u);
    EXPECT_EQ(GameScr::serverEffects[0].id, 18);
    EXPECT_EQ(GameScr::serverEffects[0].loop, 10);
    EXPECT_FALSE(GameScr::mobCapcha);
    EXPECT_FALSE(MobCapcha::explode);
}

}  // namespace
}  // namespace worldtest
