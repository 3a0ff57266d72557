// The headless client against kavira-server: every line of an NPC's menu is answered and the
// NPC's big message shows; a character killed by a monster lies dead, waits, revives where it
// fell, dies again and goes back to town; a killed target leaves the top of the screen and the
// pick-up key fetches its drop.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "e2e_login/ClientRunFixture.h"
#include "e2e_login/ServerProcess.h"
#include "platform/ImageFile.h"

namespace {

using e2elogin::ServerProcess;

class TalkDieAndPickE2E : public e2elogin::ClientRunFixture {
  protected:
    TalkDieAndPickE2E() : ClientRunFixture("e2e_talk_die_pick") {}
    static bool has(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }
    // The server again, on a copy of the world whose village monster hits hard and often.
    void useDeadlyWorld() {
        namespace fs = std::filesystem;
        const std::string world = dir + "/world";
        fs::create_directories(world);
        for (const auto& e : fs::directory_iterator(std::string(KAVIRA_SOURCE_DIR) + "/data/world"))
            if (e.is_regular_file()) fs::copy_file(e.path(), world + "/" + e.path().filename().string());
        std::ifstream in(world + "/monsters.json");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        text = std::regex_replace(text, std::regex("\"damage\": \\d+"), "\"damage\": 160");
        text = std::regex_replace(text, std::regex("\"attackDelay\": \\d+"), "\"attackDelay\": 900");
        std::ofstream(world + "/monsters.json") << text;
        ASSERT_EQ(server->stop(), 0);
        server = std::make_unique<ServerProcess>(dir + "/server", dir + "/server.log",
                                                 std::vector<std::string>{"--world-dir", world});
        ASSERT_GT(server->port(), 0) << server->log();
        std::ofstream(dir + "/kavira.conf")
            << "server.host = 127.0.0.1\nserver.port = " << server->port() << "\n";
    }
    // Cream pixels of a dialog box in a band of the picture.
    static int creamIn(const platform::PixelImage& p, int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1 && y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const uint32_t c = p.rgb(x, y);
                const int r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
                n += r > 220 && g > 200 && b > 160 && b < 235;
            }
        return n;
    }
    static int redIn(const platform::PixelImage& p, int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1 && y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const uint32_t c = p.rgb(x, y);
                const int r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
                n += r > 180 && g < 80 && b < 80;
            }
        return n;
    }
};

// The first start up to the home map (map 21: spawn x 300, the elder at x 200, the exit at the
// right edge to the village, map 0, whose monster patrols near x 820).
const char* kToTheFirstMap =
    "40 tap 512 295\n"
    "200 tap 512 250\n"
    "230 text hunter\n"
    "235 press Tab\n"
    "240 text secret1\n"
    "245 press Return\n"
    "600 text Hunter1\n"
    "605 press Return\n"
    "800 press Return\n";

// Into the village and up to its monster.
const char* kToTheMonster =
    "1180 key down Right\n1330 key up Right\n"
    "1420 key down Right\n1480 key up Right\n";

TEST_F(TalkDieAndPickE2E, EveryMenuLineIsAnsweredAndTheNpcsMessageShows) {
    std::string script = kToTheFirstMap;
    script +=
        // Beside the elder; talk, and take the first line.
        "1000 key down Left\n1060 key up Left\n"
        "1065 key down Right\n1098 key up Right\n"
        "1105 press Return\n"
        "1160 press Return\n"
        // Talk again and take the third line: its answer is the big message.
        "1260 press Return\n"
        "1310 press Right\n1316 press Right\n"
        "1322 press Return\n"
        "1450 press Return\n";  // OK closes it
    auto r = play(script, 1520, {"menu@1150", "message@1420", "closed@1510"});
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string log = server->log();
    EXPECT_TRUE(has(log, "\"Hunter1\" chooses line 0 of NPC 0")) << "the first line answers\n" << log;
    EXPECT_TRUE(has(log, "\"Hunter1\" chooses line 2 of NPC 0")) << log;
    auto message = shot("message"), closed = shot("closed");
    ASSERT_TRUE(message && closed);
    // The message box stands over the lower half of the picture, and goes with OK.
    const int h = message->height;
    EXPECT_GT(creamIn(*message, h / 2, h - 40), 20000);
    EXPECT_LT(creamIn(*closed, h / 2, h - 40), 2000);
}

TEST_F(TalkDieAndPickE2E, KilledItLiesDeadThenRevivesThenGoesBackToTown) {
    useDeadlyWorld();
    std::string script = kToTheFirstMap;
    script += kToTheMonster;
    script +=
        // Dead: wait (the first choice), then the fire key brings the choices back.
        "1700 press Return\n"
        "1770 press Return\n"
        // Revive here (the third choice); the monster kills it again.
        "1800 press Right\n1806 press Right\n1812 press Return\n"
        // Back to town (the second choice).
        "1960 press Right\n1966 press Return\n";
    auto r = play(script, 2120, {"dead@1690", "waiting@1760", "town@2110"});
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string log = server->log();
    std::smatch killed;
    const std::regex kill("\"Hunter1\" is killed by monster 0");
    int deaths = 0;
    for (std::sregex_iterator it(log.begin(), log.end(), kill), end; it != end; ++it) ++deaths;
    EXPECT_EQ(deaths, 2) << log;
    EXPECT_TRUE(has(log, "\"Hunter1\" revives where it fell")) << log;
    EXPECT_TRUE(has(log, "\"Hunter1\" goes back to town, map 21")) << log;
    auto dead = shot("dead"), waiting = shot("waiting"), town = shot("town");
    ASSERT_TRUE(dead && waiting && town);
    const int h = dead->height;
    // The title over the map, the choices along the bottom; waiting, only the title stays.
    EXPECT_GT(redIn(*dead, h / 5, h / 3), 30);
    EXPECT_GT(redIn(*waiting, h / 5, h / 3), 30);
    EXPECT_LT(redIn(*town, h / 5, h / 3), 30);
    EXPECT_GT(creamIn(*dead, h * 2 / 3, h), creamIn(*waiting, h * 2 / 3, h) + 2000);
}

TEST_F(TalkDieAndPickE2E, TheKilledTargetGoesAndThePickUpKeyFetchesItsDrop) {
    std::string script = kToTheFirstMap;
    script += kToTheMonster;
    script += "1490 press Tab\n";
    for (int f = 1500; f <= 1800; f += 10) script += std::to_string(f) + " press Return\n";
    // The pick-up key alone, once the fight is over.
    script += "1860 press q\n";
    auto r = play(script, 1950, {"fight@1560", "killed@1850"});
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string log = server->log();
    std::smatch kill;
    ASSERT_TRUE(
        std::regex_search(log, kill, std::regex("\"Hunter1\" kills monster 0 .*which drops item (\\d+)")))
        << log;
    std::smatch key;
    ASSERT_TRUE(std::regex_search(r.output, key,
                                  std::regex("pick-up key: item " + std::string(kill[1]) + " at (\\d+) px")))
        << r.output;
    EXPECT_LE(std::stoi(key[1]), 100);
    EXPECT_TRUE(std::regex_search(log, std::regex("\"Hunter1\" picks up item " + std::string(kill[1]) + " ")))
        << log;
    // The target's title and bar stand at the top while it lives, and go when it dies.
    auto fight = shot("fight"), killed = shot("killed");
    ASSERT_TRUE(fight && killed);
    EXPECT_GT(redIn(*fight, 30, 56), 300);
    EXPECT_LT(redIn(*killed, 30, 56), 50);
}

}  // namespace
