// The headless client against kavira-server over loopback, played by input scripts in real
// time: one character talks to an NPC and gets its menu, walks through the exit into the next
// map, fights a monster until it dies, picks up what it dropped and walks on into a third map;
// two tabs with two accounts in the same map see each other move. Screenshots at each step.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "e2e_login/ClientRunFixture.h"
#include "e2e_login/ServerProcess.h"
#include "platform/ImageFile.h"
#include "support/Process.h"

namespace {

using e2elogin::ServerProcess;

class PlayE2E : public e2elogin::ClientRunFixture {
  protected:
    PlayE2E() : ClientRunFixture("e2e_play") {}
    static bool has(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }
    static bool skyAt(const platform::PixelImage& p, int x, int y) {
        const uint32_t c = p.rgb(x, y);
        const int r = (c >> 16) & 255, b = c & 255;
        return b > 180 && b > r + 40;
    }
};

// The first start up to the first map (the home, map 21: spawn x 300, the elder at x 200, the
// exit at the right edge to map 0, whose monster patrols near x 820).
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

std::string playScript() {
    std::string s = kToTheFirstMap;
    s +=
        // Walk to the left edge, then back beside the elder, and talk (fire on the NPC in reach).
        "1000 key down Left\n1060 key up Left\n"
        "1065 key down Right\n1098 key up Right\n"
        "1105 press Return\n"
        "1170 press F2\n"  // close the menu
        // Through the exit at the right edge into map 0, then toward the monster.
        "1180 key down Right\n1330 key up Right\n"
        "1420 key down Right\n1480 key up Right\n"
        "1490 press Tab\n";  // the monster in view becomes the target
    for (int f = 1500; f <= 1800; f += 10) s += std::to_string(f) + " press Return\n";
    // The drop: target it and walk over to pick it up.
    s += "1810 press Tab\n1815 press Return\n1850 press Return\n";
    // On through the right exit of map 0 into map 1.
    s += "1900 key down Right\n2050 key up Right\n";
    return s;
}

TEST_F(PlayE2E, TalkChangeMapFightPickUpAndMoveOn) {
    // Items within reach are picked up on their own as soon as they lie there (automatic
    // pick-up is on by default), so the notice is looked for over the end of the fight.
    std::vector<std::string> shots = {"home@1000", "menu@1150", "map0@1415", "fight@1600", "map1@2150"};
    for (int f = 1500; f <= 1895; f += 15) shots.push_back("p" + std::to_string(f) + "@" + std::to_string(f));
    auto r = play(playScript(), 2150, shots);
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string log = server->log();
    EXPECT_TRUE(has(log, "\"Hunter1\" talks to NPC 0 (Ông Aru)")) << log;
    EXPECT_TRUE(has(log, "\"Hunter1\" goes from map 21 to map 0")) << log;
    std::smatch kill;
    ASSERT_TRUE(
        std::regex_search(log, kill,
                          std::regex("\"Hunter1\" kills monster 0 \\(Khủng long con\\) in map 0 zone 0, "
                                     "which drops item (\\d+) \\(template (\\d+)\\)")))
        << log;
    const std::string itemId = kill[1], templateId = kill[2];
    EXPECT_TRUE(std::regex_search(log, std::regex("\"Hunter1\" picks up item " + itemId + " ")))
        << "the dropped item is picked up\n"
        << log;
    EXPECT_TRUE(has(log, "\"Hunter1\" goes from map 0 to map 1")) << log;
    // The own bag, as the client logged it: the starting potions, then the pick-up in it.
    std::vector<std::string> bags;
    const std::regex bagLine("bag:([^\\n]*)");
    for (std::sregex_iterator it(r.output.begin(), r.output.end(), bagLine), end; it != end; ++it)
        bags.push_back((*it)[1]);
    ASSERT_GE(bags.size(), 2u) << r.output;
    EXPECT_NE(bags.front(), bags.back());
    EXPECT_TRUE(std::regex_search(bags.back(), std::regex(" " + templateId + "x\\d+"))) << bags.back();

    auto home = shot("home"), menu = shot("menu"), map0 = shot("map0"), map1 = shot("map1");
    ASSERT_TRUE(home && menu && map0 && map1);
    // The pick-up notice stands in the information bubble, framed in its gold border.
    auto bubbleBorder = [](const platform::PixelImage& p) {
        int n = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) n += (p.rgb(x, y) & 0xFFFFFF) == 0xFFD040;
        return n;
    };
    int border = 0;
    for (int f = 1500; f <= 1895; f += 15)
        if (auto p = shot("p" + std::to_string(f))) border = std::max(border, bubbleBorder(*p));
    EXPECT_GT(border, 200);
    EXPECT_EQ(bubbleBorder(*home), 0);
    for (const auto* p : {&*home, &*map0, &*map1}) EXPECT_TRUE(skyAt(*p, 512, 200)) << "the map is drawn";
    // The menu's buttons stand over the ground: cream, where the ground is brown.
    const uint32_t button = menu->rgb(510, 575);
    EXPECT_GT(button & 255, 150u) << std::hex << button;
    EXPECT_GT((button >> 16) & 255, 200u) << std::hex << button;
}

TEST_F(PlayE2E, TwoTabsInTheSameMapSeeEachOtherMove) {
    const std::string script =
        "200 tap 512 250\n225 text tabmot\n230 press Tab\n235 text matkhau1\n240 press Return\n"
        "520 text Tabmot1\n525 press Return\n700 press Return\n"
        // Tab 2 logs in too.
        "800 tap 170 20\n815 tap 500 340\n"
        "1010 tap 512 250\n1035 text tabhai\n1040 press Tab\n1045 text matkhau2\n1050 press Return\n"
        "1330 text Tabhai2\n1335 press Return\n1510 press Return\n"
        // Tab 2 walks left, then tab 1 (back through the tab bar) walks right.
        "1700 key down Left\n1730 key up Left\n"
        "1760 tap 170 20\n1775 tap 500 292\n"
        "1800 key down Right\n1830 key up Right\n"
        // Back to tab 2, which has not moved since.
        "1900 tap 170 20\n1915 tap 500 340\n";
    auto r = play(script, 2050, {"tab2@1750", "tab1@1890", "tab2after@2050"},
                  {"--server", "Kavira:127.0.0.1:" + std::to_string(server->port())});
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string log = server->log();
    ASSERT_TRUE(has(log, "enters map 21 as \"Tabmot1\"")) << log;
    ASSERT_TRUE(has(log, "enters map 21 as \"Tabhai2\"")) << log;
    EXPECT_TRUE(std::regex_search(r.output, std::regex("\\[tab1\\][^\\n]*sees \"Tabhai2\" move to")))
        << "tab 1 sees tab 2's character walk\n"
        << r.output;
    EXPECT_TRUE(has(log, "\"Tabmot1\" enters map 21 zone 0")) << log;
    // Tab 2 logs nothing (its diagnostics are off): its pictures tell. Standing still itself, it
    // shows tab 1's character elsewhere after tab 1 walked.
    auto tab1 = shot("tab1"), tab2 = shot("tab2"), after = shot("tab2after");
    ASSERT_TRUE(tab1 && tab2 && after);
    EXPECT_TRUE(skyAt(*tab1, 512, 200));
    EXPECT_TRUE(skyAt(*tab2, 512, 200));
    int changed = 0;
    for (int y = 440; y < 550; y += 2)
        for (int x = 0; x < 1024; x += 2) changed += tab2->rgb(x, y) != after->rgb(x, y);
    EXPECT_GT(changed, 100) << "tab 1's character moved in tab 2's picture";
}

}  // namespace
