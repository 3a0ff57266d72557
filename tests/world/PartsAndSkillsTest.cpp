// The stored part and skill-paint tables, and a skill animation played by a character.
#include "app/Rms.h"
#include "world/WorldFixture.h"

namespace worldtest {
namespace {

using ::KV_CLIENT_NS::Part;
using ::KV_CLIENT_NS::Rms;
using ::KV_CLIENT_NS::SkillPaint;

// Writes hand-built part and skill tables to storage, loads them into the shared lists, and then
// looks up or plays what was loaded. Saving must come before loading, and loading before any
// lookup or attack, since characters refer to the loaded entries by index and by pointer. The
// attack tests cover both directions: attacks the server reports and attacks the own character
// sends.
class PartsAndSkillsTest : public WorldTest {};

// One head (3 pictures) and one leg (14 pictures).
Payload partTable() {
    // No picture count is written, so the reader must know it from the type: 3 for a head and 14
    // for a leg.
    Payload p;
    p.s(2);
    p.b(Part::HEAD);
    for (int k = 0; k < 3; ++k) p.s(100 + k).b(k).b(-k);
    p.b(Part::LEG);
    for (int k = 0; k < 14; ++k) p.s(200 + k).b(1).b(2);
    return p;
}

Payload step(int status) {
    Payload p;
    p.b(status);
    // The values 0 to 11 are their own positions, so a field read from the wrong place shows at
    // once; `ady`, the last, must be 11.
    for (int k = 0; k < 12; ++k) p.s(k);
    return p;
}

// Paint 2 only: two standing steps, one flying step.
Payload skillTable() {
    Payload p;
    p.s(1).s(2).s(1).b(3);
    p.b(2).add(step(13)).add(step(14));
    p.b(1).add(step(26));
    return p;
}

TEST_F(PartsAndSkillsTest, TheStoredTablesAreReadByIdAndBrokenOnesAreDropped) {
    Rms::saveRMS("KV_part", partTable().bytes);
    Rms::saveRMS("KV_skill", skillTable().bytes);
    GameScr::loadPartsAndSkillPaints();
    ASSERT_EQ(GameScr::parts.size(), 2u);
    ASSERT_EQ(GameScr::parts[0].pi.size(), 3u);
    EXPECT_EQ(GameScr::parts[0].pi[2].id, 102);
    EXPECT_EQ(GameScr::parts[0].pi[2].dy, -2);
    EXPECT_EQ(GameScr::parts[1].pi.size(), 14u);
    // One paint is stored, but with id 2, so the list has three entries and the first two stay
    // empty.
    ASSERT_EQ(GameScr::sks.size(), 3u);
    EXPECT_TRUE(GameScr::sks[0].skillStand.empty());
    EXPECT_EQ(GameScr::sks[2].numEff, 3);
    ASSERT_EQ(GameScr::sks[2].skillStand.size(), 2u);
    EXPECT_EQ(GameScr::sks[2].skillStand[1].status, 14);
    EXPECT_EQ(GameScr::sks[2].skillfly[0].ady, 11);

    // A count beyond the bytes present is refused before anything is allocated.
    Rms::saveRMS("KV_part", Payload().s(30000).b(0).bytes);
    Rms::saveRMS("KV_skill", Payload().s(1).s(2).s(1).b(3).b(120).bytes);
    GameScr::loadPartsAndSkillPaints();
    EXPECT_TRUE(GameScr::parts.empty());
    EXPECT_TRUE(GameScr::sks.empty());
    EXPECT_TRUE(logged("Loi doc KV_part "));
    EXPECT_TRUE(logged("Loi doc KV_skill "));
}

TEST_F(PartsAndSkillsTest, ACharacterLooksUpItsPartsWithTemporaryOverrides) {
    Rms::saveRMS("KV_part", partTable().bytes);
    GameScr::loadPartsAndSkillPaints();
    Char& o = other(5, 0, 0);
    o.head = 0;
    o.leg = 1;
    o.body = 7;  // no such part
    EXPECT_EQ(o.partOf(Part::HEAD), &GameScr::parts[0]);
    EXPECT_EQ(o.partOf(Part::LEG), &GameScr::parts[1]);
    EXPECT_EQ(o.partOf(Part::BODY), nullptr);
    o.setPartTemp(1, -1, -1, -1);
    // The lookup goes by index alone: entry 1 is a leg, yet it is returned as the head.
    EXPECT_EQ(o.partOf(Part::HEAD), &GameScr::parts[1]);
    o.resetPartTemp();
    EXPECT_EQ(o.partOf(Part::HEAD), &GameScr::parts[0]);
}

TEST_F(PartsAndSkillsTest, AnAttackPlaysTheStandingOrTheFlyingFormByTheTileUnderTheAttacker) {
    Rms::saveRMS("KV_skill", skillTable().bytes);
    GameScr::loadPartsAndSkillPaints();
    ground(8, 0, 19);
    mob(200, 192);
    Char& o = other(77, 150, 192);
    deliver(54, Payload().i(77).b(2).b(0));
    EXPECT_EQ(o.statusMe, Char::SKILL_STAND);
    EXPECT_EQ(o.skillPaint, &GameScr::sks[2]);
    std::vector<int> frames;
    // Two steps take two ticks, and the third tick ends the skill and returns the character to
    // standing.
    for (int k = 0; k < 3; ++k) {
        o.update();
        frames.push_back(o.cf);
    }
    EXPECT_EQ(frames[0], 13);
    EXPECT_EQ(frames[1], 14);
    EXPECT_EQ(o.statusMe, Char::A_STAND);
    EXPECT_EQ(o.skillPaint, nullptr);

    // No tile with a top lies under this height, so the same message now picks the flying form,
    // whose only step has status 26.
    o.cy = 100;  // in the air
    deliver(54, Payload().i(77).b(2).b(0));
    EXPECT_EQ(o.statusMe, Char::SKILL_FALL);
    EXPECT_EQ(o.sType, 1);
    o.update();
    EXPECT_EQ(o.cf, 26);
}

TEST_F(PartsAndSkillsTest, TheOwnAttackSendsTheTargetAndStartsTheCoolDown) {
    Rms::saveRMS("KV_skill", skillTable().bytes);
    GameScr::loadPartsAndSkillPaints();
    ground(8, 0, 19);
    Char& me = meAt(150, 192);
    Mob& m = mob(180, 192);
    ::KV_CLIENT_NS::Skill s;
    s.skillId = 2;
    s.dx = 60;
    s.dy = 40;
    // Long enough that the cool-down cannot run out during the test; the second attack must be
    // refused.
    s.coolDown = 100000;
    me.myskill = &s;
    me.mobFocus = &m;
    GameScr::attackFocus();
    ASSERT_EQ(sentOf(54).size(), 1u);
    EXPECT_EQ(sentOf(54)[0].payload, "00 01");  // monster 0, facing right
    EXPECT_EQ(me.statusMe, Char::SKILL_STAND);
    EXPECT_GT(s.lastTimeUseThisSkill, 0);
    GameScr::attackFocus();  // cooling down
    EXPECT_EQ(sentOf(54).size(), 1u);
    // A target out of reach is walked to first.
    s.lastTimeUseThisSkill = 0;
    me.statusMe = Char::A_STAND;
    m.x = 400;
    GameScr::attackFocus();
    EXPECT_EQ(sentOf(54).size(), 1u);
    EXPECT_TRUE(me.currentMovePoint);
    // The skill is a local variable while the character outlives the test, so the pointer must not
    // stay behind.
    me.myskill = nullptr;
}

TEST_F(PartsAndSkillsTest, ASkillWithoutATargetIsUsedAtOnce) {
    ground(8, 0, 19);
    Char& me = meAt(150, 192);
    ::KV_CLIENT_NS::SkillTemplate t;
    t.id = 6;
    t.type = 3;  // used alone
    ::KV_CLIENT_NS::Skill s;
    s.template_ = &t;
    s.coolDown = 100000;
    me.myskill = &s;
    GameScr::attackFocus();
    ASSERT_EQ(sentOf(-45).size(), 1u);
    // Only the first two bytes are compared; the second is the template's id, 6.
    EXPECT_EQ(sentOf(-45)[0].payload.substr(0, 5), "14 06");
    GameScr::attackFocus();
    EXPECT_EQ(sentOf(-45).size(), 1u);  // cooling down
    me.myskill = nullptr;
}

}  // namespace
}  // namespace worldtest
