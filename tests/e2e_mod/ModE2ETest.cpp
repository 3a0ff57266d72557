// The automation layer's menus, chat commands and route runs played by the headless client
// against kavira-server: the quick menu and the auto-hunt menu on screen, a run that rides a
// capsule, a run that has no route, both tabs routing at once, "ts" hunting a map clear and
// "k 1" changing zone. The server's log is the witness of what happened in the world.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "app/Menu.h"
#include "app/TabManager.h"
#include "automation/Mobs.h"
#include "automation/ModFunc.h"
#include "automation/XmapAlgorithm.h"
#include "automation/XmapController.h"
#include "automation/XmapData.h"
#include "e2e_faults/FaultFixture.h"
#include "e2e_login/ServerProcess.h"
#include "e2e_mod/TabDriver.h"
#include "net/Session_ME.h"
#include "net/Session_ME2.h"
#include "panel/ChatTextField.h"
#include "panel/Panel.h"
#include "support/Process.h"
#include "world/Char.h"
#include "world/GameScr.h"
#include "world/ItemTime.h"
#include "world/Mob.h"

namespace {

using S1::GameCanvas;

class ModE2E : public faults::ClientTest {
  protected:
    void SetUp() override {
        ClientTest::SetUp();
        frameSleepMillis = 15;  // near the wall clock: the server runs in real time
        dir = testsupport::tempDir("mod_e2e");
    }
    void TearDown() override {
        S1::Session_ME::gI().close();
        S1::Session_ME2::gI().close();
        if (server) server->stop();
        ClientTest::TearDown();
    }

    // The server on the default world, or on a copy whose first planet starts with these items
    // (template ids, one of each) in the bag besides its beans.
    void startServer(const std::vector<int>& moreInBag = {}) {
        std::vector<std::string> args;
        if (!moreInBag.empty()) {
            namespace fs = std::filesystem;
            const std::string world = dir + "/world";
            fs::create_directories(world);
            for (const auto& e : fs::directory_iterator(std::string(KAVIRA_SOURCE_DIR) + "/data/world"))
                if (e.path().extension() == ".json")
                    fs::copy_file(e.path(), world + "/" + e.path().filename().string());
            std::ifstream in(world + "/characters.json");
            std::string text((std::istreambuf_iterator<char>(in)), {});
            const std::string bag = R"("bagItems": [{"template": 6, "quantity": 5, "options": [[4, 100]]}])";
            const size_t at = text.find(bag);
            ASSERT_NE(at, std::string::npos);
            std::string items = R"("bagItems": [{"template": 6, "quantity": 5, "options": [[4, 100]]})";
            for (int id : moreInBag)
                items += R"(, {"template": )" + std::to_string(id) + R"(, "quantity": 1})";
            text.replace(at, bag.size(), items + "]");
            std::ofstream(world + "/characters.json", std::ios::trunc) << text;
            args = {"--world-dir", world};
        }
        server = std::make_unique<e2elogin::ServerProcess>(dir + "/server", dir + "/server.log", args);
        ASSERT_GT(server->port(), 0) << server->log();
        startOn(server->port());
        ASSERT_TRUE(runUntil([] { return onHub(); }, 30)) << "the hub comes up";
    }

