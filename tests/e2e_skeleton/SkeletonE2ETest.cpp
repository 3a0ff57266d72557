// Skeletal characters end to end: the headless client against kavira-server, whose world gives
// the hair chosen at creation a skeleton (data/world/skeletons.json). The warrior's bundle comes
// in the resource download and is kept; after a restart it is drawn from the record store with
// no download. A look whose skeleton has no bundle is drawn with the classic parts.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "e2e_login/ServerProcess.h"
#include "platform/ImageFile.h"
#include "support/Process.h"

namespace {

using e2elogin::ServerProcess;

class SkeletonE2E : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = testsupport::tempDir("e2e_skeleton");
        // Client and server share the settings file: its bundle key encrypts the bundles.
        std::ofstream(dir + "/kavira.conf") << "bundle.key = Kavira-test-bundle-k22\n";
        server = std::make_unique<ServerProcess>(dir + "/server", dir + "/server.log",
                                                 std::vector<std::string>{"--config", dir + "/kavira.conf"});
        ASSERT_GT(server->port(), 0) << server->log();
        std::ofstream(dir + "/kavira.conf", std::ios::app)
            << "server.host = 127.0.0.1\nserver.port = " << server->port() << "\n";
    }
    void TearDown() override {
        if (server) {
            EXPECT_EQ(server->stop(), 0);
        }
    }
    testsupport::ProcessResult play(const std::string& dataDir, const std::string& script, int frames,
                                    const std::vector<std::string>& shots) {
        std::ofstream(dir + "/input.txt") << script;
        std::vector<std::string> args{"--headless", "--realtime",       "--frames", std::to_string(frames),
                                      "--input",    dir + "/input.txt", "--config", dir + "/kavira.conf",
                                      "--data-dir", dir + "/" + dataDir};
        for (const std::string& s : shots) {
            const size_t at = s.find('@');
            args.push_back("--screenshot-at");
            args.push_back(s.substr(at + 1) + ":" + dir + "/" + s.substr(0, at) + ".png");
        }
        return testsupport::runProcess(KAVIRA_BIN, args);
    }
    platform::PixelImage shot(const std::string& name) const {
        auto p = platform::readImageFile(dir + "/" + name + ".png");
        EXPECT_TRUE(p) << name;
        return p.value_or(platform::PixelImage{});
    }
    // Pixels of exactly that colour in the band where characters stand, and their bounding box.
    struct Spot {
        int count = 0, x0 = 1 << 30, x1 = -1;
    };
    static Spot colour(const platform::PixelImage& p, uint32_t rgb, int x0 = 0, int x1 = 1 << 30) {
        Spot s;
        for (int y = 380; y < std::min(p.height, 560); ++y)
            for (int x = x0; x < std::min(p.width, x1); ++x)
                if (p.rgb(x, y) == rgb) {
                    ++s.count;
                    s.x0 = std::min(s.x0, x);
                    s.x1 = std::max(s.x1, x);
                }
        return s;
    }
    static bool has(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }

    std::string dir;
    std::unique_ptr<ServerProcess> server;
};

constexpr uint32_t kWarriorMagenta = 0xE614C8;  // the warrior's clothes (230, 20, 200)
constexpr uint32_t kDefaultWhite = 0xF5F5FA;    // the default skeleton's clothes
constexpr uint32_t kDefaultTrim = 0x5AAAF0;     // and their trim (90, 170, 240)
constexpr uint32_t kPartOutline = 0x281E1E;     // the outline of the classic part pictures

// A first start up to the home map; `hairDowns` presses of Down pick the hair.
std::string toTheFirstMap(const std::string& account, const std::string& name, int hairDowns) {
    std::string s = "40 tap 512 295\n200 tap 512 250\n230 text " + account +
                    "\n235 press Tab\n240 text secret1\n245 press Return\n600 text " + name + "\n";
    for (int i = 0; i < hairDowns; ++i) s += std::to_string(602 + i) + " press Down\n";
    s += "605 press Return\n800 press Return\n";
    return s;
}

