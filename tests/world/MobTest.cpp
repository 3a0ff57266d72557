// Monsters between the server's messages: patrol, knock-back, attack, death fly-off, hovering.
#include "world/MagicTree.h"
#include "world/WorldFixture.h"

namespace worldtest {
namespace {

// Steps monsters by calling update() directly and compares position, status and health bar after a
// known number of ticks. Server events are imitated by calling setInjure(), startDie() or
// setAttack(), after which update() alone must bring the monster to its next state. The tree tests
// at the end work the same way, but watch for the request that the ticks send.
class MobTest : public WorldTest {
  protected:
    // The order of these calls matters: a template's id is the length of the list when it is
    // added, and the tests choose their monsters by that id.
    void SetUp() override {
        WorldTest::SetUp();
        mobTemplate(Mob::TYPE_DUNG, 0, 0);  // 0: stands
        mobTemplate(Mob::TYPE_DI, 30, 2);   // 1: walks 30 either side, 2 per tick
        mobTemplate(Mob::TYPE_LET, 30, 1);  // 2: crawls
        mobTemplate(Mob::TYPE_BAY, 30, 1);  // 3: flies
    }
};

TEST_F(MobTest, AWalkerPatrolsWithinItsRangeAndTurnsAtTheEnds) {
    Mob& m = mob(200, 150, 1);
    int lo = m.x, hi = m.x;
    bool turnedLeft = false, turnedRight = false;
    for (int k = 0; k < 200; ++k) {
        // Taken before the tick, so that a turn shows as a change of direction across a single
        // update().
        const int dir = m.dir;
        m.update();
        lo = std::min(lo, m.x);
        hi = std::max(hi, m.x);
        turnedLeft = turnedLeft || (dir == 1 && m.dir == -1);
        turnedRight = turnedRight || (dir == -1 && m.dir == 1);
    }
    // The spawn at 200 with a range of 30 gives 170 to 230. Steps of 2 divide the 30 evenly, so
    // both ends are met exactly.
    EXPECT_EQ(lo, 170);
    EXPECT_EQ(hi, 230);
    EXPECT_TRUE(turnedLeft);
    EXPECT_TRUE(turnedRight);
    Mob& still = mob(100, 150, 0);
    still.update();
    EXPECT_EQ(still.x, 100);
}

TEST_F(MobTest, MapContentsSpreadMovingMonsters) {
    Mob& walker = mob(200, 150, 1);
    walker.placeInMap(3);
    // A template that can move is shifted, here 7 to the right, and turned left; the standing
    // template keeps its x.
    EXPECT_EQ(walker.x, 207);
    EXPECT_EQ(walker.dir, -1);
    Mob& still = mob(200, 150, 0);
    still.placeInMap(3);
    EXPECT_EQ(still.x, 200);
}

TEST_F(MobTest, AHitPushesBackNearTheSpawnOnly) {
    struct HitCase {
        const char* name;
        int templateId, offset, status;
        int64_t hp;
        int expectStatus, expectShift;
    };
    const HitCase cases[] = {
        {"near spawn", 1, 0, Mob::MA_WALK, 50, Mob::MA_INJURE, -10},
        {"far from spawn", 1, 40, Mob::MA_WALK, 50, Mob::MA_INJURE, 0},
        {"cannot move", 0, 0, Mob::MA_WALK, 50, Mob::MA_INJURE, 0},
        {"attacking", 1, 0, Mob::MA_ATTACK, 50, Mob::MA_ATTACK, 0},
        {"no hp left", 1, 0, Mob::MA_WALK, 0, Mob::MA_WALK, 0},
    };
    for (const HitCase& c : cases) {
        // Destroys the monster of the previous case, so no reference to it may be kept across
        // cases.
        GameScr::vMob.clear();
        Mob& m = mob(200, 150, c.templateId, c.status);
        m.hp = c.hp;
        // Moves the monster after it was created, so its spawn stays at 200 and the offset is its
        // distance from there.
        m.x += c.offset;
        m.dir = 1;
        const int x = m.x;
        m.setInjure();
        EXPECT_EQ(m.status, c.expectStatus) << c.name;
        // Facing right, a push goes left, hence -10. A monster that is attacking or has no health
        // left keeps both its status and its place.
        EXPECT_EQ(m.x - x, c.expectShift) << c.name;
    }
    // The hurt frames end in walking.
    GameScr::vMob.clear();
    Mob& m = mob(200, 150, 1);
    m.setInjure();
    for (int k = 0; k < 4; ++k) m.update();
    EXPECT_EQ(m.status, Mob::MA_WALK);
}

TEST_F(MobTest, AKilledMonsterRisesThenFallsOutOfView) {
    Mob& m = mob(120, 100, 0);
    m.dir = 1;
    m.startDie();
    EXPECT_EQ(m.hp, 0);
    EXPECT_EQ(m.status, Mob::MA_DEADFLY);
    EXPECT_TRUE(logged("MOB DIEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEe"));
    std::vector<int> ys;
    for (int k = 0; k < 4; ++k) {
        m.update();
        ys.push_back(m.y);
    }
    // The rise loses one pixel of speed per tick: 100 goes up by 3, 2, 1 and 0 to 97, 95, 94, 94,
    // and then the fall begins.
    EXPECT_EQ(ys, (std::vector<int>{97, 95, 94, 94}));
    EXPECT_EQ(m.x, 116);  // drifting against its facing
    // The limit of 100 ticks lets the test fail instead of hanging if the monster never leaves the
    // view.
    for (int k = 0; k < 100 && m.status == Mob::MA_DEADFLY; ++k) m.update();
    EXPECT_EQ(m.status, Mob::MA_INHELL);
    EXPECT_GT(m.y, GameScr::cmy + GameScr::gH);
    EXPECT_FALSE(m.isAlive());
}

TEST_F(MobTest, TheAttackHurtsItsTargetWhenItsFramesEnd) {
    Char& me = meAt(110, 150);
    Mob& m = mob(140, 150, 0);
    m.dame = 25;
    m.setAttack(&me);
    EXPECT_EQ(m.status, Mob::MA_ATTACK);
    // The target at 110 is left of the monster at 140, so it turns left; the 30 between them count
    // as within reach.
    EXPECT_EQ(m.dir, -1);
    EXPECT_EQ(m.p3, 0);  // within reach: melee
    // Stops one tick short of the hit to show that the damage falls on that exact frame and not
    // when the attack starts.
    for (int k = 0; k < Mob::kMeleeHit - 1; ++k) m.update();
    EXPECT_TRUE(GameScr::flyTexts.empty());
    m.update();
    ASSERT_EQ(GameScr::flyTexts.size(), 1u);
    EXPECT_EQ(GameScr::flyTexts[0].text, "-25");
    EXPECT_EQ(me.statusMe, Char::A_INJURE);
    for (int k = 0; k < 4; ++k) m.update();
    EXPECT_EQ(m.status, Mob::MA_WALK);
    EXPECT_FALSE(m.isBusyAttackSomeOne);
    // A target far away is attacked from range.
    Mob& archer = mob(400, 150, 0);
    archer.setAttack(&me);
    // The distance here is 400 - 110 = 290.
    EXPECT_EQ(archer.p3, 1);
}

TEST_F(MobTest, ACharacterLeavingMidAttackIsNotTouched) {
    Char& o = other(5, 120, 150);
    Mob& m = mob(140, 150, 0);
    m.setAttack(&o);
    // The list owns the character, so this destroys it and `o` must not be used afterwards. The
    // attack in progress still has to run to its end without its target.
    GameScr::removeChar(5);
    for (int k = 0; k < 12; ++k) m.update();
    EXPECT_EQ(m.status, Mob::MA_WALK);
}

TEST_F(MobTest, ACrawlerFacesANearPlayerAndBacksOff) {
    meAt(200, 150);
    Mob& m = mob(230, 150, 2);
    m.dir = 1;
    m.update();
    EXPECT_EQ(m.dir, -1);
    EXPECT_EQ(m.x, 230);  // 30 away: turns only
    m.x = 215;
    m.update();
    // The player at 200 is 15 away from 215, so the monster moves away from it to 225.
    EXPECT_EQ(m.x, 225);  // within 20: steps back 10
}

TEST_F(MobTest, AHoveringMonsterRisesAndWalksAfterItsWait) {
    Mob& m = mob(100, 100, 3, Mob::MA_STANDFLY);
    m.mobId = 2;
    // The limit is exact: after 42 ticks it still hovers, and the 43rd sets it walking.
    for (int k = 0; k < 42; ++k) m.update();
    EXPECT_EQ(m.status, Mob::MA_STANDFLY);
    m.update();
    EXPECT_EQ(m.status, Mob::MA_WALK);
    EXPECT_EQ(m.y, 98);
}

TEST_F(MobTest, TheHealthBarShrinksTowardTheNewValue) {
    Mob& m = mob(100, 100, 0);
    m.hp = 20;
    std::vector<int> shown;
    for (int k = 0; k < 4; ++k) {
        m.update();
        shown.push_back(m.per_tem);
    }
    // Each tick takes off a quarter of the gap, rounded down: from 100 toward 20 that is 20, 15,
    // 11 and 8. A gap below 4 would round to nothing, so the later check for exactly 20 shows that
    // the bar still finishes.
    EXPECT_EQ(shown, (std::vector<int>{80, 65, 54, 46}));
    for (int k = 0; k < 40; ++k) m.update();
    EXPECT_EQ(m.per_tem, 20);
    EXPECT_EQ(m.len, m.w_hp_bar * 20 / 100);
}

TEST_F(MobTest, BossTemplatesMakeTheirKinds) {
    struct KindCase {
        int templateId;
        Mob::Kind kind;
    };
    for (KindCase c : {KindCase{70, Mob::Kind::BigBoss}, KindCase{71, Mob::Kind::BachTuoc},
                       KindCase{72, Mob::Kind::BigBoss2}, KindCase{5, Mob::Kind::Normal}}) {
        auto m = Mob::create(0, false, false, false, false, false, c.templateId, 0, 1, 1, 1, 0, 0, 5, 0);
        EXPECT_EQ(m->kind, c.kind) << c.templateId;
        EXPECT_EQ(m->isBigBoss(), c.kind != Mob::Kind::Normal);
    }
    // None of the arguments is 3, so this level comes from the template's kind.
    EXPECT_EQ(Mob::create(0, false, false, false, false, false, 72, 0, 1, 1, 1, 0, 0, 5, 0)->level, 3);
}

}  // namespace
}  // namespace worldtest

