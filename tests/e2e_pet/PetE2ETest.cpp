// The pet against kavira-server: the headless client runs in this process in real time, logs in
// by an input script into the village (whose monster stands at its right end), and the server's
// console gives the character a pet. The pet follows its master and fights the monster, the
// pet-beans automation feeds it once its HP runs low, and the automatic potential raising raises
// the pet's stat. Screenshots of the pet in the map and of the pet panel.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>

#include "app/GameCanvas.h"
#include "automation/ModFunc.h"
#include "e2e_login/ServerProcess.h"
#include "net/Service.h"
#include "panel/Panel.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Host.h"
#include "platform/ImageFile.h"
#include "platform/InputScript.h"
#include "shared/TabObject.h"
#include "support/HostFixture.h"
#include "support/Process.h"
#include "world/Char.h"
#include "world/GameScr.h"
#include "world/Mob.h"
#include "world/TileMap.h"

namespace {

using e2elogin::ServerProcess;
using S1::Char;
using S1::ModFunc;

// Tab 1 logs in as a new account and enters its home map.
const char* kTab1Login =
    "200 tap 512 250\n225 text tabmot\n230 press Tab\n235 text matkhau1\n240 press Return\n"
    "520 text Tabmot1\n525 press Return\n700 press Return\n";

constexpr int kLoginFrames = 60 * 60;

// The world's changes: how hard and how often its monsters hit, their HP (0: as they are) and
// what the starting beans restore (0: as they do).
struct Tuning {
    int damage = 8, attackDelayMs = 2000;
    int mobHp = 0, beanRestores = 0;
};

class PetE2E : public ::testing::Test {
  protected:
    void SetUp() override {
        testsupport::resetS1();
        testsupport::resetS2();
        kavira::TabObject::reset();
        dir = testsupport::tempDir("e2e_pet");
    }
    void TearDown() override {
        host.reset();
        ModFunc::GI().isPeanPet = false;
        ModFunc::indexAutoPoint = -1;
        ModFunc::autoPointForPet = false;
        testsupport::resetS1();
        testsupport::resetS2();
        kavira::TabObject::reset();
        if (server) {
            EXPECT_EQ(server->stop(), 0);
        }
    }

