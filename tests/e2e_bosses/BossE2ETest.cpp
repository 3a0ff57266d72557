// The headless client against kavira-server with a world whose boss shows up in the home map a
// few seconds after the start: the appearance reaches the VIP chat line and the boss tracker,
// whose notice is drawn at the top right, in red because the player stands in that map; NPC
// speech and the server's data store reach the client as it enters. Screenshots looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "e2e_login/ClientRunFixture.h"
#include "server/ExtendedMessages.h"

namespace {

class BossE2E : public e2elogin::ClientRunFixture {
  protected:
    explicit BossE2E(
        std::string name = "e2e_bosses",
        std::string bosses = R"({"bosses": [{"template": 1, "name": "Kuro", "maps": [21], "interval": 600,
                   "firstSpawn": 17, "hp": 100000, "damage": 0, "head": 30, "body": 57, "leg": 58}]})")
        : ClientRunFixture(std::move(name)), bosses_(std::move(bosses)) {}
    std::vector<std::string> serverArgs() override {
        namespace fs = std::filesystem;
        const std::string world = dir + "/world";
        fs::create_directories(world);
        for (const auto& e : fs::directory_iterator(std::string(KAVIRA_SOURCE_DIR) + "/data/world"))
            if (e.path().extension() == ".json")
                fs::copy_file(e.path(), world + "/" + e.path().filename().string());
        std::ofstream(world + "/bosses.json", std::ios::trunc) << bosses_;
        if (control_) return {"--world-dir", world, "--control"};
        return {"--world-dir", world};
    }

    // Console commands at their times after the server logged `trigger` (a server started
    // with the control console).
    struct Cue {
        int afterMs;
        std::string command;
    };
    testsupport::ProcessResult playWithCues(const std::string& script, int frames,
                                            const std::vector<std::string>& shots, const std::string& trigger,
                                            const std::vector<Cue>& cues,
                                            std::vector<std::string> extra = {}) {
        std::atomic<bool> over{false};
        std::thread console([&] {
            using clock = std::chrono::steady_clock;
            const auto giveUp = clock::now() + std::chrono::seconds(120);
            while (!over && clock::now() < giveUp && server->log().find(trigger) == std::string::npos)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const auto seen = clock::now();
            for (const Cue& c : cues) {
                while (!over && clock::now() < seen + std::chrono::milliseconds(c.afterMs))
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                if (over) return;
                server->command(c.command);
            }
        });
        auto r = play(script, frames, shots, std::move(extra));
        over = true;
        console.join();
        return r;
    }

    std::string bosses_;
    bool control_ = false;
};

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

TEST_F(BossE2E, TheAppearanceIsAnnouncedAndShownAsANotice) {
    auto r = play(kToTheFirstMap, 1500, {"before@700", "notice@1490"});
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string log = server->log();
    ASSERT_NE(log.find("boss Kuro appears in map 21 zone 0"), std::string::npos) << log;
    auto before = shot("before");
    auto notice = shot("notice");
    ASSERT_TRUE(before && notice);
    // The notice is right-aligned at the top right (y 38 to 48 in the logical screen, zoom 2):
    // red text where the picture had none.
    auto reddish = [](const platform::PixelImage& p, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const uint32_t c = p.rgb(x, y);
                const int red = (c >> 16) & 255, green = (c >> 8) & 255, blue = c & 255;
                if (red > 180 && green < 110 && blue < 110) ++n;
            }
        return n;
    };
    const int w = notice->width;
    EXPECT_GT(reddish(*notice, w / 2, 76, w, 98), 20) << "no red notice text at the top right";
}

}  // namespace

