// The server's notices against kavira-server --control: once the player is in the map the
// console announces a line to everyone (it runs along the ticker over the game screen) and
// sends the player a pop-up, which waits over the game until a tap dismisses it.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "e2e_login/ClientRunFixture.h"

namespace {

class ServerNoticesE2E : public e2elogin::ClientRunFixture {
  protected:
    ServerNoticesE2E() : ClientRunFixture("e2e_notices") {}
    std::vector<std::string> serverArgs() override { return {"--control"}; }
    static bool has(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }
    // Yellow letters in a band of window rows, inside the ticker's clip.
    static int yellow(const platform::PixelImage& p, int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 120; x < p.width - 120; ++x) {
                const uint32_t c = p.rgb(x, y);
                n += ((c >> 16) & 255) > 200 && ((c >> 8) & 255) > 180 && (c & 255) < 90;
            }
        return n;
    }
    // The pop-up's light frame over the middle of the screen.
    static int frame(const platform::PixelImage& p) {
        int n = 0;
        for (int y = p.height / 3; y < p.height * 2 / 3; ++y)
            for (int x = p.width / 3; x < p.width * 2 / 3; ++x) {
                const uint32_t c = p.rgb(x, y);
                n += ((c >> 16) & 255) > 200 && ((c >> 8) & 255) > 180 && (c & 255) > 120 && (c & 255) < 235;
            }
        return n;
    }
};

TEST_F(ServerNoticesE2E, AnAnnouncementRunsAlongTheTickerAndAPopUpWaitsForATap) {
    // The console speaks once the player has entered the map.
    std::string announced, poppedUp;
    std::thread console([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!has(server->log(), "\"Crier1\" enters map") && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        announced = server->command("announce Cửa hàng giảm giá hôm nay");
        poppedUp = server->command("popup Crier1 Máy chủ bảo trì lúc 12 giờ");
    });
    const std::string script =
        "40 tap 512 295\n200 tap 512 250\n230 text crier\n235 press Tab\n240 text secret1\n"
        "245 press Return\n600 text Crier1\n605 press Return\n800 press Return\n"
        // The pop-up is dismissed by a tap.
        "1150 tap 512 300\n";
    auto r = play(script, 1220, {"notices@1100", "dismissed@1210"});
    console.join();
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(announced, "ok: announced to 1 players");
    EXPECT_EQ(poppedUp, "ok: pop-up to Crier1");
    EXPECT_TRUE(has(r.output, "Read cmd= 92")) << r.output;
    auto notices = shot("notices"), dismissed = shot("dismissed");
    ASSERT_TRUE(notices && dismissed);
    // The ticker at a quarter of the height (logical h / 4 = 75, window rows 150-170).
    EXPECT_GT(yellow(*notices, 148, 172), 100) << "the announcement on the ticker";
    EXPECT_GT(frame(*notices), frame(*dismissed) + 2000) << "the pop-up, gone after the tap";
}

}  // namespace
