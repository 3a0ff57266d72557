// The kavira executable run headless: pictures, tab switching by script, argument errors.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/ImageFile.h"
#include "support/Process.h"

namespace {

using testsupport::runProcess;

struct Rgb {
    int r, g, b;
};

Rgb rgb(uint32_t argb) { return {int((argb >> 16) & 0xFF), int((argb >> 8) & 0xFF), int(argb & 0xFF)}; }

// The splash logo sits in the centre: tab 1's is red, tab 2's blue.
Rgb logoColour(const platform::PixelImage& img) { return rgb(img.at(img.width / 2 - 120, img.height / 2 + 30)); }

TEST(HeadlessRun, DrawsTab1SplashScreen) {
    std::string dir = testsupport::tempDir("splash");
    std::string shot = dir + "/out.png";
    // The splash screen shows for its first 30 steps; a first start then shows the server grid.
    auto r = runProcess(KAVIRA_BIN, {"--headless", "--frames", "12", "--screenshot", shot, "--data-dir", dir + "/data",
                                     "--config", dir + "/kavira.conf"});
    ASSERT_EQ(r.status, 0) << r.output;
    auto img = platform::readImageFile(shot);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, 1024);
    EXPECT_EQ(img->height, 600);
    EXPECT_EQ(rgb(img->at(5, 590)).r + rgb(img->at(5, 590)).g + rgb(img->at(5, 590)).b, 0) << "black background";
    Rgb logo = logoColour(*img);
    EXPECT_GT(logo.r, 80);
    EXPECT_GT(logo.r, logo.b + 40) << "tab 1's logo is red";
    EXPECT_NE(r.output.find("[tab1]"), std::string::npos);
}

TEST(HeadlessRun, ScriptOpensTheTabBarAndSelectsTab2) {
    std::string dir = testsupport::tempDir("tab2");
    std::string script = dir + "/tab2.txt";
    std::ofstream(script) << "# open the tab bar, then press the Tab 2 button\n40 tap 170 20\n50 tap 500 340\n";
    std::string before = dir + "/panel.png", after = dir + "/tab2.png";
    auto r = runProcess(KAVIRA_BIN, {"--headless", "--frames", "120", "--input", script, "--screenshot-at",
                                     "45:" + before, "--screenshot", after, "--data-dir", dir + "/data", "--config",
                                     dir + "/kavira.conf"});
    ASSERT_EQ(r.status, 0) << r.output;
    auto panel = platform::readImageFile(before);
    ASSERT_TRUE(panel);
    // The open panel's tab 2 button is white (not focused) in the middle of the screen.
    Rgb button = rgb(panel->at(400, 340));
    EXPECT_GT(button.r + button.g + button.b, 700);
    auto img = platform::readImageFile(after);
    ASSERT_TRUE(img);
    Rgb there = rgb(img->at(400, 340));
    EXPECT_LT(there.r + there.g + there.b, 700) << "the panel closed on tab 2's screen";
    EXPECT_NE(r.output.find("[tab2]"), std::string::npos) << "tab 2's client runs";
}

TEST(HeadlessRun, BadArgumentsAndUnreadableScriptsExitWithTwo) {
    for (std::vector<std::string> args : {std::vector<std::string>{"--frames", "lots"}, {"--nope"},
                                          {"--input", "/nonexistent/script.txt"}}) {
        auto r = runProcess(KAVIRA_BIN, args);
        EXPECT_EQ(r.status, 2) << args[0] << ": " << r.output;
        EXPECT_NE(r.output.find("kavira:"), std::string::npos);
    }
    auto help = runProcess(KAVIRA_BIN, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("--screenshot-at"), std::string::npos);
}

}  // namespace