namespace {

// Counts of pixels by colour in a window rectangle of a screenshot.
int pixels(const platform::PixelImage& p, int x0, int y0, int x1, int y1, bool (*pred)(int r, int g, int b)) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(p.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(p.width, x1); ++x) {
            const uint32_t c = p.rgb(x, y);
            n += pred((c >> 16) & 255, (c >> 8) & 255, c & 255);
        }
    return n;
}
bool isRed(int r, int g, int b) {
    return r > 180 && g < 110 && b < 110;
}
bool isYellow(int r, int g, int b) {
    return r > 200 && g > 180 && b < 90;
}
bool isDark(int r, int g, int b) {
    return r < 120 && g < 110 && b < 100;
}
bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Both tabs log in into the boss's map; the boss shows up once both stand there, with one hit
// point so that tab 2's first blow kills it. Both tabs show the notice and the kill banner, the
// banner leaves after its time, and tab 1's panel shows the boss list and the boss's history.
class TwoTabBossE2E : public BossE2E {
  protected:
    TwoTabBossE2E()
        : BossE2E("e2e_bosses_two_tabs",
                  R"({"bosses": [{"template": 1, "name": "Kuro", "maps": [21], "interval": 600,
                      "firstSpawn": 3000, "hp": 1, "damage": 0, "head": 30, "body": 57, "leg": 58}]})") {
        control_ = true;
    }
};

const char* kBothTabsIn =
    "200 tap 512 250\n225 text tabmot\n230 press Tab\n235 text matkhau1\n240 press Return\n"
    "520 text Tabmot1\n525 press Return\n700 press Return\n"
    "800 tap 170 20\n815 tap 500 340\n"
    "1010 tap 512 250\n1035 text tabhai\n1040 press Tab\n1045 text matkhau2\n1050 press Return\n"
    "1330 text Tabhai2\n1335 press Return\n1510 press Return\n";

TEST_F(TwoTabBossE2E, BothTabsSeeTheBossTabTwoKillsItAndTheHistoryShowsTheKill) {
    std::string script = kBothTabsIn;
    // Tab 2 (shown) steps up to the boss and strikes until it falls.
    script += "1800 key down Right\n1812 key up Right\n";
    for (int f = 1830; f <= 2200; f += 15) script += std::to_string(f) + " press Return\n";
    // Tab 1 looks, then opens the panel's tools and the boss list, and the boss's history.
    script +=
        "2300 tap 170 20\n2315 tap 500 292\n"
        "3700 press i\n3720 press Right\n3725 press Right\n3730 press Right\n"
        "3760 tap 120 294\n"
        "3820 tap 120 194\n3826 tap 120 194\n";
    // The boss shows up once both tabs stand in the map.
    auto r = playWithCues(script, 3900,
                          {"tab2notice@1790", "tab2banner@2260", "tab1banner@2340", "tab1gone@3650",
                           "list@3810", "history@3890"},
                          "\"Tabhai2\" enters map 21 zone 0", {{2500, "boss 1 21 0"}},
                          {"--server", "Kavira:127.0.0.1:" + std::to_string(server->port())});
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string log = server->log();
    ASSERT_TRUE(has(log, "enters map 21 as \"Tabhai2\"")) << log;
    ASSERT_TRUE(has(log, "boss Kuro appears in map 21 zone 0")) << log;
    ASSERT_TRUE(has(log, "\"Tabhai2\" kills boss Kuro in map 21 zone 0")) << log;
    EXPECT_LT(log.find("enters map 21 as \"Tabhai2\""), log.find("boss Kuro appears")) << "both tabs see it";
    auto notice = shot("tab2notice"), banner2 = shot("tab2banner"), banner1 = shot("tab1banner"),
         gone = shot("tab1gone"), list = shot("list"), history = shot("history");
    ASSERT_TRUE(notice && banner2 && banner1 && gone && list && history);
    const int w = notice->width;
    EXPECT_GT(pixels(*notice, w / 2, 76, w, 98, isRed), 20) << "tab 2's notice, red in the boss's map";
    // The kill banner: the killer's name in yellow at the left, y 65 + 12 (logical, zoom 2).
    EXPECT_GT(pixels(*banner2, 0, 150, 220, 180, isYellow), 20) << "tab 2's banner";
    EXPECT_GT(pixels(*banner1, 0, 150, 220, 180, isYellow), 20) << "tab 1's banner";
    EXPECT_GT(pixels(*banner1, w / 2, 76, w, 98, isRed), 20) << "tab 1's notice, red in the boss's map";
    EXPECT_LT(pixels(*gone, 0, 150, 220, 180, isYellow), 5) << "the banner left after its time";
    // The panel's boss list: one row (logical y 80 to 104) with its text; nothing below it.
    EXPECT_GT(pixels(*list, 8, 160, 350, 206, isDark), 300) << "the row of Kuro";
    EXPECT_LT(pixels(*list, 8, 214, 350, 400, isDark), 10) << "one boss, one row";
    // Its history: the chosen record's row (50 high) selected, with its four lines.
    EXPECT_GT(pixels(*history, 8, 162, 350, 256, isYellow), 15000) << "the record's row";
    EXPECT_GT(pixels(*history, 8, 162, 350, 256, isDark), 800) << "its four label/value lines";
}