    // The server, with its console, on a copy of the world whose home is the village.
    void startServer(const Tuning& t) {
        namespace fs = std::filesystem;
        const std::string world = dir + "/world";
        fs::create_directories(world);
        for (const auto& e : fs::directory_iterator(std::string(KAVIRA_SOURCE_DIR) + "/data/world")) {
            if (!e.is_regular_file()) continue;
            std::ifstream in(e.path());
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const std::string name = e.path().filename().string();
            if (name == "characters.json") {
                text = std::regex_replace(text, std::regex("\"homeMap\": 21"), "\"homeMap\": 0");
                if (t.beanRestores > 0)
                    text = std::regex_replace(text, std::regex("\\[4, 100\\]"),
                                              fmt::format("[4, {}]", t.beanRestores));
            }
            if (name == "monsters.json") {
                text = std::regex_replace(text, std::regex("\"damage\": \\d+"),
                                          fmt::format("\"damage\": {}", t.damage));
                text = std::regex_replace(text, std::regex("\"attackDelay\": \\d+"),
                                          fmt::format("\"attackDelay\": {}", t.attackDelayMs));
                if (t.mobHp > 0)
                    text = std::regex_replace(text, std::regex("\"hp\": \\d+"),
                                              fmt::format("\"hp\": {}", t.mobHp));
            }
            std::ofstream(world + "/" + name) << text;
        }
        server = std::make_unique<ServerProcess>(dir + "/server", dir + "/server.log",
                                                 std::vector<std::string>{"--world-dir", world, "--control"});
        ASSERT_GT(server->port(), 0) << server->log();
    }
    void startClient() {
        kavira::TabObject::ipServer = kavira::TabObject::serverList("Kavira", "127.0.0.1", server->port());
        kavira::TabObject::serverGiven = kavira::TabObject::listGiven = true;
        platform::files::setResourceDir(KAVIRA_TEST_RES_DIR);
        platform::files::setDataDir(dir + "/data");
        platform::files::setConfigFile(dir + "/kavira.conf");
        std::string error;
        auto parsed = platform::InputScript::parse(kTab1Login, error);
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
    // Logged in, then given a pet that the map shows.
    void loginWithPet(const Tuning& t = {}) {
        startServer(t);
        startClient();
        ASSERT_TRUE(runUntil([] { return ModFunc::GI().canUpdate && Char::myCharz().cName == "Tabmot1"; },
                             kLoginFrames))
            << server->log();
        EXPECT_EQ(server->command("pet Tabmot1"), "ok: Tabmot1 has a pet");
        ASSERT_TRUE(runUntil([] { return Char::myCharz().havePet && petInMap(); }, 60 * 5)) << server->log();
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
    static S1::Char* petInMap() { return S1::GameScr::findCharInMap(Char::myPetz().charID); }
    int count(const std::string& part) const {
        const std::string text = server->log();
        int n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }
    int requests(const std::string& command) const {
        int n = 0;
        for (const auto& r : server->requests()) n += r.command == command;
        return n;
    }
    std::string shot(const std::string& name) {
        const std::string file = dir + "/" + name;
        EXPECT_TRUE(host->saveScreenshot(file)) << file;
        return file;
    }

    std::string dir;
    std::unique_ptr<ServerProcess> server;
    std::unique_ptr<platform::Host> host;
};

TEST_F(PetE2E, ThePetFollowsItsMasterAndFightsTheMonster) {
    loginWithPet();
    EXPECT_TRUE(petInMap()->isPet);
    EXPECT_LE(std::abs(petInMap()->cx - Char::myCharz().cx), 60) << "it arrives beside its master";
    // The master walks left; the pet comes after.
    const int to = Char::myCharz().cx - 200;
    ModFunc::MoveTo(to, Char::myCharz().cy);
    ASSERT_TRUE(runUntil([&] { return std::abs(petInMap()->cx - to) <= 60; }, 60 * 10))
        << "pet at " << petInMap()->cx << ", master at " << Char::myCharz().cx;
    runFrames(30);
    const std::string mapShot = shot("pet_in_map.png");
    // Back to the right, short of the monster's reach, the pet following again.
    ModFunc::MoveTo(620, Char::myCharz().cy);
    ASSERT_TRUE(runUntil([&] { return std::abs(petInMap()->cx - 620) <= 60; }, 60 * 10))
        << "pet at " << petInMap()->cx << ", master at " << Char::myCharz().cx;
    // Told to attack, it goes to the monster and strikes it: the monster's HP falls in this tab.
    ASSERT_FALSE(S1::GameScr::vMob.empty());
    S1::Service::gI().petStatus(2);
    ASSERT_TRUE(runUntil([] { return Char::myPetz().petStatus == 2; }, 60 * 3));
    ASSERT_TRUE(runUntil([&] { return count("pet: hits monster") >= 2; }, 60 * 15)) << server->log();
    ASSERT_TRUE(runUntil([] { return petInMap()->cx > 700; }, 60 * 5)) << "at the monster";
    const int64_t power = Char::myPetz().cPower;
    ASSERT_TRUE(runUntil([&] { return Char::myPetz().cPower > power; }, 60 * 20)) << "a kill grows the pet";
    EXPECT_LT(Char::myPetz().cMP, Char::myPetz().cMPFull);
    // The pet panel on its info tab.
    auto& panel = S1::GameCanvas::panel;
    ASSERT_TRUE(panel);
    panel->setTypePetMain();
    panel->show();
    runFrames(60);
    panel->changeTab(S1::Panel::PET_INFO);
    runFrames(30);
    ASSERT_FALSE(panel->rows().empty());
    EXPECT_EQ(panel->rows()[5].rfind("Sức mạnh: ", 0), 0u) << panel->rows()[5];
    const std::string panelShot = shot("pet_panel.png");
    // Both pictures are pictures of something.
    for (const std::string& f : {mapShot, panelShot}) {
        auto img = platform::readImageFile(f);
        ASSERT_TRUE(img) << f;
        EXPECT_GT(img->width, 0);
    }
}

TEST_F(PetE2E, BeansFeedThePetOnceItsHpRunsLowAtMostOnceInThreeSeconds) {
    // A monster that never falls and keeps hitting; beans that nearly fill the pet again.
    loginWithPet({.damage = 60, .attackDelayMs = 900, .mobHp = 1'000'000, .beanRestores = 900});
    ModFunc& m = ModFunc::GI();
    m.isPeanPet = true;
    S1::Service::gI().petStatus(2);
    std::vector<int64_t> sentAt;     // when the server's log showed each bean request
    std::vector<std::string> asked;  // the pet as the automation saw it when it ate
    int seen = 0, beans = 0;
    auto sample = [&] {
        if (m.sentBy.beans > beans) {
            const Char& pet = Char::myPetz();
            asked.push_back(fmt::format("hp {}/{} ki {}/{} stamina {}/{}", pet.cHP, pet.cHPFull, pet.cMP,
                                        pet.cMPFull, pet.cStamina, pet.cMaxStamina));
            EXPECT_LT(pet.cHP, pet.cHPFull * 20 / 100) << asked.back();
            EXPECT_GE(pet.cMP, pet.cMPFull * 20 / 100) << "HP, not KI, ran low: " << asked.back();
        }
        beans = m.sentBy.beans;
        const int n = requests("-43");
        for (; seen < n; ++seen) sentAt.push_back(platform::clock::nowMillis());
    };
    const bool fed = runUntil(
        [&] {
            sample();
            return count("feeds its pet") >= 2;
        },
        60 * 60);
    for (int i = 0; i < 30; ++i) {
        host->frame();
        sample();
    }
    m.isPeanPet = false;
    ASSERT_TRUE(fed) << server->log();
    ASSERT_GE(sentAt.size(), 2u);
    for (size_t i = 1; i < sentAt.size(); ++i) EXPECT_GE(sentAt[i] - sentAt[i - 1], 2999) << "request " << i;
    EXPECT_EQ(count("uses Đậu thần"), static_cast<int>(sentAt.size()));
    EXPECT_GE(asked.size(), sentAt.size());
}

TEST_F(PetE2E, PotentialRaisingRaisesThePetsStat) {
    loginWithPet();
    ASSERT_TRUE(runUntil([] { return Char::myPetz().cDamGoc > 0; }, 60 * 5));
    const int64_t base = Char::myPetz().cDamGoc;
    const int64_t ownBase = Char::myCharz().cDamGoc;
    ModFunc::indexAutoPoint = 2;
    ModFunc::autoPointForPet = true;
    ModFunc::GI().SetIncreasePoint(std::to_string(base + 3));
    ASSERT_TRUE(runUntil([] { return ModFunc::indexAutoPoint == -1; }, 60 * 20)) << server->log();
    EXPECT_EQ(Char::myPetz().cDamGoc, base + 3);
    EXPECT_EQ(Char::myCharz().cDamGoc, ownBase) << "the master's stays";
    runFrames(30);
    EXPECT_EQ(count("raises its pet's stat 2 by 100"), 3) << server->log();
}

}  // namespace
