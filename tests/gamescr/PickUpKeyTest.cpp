// The pick-up key: it takes the nearest item within the reach the local server accepts, walking
// the last stretch first, whatever holds the automatic target search.
#include "app/ClientHooks.h"
#include "app/GameCanvas.h"
#include "app/TField.h"
#include "server/LiveWorld.h"
#include "world/WorldFixture.h"

namespace worldtest {
namespace {

using ::KV_CLIENT_NS::GameCanvas;

class PickUpKeyTest : public WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        makeMap(40, 10);
        ground(8, 0, 39);
    }
    static ItemMap& item(int id, int x, int y) {
        GameScr::vItemMap.push_back(ItemMap::lying(-1, id, 3, x, y, 0));
        return *GameScr::vItemMap.back();
    }
    static void pressPickUp() {
        GameCanvas::keyPressed[17] = true;
        GameScr::gI().update();
    }
    // Ticks the own character until it stands still again (or 200 ticks pass).
    static void walk(Char& me) {
        for (int k = 0; k < 200 && me.currentMovePoint; ++k) tick(me);
    }
};

TEST_F(PickUpKeyTest, TheKeyReachesAsFarAsTheServerAccepts) {
    EXPECT_EQ(GameScr::kPickUpReachX, kvserver::LiveWorld::kPickUpReachX);
    EXPECT_EQ(GameScr::kPickUpReachY, kvserver::LiveWorld::kPickUpReachY);
}

TEST_F(PickUpKeyTest, ADropBeyondArmsLengthIsWalkedToAndPickedUp) {
    for (int distance : {85, 90, 95, -95}) {
        SCOPED_TRACE(distance);
        main.sent.clear();
        GameScr::vItemMap.clear();
        Char& me = meAt(400, 192);
        me.clearAllFocus();
        // Right after an attack the automatic search holds; the key does not wait for it.
        me.timeFocusToMob = 150;
        item(12, 400 + distance, 192);
        item(13, 400 + distance + (distance > 0 ? 30 : -30), 192);  // farther: not the one
        pressPickUp();
        ASSERT_NE(me.itemFocus, nullptr);
        EXPECT_EQ(me.itemFocus->itemMapID, 12);
        EXPECT_TRUE(sentOf(-20).empty()) << "too far to ask yet";
        walk(me);
        const auto picks = sentOf(-20);
        ASSERT_EQ(picks.size(), 1u);
        EXPECT_EQ(picks[0].payload, "00 0C");
    }
}

TEST_F(PickUpKeyTest, NothingWithinReachLeavesTheTargetsAlone) {
    Char& me = meAt(400, 192);
    Mob& m = mob(430, 192);
    me.mobFocus = &m;
    item(12, 400 + GameScr::kPickUpReachX + 5, 192);
    item(13, 420, 192 - GameScr::kPickUpReachY - 24);  // on a ledge far above
    pressPickUp();
    EXPECT_EQ(me.mobFocus, &m);
    EXPECT_EQ(me.itemFocus, nullptr);
    EXPECT_TRUE(sentOf(-20).empty());
}

TEST_F(PickUpKeyTest, EnteringTheMapTakesTheKeyboardFromTheLastLoginField) {
    // The character name field still had the keyboard: its letters would never reach the keys.
    ::KV_CLIENT_NS::TField nameField;
    nameField.isFocus = true;
    ::KV_CLIENT_NS::TField::currentTField = &nameField;
    GameScr::gI().switchToMe();
    EXPECT_FALSE(nameField.isFocus);
    ::KV_CLIENT_NS::TField::currentTField = nullptr;
    GameCanvas::currentScreen = nullptr;
    ::KV_CLIENT_NS::ClientHooks::isGameScrCurrent = nullptr;
}

}  // namespace
}  // namespace worldtest
