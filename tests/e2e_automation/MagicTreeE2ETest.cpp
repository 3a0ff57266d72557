// The magic bean tree against kavira-server: the headless client (tab 1, in this process, real
// time) logs in to its home map, where the tree stands; the console ripens its beans. The player
// walks to the tree, the fire key opens its menu, and its first line harvests the beans into the
// bag. The return after death of auto-hunt takes the beans of the home tree too (magicTree(1)).
// The console also summons a monster beside the player and opens the typed-answer check there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>

#include "app/GameCanvas.h"
#include "app/Menu.h"
#include "automation/Mobs.h"
#include "automation/ModFunc.h"
#include "e2e_login/ServerProcess.h"
#include "platform/Files.h"
#include "platform/Host.h"
#include "platform/ImageFile.h"
#include "platform/InputScript.h"
#include "shared/TabObject.h"
#include "support/HostFixture.h"
#include "support/Process.h"
#include "world/Char.h"
#include "world/GameScr.h"
#include "world/MagicTree.h"
#include "world/TileMap.h"

namespace {

using e2elogin::ServerProcess;
using S1::Char;
using S1::GameCanvas;
using S1::GameScr;
using S1::MagicTree;
using S1::ModFunc;

const char* kLogin =
    "200 tap 512 250\n225 text caydau\n230 press Tab\n235 text matkhau1\n240 press Return\n"
    "520 text Caydau1\n525 press Return\n700 press Return\n";
constexpr int kLoginFrames = 60 * 60;

class MagicTreeE2E : public ::testing::Test {
  protected:
    void SetUp() override {
        testsupport::resetS1();
        testsupport::resetS2();
        kavira::TabObject::reset();
        dir = testsupport::tempDir("e2e_magictree");
    }
    // The server (with its console) on a copy of the world whose gender-0 home is homeMap, and
    // the client logging in to it.
    void start(int homeMap = 21) {
        namespace fs = std::filesystem;
        const std::string world = dir + "/world";
        fs::create_directories(world);
        for (const auto& e : fs::directory_iterator(std::string(KAVIRA_SOURCE_DIR) + "/data/world")) {
            if (!e.is_regular_file()) continue;
            std::ifstream in(e.path());
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (e.path().filename() == "characters.json")
                text = std::regex_replace(text, std::regex("\"homeMap\": 21"),
                                          "\"homeMap\": " + std::to_string(homeMap));
            std::ofstream(world + "/" + e.path().filename().string()) << text;
        }
        server = std::make_unique<ServerProcess>(dir + "/server", dir + "/server.log",
                                                 std::vector<std::string>{"--control", "--world-dir", world});
        ASSERT_GT(server->port(), 0) << server->log();
        kavira::TabObject::ipServer = kavira::TabObject::serverList("Kavira", "127.0.0.1", server->port());
        kavira::TabObject::serverGiven = kavira::TabObject::listGiven = true;
        platform::files::setResourceDir(KAVIRA_TEST_RES_DIR);
        platform::files::setDataDir(dir + "/data");
        platform::files::setConfigFile(dir + "/kavira.conf");
        std::string error;
        auto parsed = platform::InputScript::parse(kLogin, error);
        ASSERT_TRUE(parsed) << error;
        platform::HostOptions o;
        o.headless = true;
        o.realtime = true;
        host = std::make_unique<platform::Host>(o, std::move(*parsed));
        S1::registerScene(*host);
        S2::registerScene(*host);
        ASSERT_TRUE(host->open());
        host->loadScene("Kvo1");
    }
    void TearDown() override {
        host.reset();
        S1::Mobs::isGoBack = false;
        S1::Mobs::StopGoBack();
        testsupport::resetS1();
        testsupport::resetS2();
        kavira::TabObject::reset();
        if (server) {
            EXPECT_EQ(server->stop(), 0);
        }
    }
    bool runUntil(const std::function<bool()>& cond, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            host->frame();
            if (cond()) return true;
        }
        return false;
    }
    void runFrames(int n) {
        for (int i = 0; i < n; ++i) host->frame();
    }
    bool has(const std::string& part) const { return server->log().find(part) != std::string::npos; }
    // Logged in, at home, the tree's state known and five beans ripened on it by the console.
    MagicTree* homeWithRipeTree() {
        start();
        if (!host) return nullptr;
        const bool home = runUntil(
            [] {
                const MagicTree* t = GameScr::findMagicTree();
                return ModFunc::GI().canUpdate && Char::myCharz().cName == "Caydau1" && t && t->maxPeas > 0;
            },
            kLoginFrames);
        if (!home) return nullptr;
        if (server->command("tree Caydau1 5") != "ok: the magic tree of Caydau1 bears 5 beans")
            return nullptr;
        if (!runUntil([] { return GameScr::findMagicTree()->currPeas == 5; }, 300)) return nullptr;
        return GameScr::findMagicTree();
    }
    // Yellow-and-brown bean pixels in a box of the picture.
    static int beanPixels(const platform::PixelImage& p, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = std::max(0, y0); y < y1 && y < p.height; ++y)
            for (int x = std::max(0, x0); x < x1 && x < p.width; ++x) {
                const uint32_t c = p.rgb(x, y);
                n += ((c >> 16) & 255) > 220 && ((c >> 8) & 255) > 180 && (c & 255) < 100;
            }
        return n;
    }

    std::string dir;
    std::unique_ptr<ServerProcess> server;
    std::unique_ptr<platform::Host> host;
};

