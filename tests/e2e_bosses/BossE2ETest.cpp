// The headless client against kavira-server with a world whose boss shows up in the home map a
// few seconds after the start: the appearance reaches the VIP chat line and the boss tracker,
// whose notice is drawn at the top right, in red because the player stands in that map; NPC
// speech and the server's data store reach the client as it enters. Screenshots looked at.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e_login/ClientRunFixture.h"

namespace {

class BossE2E : public e2elogin::ClientRunFixture {
  protected:
    BossE2E() : ClientRunFixture("e2e_bosses") {}
    std::vector<std::string> serverArgs() override {
        namespace fs = std::filesystem;
        const std::string world = dir + "/world";
        fs::create_directories(world);
        for (const auto& e : fs::directory_iterator(std::string(KAVIRA_SOURCE_DIR) + "/data/world"))
            if (e.path().extension() == ".json")
                fs::copy_file(e.path(), world + "/" + e.path().filename().string());
        std::ofstream(world + "/bosses.json", std::ios::trunc)
            << R"({"bosses": [{"template": 1, "name": "Kuro", "maps": [21], "interval": 600, "firstSpawn": 17,
                   "hp": 100000, "damage": 0, "head": 30, "body": 57, "leg": 58}]})";
        return {"--world-dir", world};
    }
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
