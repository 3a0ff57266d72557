// Auto-hunt: its choice tables (skills, KI cost, what to pick up, which monster) and the engine
// stepped under the virtual clock.
#include <gtest/gtest.h>

#include "automation/Mobs.h"
#include "automation/PickMobController.h"
#include "dispatch/DispatchFixture.h"
#include "net/SkillTemplates.h"
#include "platform/Clock.h"
#include "world/ItemMap.h"
#include "world/Mob.h"

namespace {

using namespace dispatchtest;

// Every test starts with the same character: id 7 at (100, 200), standing, with full HP of 1000
// and full KI of 999. Distances, ownership and costs in the tests below are worked out from these
// values. Time moves only when a test moves the clock.
class AutoHunt : public DispatchTest {
  protected:
    void SetUp() override {
        DispatchTest::SetUp();
        platform::clock::useVirtual(5'000'000);
        Mobs::resetState();
        Char& me = Char::myCharz();
        me.charID = 7;
        me.cx = 100;
        me.cy = 200;
        me.cHP = me.cHPFull = 1000;
        me.cMP = me.cMPFull = 999;
        me.statusMe = Char::A_STAND;
    }
    void TearDown() override {
        Mobs::resetState();
        // keySkill holds plain pointers to skills owned by templates, which is destroyed with the
        // fixture after this. They are cleared so that none is left dangling for the next test.
        GameScr::keySkill.fill(nullptr);
        DispatchTest::TearDown();
    }

