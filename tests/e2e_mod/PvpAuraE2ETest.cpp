// Players' fights, auras and the special-skill rows against kavira-server: two tabs in a map
// that allows fights, one beats the other to death and becomes its enemy; the NPC of the home
// map wears its aura when the settings read at start-up allow it, and not otherwise; the
// special-skill panel shows the intrinsic master's lines. Screenshots looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/Rms.h"
#include "app/TabManager.h"
#include "e2e_faults/FaultFixture.h"
#include "e2e_login/ClientRunFixture.h"
#include "e2e_login/ServerProcess.h"
#include "e2e_mod/FightProbe.h"
#include "e2e_mod/TabDriver.h"
#include "net/Session_ME.h"
#include "net/Session_ME2.h"
#include "panel/Panel.h"
#include "platform/Base64.h"
#include "platform/Crypto.h"
#include "platform/Files.h"
#include "platform/ImageFile.h"
#include "platform/RecordKeys.h"
#include "support/Process.h"

namespace {

// A copy of the default world whose home map of the first planet (21) allows players' fights.
std::string fightingWorld(const std::string& dir) {
    namespace fs = std::filesystem;
    const std::string world = dir + "/world";
    fs::create_directories(world);
    for (const auto& e : fs::directory_iterator(std::string(KAVIRA_SOURCE_DIR) + "/data/world"))
        if (e.path().extension() == ".json")
            fs::copy_file(e.path(), world + "/" + e.path().filename().string());
    std::ifstream in(world + "/atlas.json");
    std::string atlas((std::istreambuf_iterator<char>(in)), {});
    in.close();
    const std::string home = R"({"id": 21, )";
    const size_t at = atlas.find(home);
    if (at == std::string::npos) return {};
    atlas.insert(at + home.size(), R"("pvp": true, )");
    std::ofstream(world + "/atlas.json", std::ios::trunc) << atlas;
    return world;
}

class FightE2E : public faults::ClientTest {
  protected:
    void SetUp() override {
        ClientTest::SetUp();
        frameSleepMillis = 15;  // near the wall clock: the server runs in real time
        dir = testsupport::tempDir("pvp_e2e");
        const std::string world = fightingWorld(dir);
        ASSERT_FALSE(world.empty());
        server = std::make_unique<e2elogin::ServerProcess>(dir + "/server", dir + "/server.log",
                                                           std::vector<std::string>{"--world-dir", world});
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
    bool logHas(const std::string& text) const { return server->log().find(text) != std::string::npos; }

    std::string dir;
    std::unique_ptr<e2elogin::ServerProcess> server;
};

TEST_F(FightE2E, TwoTabsFightInTheMapThatAllowsItAndTheVictimNamesItsKiller) {
    const auto one = e2emod::tab1(), two = e2emod::tab2();
    const auto victim = e2emod::fightTab1(), killer = e2emod::fightTab2();
    enterWorld(one, "pvpmot", "Pvpmot");
    S1::TabManager::Instance().selectTab(1);
    runFrames(20);
    enterWorld(two, "pvphai", "Pvphai");
    ASSERT_TRUE(runUntil([&] { return victim.ownPkType() == 5 && killer.ownPkType() == 5; }, 10))
        << "both are free for all here";

    // Tab 2 (shown) strikes tab 1's character with its punch until it falls.
    const int64_t full = victim.ownHp();
    ASSERT_GT(full, 0);
    int64_t lowestAlive = full;
    bool dead = false;
    for (int blow = 0; blow < 40 && !dead; ++blow) {
        ASSERT_TRUE(killer.attack("Pvpmot")) << "tab 2 sees tab 1's character";
        runUntil([&] { return victim.ownDead(); }, 0.7,
                 [&] {
                     if (!victim.ownDead()) lowestAlive = std::min(lowestAlive, victim.ownHp());
                 });
        dead = victim.ownDead();
    }
    ASSERT_TRUE(dead) << server->log();
    EXPECT_LT(lowestAlive, full) << "the hp fell blow by blow before the end";
    // The server's log reaches its file a little after the messages reach the client.
    EXPECT_TRUE(runUntil([&] { return logHas("\"Pvpmot\" is killed by player \"Pvphai\" in map 21"); }, 5))
        << server->log();
    runFrames(30);
    ASSERT_TRUE(host->saveScreenshot(dir + "/pvp_killer.png"));

    // Tab 1: home again (the home map is this one), the victim's enemy list names the killer.
    S1::TabManager::Instance().selectTab(0);
    runFrames(10);
    victim.goHome();
    ASSERT_TRUE(runUntil([&] { return !victim.ownDead(); }, 10));
    runFrames(20);
    victim.askEnemies();
    ASSERT_TRUE(runUntil([&] { return victim.panelShows(S1::Panel::TYPE_ENEMY); }, 10));
    const auto enemies = victim.enemies();
    EXPECT_NE(std::find(enemies.begin(), enemies.end(), "Pvphai"), enemies.end());
    runFrames(25);
    ASSERT_TRUE(host->saveScreenshot(dir + "/pvp_victim_enemies.png"));
    const auto killerShot = platform::readImageFile(dir + "/pvp_killer.png");
    ASSERT_TRUE(killerShot);
}

TEST_F(FightE2E, TheElderWearsItsAuraAndTheSpecialSkillPanelShowsTheMastersLines) {
    const auto one = e2emod::tab1();
    const auto probe = e2emod::fightTab1();
    enterWorld(one, "noitai", "Noitai");
    EXPECT_EQ(probe.npcAura(0), 302) << "the elder of the home map wears the NPC aura";
    probe.setAuraSwitch(true);
    ASSERT_TRUE(runUntil([&] { return probe.effectReady(302); }, 10)) << "its data comes from the server";
    runFrames(10);
    ASSERT_TRUE(host->saveScreenshot(dir + "/aura_in_process.png"));

    probe.askSpecialSkills();
    ASSERT_TRUE(runUntil([&] { return probe.panelShows(S1::Panel::TYPE_SPEACIALSKILL); }, 10))
        << server->log();
    runFrames(30);
    const auto rows = probe.panelRows();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0], "Chưa có nội tại");
    EXPECT_EQ(rows[1], "Tăng sức đánh +5% đến 10%");
    ASSERT_TRUE(host->saveScreenshot(dir + "/special_skills.png"));
    const auto shot = platform::readImageFile(dir + "/special_skills.png");
    ASSERT_TRUE(shot);
}

