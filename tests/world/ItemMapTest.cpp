// Items on the ground: falling in, flying to the picker, and the own pick-up request.
#include "world/WorldFixture.h"

namespace worldtest {
namespace {

// Follows items on the ground from their drop to the moment they are picked up, and the similar
// walk-then-ask path for NPCs. The map's vItemMap owns the items, while itemFocus and the local
// pointers only refer to them. Requests are read back from the messages sent: -20 for a pick-up
// and 33 for an NPC's menu.
class ItemMapTest : public WorldTest {};

TEST_F(ItemMapTest, ADroppedItemFallsAtItsLandingColumn) {
    ItemMap it(3, 7, 100, 60, 130, 80);
    EXPECT_EQ(it.x, 130);
    EXPECT_EQ(it.y, 60);
    // A quarter of the way across, cut to a whole number: (130 - 100) / 4 = 7. The fall takes four
    // steps as well, (80 - 60) / 4 = 5 pixels each.
    EXPECT_EQ(it.vx, 7);
    std::vector<int> ys;
    while (it.status != ItemMap::STATUS_LYING) {
        it.update();
        ys.push_back(it.y);
    }
    EXPECT_EQ(ys, (std::vector<int>{65, 70, 75, 80}));
}

TEST_F(ItemMapTest, AnItemFlyingToItsPickerArrivesInFourStepsAndLeavesTheMap) {
    Char& me = meAt(100, 150);
    GameScr::vItemMap.push_back(ItemMap::lying(-1, 9, 3, 140, 150, 0));
    ItemMap* it = GameScr::vItemMap.back().get();
    me.itemFocus = it;
    it->setPoint(100, 140);
    EXPECT_EQ(it->status, ItemMap::STATUS_FLYING);
    std::vector<int> xs;
    for (int k = 0; k < 3; ++k) {
        GameScr::updateWorld();
        // Fatal, because the pointer read on the next line is valid only while the vector still
        // owns the item.
        ASSERT_EQ(GameScr::vItemMap.size(), 1u) << k;
        xs.push_back(it->x);
    }
    EXPECT_EQ(xs, (std::vector<int>{130, 120, 110}));
    // The steps are (140 - 100) / 4 = 10 pixels, so the fourth reaches 100. The item is destroyed
    // there, and the own target must be cleared with it.
    GameScr::updateWorld();
    EXPECT_TRUE(GameScr::vItemMap.empty());
    EXPECT_EQ(me.itemFocus, nullptr);
}

TEST_F(ItemMapTest, PickingUpSendsWithinFortyByThirtyNineElseWalksThere) {
    struct PickCase {
        const char* name;
        int dx, dy;
        bool sendsAtOnce;
    };
    const PickCase cases[] = {
        {"40 across", 40, 0, true}, {"41 across", 41, 0, false}, {"39 up", 0, -39, true},
        {"40 up", 0, -40, false},   {"left", -40, 0, true},
    };
    for (const PickCase& c : cases) {
        // Messages, items and the move point outlast a row. A request or a walk left from an
        // earlier one would spoil the checks.
        main.sent.clear();
        GameScr::vItemMap.clear();
        Char& me = meAt(200, 150);
        me.currentMovePoint.reset();
        GameScr::vItemMap.push_back(ItemMap::lying(-1, 9, 3, 200 + c.dx, 150 + c.dy, 0));
        me.itemFocus = GameScr::vItemMap.back().get();
        GameScr::pickItem();
        // Expects 1 for an item to the right and -1 to the left. With dx 0 the direction is
        // compared with itself, so any is accepted.
        EXPECT_EQ(me.cdir, c.dx >= 0 && c.dx != 0 ? 1 : (c.dx < 0 ? -1 : me.cdir)) << c.name;
        if (c.sendsAtOnce) {
            ASSERT_EQ(sentOf(-20).size(), 1u) << c.name;
            // The item id 9 as two bytes, high byte first.
            EXPECT_EQ(sentOf(-20)[0].payload, "00 09") << c.name;
            EXPECT_FALSE(me.currentMovePoint) << c.name;
        } else {
            EXPECT_TRUE(sentOf(-20).empty()) << c.name;
            ASSERT_TRUE(me.currentMovePoint) << c.name;
            // A walk to an item ends with the same command as one to an NPC.
            EXPECT_EQ(me.endMovePointCommand, Char::CMD_OPEN_NPC_MENU) << c.name;
        }
    }
}

TEST_F(ItemMapTest, OneItemKindAsksBeforeItIsPickedUp) {
    Char& me = meAt(200, 150);
    GameScr::vItemMap.push_back(ItemMap::lying(-1, 9, GameScr::kAskBeforePicking, 210, 150, 0));
    me.itemFocus = GameScr::vItemMap.back().get();
    GameScr::pickItem();
    EXPECT_TRUE(sentOf(-20).empty());
    Npc* asker = GameScr::findNPCInMap(5);
    ASSERT_TRUE(asker);
    // The asking NPC is placed left of the map's edge at x 0.
    EXPECT_EQ(asker->cx, -100);
    EXPECT_EQ(asker->idItem, GameScr::kAskBeforePicking);
    auto& answers = ::KV_CLIENT_NS::GameCanvas::menu->menuItems;
    ASSERT_EQ(answers.size(), 2u);
    // NO goes first, so the single request counted at the end can only come from YES.
    answers[1].performAction();  // NO
    EXPECT_TRUE(sentOf(-20).empty());
    answers[0].performAction();  // YES
    ASSERT_EQ(sentOf(-20).size(), 1u);
    EXPECT_EQ(sentOf(-20)[0].payload, "00 09");
}

TEST_F(ItemMapTest, ArrivingAtTheItemPicksItUp) {
    ground(8, 0, 19);
    Char& me = meAt(100, 192);
    GameScr::vItemMap.push_back(ItemMap::lying(-1, 9, 3, 200, 192, 0));
    me.itemFocus = GameScr::vItemMap.back().get();
    // A target chosen by hand is kept by the automatic search, so the item stays the target during
    // the walk.
    Char::isManualFocus = true;
    GameScr::pickItem();
    for (int k = 0; k < 40 && sentOf(-20).empty(); ++k) tick(me);
    ASSERT_EQ(sentOf(-20).size(), 1u);
    EXPECT_EQ(sentOf(-20)[0].payload, "00 09");
    Char::isManualFocus = false;
}

TEST_F(ItemMapTest, TalkingToAnNpcWithinSixtyPixelsAsksForItsMenuOnce) {
    ground(8, 0, 19);
    Char& me = meAt(100, 192);
    GameScr::vNpc.push_back(std::make_unique<Npc>(0, 0, 150, 192, 7, 0));
    Npc* npc = GameScr::vNpc.back().get();
    GameScr::talkToNpc(npc);
    ASSERT_EQ(sentOf(33).size(), 1u);
    EXPECT_EQ(sentOf(33)[0].payload, "00 07");
    EXPECT_EQ(me.cdir, 1);
    // Both turn: the player looks right at the NPC, and the NPC looks left at the player.
    EXPECT_EQ(npc->cdir, -1);
    GameScr::talkToNpc(npc);  // the menu delay holds a second request
    EXPECT_EQ(sentOf(33).size(), 1u);
    // Farther away: walk up first, the menu comes on arrival.
    GameScr::tMenuDelay = 0;
    main.sent.clear();
    npc->cx = 300;
    me.npcFocus = npc;
    GameScr::talkToNpc(npc);
    EXPECT_TRUE(sentOf(33).empty());
    for (int k = 0; k < 80 && sentOf(33).empty(); ++k) {
        // Set again before each tick, so the target is there on arrival even if a tick drops an
        // NPC that starts about 200 pixels away.
        me.npcFocus = npc;
        tick(me);
    }
    ASSERT_EQ(sentOf(33).size(), 1u);
    EXPECT_LE(std::abs(me.cx - 300), 60);
}

}  // namespace
}  // namespace worldtest
