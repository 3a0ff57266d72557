// Compiled against tab 2's copy, whose table no other test loads.
#include <gtest/gtest.h>

#include "gfx/mResources.h"

namespace {

TEST(ResourcesTab2, EmptyUntilItsOwnTableLoads) {
    using R = KV_CLIENT_NS::mResources;
    // Whatever tab 1's copy has loaded, this copy's texts are empty, and every list already
    // holds its entries: a text drawn early is the empty string, never a missing value.
    EXPECT_EQ(R::CONNECTING, "");
    EXPECT_EQ(R::YES, "");
    EXPECT_EQ(R::key_skill.size(), 10u);
    EXPECT_EQ(R::key_skill[9], "");
    EXPECT_EQ(R::DIES.size(), 4u);
    ASSERT_EQ(R::mainTab2.size(), 5u);
    EXPECT_EQ(R::mainTab2[4].size(), 2u);
    EXPECT_EQ(R::mainTab2[4][1], "");
    R::loadLanguague(0);
    EXPECT_EQ(R::CONNECTING, "Đang kết nối");
    EXPECT_EQ(R::mainTab2[4][1], "Năng");
}

}  // namespace