TEST_F(MagicTreeE2E, TheFireKeyOpensTheTreesMenuAndItsFirstLineHarvestsTheBeans) {
    MagicTree* tree = homeWithRipeTree();
    ASSERT_TRUE(tree) << server->log();
    EXPECT_EQ(tree->label(), "Đậu thần cấp 1 5/5");
    const int potions = GameScr::hpPotion;
    // Beside the tree, facing it; the fire key talks to it.
    ModFunc::MoveTo(tree->cx - 30, Char::myCharz().cy);
    runFrames(40);
    ASSERT_TRUE(host->saveScreenshot(dir + "/tree.png"));
    GameCanvas::keyPressed[25] = true;
    ASSERT_TRUE(runUntil([] { return GameCanvas::menu->showMenu; }, 200)) << server->log();
    ASSERT_EQ(GameCanvas::menu->menuItems.size(), 2u);
    EXPECT_EQ(GameCanvas::menu->menuItems[0].caption, "Thu hoạch\n5 hạt");
    EXPECT_EQ(GameCanvas::menu->menuItems[1].caption, "Nâng cấp\n500 vàng");
    runFrames(10);
    ASSERT_TRUE(host->saveScreenshot(dir + "/menu.png"));
    EXPECT_TRUE(runUntil([&] { return has("\"Caydau1\" opens the magic tree (level 1, 5 beans)"); }, 100))
        << server->log();
    // The first line is selected; the fire key takes it.
    GameCanvas::keyPressed[25] = true;
    ASSERT_TRUE(runUntil([&] { return GameScr::hpPotion == potions + 5; }, 300)) << server->log();
    EXPECT_TRUE(runUntil([&] { return has("\"Caydau1\" harvests 5 beans from the magic tree"); }, 100))
        << server->log();
    EXPECT_TRUE(runUntil([] { return GameScr::findMagicTree()->currPeas == 0; }, 60));
    runFrames(20);
    ASSERT_TRUE(host->saveScreenshot(dir + "/harvested.png"));
    // The beans hang in the crown before the harvest and are gone after it.
    auto before = platform::readImageFile(dir + "/tree.png"),
         after = platform::readImageFile(dir + "/harvested.png");
    ASSERT_TRUE(before && after);
    const int zoom = before->width / GameScr::gW;
    const int tx = (GameScr::findMagicTree()->cx - GameScr::cmx) * zoom,
              ty = (GameScr::findMagicTree()->cy - GameScr::cmy) * zoom;
    EXPECT_GT(beanPixels(*before, tx - 30 * zoom, ty - 64 * zoom, tx + 30 * zoom, ty - 16 * zoom), 40);
    EXPECT_LT(beanPixels(*after, tx - 30 * zoom, ty - 64 * zoom, tx + 30 * zoom, ty - 16 * zoom), 5);
}

