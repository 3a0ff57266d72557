// The route finder walking a route under the virtual clock: map changes, waits, deaths, an
// unexpected map, NPC rides and the time-outs, with the requests it sends recorded.
#include <gtest/gtest.h>

#include "app/Menu.h"
#include "automation/AutoXmap.h"
#include "automation/ManualXmap.h"
#include "automation/ModFunc.h"
#include "automation/XmapController.h"
#include "automation/XmapData.h"
#include "dispatch/DispatchFixture.h"
#include "panel/Panel.h"
#include "platform/Clock.h"
#include "world/MapObjects.h"
#include "world/Npc.h"

namespace {

using namespace dispatchtest;

// Fixture for the route-finder runs. The route finder, its link data and the clock are reset for
// each test, so a run starts from a known time and a standing, living character of gender 0. A
// test plays the server's part: it calls enterMap to put the character on a map, starts a run, and
// lets tick drive AutoXmap::Update. The results are read from the recorded requests, the message
// list and the controller's public state.
class XmapRun : public DispatchTest {
  protected:
    void SetUp() override {
        DispatchTest::SetUp();
        platform::clock::useVirtual(1'000'000);
        AutoXmap::resetState();
        XmapData::resetInstance();
        Char& me = Char::myCharz();
        me.cgender = 0;
        me.cHP = me.cHPFull = 100;
        me.statusMe = Char::A_STAND;
        TileMap::mapNames.assign(165, "");
    }
    void TearDown() override {
        AutoXmap::resetState();
        XmapData::resetInstance();
        DispatchTest::TearDown();
    }