// The boss shows up in the next map to the right; a tap on its notice offers the run, "Đi tới"
// starts it and the character arrives in the boss's map.
class BossRouteE2E : public BossE2E {
  protected:
    BossRouteE2E()
        : BossE2E("e2e_bosses_route",
                  R"({"bosses": [{"template": 1, "name": "Kuro", "maps": [0], "interval": 600,
                      "firstSpawn": 17, "hp": 100000, "damage": 0, "head": 30, "body": 57, "leg": 58}]})") {}
};

TEST_F(BossRouteE2E, GoOnANoticeRunsTheCharacterToTheBossMap) {
    std::string script = kToTheFirstMap;
    script += "1300 tap 1000 86\n1360 tap 455 535\n";
    auto r = play(script, 2200, {"notice@1290", "menu@1350", "arrived@2190"});
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string log = server->log();
    ASSERT_TRUE(has(log, "boss Kuro appears in map 0 zone 0")) << log;
    EXPECT_TRUE(has(log, "\"Hunter1\" goes from map 21 to map 0")) << log;
    auto notice = shot("notice"), arrived = shot("arrived");
    ASSERT_TRUE(notice && arrived);
    const int w = notice->width;
    EXPECT_GT(pixels(*notice, w / 2, 76, w, 98, isYellow), 20) << "yellow away from the boss's map";
    EXPECT_GT(pixels(*arrived, w / 2, 76, w, 98, isRed), 20) << "red once the character stands there";
}

}  // namespace

namespace {

// The screens of the extended messages, sent by the server's control console once the player
// stands in the map: the crack-ball wheel (picks, a round, its prizes), the radar cards (one
// switched on), a consignment page; and the flag panel through the panel's tools, a flag worn.
class ExtendedScreensE2E : public BossE2E {
  protected:
    ExtendedScreensE2E() : BossE2E("e2e_extended_screens") { control_ = true; }
    static constexpr const char* kEntered = "\"Hunter1\" enters map 21 zone 0";
};

TEST_F(ExtendedScreensE2E, TheWheelTheRadarAConsignmentPageAndTheFlagsOpenAndAnswer) {
    std::string script = kToTheFirstMap;
    script +=
        // The wheel: balls 1 and 3, a round, its prizes; F2 closes it.
        "1040 press 1\n1050 press 3\n1100 press Return\n1200 press F2\n"
        // The radar: the second card chosen and switched on; F2 closes it.
        "1400 press Down\n1440 press Return\n1520 press F2\n"
        // The consignment page in the panel; F2 closes it.
        "1800 press F2\n"
        // The flags through the panel's tools (row 7 of the tools tab), then the third flag.
        "1900 press i\n1920 press Right\n1925 press Right\n1930 press Right\n"
        "1960 tap 120 494\n2040 tap 120 294\n";
    auto r = playWithCues(
        script, 2150,
        {"wheel@1080", "prizes@1160", "radar@1420", "radarOn@1490", "consign@1760", "flags@2020",
         "worn@2100"},
        kEntered, {{2000, "ext Hunter1 lucky"}, {8000, "ext Hunter1 radar"}, {14000, "ext Hunter1 consign"}});
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string log = server->log();
    EXPECT_TRUE(has(log, "\"Hunter1\" cracks 2 balls of round type 0")) << log;
    EXPECT_TRUE(has(log, "\"Hunter1\" switches radar card 2 on")) << log;
    EXPECT_TRUE(has(log, "\"Hunter1\" wears flag 2")) << log;
    auto wheel = shot("wheel"), prizes = shot("prizes"), radar = shot("radar"), radarOn = shot("radarOn"),
         consign = shot("consign"), flags = shot("flags"), worn = shot("worn");
    ASSERT_TRUE(wheel && prizes && radar && radarOn && consign && flags && worn);
    auto white = [](int r, int g, int b) { return r == 255 && g == 255 && b == 255; };
    auto prizeBox = [](int r, int g, int b) { return r == 0xF4 && g == 0xE3 && b == 0xB5; };
    auto selectedRow = [](int r, int g, int b) { return r == 0xF9 && g == 0xFF && b == 0x4A; };
    auto green = [](int r, int g, int b) { return g > r + 30 && g > b; };
    // Balls 1 and 3 picked (a white ring), ball 2 not: balls at logical x 76, 136, 196.
    const int ring1 = pixels(*wheel, 112, 274, 192, 354, white),
              ring2 = pixels(*wheel, 232, 244, 312, 324, white);
    const int ring3 = pixels(*wheel, 352, 226, 432, 306, white);
    EXPECT_GT(ring1, ring2 + 500) << "ball 1 picked";
    EXPECT_GT(ring3, ring2 + 500) << "ball 3 picked";
    EXPECT_EQ(pixels(*wheel, 400, 380, 624, 470, prizeBox), 0) << "no prizes before the round";
    EXPECT_GT(pixels(*prizes, 400, 380, 624, 470, prizeBox), 500) << "the two prizes";
    // The radar: the second card chosen (yellow row) and, once switched on, still chosen.
    EXPECT_GT(pixels(*radar, 16, 160, 504, 218, selectedRow), 10000);
    EXPECT_GT(pixels(*radarOn, 16, 160, 504, 218, selectedRow), 10000);
    // The consignment page: the bean's icon in the first row.
    EXPECT_GT(pixels(*consign, 8, 160, 56, 208, green), 200);
    // The flags: the third row chosen (logical y 135 to 160).
    EXPECT_GT(pixels(*worn, 8, 262, 350, 308, selectedRow), 10000);
}

}  // namespace

