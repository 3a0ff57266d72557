// The map's objects applied to a small map: the magic tree's state, menu and harvest (-34), map
// objects placed and taken away (-81), the dungeon's bar (20), the own summoned monster (-95) and
// the monster of the server's typed-answer check (-85).
#include <functional>

#include "app/GameCanvas.h"
#include "app/Menu.h"
#include "world/BgItem.h"
#include "world/MagicTree.h"
#include "world/WorldFixture.h"

namespace worldtest {
namespace {

using ::KV_CLIENT_NS::BgItem;
using ::KV_CLIENT_NS::GameCanvas;
using ::KV_CLIENT_NS::MagicTree;

// Delivers server messages to one small prepared map and checks what they leave in the client's
// shared global state. Most cases are rows of a table, and each row starts from a fresh setUpMap()
// so that it cannot see what an earlier row left. The later tests send several messages in a row
// to the same map, because there each message depends on the state the one before it left.
class MapObjectMessagesTest : public WorldTest {
  protected:
    // Must run before every independent case, since the state is static and the fixture's own
    // SetUp runs once per test, not once per table row. Lists are emptied before they are filled,
    // so positions such as monster 0 and object 0 are fixed.
    void setUpMap() {
        GameScr::resetAllvector();
        GameScr::phuban_Info = {};
        GameScr::mobCapcha.reset();
        GameScr::keyInput.clear();
        GameCanvas::menu->showMenu = false;
        GameCanvas::menu->menuItems.clear();
        // Decides which dungeon messages belong here: the row that names map 21 shows the bar, the
        // row that names 58 does not.
        TileMap::mapID = 21;
        TileMap::vCurrItem.clear();
        TileMap::vItemBg.clear();
        BgItem t;
        t.id = 4;
        t.layer = 2;
        TileMap::vItemBg.push_back(t);
        // Template 4 has to be registered first, because an object of an unknown template is not
        // placed. This one stands at column 3, row 7, and is the object the -81/1 row removes; the
        // placing rows count it too.
        TileMap::placeBgItem(4, 3, 7, 0);
        Char& me = meAt(100, 192);
        // Without this, the monster summoned by one row would still be there for the row that
        // needs the character to have none.
        me.mobMe.reset();
        mob(200, 192);  // index 0
        GameScr::vNpc.push_back(std::make_unique<MagicTree>(0, 0, 150, 192, Npc::kMagicTreeTemplate, 0));
        // Comes last, so that the tests count only what their own messages log and send.
        log.clear();
        main.sent.clear();
    }
    // Dereferences the lookup unchecked, so it may be used only after setUpMap() has put the tree
    // among the NPCs.
    static MagicTree& tree() { return *GameScr::findMagicTree(); }
};

struct ObjectCase {
    const char* name;
    int command;
    Payload payload;
    // Runs after the delivery, so it reads the state the message left and not the state at the
    // time the table was built.
    std::function<void()> expect;
};

// Builds the bytes in the order they are read: the leading 0 picks the state form of -34, then
// come name, level 2, beans, maximum, growing flag and seconds.
Payload treeState(int beans, int maxBeans, bool growing, int seconds) {
    return Payload().b(0).t("Đậu thần cấp 2").b(2).s(beans).s(maxBeans).b(growing ? 1 : 0).i(seconds);
}

TEST_F(MapObjectMessagesTest, EachMessageLeavesItsState) {
    const std::vector<ObjectCase> cases = {
        // ---- the magic tree ----
        {"-34/0 state", -34, treeState(3, 7, false, 15),
         [] {
             EXPECT_EQ(tree().level, 2);
             EXPECT_EQ(tree().currPeas, 3);
             EXPECT_EQ(tree().maxPeas, 7);
             EXPECT_FALSE(tree().isUpdate);
             EXPECT_EQ(tree().seconds, 15);
             // Integer division: 3 of 7 beans on a scale of 8 is 24 / 7, which gives 3.
             EXPECT_EQ(tree().num, 3 * 8 / 7);
             EXPECT_EQ(tree().label(), "Đậu thần cấp 2 3/7");
         }},
        {"-34/0 more beans than the maximum are held to it", -34, treeState(40, 7, true, 30),
         [] {
             EXPECT_EQ(tree().currPeas, 7);
             EXPECT_TRUE(tree().isUpdate);
         }},
        {"-34/1 menu: each line carries its request", -34,
         Payload().b(1).b(2).t("Thu hoạch").b(1).t("Nâng cấp").b(3),
         [] {
             ASSERT_TRUE(GameCanvas::menu->showMenu);
             // The payload is a line count followed by pairs of caption and request number, so the
             // second line holds 3, not its position.
             ASSERT_EQ(GameCanvas::menu->menuItems.size(), 2u);
             EXPECT_EQ(GameCanvas::menu->menuItems[1].caption, "Nâng cấp");
             EXPECT_EQ(GameCanvas::menu->menuItems[1].idAction, 3);
         }},
        {"-34/1 a line cut short keeps the lines before it", -34,
         Payload().b(1).b(3).t("Thu hoạch").b(1).t("Nâ"),
         [] {
             // Three lines are announced, but the bytes end after the second caption, before its
             // request number. Only the line that was read whole remains.
             ASSERT_EQ(GameCanvas::menu->menuItems.size(), 1u);
             EXPECT_EQ(GameCanvas::menu->menuItems[0].caption, "Thu hoạch");
         }},
        {"-34/2 harvest", -34, Payload().b(2).s(5),
         [] {
             EXPECT_TRUE(tree().isPeasEffect);
             ASSERT_FALSE(GameScr::flyTexts.empty());
             EXPECT_EQ(GameScr::flyTexts.back().text, "+5");
         }},
        // ---- map objects ----
        {"-81/0 places two objects", -81, Payload().b(0).b(2).s(4).s(10).s(7).s(4).s(12).s(7),
         [] {
             // The object from setUpMap() stays at index 0 and the two new ones follow it. Cells
             // become pixels at 24 per cell: column 10 gives x 240 and row 7 gives y 168.
             ASSERT_EQ(TileMap::vCurrItem.size(), 3u);
             EXPECT_EQ(TileMap::vCurrItem[1].x, 240);
             EXPECT_EQ(TileMap::vCurrItem[2].y, 168);
         }},
        {"-81/1 takes the one at that cell away", -81, Payload().b(1).b(1).s(4).s(3).s(7),
         [] { EXPECT_TRUE(TileMap::vCurrItem.empty()); }},
        {"-81/0 of an unknown template places nothing", -81, Payload().b(0).b(1).s(99).s(1).s(1),
         [] { EXPECT_EQ(TileMap::vCurrItem.size(), 1u); }},
        // ---- the dungeon ----
        {"20/0 begins in this map", 20, Payload().b(0).b(21).t("Hang dơi").s(300).s(6),
         [] {
             EXPECT_TRUE(TileMap::mapPhuBang());
             EXPECT_EQ(GameScr::phuban_Info.name, "Hang dơi");
             EXPECT_EQ(GameScr::phuban_Info.left, 6);
         }},
        {"20/0 of another map shows no bar here", 20, Payload().b(0).b(58).t("Hang dơi").s(300).s(6),
         [] { EXPECT_FALSE(TileMap::mapPhuBang()); }},
        {"20/1 without a dungeon changes nothing", 20, Payload().b(1).s(2),
         [] { EXPECT_EQ(GameScr::phuban_Info.left, 0); }},
        {"20/2 ends with its notice", 20, Payload().b(2).b(1).t("Đã vượt qua Hang dơi"),
         [] {
             EXPECT_FALSE(GameScr::phuban_Info.active);
             ASSERT_FALSE(InfoMe::gI().info.empty());
             EXPECT_EQ(InfoMe::gI().info.back().s, "Đã vượt qua Hang dơi");
         }},
        // ---- the own summoned monster ----
        {"-95/0 summoned beside the own character", -95, Payload().b(0).b(0).l(400),
         [] {
             const Char& me = Char::myCharz();
             ASSERT_TRUE(me.mobMe);
             EXPECT_TRUE(me.mobMe->isMobMe);
             // The summoned monster carries its owner's character id, not an index into vMob.
             EXPECT_EQ(me.mobMe->mobId, me.charID);
             EXPECT_EQ(me.mobMe->hp, 400);
             EXPECT_EQ(me.mobMe->y, me.cy - Char::kMobMeHover);
         }},
        {"-95/1 without a summoned monster hurts nothing", -95, Payload().b(1).b(0).l(40),
         [] { EXPECT_EQ(GameScr::vMob[0]->hp, 100); }},
        // ---- the check monster ----
        {"-85/0 opens without a picture", -85, Payload().b(0).i(0),
         [] {
             EXPECT_TRUE(GameScr::mobCapcha);
             EXPECT_FALSE(GameScr::imgCapcha);
             EXPECT_TRUE(::KV_CLIENT_NS::MobCapcha::isCreateMob);
         }},
        {"-85/1 while no check is open types nothing", -85, Payload().b(1).t("12"),
         [] { EXPECT_TRUE(GameScr::keyInput.empty()); }},
    };
    for (const ObjectCase& c : cases) {
        SCOPED_TRACE(c.name);
        setUpMap();
        // setUpMap() leaves the notices alone, so they are cleared here; otherwise the dungeon's
        // closing notice could be satisfied by an older one.
        InfoMe::gI().clear();
        deliver(c.command, c.payload);
        // A failed ASSERT inside the function leaves only that function, so the remaining rows
        // still run.
        c.expect();
    }
}

TEST_F(MapObjectMessagesTest, TheSummonedMonsterStrikesFollowsAndGoes) {
    setUpMap();
    deliver(-95, Payload().b(0).b(0).l(400));
    Char& me = Char::myCharz();
    deliver(-95, Payload().b(1).b(0).l(60));
    // The message carries the health that remains, not the damage: 100 falls to 60, and the text
    // shows the difference, -40.
    EXPECT_EQ(GameScr::vMob[0]->hp, 60);
    EXPECT_EQ(me.mobMe->status, Mob::MA_ATTACK);
    ASSERT_FALSE(GameScr::flyTexts.empty());
    EXPECT_EQ(GameScr::flyTexts.back().text, "-40");
    deliver(-95, Payload().b(2).l(9000));
    EXPECT_EQ(me.mobMe->hp, 400) << "held to its maximum";
    // The strike left the monster attacking, so it is put back to waiting before the follow step
    // is checked.
    me.mobMe->status = Mob::MA_STANDWAIT;
    me.cx = 300;
    me.cdir = 1;
    me.followMobMe();
    // The owner faces right, so the monster's place is to the left of x 300.
    EXPECT_EQ(me.mobMe->x, 300 - Char::kMobMeBeside);
    deliver(-95, Payload().b(3));
    EXPECT_FALSE(me.mobMe);
}

TEST_F(MapObjectMessagesTest, TheCheckTakesDigitsShowsWhatTheServerGotAndBursts) {
    setUpMap();
    deliver(-85, Payload().b(0).i(0));
    ASSERT_TRUE(GameScr::mobCapcha);
    GameScr::gI().keyPress('4');
    GameScr::gI().keyPress('x');  // not a digit: not an answer
    ASSERT_EQ(sentOf(-85).size(), 1u);
    // A zero byte, then the character code of the key: 0x34 is '4'. The 'x' adds no second
    // message.
    EXPECT_EQ(sentOf(-85)[0].payload, "00 34");
    // The shown input is taken from the server's echo, and the closing message 2 empties it again.
    deliver(-85, Payload().b(1).t("4"));
    EXPECT_EQ(GameScr::keyInput, "4");
    deliver(-85, Payload().b(2));
    EXPECT_TRUE(::KV_CLIENT_NS::MobCapcha::explode);
    EXPECT_TRUE(GameScr::keyInput.empty());
}

TEST_F(MapObjectMessagesTest, ATreeMenuLineSendsItsRequest) {
    setUpMap();
    deliver(-34, Payload().b(1).b(2).t("Thu hoạch").b(1).t("Nâng cấp").b(3));
    ASSERT_EQ(GameCanvas::menu->menuItems.size(), 2u);
    GameCanvas::menu->menuItems[1].performAction();
    ASSERT_EQ(sentOf(-34).size(), 1u);
    // The line at index 1 sends 3, which shows that the request number goes out and not the line's
    // position.
    EXPECT_EQ(sentOf(-34)[0].payload, "03");
}

TEST_F(MapObjectMessagesTest, ObjectsForAMapStillWaitingForItsTemplateComeAfterItsContents) {
    setUpMap();
    deliver(-24, mapHeader(97).add(mapContents()).b(0));
    ASSERT_TRUE(::KV_CLIENT_NS::Controller::gI().messWait) << "the map waits for its template";
    // Arrives while the map is still waiting, so it has to be held back until -28 ends the wait.
    // Applied at once, it could not end up behind the map's own object.
    deliver(-81, Payload().b(0).b(1).s(4).s(10).s(7));
    deliver(-28, Payload().b(10).b(2).b(1).b(0).b(1));
    EXPECT_FALSE(::KV_CLIENT_NS::Controller::gI().messWait);
    // The contents' own object (column 2, row 3), then the one that came before them.
    ASSERT_EQ(TileMap::vCurrItem.size(), 2u);
    // Column 2 gives x 48 and column 10 gives x 240; two entries in all also show that the object
    // from setUpMap() went with the old map.
    EXPECT_EQ(TileMap::vCurrItem[0].x, 2 * 24);
    EXPECT_EQ(TileMap::vCurrItem[1].x, 10 * 24);
}

}  // namespace
}  // namespace worldtest