namespace worldtest {
namespace {

// Uses the plain map without monster templates, since the trees here are local objects updated by
// hand.
class MagicTreeTest : public WorldTest {};

TEST_F(MagicTreeTest, ADueBeanAsksForTheTreeTwentyTicksLaterAndNotAgainAtOnce) {
    ::KV_CLIENT_NS::MagicTree tree(0, 0, 100, 192, ::KV_CLIENT_NS::Npc::kMagicTreeTemplate, 0);
    tree.maxPeas = 5;
    tree.currPeas = 2;
    // Integer division: 16 / 5 gives 3.
    EXPECT_EQ(tree.beansDrawn(), 2 * 8 / 5);
    for (int k = 0; k < 20; ++k) tree.update();
    EXPECT_TRUE(sentOf(-34).empty());
    // The 21st tick sends the request, which is a single byte, 2.
    tree.update();
    ASSERT_EQ(sentOf(-34).size(), 1u);
    EXPECT_EQ(sentOf(-34)[0].payload, "02");
    for (int k = 0; k < 200; ++k) tree.update();
    EXPECT_EQ(sentOf(-34).size(), 1u);  // waits for the answer's countdown
    // A full tree that is not growing asks nothing.
    main.sent.clear();
    ::KV_CLIENT_NS::MagicTree full(0, 0, 100, 192, ::KV_CLIENT_NS::Npc::kMagicTreeTemplate, 0);
    full.maxPeas = full.currPeas = 5;
    for (int k = 0; k < 50; ++k) full.update();
    EXPECT_TRUE(sentOf(-34).empty());
    // The tree was given no name, so the label begins with the space that separates name and
    // count.
    EXPECT_EQ(full.label(), " 5/5");
}

}  // namespace
}  // namespace worldtest
