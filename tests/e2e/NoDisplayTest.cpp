// kavira asked for a window where there is no display: it says so and how to run headless,
// and ends with a failure instead of running with nothing on screen.
#include <gtest/gtest.h>

#include "support/Process.h"

TEST(NoDisplay, AWindowedStartSaysHowToRunHeadlessAndFails) {
    const std::string dir = testsupport::tempDir("no-display");
    const std::vector<std::string> common{"--frames",    "30",       "--data-dir",
                                          dir + "/data", "--config", dir + "/kavira.conf"};
    std::vector<std::string> args{
        "-u",      "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER=dummy",
        KAVIRA_BIN};
    args.insert(args.end(), common.begin(), common.end());
    auto windowed = testsupport::runProcess("/usr/bin/env", args);
    EXPECT_NE(windowed.status, 0) << windowed.output;
    EXPECT_NE(windowed.output.find("no display found"), std::string::npos) << windowed.output;
    EXPECT_NE(windowed.output.find("--headless"), std::string::npos) << windowed.output;

    // Headless needs no display.
    args.insert(args.begin() + static_cast<long>(args.size() - common.size()), "--headless");
    auto headless = testsupport::runProcess("/usr/bin/env", args);
    EXPECT_EQ(headless.status, 0) << headless.output;
}
