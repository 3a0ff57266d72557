// World chat against kavira-server, from the panel's chat log: F1 opens the panel, the tools tab
// lists the kinds, the chat log's first row opens the world chat line; the line goes out, the
// server's message log brings it back to the first message line at the top of the screen and into
// the chat log.
#include <gtest/gtest.h>

#include <string>

#include "e2e_login/ClientRunFixture.h"

namespace {

class WorldChatE2E : public e2elogin::ClientRunFixture {
  protected:
    WorldChatE2E() : ClientRunFixture("e2e_world_chat") {}
    static bool has(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }
    // Near-white pixels of the message line at the top centre (window pixels at zoom 2).
    static int topLine(const platform::PixelImage& p) {
        int n = 0;
        for (int y = 2; y < 30; ++y)
            for (int x = p.width / 4; x < p.width * 3 / 4; ++x) {
                const uint32_t c = p.rgb(x, y);
                n += ((c >> 16) & 255) > 235 && ((c >> 8) & 255) > 235 && (c & 255) > 235;
            }
        return n;
    }
    // The panel's title strip at the top left.
    static bool panelShown(const platform::PixelImage& p) {
        int n = 0;
        for (int y = 10; y < 20; ++y)
            for (int x = 190; x < 230; ++x) n += (p.rgb(x, y) & 0xFFFFFF) == 0x7A4A1E;
        return n > 300;
    }
};

TEST_F(WorldChatE2E, TheChatLogOpensTheWorldLineAndShowsWhatCameBack) {
    std::string script =
        "40 tap 512 295\n200 tap 512 250\n230 text herald\n235 press Tab\n240 text secret1\n"
        "245 press Return\n600 text Herald1\n605 press Return\n800 press Return\n"
        // The panel, its tools tab, the chat log (the twelfth row).
        "1000 press F1\n1040 tap 322 130\n";
    for (int i = 0; i < 12; ++i) script += std::to_string(1060 + 4 * i) + " press Down\n";
    script +=
        "1120 press Return\n"
        // The chat log's first row: the world chat line.
        "1170 tap 150 184\n"
        "1190 text chao ca the gioi\n1200 press Return\n"
        // Closed on its empty field; the panel again on its tools tab, then the chat log.
        "1260 press Escape\n1270 press F1\n";
    for (int i = 0; i < 12; ++i) script += std::to_string(1310 + 4 * i) + " press Down\n";
    script += "1370 press Return\n";
    auto r = play(script, 1430, {"log@1160", "line@1196", "world@1230", "again@1420"});
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string log = server->log();
    ASSERT_TRUE(has(log, "\"Herald1\" world chat: chao ca the gioi")) << log;
    EXPECT_TRUE(has(r.output, "Read cmd= 92")) << r.output;
    auto logShot = shot("log"), line = shot("line"), world = shot("world"), again = shot("again");
    ASSERT_TRUE(logShot && line && world && again);
    EXPECT_TRUE(panelShown(*logShot)) << "the chat log";
    EXPECT_FALSE(panelShown(*line)) << "the world line opened in its place";
    EXPECT_GT(topLine(*world), topLine(*line) + 200) << "the line came back at the top";
    ASSERT_TRUE(panelShown(*again));
    // The chat log now holds the line under its first row: its pale row background across.
    int rowPixels = 0;
    for (int y = 210; y < 250; ++y)
        for (int x = 10; x < 340; ++x)
            rowPixels += (again->rgb(x, y) & 0xFFFFFF) != (logShot->rgb(x, y) & 0xFFFFFF);
    EXPECT_GT(rowPixels, 300) << "the second row shows the line that came back";
}

}  // namespace
