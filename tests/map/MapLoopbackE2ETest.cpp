// The client's own session and dispatcher against the local server over loopback TCP: log in,
// take the game data, create a character and enter its first map, which the server describes
// with the tile type table, the background items, the map info and, asked for by the client,
// the map template. The map is then drawn headless and saved as map_e2e.png in the build tree.
// (The login screens drive these requests in the game; here the test sends them itself.)
#include <chrono>
#include <functional>
#include <thread>

#include "app/PopUp.h"
#include "gfx/mFont.h"
#include "images/ImageFixture.h"
#include "map/MapView.h"
#include "net/Session_ME.h"
#include "server/GameServer.h"
#include "world/TileMap.h"

namespace imagetest {
namespace {

class MapLoopbackE2ETest : public ImageTest {
  protected:
    void TearDown() override {
        Session_ME::gI().close();
        Session_ME::gI().setHandler(nullptr);
        server.reset();
        ImageTest::TearDown();
    }
    // Runs the frame thread's part: one queued message per update, until done or timeout.
    bool pump(const std::function<bool()>& done, int timeoutMs = 8000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            Session_ME::gI().update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    std::unique_ptr<kvserver::GameServer> server;
};

TEST_F(MapLoopbackE2ETest, EnteringTheFirstMapDrawsItsGroundSkyTreesAndExit) {
    kvserver::ServerOptions options;
    options.dataDir = testsupport::tempDir("map-e2e-server");
    options.hashIterations = 1000;
    server = std::make_unique<kvserver::GameServer>(options);
    ASSERT_TRUE(server->start(0)) << server->error();

    constexpr int kZoom = 2, kW = 400, kH = 240;
    gfxtest::SurfaceTest::TearDown();
    open(kW * kZoom, kH * kZoom, kZoom);
    mFont::init();
    PopUp::loadBg();

    Session_ME& session = Session_ME::gI();
    session.setHandler(&Controller::gI());
    Service& service = Service::gI();
    service.mainSession = service.secondSession = service.session = &session;
    session.connect("127.0.0.1", server->port());
    ASSERT_TRUE(pump([&] { return session.getKeyComplete.load(); }));
    service.setClientType();
    service.login("walker", "pass123", "2.0.0", 0);
    // The version exchange downloads the four data bodies; the server then opens character
    // creation, which the test answers.
    ASSERT_TRUE(pump([&] { return GameScr::isLoadAllData; }));
    service.createChar("Walker1", 0, 64);
    ASSERT_TRUE(pump([&] { return !Controller::playerData.empty(); }));
    service.finishUpdate(Controller::playerData[0].playerID);
    ASSERT_TRUE(
        pump([&] { return TileMap::tmw > 0 && !Controller::gI().messWait && !TileMap::vGo.empty(); }));

    EXPECT_EQ(TileMap::mapID, 21);  // the home of gender 0
    EXPECT_FALSE(TileMap::tileType.empty());
    EXPECT_FALSE(TileMap::vCurrItem.empty());
    EXPECT_FALSE(TileMap::imgTile.empty());

    // The camera at its right end (it stops one tile inside the map), where the exit is.
    const int cmx = TileMap::pxw - 24 - kW, cmy = TileMap::pxh - kH;
    maptest::paintMapView(*g, cmx, cmy, kW, kH);
    ASSERT_TRUE(host->renderer().savePng(std::string(KAVIRA_TEST_RES_DIR) + "/../map_e2e.png"));

    const auto px = frame();
    auto logical = [&](int x, int y) { return at(px, x * kZoom + 1, y * kZoom + 1); };
    const int groundY = TileMap::groundTop - cmy;
    EXPECT_EQ(TileMap::groundTop, 10 * 24);
    const uint32_t grass = logical(200, groundY + 2), earth = logical(200, groundY + 36),
                   sky = logical(200, 4);
    EXPECT_GT((grass >> 8) & 255, ((grass >> 16) & 255) + 30) << std::hex << grass;
    EXPECT_GT((earth >> 16) & 255, (earth >> 8) & 255) << std::hex << earth;
    EXPECT_GT(sky & 255, 180u) << std::hex << sky;
    // The exit at x 936-960 of the map, in the last column, which the camera does not show: its
    // yellow arrow stands whole at the right edge of the screen, just before it.
    const auto arrow = boxOf(px, [](uint32_t c) { return c == 0xFFD21F; });
    ASSERT_FALSE(arrow.empty());
    const auto& exit = TileMap::vGo[0];
    EXPECT_GE(arrow.x0, (exit.minX - cmx - 40) * kZoom);
    EXPECT_LT(arrow.x1, kW * kZoom - 1);
    EXPECT_LE(arrow.y1, groundY * kZoom);
}

}  // namespace
}  // namespace imagetest
