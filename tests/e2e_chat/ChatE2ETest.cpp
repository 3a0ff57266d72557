// The chat line against kavira-server: tab 1 opens it with "r" in the map and says two lines, the
// second one pressed again too soon; the server hears one line a second at most, and tab 2, in
// the same map, shows the speech bubble over tab 1's character.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "e2e_login/ClientRunFixture.h"

namespace {

class ChatE2E : public e2elogin::ClientRunFixture {
  protected:
    ChatE2E() : ClientRunFixture("e2e_chat") {}
    static int count(const std::string& text, const std::string& part) {
        int n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }
    // Near-white pixels: the speech bubble's box.
    static int whitish(const platform::PixelImage& p) {
        int n = 0;
        for (int y = 0; y < p.height; y += 2)
            for (int x = 0; x < p.width; x += 2) {
                const uint32_t c = p.rgb(x, y);
                n += ((c >> 16) & 255) > 235 && ((c >> 8) & 255) > 235 && (c & 255) > 235;
            }
        return n;
    }
};

TEST_F(ChatE2E, TabOneSaysALineAndTabTwoSeesTheBubble) {
    const std::string script =
        "200 tap 512 250\n225 text tabmot\n230 press Tab\n235 text matkhau1\n240 press Return\n"
        "520 text Tabmot1\n525 press Return\n700 press Return\n"
        // Tab 2 logs in into the same map.
        "800 tap 170 20\n815 tap 500 340\n"
        "1010 tap 512 250\n1035 text tabhai\n1040 press Tab\n1045 text matkhau2\n1050 press Return\n"
        "1330 text Tabhai2\n1335 press Return\n1510 press Return\n"
        // Back to tab 1: "r" opens the chat line ("x" is the automation layer's quick menu now).
        "1760 tap 170 20\n1775 tap 500 292\n"
        "1800 press r\n1806 text xin chao\n1810 press Return\n"
        // The second line comes too soon: the first press does nothing, the later one sends it.
        "1814 text lan hai\n1818 press Return\n"
        "1900 press Return\n"
        // Tab 2 looks.
        "1910 tap 170 20\n1925 tap 500 340\n";
    auto r = play(script, 1950, {"tab2before@1750", "tab1line@1830", "tab2bubble@1950"},
                  {"--server", "Kavira:127.0.0.1:" + std::to_string(server->port())});
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string log = server->log();
    ASSERT_NE(log.find("enters map 21 as \"Tabhai2\""), std::string::npos) << log;
    EXPECT_EQ(count(log, "\"Tabmot1\" says in map 21: xin chao"), 1) << log;
    EXPECT_EQ(count(log, "\"Tabmot1\" says in map 21: lan hai"), 1) << log;
    EXPECT_EQ(count(log, " says in map "), 2) << "one line a second\n" << log;
    EXPECT_LT(log.find("says in map 21: xin chao"), log.find("says in map 21: lan hai"));

    auto before = shot("tab2before"), line = shot("tab1line"), bubble = shot("tab2bubble");
    ASSERT_TRUE(before && line && bubble);
    // Tab 1's chat line holds the line that was pressed too soon.
    EXPECT_GT(whitish(*line), whitish(*before));
    EXPECT_GT(whitish(*bubble), whitish(*before) + 200) << "tab 2 shows the bubble over Tabmot1";
}

}  // namespace