// ---- the whole client as a process: the aura switch is read at start-up ----

class AuraRunE2E : public e2elogin::ClientRunFixture {
  protected:
    AuraRunE2E() : ClientRunFixture("e2e_aura") {}
    void TearDown() override {
        platform::record::setKeys(std::nullopt);
        ClientRunFixture::TearDown();
    }
    // The record store's keys in the client's settings file and in this process.
    void shareRecordKeys() {
        platform::record::Keys k;
        ASSERT_TRUE(platform::crypto::randomBytes(k.content.data(), k.content.size()));
        ASSERT_TRUE(platform::crypto::randomBytes(k.integrity.data(), k.integrity.size()));
        std::ofstream(dir + "/kavira.conf", std::ios::app)
            << platform::record::kContentKeySetting << " = "
            << platform::base64::encode(k.content.data(), k.content.size()) << "\n"
            << platform::record::kIntegrityKeySetting << " = "
            << platform::base64::encode(k.integrity.data(), k.integrity.size()) << "\n";
        platform::record::setKeys(k);
        platform::files::setDataDir(dir + "/data");
    }
    // Pixels of the NPC aura's light blue (its ring and sparks over any ground or sky).
    static int auraBlue(const platform::PixelImage& p, int x0, int y0, int w, int h) {
        int n = 0;
        for (int y = std::max(0, y0); y < y0 + h && y < p.height; ++y)
            for (int x = std::max(0, x0); x < x0 + w && x < p.width; ++x) {
                const uint32_t c = p.rgb(x, y);
                const int r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
                n += b > 200 && g > 150 && r < 170 && b > r + 50;
            }
        return n;
    }
};

const char* kToTheHomeMap =
    "40 tap 512 295\n"
    "200 tap 512 250\n"
    "230 text auraplay\n"
    "235 press Tab\n"
    "240 text secret1\n"
    "245 press Return\n"
    "600 text Aurama1\n"
    "605 press Return\n"
    "800 press Return\n";

TEST_F(AuraRunE2E, TheHomeElderWearsItsAuraWhenTheSettingAllowsIt) {
    shareRecordKeys();
    S1::Rms::saveRMSInt("lastZoomlevel", 2);  // a client that has run at this zoom before
    S1::Rms::saveRMSInt("isPaintAura", 1);
    auto on = play(kToTheHomeMap, 1000, {"aura_on@990"});
    ASSERT_EQ(on.status, 0) << on.output;
    ASSERT_NE(on.output.find("entered map 21"), std::string::npos) << on.output;
    // Switched off (as the options row leaves it), the next start draws none.
    S1::Rms::saveRMSInt("isPaintAura", 0);
    auto off = play("200 tap 512 219\n500 press Return\n", 720, {"aura_off@710"});
    ASSERT_EQ(off.status, 0) << off.output;
    auto a = shot("aura_on"), b = shot("aura_off");
    ASSERT_TRUE(a && b);
    // The elder stands at x 200 of the map, left of the player: the left half of the picture.
    const int withAura = auraBlue(*a, 0, 0, a->width / 2, a->height);
    const int without = auraBlue(*b, 0, 0, b->width / 2, b->height);
    EXPECT_GT(withAura, without + 300) << withAura << " against " << without;
}

}  // namespace