    // A new account and character of the first planet, into its home map, in that tab.
    void enterWorld(const e2emod::TabDriver& tab, const std::string& user, const std::string& name) {
        ASSERT_TRUE(runUntil(tab.onHub, 30)) << "the tab's hub";
        tab.openLoginScreen();
        runFrames(2);
        tab.logInAs(user, "secret1");
        ASSERT_TRUE(runUntil(tab.onCreateScreen, 60)) << "the creation screen\n" << server->log();
        tab.createCharacter(name);
        ASSERT_TRUE(runUntil(tab.onChooseScreen, 30));
        tab.playFirstCharacter();
        ASSERT_TRUE(runUntil(tab.inMap, 30)) << "the first map";
        runFrames(20);
        ASSERT_EQ(tab.mapId(), 21);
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
    int countInLog(const std::string& text) const {
        const std::string log = server->log();
        int n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
        return n;
    }
    static void pressKey(int key) {
        GameCanvas::keyPressedz(key);
        GameCanvas::keyReleasedz(key);
    }
    static std::vector<std::string> menuCaptions() {
        std::vector<std::string> out;
        if (GameCanvas::menu && GameCanvas::menu->showMenu)
            for (const auto& c : GameCanvas::menu->menuItems) out.push_back(c.caption);
        return out;
    }
    bool runTo(const e2emod::TabDriver& tab, int mapId, double seconds = 150) {
        tab.startRun(mapId);
        return runUntil([&] { return !tab.isRunning(); }, seconds) && tab.mapId() == mapId;
    }

    std::string dir;
    std::unique_ptr<e2elogin::ServerProcess> server;
};

TEST_F(ModE2E, TheQuickMenuAndTheHuntMenuOpenAndTsHuntsTheMapWithBeans) {
    startServer();
    const auto tab = e2emod::tab1();
    enterWorld(tab, "modhunt", "Modhunt1");
    // "x" in the map: the quick menu with its seven boxes.
    pressKey('x');
    ASSERT_TRUE(runUntil([] { return GameCanvas::menu->showMenu; }, 5));
    runFrames(25);  // the boxes slide up
    EXPECT_EQ(menuCaptions(), (std::vector<std::string>{"Bản đồ", "Luyện tập", "Nhặt đồ", "Đệ tử", "BOSS",
                                                        "Tốc độ\nGame", "Load ô\nskill"}));
    const std::string quickShot = dir + "/quick_menu.png";
    EXPECT_TRUE(host->saveScreenshot(quickShot)) << quickShot;
    GameCanvas::menu->doCloseMenu();
    runFrames(5);
    // A tap on the mod button beside the bag button opens it too.
    int bx, by, bw, bh;
    S1::GameScr::modButtonRect(bx, by, bw, bh);
    GameCanvas::pointerPressed(bx + bw / 2, by + bh / 2);
    runFrames(1);
    GameCanvas::pointerReleased(bx + bw / 2, by + bh / 2);
    ASSERT_TRUE(runUntil([] { return GameCanvas::menu->showMenu; }, 5)) << "the tap opens the quick menu";
    EXPECT_EQ(menuCaptions().size(), 7u);
    EXPECT_FALSE(GameCanvas::panel && GameCanvas::panel->isShow) << "the bag button beside it stays closed";
    GameCanvas::menu->doCloseMenu();
    runFrames(5);

    // To the monsters' field next door, then the hunt menu lists its two kinds.
    ASSERT_TRUE(runTo(tab, 1)) << "in map " << tab.mapId() << "\n" << server->log();
    runFrames(30);
    S1::ModFunc::GI().perform(45, {});
    runFrames(25);
    const auto hunt = menuCaptions();
    ASSERT_GE(hunt.size(), 2u);
    EXPECT_EQ(hunt[0], "Tàn sát Khủng long con");
    EXPECT_EQ(hunt[1], "Tàn sát Lợn lòi");
    const std::string huntShot = dir + "/hunt_menu.png";
    EXPECT_TRUE(host->saveScreenshot(huntShot)) << huntShot;
    GameCanvas::menu->doCloseMenu();
    runFrames(5);

    // A bean at the first scratch, typed into the hunt menu's input; then "ts" in the chat line.
    S1::ModFunc::GI().perform(S1::ModFunc::kActionHpBuff, {});
    tab.say("99");
    EXPECT_EQ(S1::Mobs::HpBuff, 99);
    S1::ChatTextField::gI().close();
    tab.say("ts");
    ASSERT_TRUE(S1::Mobs::tanSat);
    const int killsBefore = countInLog("\"Modhunt1\" kills monster");
    const S1::Char& me = S1::Char::myCharz();
    int64_t lowest = me.cHP;
    ASSERT_TRUE(runUntil([&] { return countInLog("\"Modhunt1\" kills monster") >= killsBefore + 4; }, 120,
                         [&] { lowest = std::min(lowest, me.cHP); }))
        << server->log();
    EXPECT_GE(countInLog("\"Modhunt1\" kills monster"), 4);
    EXPECT_GE(countInLog("\"Modhunt1\" picks up item"), 1) << "what the monsters dropped is picked up";
    // Scratched below the threshold: a bean went down.
    if (lowest < me.cHPFull * 99 / 100) {
        EXPECT_TRUE(runUntil([&] { return countInLog("\"Modhunt1\" uses Đậu thần") >= 1; }, 10))
            << "HP fell to " << lowest;
    }
    EXPECT_GT(lowest, 0);
    EXPECT_EQ(countInLog("\"Modhunt1\" is killed"), 0) << server->log();
    EXPECT_EQ(tab.mapId(), 1);
    tab.say("ts");
    EXPECT_FALSE(S1::Mobs::tanSat);

    // "k 1": the zone changes.
    tab.say("k 1");
    ASSERT_TRUE(runUntil([&] { return tab.zoneId() == 1; }, 20)) << server->log();
    EXPECT_TRUE(runUntil([&] { return countInLog("\"Modhunt1\" changes to zone 1 of map 1") == 1; }, 5))
        << server->log();
    tab.say("k 300");
    runFrames(10);
    EXPECT_EQ(tab.zoneId(), 1) << "no zone past a byte";
}

TEST_F(ModE2E, ARunRidesTheCapsuleAndARunWithoutARouteEndsWithItsMessage) {
    startServer({194});
    const auto tab = e2emod::tab1();
    enterWorld(tab, "modcaps", "Modcaps1");
    ASSERT_GE(S1::ModFunc::FindItemIndex(194), 0) << "the capsule is in the bag";
    ASSERT_TRUE(runTo(tab, 68)) << "in map " << tab.mapId() << "\n" << server->log();
    EXPECT_EQ(mapsPassed("Modcaps1", 21), (std::vector<int32_t>{21, 68})) << server->log();
    EXPECT_EQ(countInLog("\"Modcaps1\" goes from map 21 to map 68 zone 0 by Capsule VIP"), 1);

    // A map no link of the graph reaches: the run says so and ends where it stands.
    S1::XmapData reference;
    reference.LoadLinkMapBase(0, 0);
    int unreachable = -1;
    for (int id = 0; id < S1::XmapController::kBuiltInMaps && unreachable < 0; ++id)
        if (id != 68 && !S1::XmapAlgorithm::FindWayExhaustive(*reference.MyLinkMaps, 68, id))
            unreachable = id;
    ASSERT_GE(unreachable, 0);
    bool said = false;
    tab.startRun(unreachable);
    ASSERT_TRUE(runUntil([&] { return !tab.isRunning(); }, 60,
                         [&] { said = said || tab.infoPending(S1::XmapController::kNoRoute); }));
    EXPECT_TRUE(said) << "\"" << S1::XmapController::kNoRoute << "\" for map " << unreachable;
    EXPECT_EQ(tab.mapId(), 68);
}

TEST_F(ModE2E, BothTabsRunTheirRoutesAtOnce) {
    startServer();
    const auto one = e2emod::tab1(), two = e2emod::tab2();
    enterWorld(one, "modtabone", "Modtabone");
    S1::TabManager::Instance().selectTab(1);
    runFrames(20);
    enterWorld(two, "modtabtwo", "Modtabtwo");
    one.startRun(50);
    two.startRun(47);
    ASSERT_TRUE(runUntil([&] { return !one.isRunning() && !two.isRunning(); }, 200)) << server->log();
    EXPECT_EQ(one.mapId(), 50);
    EXPECT_EQ(two.mapId(), 47);
    S1::XmapData reference;
    reference.LoadLinkMapBase(0, 0);
    for (auto [name, to] : {std::pair{"Modtabone", 50}, std::pair{"Modtabtwo", 47}}) {
        const auto way = S1::XmapAlgorithm::FindWayExhaustive(*reference.MyLinkMaps, 21, to);
        ASSERT_TRUE(way);
        EXPECT_EQ(mapsPassed(name, 21), (std::vector<int32_t>(way->begin(), way->end()))) << name;
    }
}

TEST_F(ModE2E, TheAutoTrainingKeyLetsTheServerFightForThePlayer) {
    startServer({521});
    const auto tab = e2emod::tab1();
    enterWorld(tab, "modtrain", "Modtrain1");
    ASSERT_TRUE(runTo(tab, 1)) << "in map " << tab.mapId() << "\n" << server->log();
    runFrames(20);
    pressKey('t');
    ASSERT_TRUE(runUntil([] { return S1::ItemTime::isExistItem(4387); }, 10)) << server->log();
    EXPECT_TRUE(S1::ModFunc::IsAutoTraining());
    EXPECT_TRUE(runUntil([&] { return countInLog("\"Modtrain1\" starts auto-training for 600 s") == 1; }, 5));
    // Beside a monster's spawn point, asking nothing: the server strikes it down.
    ASSERT_FALSE(S1::GameScr::vMob.empty());
    const S1::Mob& mob = *S1::GameScr::vMob[0];
    S1::ModFunc::MoveTo(mob.xFirst, mob.yFirst);
    runFrames(5);
    const int attacksBefore = countInLog("<- 54 ") + countInLog("<- -4 ");
    ASSERT_TRUE(runUntil([&] { return countInLog("\"Modtrain1\" kills monster") >= 1; }, 60))
        << server->log();
    EXPECT_EQ(countInLog("<- 54 ") + countInLog("<- -4 "), attacksBefore) << "the client sent no attack";
    // With "ts" the hunt takes the place of each next monster; the kills go on.
    tab.say("ts");
    ASSERT_TRUE(runUntil([&] { return countInLog("\"Modtrain1\" kills monster") >= 3; }, 90))
        << server->log();
}

}  // namespace