    // A map 1000 px wide with exits to the named maps, left to right.
    void enterMap(int id, const std::vector<std::string>& exits) {
        TileMap::mapID = id;
        Char::myCharz().ischangingMap = false;  // as the map's arrival does
        TileMap::pxw = 1000;
        TileMap::vGo.clear();
        int x = 0;
        for (const auto& name : exits) {
            TileMap::vGo.emplace_back(static_cast<int16_t>(x), 200, static_cast<int16_t>(x + 40), 240, false,
                                      false, name);
            x += 480;
        }
    }
    // The clock moves after each update, so the first update still sees the current time. One tick
    // is 20 ms, and tick(40) covers 800 ms of waiting.
    void tick(int times = 1) {
        for (int k = 0; k < times; ++k) {
            AutoXmap::Update();
            platform::clock::advanceVirtual(20);
        }
    }
    // Counts over all the requests recorded so far, not just those of the last tick. A test that
    // needs only the new ones takes a count beforehand and compares.
    int count(int command) const {
        int n = 0;
        for (const Sent& s : allSent()) n += s.command == command;
        return n;
    }
    bool infoShown(const std::string& text) const {
        for (const auto& line : InfoMe::gI().info)
            if (line.s == text) return true;
        return false;
    }
};

TEST_F(XmapRun, WalksAChainOfExitsAndEndsOnArrival) {
    enterMap(42, {"Làng Aru"});
    XmapController::StartRunToMapId(1);
    tick(3);  // graph, then route and the first hop
    ASSERT_TRUE(XmapController::WayXmap);
    // The route holds the starting map as its first entry, so the first hop leads to index 1.
    EXPECT_EQ(*XmapController::WayXmap, (std::vector<int32_t>{42, 0, 1}));
    EXPECT_EQ(count(-7), 3) << "moved into the exit, one pixel down and back";
    EXPECT_EQ(count(-23), 1) << "standing in a plain exit asks for the map change";
    EXPECT_EQ(Char::myCharz().cx, 15) << "a left-edge exit is taken 15 px from the edge";
    // The server changes the map: the route goes on from there.
    enterMap(0, {"Nhà Aru", "Đồi hoa cúc"});
    tick(40);
    // The index follows the map the character is on: map 0 stands at position 1 of {42, 0, 1}.
    EXPECT_EQ(XmapController::IndexWay, 1);
    EXPECT_EQ(Char::myCharz().cx, 510) << "the exit to map 1, entered 30 px in";
    enterMap(1, {"Làng Aru"});
    tick(40);  // the wait after the hop, then the arrival
    EXPECT_FALSE(AutoXmap::IsXmapRunning);
}

// Two interruptions in one run: a map that is not the one the hop was meant to reach, then death.
// Neither may stop the run, which must still be going at the end.
TEST_F(XmapRun, AnUnexpectedMapReroutesAndDeathReturnsToTown) {
    enterMap(42, {"Làng Aru"});
    XmapController::StartRunToMapId(2);
    tick(3);
    enterMap(5, {"Rừng xương", "Đông Karin", "Vách núi Kakarot"});
    tick(40);
    ASSERT_TRUE(XmapController::WayXmap);
    // The old route began with 42, so a front of 5 can only come from a new search.
    EXPECT_EQ(XmapController::WayXmap->front(), 5) << "routed again from where the character is";
    // The test changes nothing but the health; zero alone has to be enough for the run to see a
    // death.
    Char::myCharz().cHP = 0;
    const int before = count(-15);
    tick(40);
    EXPECT_GT(count(-15), before) << "dead on the way: back to town";
    EXPECT_TRUE(AutoXmap::IsXmapRunning);
}

// The two ways a run gives up, one after the other in the same test. The second run starts without
// a reset, so it also shows that a failed run leaves the controller ready for another.
TEST_F(XmapRun, NoRouteAndNoProgressEndTheRunWithAMessage) {
    enterMap(42, {"Làng Aru"});
    XmapController::StartRunToMapId(164);  // nothing leads there
    tick(5);
    EXPECT_FALSE(AutoXmap::IsXmapRunning);
    EXPECT_TRUE(infoShown(XmapController::kNoRoute));

    XmapController::StartRunToMapId(1);
    tick(3);
    // The run must be alive here, or the check after the time-out would pass without the time-out
    // having done anything. The long tick turns the limit into updates of 20 ms, with a few to
    // spare.
    ASSERT_TRUE(AutoXmap::IsXmapRunning);
    // The exit never works: the run gives up instead of trying forever.
    tick(static_cast<int>(XmapController::kProgressTimeoutMs / 20) + 5);
    EXPECT_FALSE(AutoXmap::IsXmapRunning);
    EXPECT_TRUE(infoShown(XmapController::kNoProgress));
}

TEST_F(XmapRun, AnNpcRideWaitsForTheMenuAndPicksItsLine) {
    // The map has no exits, so the run can only leave by the NPC added next.
    enterMap(24, {});
    GameScr::vNpc.push_back(std::make_unique<Npc>(1, 0, 300, 240, 10, 0));
    XmapController::StartRunToMapId(25);
    tick(3);
    EXPECT_EQ(count(33), 1) << "the NPC's menu asked for";
    EXPECT_EQ(count(32), 0) << "no line is chosen before the menu is there";
    std::vector<Command> lines;
    lines.emplace_back("Đến Velor", 0);
    lines.emplace_back("Đến Ferrun", 1);
    GameCanvas::menu->startAt(std::move(lines), 3);
    // One update with the menu open is enough to choose the line.
    tick();
    ASSERT_EQ(count(32), 1);
    for (const Sent& s : allSent()) {
        if (s.command == 32) {
            // The NPC number takes two bytes, high byte first, and the line one: 10 is 00 0A,
            // followed by 00.
            EXPECT_EQ(s.payload, "00 0A 00") << "NPC 10, line 0";
        }
    }
    EXPECT_FALSE(GameCanvas::menu->showMenu);
}

TEST_F(XmapRun, AMenuThatNeverComesFallsBackToTheRowsLines) {
    enterMap(48, {});
    GameScr::vNpc.push_back(std::make_unique<Npc>(1, 0, 300, 240, 20, 0));
    XmapController::StartRunToMapId(45);
    tick(3);
    tick(static_cast<int>(XmapController::kMenuTimeoutMs / 20) + 2);
    std::vector<std::string> lines;
    for (const Sent& s : allSent())
        if (s.command == 32) lines.push_back(s.payload);
    EXPECT_EQ(lines, (std::vector<std::string>{"00 14 03", "00 14 00"}));
}

// Using a capsule takes two steps: the run uses the item and waits, then the panel's rows arrive
// and are turned into links. Only after that is the route searched, so the order of calls in this
// test matters.
TEST_F(XmapRun, CapsuleDestinationsBecomeLinksFromTheCurrentMap) {
    enterMap(42, {"Làng Aru"});
    Char::myCharz().arrItemBag.resize(3);
    Item capsule;
    capsule.templateId = XmapData::kCapsuleNormal;
    capsule.quantity = 1;
    Char::myCharz().arrItemBag[2] = capsule;
    GameCanvas::panel = std::make_unique<Panel>();
    XmapController::StartRunToMapId(24);
    tick(2);
    ASSERT_TRUE(XmapData::GI().IsLoadingCapsule);
    EXPECT_EQ(count(-43), 1) << "the capsule used to learn its destinations";
    ASSERT_TRUE(GameCanvas::panel);
    GameCanvas::panel->mapNames = {"Về nhà", "Trạm tàu vũ trụ", "Về chỗ cũ: Rừng đá", "Không có"};
    // The test makes this call in place of the server's answer, after filling in the rows. It has
    // to come while IsLoadingCapsule is set, since that is when the list is kept for the run.
    AutoXmap::ShowPanelMapTrans();  // captured, not shown
    EXPECT_FALSE(GameCanvas::panel->isShow);
    tick(2);
    ASSERT_TRUE(XmapController::WayXmap);
    // Just two maps in the route mean that the station's row became a direct link from 42. For
    // gender 0 the station is map 24.
    EXPECT_EQ(*XmapController::WayXmap, (std::vector<int32_t>{42, 24})) << "by the capsule";
    EXPECT_EQ(count(-91), 1) << "the station's row chosen";
    GameCanvas::panel.reset();
}

// This test has no fixture, so it sets the shared state itself and clears it at the end. Gender 1
// decides the home and station ids, and IdMapCapsuleReturn gives the id for a "Về chỗ cũ" row. A
// name that can't be resolved gives -1, and a plain number stands for itself.
TEST(XmapNames, NamesToIds) {
    using ::S1::AutoXmap;
    using ::S1::XmapData;
    ::S1::TileMap::mapNames.assign(200, "");  // a server declaring more maps than the route finder knows
    ::S1::Char::myCharz().cgender = 1;
    AutoXmap::IdMapCapsuleReturn = 5;
    struct Case {
        const char* name;
        int32_t id;
    };
    const Case cases[] = {
        {"Về nhà", 22},
        {"Trạm tàu vũ trụ", 25},
        {"Về chỗ cũ: Đảo Tarsel", 5},
        {"Về chỗ cũ: Rừng đá", -1},
        {"Làng Mori", 7},
        {"Không có", -1},
        {"95", 95},
    };
    for (const Case& c : cases) EXPECT_EQ(XmapData::GetIdMapFromName(c.name), c.id) << c.name;
    // Panel rows carry the id in square brackets. Without brackets, or with something other than a
    // number in them, the result is -1, even when the name itself is known.
    EXPECT_EQ(XmapData::GetIdMapFromPanelXmap("Làng Mori [7]"), 7);
    EXPECT_EQ(XmapData::GetIdMapFromPanelXmap("Làng Mori"), -1);
    EXPECT_EQ(XmapData::GetIdMapFromPanelXmap("A [x]"), -1);
    // Outer spaces and letter case are ignored, accented capitals included.
    EXPECT_EQ(::S1::ModFunc::GetMapID("  LÀNG MORI "), 7);
    // The server's name list is blank here, so this name comes from the route finder's own table.
    EXPECT_EQ(::S1::XmapController::GetMapName(7), "Làng Mori");
    ::S1::TileMap::mapName = "Đây";
    // 400 lies beyond the 200 names, so the current map's name is the fallback.
    EXPECT_EQ(::S1::XmapController::GetMapName(400), "Đây");
    AutoXmap::resetState();
    ::S1::Char::clearMyChar();
    ::S1::TileMap::resetState();
}

// The target is 15 px from a map edge for an edge exit and 30 px past the left end for others,
// then held between minX and maxX. For example, 400 + 30 = 430 fits in 400..460 but becomes 410 in
// 400..410.
TEST(XmapNames, WaypointTargetsStayInsideTheExit) {
    using ::S1::TileMap;
    using ::S1::Waypoint;
    using ::S1::XmapData;
    // The right-edge target is measured from this width: 1000 - 15 = 985.
    TileMap::pxw = 1000;
    struct Case {
        int16_t minX, maxX;
        int x;
    };
    const Case cases[] = {
        {0, 40, 15},                        // left edge
        {20, 50, 20},                       // left edge, 15 would lie outside: its left end
        {960, 1000, 985}, {945, 980, 980},  // right edge, 985 outside: its right end
        {400, 460, 430},  {400, 410, 410},  // narrow: 30 px in would pass its end
    };
    for (const Case& c : cases) {
        const Waypoint w(c.minX, 200, c.maxX, 240, false, false, "x");
        EXPECT_EQ(XmapData::GetPosWaypointX(w), c.x) << c.minX << ".." << c.maxX;
    }
    TileMap::resetState();
}

}  // namespace
