// The own character's targets: the automatic search and the key that steps through candidates.
#include "world/WorldFixture.h"

namespace worldtest {
namespace {

class FocusTest : public WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        ground(8, 0, 19);
        ::KV_CLIENT_NS::GameCanvas::gameTick = 1;  // the search runs on odd ticks
    }
    static Npc& npc(int templateId, int x, int y) {
        GameScr::vNpc.push_back(
            std::make_unique<Npc>(static_cast<int>(GameScr::vNpc.size()), 0, x, y, templateId, 0));
        return *GameScr::vNpc.back();
    }
    static ItemMap& item(int id, int x, int y) {
        GameScr::vItemMap.push_back(ItemMap::lying(-1, id, 3, x, y, 0));
        return *GameScr::vItemMap.back();
    }
    static void search(Char& me) {
        me.timeFocusToMob = 0;
        ::KV_CLIENT_NS::GameCanvas::gameTick = 1;
        me.searchFocus();
    }
};

TEST_F(FocusTest, TheNearestCandidateWinsAndTiesGoToTheLowerKind) {
    Char& me = meAt(100, 192);
    mob(130, 192);  // 30 away
    Npc& n = npc(1, 130, 192);
    search(me);
    // The monster lies outside a reach of 0 (box +-10), so the NPC is chosen.
    EXPECT_EQ(me.npcFocus, &n);
    EXPECT_EQ(me.mobFocus, nullptr);

    // With a reach the monster at the same distance wins the tie (kind 0 before kind 1).
    ::KV_CLIENT_NS::Skill s;
    s.dx = 40;
    s.dy = 20;
    me.myskill = &s;
    me.npcFocus = nullptr;
    search(me);
    EXPECT_EQ(me.mobFocus, GameScr::vMob[0].get());
    EXPECT_EQ(me.npcFocus, nullptr);
    me.myskill = nullptr;
}

TEST_F(FocusTest, ATargetInsideItsBoxIsKept) {
    Char& me = meAt(100, 192);
    Npc& far = npc(1, 170, 192);  // 70 away: inside the NPC box of 80
    ItemMap& near = item(7, 110, 192);
    me.npcFocus = &far;
    search(me);
    EXPECT_EQ(me.npcFocus, &far);
    EXPECT_EQ(me.itemFocus, nullptr);
    // Outside its box the NPC is dropped and the near item is taken.
    far.cx = 190;
    search(me);
    EXPECT_EQ(me.npcFocus, nullptr);
    EXPECT_EQ(me.itemFocus, &near);
}

TEST_F(FocusTest, NpcBoxesAndHiddenNpcs) {
    Char& me = meAt(100, 192);
    Npc& small = npc(6, 125, 192);  // template 6: box +-20 only
    search(me);
    EXPECT_EQ(me.npcFocus, nullptr);
    small.cx = 115;
    small.isHide = true;
    search(me);
    EXPECT_EQ(me.npcFocus, nullptr);
    small.isHide = false;
    search(me);
    EXPECT_EQ(me.npcFocus, &small);
}

TEST_F(FocusTest, DuelModeDropsNpcAndItemTargets) {
    Char& me = meAt(100, 192);
    npc(1, 120, 192);
    me.cTypePk = Char::PK_THIDAU;
    search(me);
    EXPECT_EQ(me.npcFocus, nullptr);
    me.cTypePk = Char::PK_NORMAL;
}

TEST_F(FocusTest, TheSearchWaitsWhileASkillPlaysAndOnEvenTicks) {
    Char& me = meAt(100, 192);
    Npc& n = npc(1, 120, 192);
    ::KV_CLIENT_NS::SkillPaint paint;
    me.skillPaint = &paint;
    me.searchFocus();
    EXPECT_EQ(me.timeFocusToMob, 200);
    EXPECT_EQ(me.npcFocus, nullptr);
    me.skillPaint = nullptr;
    me.timeFocusToMob = 0;
    ::KV_CLIENT_NS::GameCanvas::gameTick = 2;
    me.searchFocus();
    EXPECT_EQ(me.npcFocus, nullptr);
    ::KV_CLIENT_NS::GameCanvas::gameTick = 3;
    me.searchFocus();
    EXPECT_EQ(me.npcFocus, &n);
}

TEST_F(FocusTest, AHandChosenTargetStaysWhileInView) {
    Char& me = meAt(100, 192);
    ItemMap& farItem = item(7, 200, 120);  // far from the player, inside the view
    npc(1, 110, 192);
    me.FocusManualTo(&farItem);
    search(me);
    EXPECT_EQ(me.itemFocus, &farItem);
    EXPECT_EQ(me.npcFocus, nullptr);
    farItem.x = 400;  // out of view: the search takes over
    search(me);
    EXPECT_FALSE(Char::isManualFocus);
    EXPECT_NE(me.npcFocus, nullptr);
}

TEST_F(FocusTest, TheKeyStepsThroughVisibleCandidatesAndWraps) {
    Char& me = meAt(100, 150);
    Char& o = other(5, 60, 150);
    ItemMap& it = item(7, 80, 150);
    Mob& m = mob(140, 150);
    mob(140, 150, 0, Mob::MA_INHELL);  // gone: not a candidate
    mob(500, 150);                     // out of view
    me.findNextFocusByKey();
    EXPECT_EQ(me.charFocus, &o);
    me.findNextFocusByKey();
    EXPECT_EQ(me.itemFocus, &it);
    EXPECT_EQ(me.charFocus, nullptr);
    me.findNextFocusByKey();
    EXPECT_EQ(me.mobFocus, &m);
    me.findNextFocusByKey();
    EXPECT_EQ(me.charFocus, &o);
    EXPECT_TRUE(Char::isManualFocus);
    GameScr::vCharInMap.clear();
    me.charFocus = nullptr;
    GameScr::vItemMap.clear();
    me.itemFocus = nullptr;
    GameScr::vMob.clear();
    me.mobFocus = nullptr;
    me.findNextFocusByKey();
    EXPECT_FALSE(Char::isManualFocus);
}

TEST_F(FocusTest, ADeadMonsterTargetIsDroppedEvenWhileTheSearchWaits) {
    Char& me = meAt(100, 192);
    Mob& m = mob(110, 192);
    for (bool byHand : {false, true}) {
        m.status = Mob::MA_WALK;
        if (byHand)
            me.FocusManualTo(&m);
        else
            me.mobFocus = &m;
        m.startDie();
        // Right after an attack the search holds for a while; the dead target goes anyway.
        me.timeFocusToMob = 150;
        me.searchFocus();
        EXPECT_EQ(me.mobFocus, nullptr) << (byHand ? "chosen by hand" : "found by the search");
    }
}

TEST_F(FocusTest, APasserByIsNoTargetButAnOpponentIs) {
    Char& me = meAt(100, 192);
    ::KV_CLIENT_NS::Skill s;
    s.dx = 60;
    s.dy = 20;
    me.myskill = &s;
    Char& walker = other(5, 130, 192);  // inside the skill's reach
    search(me);
    EXPECT_EQ(me.charFocus, nullptr) << "a player the own character may not fight";
    // In a free-for-all, or as the own kill target, the same player is taken.
    walker.cTypePk = Char::PK_TUDO;
    search(me);
    EXPECT_EQ(me.charFocus, &walker);
    walker.cTypePk = Char::PK_NORMAL;
    me.charFocus = nullptr;
    me.killCharId = 5;
    search(me);
    EXPECT_EQ(me.charFocus, &walker);
    me.killCharId = -9999;
    me.myskill = nullptr;
}

}  // namespace
}  // namespace worldtest
