// Tab 2's world is its own: a monster killed and an item dropped there leave tab 1's map alone.
#include "world/WorldFixture.h"
#include "world/WorldProbe.h"

namespace worldtest {
namespace {

class WorldTab2Test : public WorldTest {};

TEST_F(WorldTab2Test, AKillInTabTwoLeavesTabOneUntouched) {
    worldprobe::tab1Reset();
    worldprobe::tab1AddMob();
    mob(40, 50);
    deliver(-12, Payload().b(0).l(100).b(0).b(1).s(20).s(3).s(40).s(50).i(-1));
    EXPECT_EQ(GameScr::vMob[0]->status, Mob::MA_DEADFLY);
    EXPECT_EQ(GameScr::vItemMap.size(), 1u);
    EXPECT_EQ(worldprobe::tab1MobStatus(0), Mob::MA_WALK);
    EXPECT_EQ(worldprobe::tab1ItemCount(), 0u);
    worldprobe::tab1Reset();
}

}  // namespace
}  // namespace worldtest