namespace {

// Every extended message the console knows goes to the player in the map: the client reads
// each one without a handler error, and the round trips (the data store asked back, the map and
// controller checks) come back to the server.
TEST_F(ExtendedScreensE2E, EveryConsoleSentExtendedMessageIsReadAndTheRoundTripsAnswer) {
    std::vector<Cue> cues;
    std::vector<int> commands;
    int at = 1500;
    for (const std::string& name : kvserver::extmsg::sampleNames()) {
        kvserver::Message m;
        ASSERT_TRUE(kvserver::extmsg::sample(name, 1, m)) << name;
        commands.push_back(m.command);
        cues.push_back({at, "ext Hunter1 " + name});
        at += 150;
    }
    for (const char* verb :
         {"timer Hunter1 6 30", "vip BOSS Kuro vừa xuất hiện tại Làng Aru khu vực 0",
          "tick Hunter1 An vừa vào game", "store Hunter1 42 0102", "load Hunter1 42", "check Hunter1 map",
          "check Hunter1 controller", "bubble Hunter1 0 Chào cháu", "autoplay Hunter1 0"}) {
        cues.push_back({at, verb});
        at += 150;
    }
    const int frames = 800 + at * 60 / 1000 + 200;
    auto r = playWithCues(kToTheFirstMap, frames, {}, kEntered, cues);
    ASSERT_EQ(r.status, 0) << r.output;
    for (int command : commands)
        EXPECT_TRUE(has(r.output, "<<<Read cmd= " + std::to_string(command))) << "command " << command;
    EXPECT_FALSE(has(r.output, "=====> Controller2")) << r.output;
    const std::string log = server->log();
    EXPECT_TRUE(has(log, "\"Hunter1\" keeps 2 bytes under data id 42")) << log;
    EXPECT_TRUE(has(log, "<- -121")) << "the map check answered";
    EXPECT_TRUE(has(log, "<- -120")) << "the controller check answered";
    for (const Cue& c : cues)
        EXPECT_TRUE(has(log, "console \"" + c.command + "\": ok")) << c.command << "\n" << log;
}

}  // namespace
