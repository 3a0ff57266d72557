// Tab 1's client on kavira-server runs routes of the route finder across the default world: the
// server's log shows the character passing exactly the maps of the route the reference search
// gives, through exits and NPC rides with nested menu lines.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "app/ChooseCharScr.h"
#include "app/CreateCharScr.h"
#include "automation/AutoXmap.h"
#include "automation/XmapAlgorithm.h"
#include "automation/XmapController.h"
#include "automation/XmapData.h"
#include "e2e_faults/FaultFixture.h"
#include "e2e_login/ServerProcess.h"
#include "net/Session_ME.h"
#include "net/Session_ME2.h"
#include "support/Process.h"
#include "world/GameScr.h"
#include "world/TileMap.h"

namespace {

using S1::GameCanvas;

class XmapE2E : public faults::ClientTest {
  protected:
    void SetUp() override {
        ClientTest::SetUp();
        frameSleepMillis = 15;  // near the wall clock: the server runs in real time
        dir = testsupport::tempDir("xmap_e2e");
        server = std::make_unique<e2elogin::ServerProcess>(dir + "/server", dir + "/server.log");
        ASSERT_GT(server->port(), 0) << server->log();
        startOn(server->port());
        ASSERT_TRUE(runUntil([] { return onHub(); }, 30)) << "the hub comes up";
    }
    void TearDown() override {
        S1::Session_ME::gI().close();
        S1::Session_ME2::gI().close();
        if (server) server->stop();
        ClientTest::TearDown();
    }

    static bool onScreen(const S1::mScreen* s) { return s && GameCanvas::currentScreen == s; }

    // A new account and character of the first planet, into its home map.
    void enterWorld(const std::string& user, const std::string& name) {
        openLoginScreen();
        logInAs(user, "secret1");
        ASSERT_TRUE(runUntil([] { return onScreen(GameCanvas::createCharScr.get()); }, 60))
            << "the creation screen; dialog \"" << dialogText() << "\"\n"
            << server->log();
        S1::CreateCharScr::tAddName->setText(name);
        GameCanvas::createCharScr->perform(8000, {});
        ASSERT_TRUE(runUntil([] { return onScreen(GameCanvas::chooseCharScr.get()); }, 30));
        GameCanvas::chooseCharScr->focus = 0;
        GameCanvas::chooseCharScr->perform(1, {});
        ASSERT_TRUE(runUntil([] { return onScreen(&S1::GameScr::gI()) && !overlayShown(); }, 30))
            << "the first map";
        runFrames(20);
        ASSERT_EQ(S1::TileMap::mapID, 21);
    }

    // The maps the character passed, from the server's log: its first map, then each arrival.
    std::vector<int32_t> mapsPassed(const std::string& name, int first) const {
        std::vector<int32_t> out = {first};
        const std::regex trip("\"" + name + "\" goes from map (\\d+) to map (\\d+)");
        const std::string log = server->log();
        for (auto it = std::sregex_iterator(log.begin(), log.end(), trip); it != std::sregex_iterator(); ++it)
            out.push_back(std::stoi((*it)[2]));
        return out;
    }

    std::string dir;
    std::unique_ptr<e2elogin::ServerProcess> server;
};

TEST_F(XmapE2E, ARunWalksAndRidesTheRouteOfTheReferenceSearch) {
    enterWorld("xmaprun", "Xmaprun1");
    S1::XmapData reference;
    reference.LoadLinkMapBase(0, 0);
    const auto way = S1::XmapAlgorithm::FindWayExhaustive(*reference.MyLinkMaps, 21, 50);
    ASSERT_TRUE(way);
    // Home, the village, the flower hill, the tower, the valley, the star village, the temple by
    // the old man's line 3, the hall by the keeper's lines 3 then 1.
    ASSERT_EQ(*way, (S1::XmapAlgorithm::Way{21, 0, 1, 47, 46, 45, 48, 50}));

    S1::XmapController::StartRunToMapId(50);
    const std::string shot = dir + "/hop.png";
    bool shotTaken = false;
    int framesIn46 = 0;
    ASSERT_TRUE(runUntil([] { return !S1::AutoXmap::IsXmapRunning; }, 150,
                         [&] {
                             // A hop under way: the character walking on in the valley.
                             if (S1::TileMap::mapID == 46 && ++framesIn46 == 4 && !shotTaken)
                                 shotTaken = host->saveScreenshot(shot);
                         }))
        << "the run ends; in map " << S1::TileMap::mapID << "\n"
        << server->log();
    EXPECT_EQ(S1::TileMap::mapID, 50);
    EXPECT_EQ(mapsPassed("Xmaprun1", 21), (std::vector<int32_t>(way->begin(), way->end()))) << server->log();
    EXPECT_TRUE(shotTaken) << shot;
}

}  // namespace

namespace {

TEST_F(XmapE2E, TheTimeTravellersCaptionTakesTheRunIntoTheFuture) {
    enterWorld("xmapfut", "Xmapfut1");
    S1::XmapData reference;
    reference.LoadLinkMapBase(0, 0);
    const auto way = S1::XmapAlgorithm::FindWayExhaustive(*reference.MyLinkMaps, 21, 92);
    ASSERT_TRUE(way);
    ASSERT_EQ(*way, (S1::XmapAlgorithm::Way{21, 0, 1, 2, 3, 27, 102, 92}));

    S1::XmapController::StartRunToMapId(92);
    ASSERT_TRUE(runUntil([] { return !S1::AutoXmap::IsXmapRunning; }, 150))
        << "the run ends; in map " << S1::TileMap::mapID << "\n"
        << server->log();
    EXPECT_EQ(S1::TileMap::mapID, 92);
    const auto passed = mapsPassed("Xmapfut1", 21);
    if (server->log().find("NPC 38 walks from map 27 to map 28 zone 0") == std::string::npos) {
        // The traveller was still in the forest: the line with "tương lai" rode straight there.
        EXPECT_EQ(passed, (std::vector<int32_t>(way->begin(), way->end()))) << server->log();
    } else {
        // A slow machine: the traveller walked on first and the run swept the forests for it.
        ASSERT_GE(passed.size(), 3u);
        EXPECT_EQ(passed[passed.size() - 2], 102) << server->log();
    }
}

}  // namespace