    // The fixture owns the template and the template owns the skill, while template_ is only a
    // pointer back. The returned reference stays good as more skills are made, because a growing
    // vector moves the unique_ptrs and not the objects they hold.
    Skill& skill(int templateId, int coolDown, int manaUse = 10, int manaUseType = 0, int type = 1) {
        auto t = std::make_unique<SkillTemplate>();
        t->id = static_cast<int8_t>(templateId);
        t->type = type;
        t->manaUseType = manaUseType;
        auto s = std::make_unique<Skill>();
        s->template_ = t.get();
        s->coolDown = coolDown;
        s->manaUse = manaUse;
        Skill& ref = *s;
        t->skills.push_back(std::move(s));
        templates.push_back(std::move(t));
        return ref;
    }
    Mob& mob(int id, int x, int y, int templateId = 1) {
        GameScr::vMob.push_back(Mob::create(id, false, false, false, false, false, templateId, 0, 100, 1, 100,
                                            static_cast<int16_t>(x), static_cast<int16_t>(y), Mob::MA_WALK,
                                            0));
        return *GameScr::vMob.back();
    }
    ItemMap& item(int id, int x, int y, int owner = -1, int templateId = 5) {
        GameScr::vItemMap.push_back(ItemMap::lying(owner, id, templateId, x, y, 0));
        return *GameScr::vItemMap.back();
    }
    // One update followed by 20 ms, so 50 ticks make a second. The clock moves after the update,
    // so the first update runs at the current time.
    void tick(int times = 1) {
        for (int k = 0; k < times; ++k) {
            PickMobController::Update();
            platform::clock::advanceVirtual(20);
        }
    }
    int count(int command) const {
        int n = 0;
        for (const Sent& s : allSent()) n += s.command == command;
        return n;
    }
    std::vector<std::unique_ptr<SkillTemplate>> templates;
};

TEST_F(AutoHunt, SkillChoiceAndKiCost) {
    Skill& punch = skill(0, 500);
    Skill& kick = skill(9, 300);
    // kick has the shorter cool-down and still wins, so the template id is compared before the
    // cool-down.
    EXPECT_TRUE(PickMobController::IsSkillBetter(&kick, &punch)) << "9 beats 0 whatever the cool-downs";
    Skill& a = skill(2, 500);
    Skill& b = skill(17, 100);
    EXPECT_TRUE(PickMobController::IsSkillBetter(&b, &a)) << "17 beats 2";
    Skill& c = skill(4, 500);
    EXPECT_FALSE(PickMobController::IsSkillBetter(&c, &a)) << "equal cool-downs: the first stays";
    EXPECT_TRUE(PickMobController::IsSkillBetter(&a, nullptr));
    EXPECT_FALSE(PickMobController::IsSkillBetter(nullptr, &a));
    // KI cost by kind.
    EXPECT_EQ(PickMobController::GetManaUseSkill(skill(1, 0, 10, 1)), 99) << "10 % of 999";
    // Kind 2 costs 1 although manaUse is 10, and kind 0 below costs manaUse as it stands. For kind
    // 1 above, 999 * 10 / 100 is 99.9, cut to 99.
    EXPECT_EQ(PickMobController::GetManaUseSkill(skill(1, 0, 10, 2)), 1);
    EXPECT_EQ(PickMobController::GetManaUseSkill(skill(1, 0, 10, 0)), 10);
    // Too dear, cooling down, buffs and the skills it never uses are passed over.
    Skill& dear = skill(3, 900, 5000);
    Skill& buff = skill(5, 900, 1, 0, 2);
    Skill& never = skill(10, 900);
    Skill& cooling = skill(6, 900);
    cooling.paintCanNotUseSkill = true;
    // Used just now with a cool-down of 900 ms, so it is not ready until the clock has moved on.
    cooling.lastTimeUseThisSkill = platform::clock::nowMillis();
    GameScr::keySkill = {};
    GameScr::keySkill[0] = &dear;
    GameScr::keySkill[1] = &buff;
    GameScr::keySkill[2] = &never;
    GameScr::keySkill[3] = &cooling;
    GameScr::keySkill[4] = &punch;
    // By cool-down alone, the 900 ms skills in slots 0 to 3 would beat punch with its 500. Punch
    // wins only because each of them is ruled out: dear, for example, costs 5000 KI where the
    // character has 999.
    EXPECT_EQ(PickMobController::GetSkillAttack2(), &punch);
    // 1000 ms is more than the 900 of cooling, so that one is free again. The other three stay
    // ruled out, since time does not change their reasons.
    platform::clock::advanceVirtual(1000);
    EXPECT_EQ(PickMobController::GetSkillAttack2(), &cooling) << "cooled down, and the longer cool-down wins";
}

TEST_F(AutoHunt, PickingRules) {
    struct Case {
        int owner, x, y, templateId, tries;
        bool all, dis, tanSat, limit;
        TpyePickItem want;
    };
    const auto N = TpyePickItem::PickItemNormal, X = TpyePickItem::CanNotPickItem,
               T = TpyePickItem::PickItemTanSat;
    // The columns follow the fields of Case. The character has id 7 and stands at x 100, so an
    // item at x 150 is 50 away and one at 600 is 500 away. Owner -1 marks a free item.
    const Case cases[] = {
        {-1, 150, 200, 5, 0, true, false, false, true, N},    // near, free
        {7, 150, 200, 5, 0, false, false, false, true, N},    // near, own
        {8, 150, 200, 5, 0, false, false, false, true, X},    // another's, not all
        {8, 150, 200, 5, 0, true, false, false, true, N},     // another's, all
        {-1, 150, 200, 5, 21, true, false, false, true, X},   // over the attempt limit
        {-1, 150, 200, 5, 21, true, false, false, false, N},  // no limit
        {8, 150, 200, 5, 21, true, false, false, false, X},   // another's: always limited
        {-1, 150, 200, 225, 0, true, false, false, true, X},  // blocked template
        {-1, 600, 200, 5, 0, true, false, false, true, X},    // far
        {-1, 600, 200, 5, 0, true, true, false, true, N},     // far, any distance
        {-1, 600, 200, 5, 0, true, false, true, true, T},     // far, hunting
    };
    for (const Case& c : cases) {
        // The static list keeps items from the round before, so it is emptied to leave one item
        // per case.
        GameScr::vItemMap.clear();
        ItemMap& it = item(1, c.x, c.y, c.owner, c.templateId);
        it.countAutoPick = c.tries;
        Mobs::IsPickItemsAll = c.all;
        Mobs::IsPickItemsDis = c.dis;
        Mobs::tanSat = c.tanSat;
        Mobs::IsLimitTimesPickItem = c.limit;
        EXPECT_EQ(PickMobController::GetTypePickItem(it), c.want)
            << "owner " << c.owner << " x " << c.x << " template " << c.templateId << " tries " << c.tries;
    }
}

TEST_F(AutoHunt, TargetsTheNearestMonsterEarlierOnTies) {
    // From x 100 the monsters are 200, 50, 50 and 1 away. The last is the nearest but has no HP,
    // so it must be skipped, and the tie at 50 goes to the one earlier in the list.
    mob(0, 300, 200);
    Mob& tieA = mob(1, 150, 200);
    mob(2, 50, 200);  // as near as the one before
    Mob& dead = mob(3, 101, 200);
    dead.hp = 0;
    EXPECT_EQ(PickMobController::GetMobTanSat(), &tieA);
    // The monsters here all have the helper's default template 1, so a list holding only 9 leaves
    // no target.
    Mobs::TypeMobsTanSat = {9};
    EXPECT_EQ(PickMobController::GetMobTanSat(), nullptr) << "only the listed templates";
}

TEST_F(AutoHunt, HealsWhenLowAndPicksUpOneItemAtATime) {
    ItemTemplate bean;
    bean.id = 13;
    bean.type = GameScr::kPotionItemType;
    ItemTemplates::add(bean);
    Item beans;
    beans.templateId = 13;
    beans.quantity = 3;
    Char::myCharz().arrItemBag = {beans};
    GameScr::hpPotion = 3;
    tick(50);
    EXPECT_EQ(count(-43), 0) << "with the thresholds at 0 no bean is eaten";
    Mobs::HpBuff = 50;
    // 400 of 1000 HP is 40 %, below the threshold of 50.
    Char::myCharz().cHP = 400;
    tick(50);  // one second
    EXPECT_EQ(count(-43), 1) << "one bean, not one a tick";
    Mobs::HpBuff = 0;
    Char::myCharz().cHP = 1000;

    // Dropped so that the counts below hold only what the pick-up phase sends.
    main.sent.clear();
    item(11, 120, 200);
    item(12, 130, 200);
    tick(200);  // four seconds
    // 200 ticks of 20 ms are 4000 ms: one request at the start and one for each further 500 ms
    // make 9 at most. The lower bound of 6 leaves some slack for the timing.
    EXPECT_LE(count(-20), 9) << "one request every 500 ms at most";
    EXPECT_GE(count(-20), 6);
    std::vector<std::string> picked;
    for (const Sent& s : allSent())
        if (s.command == -20) picked.push_back(s.payload);
    ASSERT_FALSE(picked.empty());
    // 0B is 11 in hexadecimal, the id of the item added first.
    EXPECT_EQ(picked.front(), "00 0B") << "the first item of the ground list first";
    // Still there after the attempt limit: given up.
    tick(1000);
    const int total = count(-20);
    tick(200);
    EXPECT_EQ(count(-20), total);
    ItemTemplates::itemTemplates.clear();
}

TEST_F(AutoHunt, WalksOverTheHighestGround) {
    // 20 x 12 cells of 24 px: a floor on row 10 (y 240) and a ledge on row 5 (y 120) over
    // columns 6 to 9 (x 144 to 239).
    std::vector<int> cells(20 * 12, 0);
    // The grid is stored row by row, so a cell's index is row * 20 + column.
    for (int c = 0; c < 20; ++c) cells[static_cast<size_t>(10 * 20 + c)] = 1;
    for (int c = 6; c <= 9; ++c) cells[static_cast<size_t>(5 * 20 + c)] = 1;
    TileMap::mapID = 9;
    TileMap::tileID = 1;
    TileMap::setGrid(20, 12, cells);
    Payload table = Payload().b(1).b(1);
    table.i(TileBits::T_TOP).b(1).b(1);
    // The table gives tile 1 its T_TOP bit and is delivered before the map is loaded.
    deliver(-82, table);
    TileMap::loadMap(1);
    Char& me = Char::myCharz();
    me.cy = 200;
    // At y 200 the floor at 240 is 40 away and the ledge at 120 is 80 away, so the floor wins. At
    // y 140 below it is 100 against 20, and the ledge wins. x 100 lies in column 4, where there is
    // no ledge.
    EXPECT_EQ(PickMobController::GetYsd(150), 240) << "the ground nearest the character's height";
    EXPECT_EQ(PickMobController::GetYsd(100), 240);
    me.cy = 140;
    EXPECT_EQ(PickMobController::GetYsd(150), 120);
    // The ledge is the highest ground between the two x values. 228 is the middle of its last
    // column: 9 * 24 + 12.
    EXPECT_EQ(PickMobController::GetPointYsdMax(100, 300), (std::pair<int, int>{228, 120}));
    // Up on the ledge's height: the walk goes over the ledge first.
    me.cx = 100;
    PickMobController::Move(300, 240);
    ASSERT_TRUE(me.currentMovePoint);
    EXPECT_EQ(me.currentMovePoint->xEnd, 228);
    EXPECT_EQ(me.currentMovePoint->yEnd, 120);
    // With this off, Move skips the detour over the highest ground and heads for the requested x.
    Mobs::vuotDiaHinh = false;
    PickMobController::Move(300, 240);
    EXPECT_EQ(me.currentMovePoint->xEnd, 300) << "straight there without crossing terrain";
    TileMap::resetState();
}

}  // namespace