TEST_F(SkeletonE2E, WarriorIsDrawnFromItsSkeletonRunsAndIsKeptAcrossARestart) {
    // Run 1: the download brings the bundles; the character stands, then walks left.
    auto r =
        play("data", toTheFirstMap("warrior", "Chienbinh1", 1) + "1000 key down Left\n1040 key up Left\n",
             1100, {"stand@990", "run@1025"});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(has(r.output, "bundle Chien_binh_do")) << r.output;
    EXPECT_TRUE(has(r.output, "Read cmd= -90")) << "the server names the own skeleton";
    EXPECT_TRUE(has(r.output, "Skeleton Animation MainChar: Idle")) << r.output;
    EXPECT_TRUE(has(r.output, "Skeleton Animation MainChar: Run")) << "walking plays Run";
    const platform::PixelImage stand = shot("stand"), run = shot("run");
    const Spot standing = colour(stand, kWarriorMagenta), running = colour(run, kWarriorMagenta);
    EXPECT_GT(standing.count, 300) << "the magenta warrior stands there";
    EXPECT_GT(running.count, 200);
    EXPECT_LT(running.x0, standing.x0) << "it has walked left";
    EXPECT_NE(running.x1 - running.x0, standing.x1 - standing.x0) << "in another pose";

    // Run 2: a restart with the same data: the resources are current, nothing is downloaded,
    // the skeleton comes from its record.
    // It walks right, away from the map's left edge, before it is looked at.
    auto again = play("data", "40 tap 512 295\n200 tap 512 250\n300 press Return\n800 key down Right\n880 key up Right\n",
                      1000, {"again@990"});
    ASSERT_EQ(again.status, 0) << again.output;
    EXPECT_FALSE(has(again.output, "bundle Chien_binh_do")) << "no second download";
    EXPECT_GT(colour(shot("again"), kWarriorMagenta).count, 300) << again.output;
}

// Pixels of one colour in a window rectangle.
int countIn(const platform::PixelImage& p, uint32_t rgb, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < std::min(p.height, y1); ++y)
        for (int x = x0; x < std::min(p.width, x1); ++x) n += p.rgb(x, y) == rgb;
    return n;
}

TEST_F(SkeletonE2E, TheBagShowsTheWarriorInItsSkeletonBetweenTheBodyColumns) {
    // "i" opens the main panel on the bag; the panel takes the left 352 window pixels (zoom 2).
    auto r = play("data", toTheFirstMap("bagwarrior", "Chienbinh2", 1) + "1000 press i\n", 1080,
                  {"map@990", "bag@1070"});
    ASSERT_EQ(r.status, 0) << r.output;
    const platform::PixelImage map = shot("map"), bag = shot("bag");
    EXPECT_EQ(countIn(map, kWarriorMagenta, 0, 150, 352, 450), 0) << "the warrior stands mid-screen";
    // Between the body columns, around the character's feet at logical (94, 181).
    EXPECT_GT(countIn(bag, kWarriorMagenta, 80, 200, 300, 420), 150) << "the skeleton in the bag";
    EXPECT_EQ(countIn(bag, kPartOutline, 150, 300, 230, 370), 0) << "not the classic parts";
}

TEST_F(SkeletonE2E, UnknownSkeletonFallsBackToTheClassicParts) {
    auto r = play("data", toTheFirstMap("ghost", "Bongma1", 2), 1000, {"ghost@990"});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(has(r.output, "Read cmd= -90")) << r.output;
    const platform::PixelImage p = shot("ghost");
    EXPECT_EQ(colour(p, kWarriorMagenta).count, 0) << "no skeleton of another name";
    EXPECT_EQ(colour(p, kDefaultWhite).count, 0);
    EXPECT_EQ(colour(p, kDefaultTrim).count, 0);
    // The classic parts: the dark outline of the generated part pictures, where it stands (the
    // camera keeps the own character in the middle of the screen).
    EXPECT_GT(colour(p, kPartOutline, 412, 612).count, 100);
}

}  // namespace
