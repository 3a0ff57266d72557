// Server messages that act on the game screen: skill levels, the player menu, the closing
// sub-commands of the not-in-map channel, the wish dragon and the task arrow across map changes.
#include "app/ClientHooks.h"
#include "app/InputDlg.h"
#include "app/Menu.h"
#include "dispatch/DispatchFixture.h"
#include "gfx/mResources.h"
#include "world/InfoMe.h"

namespace dispatchtest {
namespace {

// Plays server messages into the client through deliver() and then reads the client's shared
// state: the statics of GameCanvas, GameScr and TileMap, and the player's own Char. Tests that
// need a map call enterMap() first, because the monsters, NPC and ground item they use come with
// the map contents. That state outlives a test object, so set-up and tear-down bracket each test.
class GameScrMessagesTest : public DispatchTest {
  protected:
    void SetUp() override {
        DispatchTest::SetUp();
        GameCanvas::menu = std::make_unique<Menu>();
        GameScr::installHooks();
    }
    void TearDown() override {
        GameCanvas::inputDlg.reset();
        ClientHooks::reset();
        DispatchTest::TearDown();
    }
    // Enters the map from the cached grid of a small map.
    void enterMap(int mapId) {
        // Putting a grid in the cache lets the -24 message below finish the map entry at once
        // instead of waiting for a tile template. The cell count has to match the size: 20 x 20 =
        // 400.
        TileMap::mapTileCache[mapId] = DataMapRMS{20, 20, std::vector<int>(400, 0)};
        deliver(-24, mapHeader(mapId).add(mapContents()).b(0));
    }
};

// The message names only the new skill id 11, so the client itself must find the held skill 10 in
// the list, the selection, the key slot and the screen slot. Both skills share one template and
// differ in id and point.
TEST_F(GameScrMessagesTest, ASkillUpdateReplacesTheLevelEverywhereAndKeepsTheCoolDown) {
    T1::load();  // the interface texts, as the client loads them at start
    SkillTemplate t;
    t.id = 0;
    t.name = "Đấm";
    Skill one, two;
    one.skillId = 10;
    one.point = 1;
    two.skillId = 11;
    two.point = 2;
    one.template_ = two.template_ = &t;
    // No use time is given to the second skill, so the 500 checked later can only have been
    // carried over from this one.
    one.lastTimeUseThisSkill = 500;
    Skills::add(&one);
    Skills::add(&two);
    Char& me = Char::myCharz();
    me.vSkill = {&one};
    me.myskill = &one;
    GameScr::keySkill[0] = &one;
    GameScr::onScreenSkill[3] = &one;

    deliver(-30, Payload().b(62).s(11));
    EXPECT_EQ(me.vSkill, std::vector<Skill*>{&two});
    EXPECT_EQ(me.myskill, &two);
    EXPECT_EQ(GameScr::keySkill[0], &two);
    EXPECT_EQ(GameScr::onScreenSkill[3], &two);
    EXPECT_EQ(two.lastTimeUseThisSkill, 500) << "the cool-down under way goes on";
    EXPECT_EQ(InfoMe::gI().info.back().s, "Nâng cấp kỹ năng: Đấm 2");
    // An unknown id must leave the held list as it is, neither emptied nor filled with a null
    // skill.
    deliver(-30, Payload().b(62).s(99));  // not in the skill table
    EXPECT_EQ(me.vSkill.size(), 1u);
    // The skill table holds pointers to the local skills, so it is emptied before they go out of
    // scope.
    Skills::skills.clear();
}

// Each menu entry arrives as a caption, a second text and a short id, here 3 and 5. The id comes
// back to the server when the line is chosen.
TEST_F(GameScrMessagesTest, ThePlayerMenuOpensAndItsLineAnswersWithItsId) {
    GameScr::playerMenuCharId = 77;
    deliver(-30, Payload().b(63).b(2).t("Kết bạn").t("").s(3).t("Thách đấu").t("Đấu tay đôi").s(5));
    ASSERT_TRUE(GameCanvas::menu->showMenu);
    ASSERT_EQ(GameCanvas::menu->menuItems.size(), 2u);
    EXPECT_EQ(GameCanvas::menu->menuItems[1].caption, "Thách đấu");
    EXPECT_EQ(GameCanvas::menu->menuItems[1].actionListener, nullptr) << "the game screen answers it";
    // The action runs on a copy, which stays valid whatever happens to the menu's list meanwhile.
    Command chosen = GameCanvas::menu->menuItems[1];
    chosen.performAction();
    ASSERT_FALSE(main.sent.empty());
    EXPECT_EQ(main.sent.back().command, -30);
    // 40 is sub-command 64, 00 00 00 4D is player 77 as an int, and 00 05 is the id of the second
    // line.
    EXPECT_EQ(main.sent.back().payload, "40 00 00 00 4D 00 05");
}

TEST_F(GameScrMessagesTest, NotInMapClosingsCloseDialogsAndHandOver) {
    GameCanvas::inputDlg = std::make_unique<InputDlg>();
    GameCanvas::inputDlg->show("Số lượng", std::make_unique<Command>("OK", 1, std::any{}), 1);
    ASSERT_EQ(GameCanvas::currentDialog, GameCanvas::inputDlg.get());
    deliver(-28, Payload().b(18).i(42));
    EXPECT_EQ(GameCanvas::currentDialog, nullptr);
    ASSERT_TRUE(GameCanvas::inputDlg->center);
    // The pointer form of any_cast gives null on a type mismatch instead of throwing, so a wrong
    // type fails the next assertion.
    const int* value = std::any_cast<int>(&GameCanvas::inputDlg->center->p);
    ASSERT_TRUE(value);
    EXPECT_EQ(*value, 42);

    GameCanvas::keyHold[24] = true;
    GameScr::gI().clickMoving = true;
    // Sub-command 18 closed the dialog but kept the object, so it can be put back here for
    // sub-command 35 to close.
    GameCanvas::currentDialog = GameCanvas::inputDlg.get();
    deliver(-28, Payload().b(35).t("Xong rồi"));
    EXPECT_EQ(GameCanvas::currentDialog, nullptr);
    EXPECT_FALSE(GameCanvas::keyHold[24]);
    EXPECT_FALSE(GameScr::gI().clickMoving);
    EXPECT_EQ(InfoMe::gI().info.back().s, "Xong rồi");
}

TEST_F(GameScrMessagesTest, AWishDragonShowsAgainInItsMapAndZoneOnly) {
    enterMap(5);
    const int zone = TileMap::zoneID;
    deliver(-83, Payload().b(0).s(5).b(zone).s(100).s(200));
    EXPECT_TRUE(GameScr::activeWyrmThan);
    EXPECT_TRUE(GameScr::isBlackSky());
    EXPECT_EQ(GameScr::flashTicks, GameScr::kFlashTicks) << "a white flash opens the summon";
    enterMap(6);
    EXPECT_FALSE(GameScr::activeWyrmThan);
    enterMap(5);
    EXPECT_TRUE(GameScr::activeWyrmThan) << "coming back shows it again";
    deliver(-83, Payload().b(1));
    EXPECT_FALSE(GameScr::activeWyrmThan);
    // Entering once more shows that the end message also dropped the remembered place, not just
    // the current display.
    enterMap(5);
    EXPECT_FALSE(GameScr::activeWyrmThan);
    deliver(-83, Payload().b(0).s(5).b(zone + 1).s(100).s(200));
    EXPECT_FALSE(GameScr::activeWyrmThan) << "another zone of the map";
}

TEST_F(GameScrMessagesTest, TheTaskArrowPointsAtTheStepsNpcInItsMap) {
    // The map is entered before the task arrives, so the hint must be worked out on the task
    // message too, not just on a map change.
    enterMap(5);
    // Task 1, step 0 at NPC 2 in map 5, step 1 at NPC 2 in map 6.
    deliver(40, Payload()
                    .s(1)
                    .b(0)
                    .t("Nhiệm vụ")
                    .t("")
                    .b(2)
                    .t("a")
                    .b(2)
                    .s(5)
                    .t("")
                    .t("b")
                    .b(2)
                    .s(6)
                    .t("")
                    .s(0)
                    .s(1)
                    .s(1));
    EXPECT_EQ(GameScr::taskHintNpc, 2);
    enterMap(6);
    EXPECT_EQ(GameScr::taskHintNpc, -1) << "the step's map is another";
    // This message has no fields: the client moves from step 0 to step 1 by itself, and step 1
    // names map 6, where the player already stands.
    deliver(41, Payload());
    EXPECT_EQ(GameScr::taskHintNpc, 2) << "the next step is done here";
}

TEST_F(GameScrMessagesTest, AMapResetStandsTheMonstersAgainAndClearsTheGround) {
    enterMap(5);
    ASSERT_EQ(GameScr::vMob.size(), 1u);
    ASSERT_EQ(GameScr::vItemMap.size(), 1u);
    // The reference is read again after the reset, so the reset has to change this monster in
    // place rather than rebuild the list.
    Mob& m = *GameScr::vMob[0];
    m.hp = 0;
    m.status = Mob::MA_DEADFLY;
    // The focus is a raw pointer to an item the ground list owns. Clearing the list without
    // clearing the focus would leave it dangling.
    Char::myCharz().itemFocus = GameScr::vItemMap[0].get();
    deliver(-22, Payload().b(2).b(0).l(700).s(55).s(66).b(9).l(1).s(0).s(0));  // index 9: none such
    EXPECT_EQ(m.hp, 700);
    // One hp field in the message sets both values, so a reset monster stands at full health.
    EXPECT_EQ(m.maxHp, 700);
    EXPECT_EQ(m.x, 55);
    EXPECT_EQ(m.status, Mob::MA_WALK);
    EXPECT_TRUE(GameScr::vItemMap.empty());
    EXPECT_EQ(Char::myCharz().itemFocus, nullptr);
}

TEST_F(GameScrMessagesTest, NpcVisibilityAndCharacterNotices) {
    enterMap(5);
    ASSERT_EQ(GameScr::vNpc.size(), 1u);
    Npc& npc = *GameScr::vNpc[0];
    Char::myCharz().npcFocus = &npc;
    // Hiding keeps the NPC in the list, where the second message finds it again, but takes it out
    // of the player's focus.
    deliver(-73, Payload().b(npc.templateId).b(0));
    EXPECT_FALSE(npc.isVisible());
    EXPECT_EQ(Char::myCharz().npcFocus, nullptr);
    deliver(-73, Payload().b(npc.templateId).b(1));
    EXPECT_TRUE(npc.isVisible());
    // This test adds no character 12345, and the notice is still shown.
    deliver(62, Payload().i(12345).t("Lên cấp"));
    EXPECT_EQ(InfoMe::gI().info.back().s, "Lên cấp");
}

}  // namespace
}  // namespace dispatchtest
