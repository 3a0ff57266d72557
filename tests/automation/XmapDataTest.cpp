// The map graph and the tables the route finder builds it from.
#include <gtest/gtest.h>

#include <algorithm>

#include "automation/XmapData.h"

namespace {

using S1::MapNext;
using S1::ParseXmapRow;
using S1::TypeMapNext;
using S1::XmapData;

std::vector<int32_t> targets(const XmapData& d, int32_t from) {
    std::vector<int32_t> out;
    if (const auto* nexts = d.GetMapNexts(from))
        for (const MapNext& n : *nexts) out.push_back(n.MapID);
    return out;
}

TEST(XmapData, RowsParseAndBadRowsAreSkipped) {
    EXPECT_EQ(ParseXmapRow("48 45 1 20 3 0"), (std::vector<int32_t>{48, 45, 1, 20, 3, 0}));
    EXPECT_EQ(ParseXmapRow("  42 0  1 "), (std::vector<int32_t>{42, 0, 1}));
    EXPECT_TRUE(ParseXmapRow("").empty());
    EXPECT_TRUE(ParseXmapRow("   ").empty());
    EXPECT_TRUE(ParseXmapRow("# 1 2").empty());
    EXPECT_TRUE(ParseXmapRow("1 x 2").empty());
    EXPECT_TRUE(ParseXmapRow("1,2").empty());
}

TEST(XmapData, LinksOfAMapKeepTheirOrder) {
    XmapData d;
    d.LoadLinkMapBase(0, 0);
    // Map 24: its NPC rows first (25, 26, 84, 139, 139), then the chain "2 24" back to 2.
    EXPECT_EQ(targets(d, 24), (std::vector<int32_t>{25, 26, 84, 139, 139, 2}));
    // Map 1: back along "42 0 1 2 ..." then forward, then the chain "1 47 46 45".
    EXPECT_EQ(targets(d, 1), (std::vector<int32_t>{0, 2, 47}));
    const auto& row = d.GetMapNexts(48)->front();
    EXPECT_EQ(row.Type, TypeMapNext::NpcMenu);
    EXPECT_EQ(row.Info, (std::vector<int32_t>{20, 3, 0}));
    EXPECT_FALSE(d.CanGetMapNexts(164));
}

TEST(XmapData, HomeMarketAndTaskLinksDependOnTheCharacter) {
    struct Case {
        int gender, village, home, station;
    };
    const Case cases[] = {{0, 0, 21, 24},  {1, 7, 22, 25},  {2, 14, 23, 26},
                          {3, 0, 203, 24}, {4, 0, 208, 24}, {5, 0, 209, 24}};
    for (const Case& c : cases) {
        XmapData d;
        d.LoadLinkMapBase(c.gender, 0);
        EXPECT_EQ(XmapData::GetHomeMapId(c.gender), c.home);
        EXPECT_EQ(targets(d, c.home), std::vector<int32_t>{c.village}) << c.gender;
        EXPECT_EQ(targets(d, c.village).back(), c.home) << c.gender;
        const auto& market = d.GetMapNexts(84)->back();
        EXPECT_EQ(market.MapID, c.station);
        EXPECT_EQ(market.Info, (std::vector<int32_t>{10, 0}));
        const auto from19 = targets(d, 19);
        EXPECT_EQ(std::count(from19.begin(), from19.end(), 109), 0);
    }
    XmapData d;
    d.LoadLinkMapBase(0, 31);
    EXPECT_EQ(targets(d, 19).back(), 109);
    EXPECT_EQ(d.GetMapNexts(19)->back().Info, (std::vector<int32_t>{12, 0}));
}

TEST(XmapData, GroupsDropTheOtherGendersHomes) {
    XmapData d;
    const auto has = [&](const char* group, int32_t id) {
        for (const auto& g : d.GroupMaps)
            if (g.NameGroup == group)
                return std::find(g.IdMaps.begin(), g.IdMaps.end(), id) != g.IdMaps.end();
        return false;
    };
    d.LoadGroupMapsFromFile(0);
    ASSERT_EQ(d.GroupMaps.size(), 7u);
    EXPECT_EQ(d.GroupMaps[1].NameGroup, "Trái Đất");
    EXPECT_TRUE(has("Trái Đất", 21));
    EXPECT_FALSE(has("Velor", 22));
    EXPECT_FALSE(has("Ferrun", 23));
    d.LoadGroupMapsFromFile(1);
    EXPECT_TRUE(has("Velor", 22));
    EXPECT_FALSE(has("Trái Đất", 21));
    d.LoadGroupMapsFromFile(4);
    EXPECT_TRUE(has("Ferrun", 23));
    EXPECT_FALSE(has("Velor", 22));
    EXPECT_EQ(d.GroupMaps.back().IdMaps, (std::vector<int32_t>{122, 123, 124}));
}

}  // namespace