TEST_F(MagicTreeE2E, TheReturnAfterDeathTakesTheBeansOfTheHomeTree) {
    MagicTree* tree = homeWithRipeTree();
    ASSERT_TRUE(tree) << server->log();
    const int potions = GameScr::hpPotion;
    // Back in town after a death, the return starts: its rest, then the home tree's beans.
    S1::Mobs::isGoBack = true;
    S1::Mobs::RememberGoBackSpot();
    S1::Mobs::GoBack();
    ASSERT_TRUE(runUntil([&] { return GameScr::hpPotion == potions + 5; }, 30 * 12)) << server->log();
    EXPECT_TRUE(runUntil([&] { return has("\"Caydau1\" harvests 5 beans from the magic tree"); }, 100))
        << server->log();
    runFrames(60);
    const std::string log = server->log();
    int harvests = 0;
    for (size_t at = log.find("harvests"); at != std::string::npos; at = log.find("harvests", at + 1))
        ++harvests;
    EXPECT_EQ(harvests, 1) << "one harvest request";
}

TEST_F(MagicTreeE2E, ASummonedMonsterHoversBesideThePlayerAndTheCheckTakesADigit) {
    ASSERT_TRUE(homeWithRipeTree()) << server->log();
    EXPECT_EQ(server->command("summon Caydau1 0"), "ok: Caydau1 summons monster 0");
    ASSERT_TRUE(runUntil([] { return Char::myCharz().mobMe != nullptr; }, 300)) << server->log();
    EXPECT_EQ(server->command("captcha Caydau1"), "ok: Caydau1 is asked the check");
    ASSERT_TRUE(runUntil([] { return GameScr::mobCapcha && GameScr::imgCapcha; }, 300)) << server->log();
    EXPECT_EQ(GameScr::imgCapcha->getRealImageWidth(), 52) << "three digits, four pixels to a cell";
    runFrames(30);
    ASSERT_TRUE(host->saveScreenshot(dir + "/check.png"));
    // A digit typed goes to the server, which shows what it got so far.
    GameScr::gI().keyPress('7');
    ASSERT_TRUE(runUntil([] { return !GameScr::keyInput.empty(); }, 200)) << server->log();
    EXPECT_EQ(GameScr::keyInput, "7");
    const Char& me = Char::myCharz();
    EXPECT_EQ(me.mobMe->x, me.cx - me.cdir * Char::kMobMeBeside);
}

TEST_F(MagicTreeE2E, EnteringTheDungeonShowsItsBarAndTheStone) {
    start(8);
    ASSERT_TRUE(runUntil([] { return ModFunc::GI().canUpdate && S1::TileMap::mapPhuBang(); }, kLoginFrames))
        << server->log();
    EXPECT_EQ(GameScr::phuban_Info.name, "Đồi nấm tím");
    EXPECT_EQ(GameScr::phuban_Info.total, 2);
    ASSERT_TRUE(runUntil(
        [] {
            for (const auto& b : S1::TileMap::vCurrItem)
                if (b.id == 2 && b.x == 3 * 24 && b.y == 10 * 24) return true;
            return false;
        },
        300))
        << "the stone by the way out";
    runFrames(20);
    ASSERT_TRUE(host->saveScreenshot(dir + "/dungeon.png"));
    EXPECT_TRUE(runUntil([&] { return has("begins the dungeon Đồi nấm tím against 2 monsters"); }, 100))
        << server->log();
}

}  // namespace
