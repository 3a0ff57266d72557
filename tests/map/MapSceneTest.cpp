// The first map of the local world drawn from the local server's own messages: the tile type
// table, the background items, the map info and the map template, as the server builds them,
// fed to the client's dispatcher; the drawn scene is saved as map_scene.png in the build tree.
#include "app/PopUp.h"
#include "gfx/mFont.h"
#include "images/ImageFixture.h"
#include "server/GameServer.h"
#include "server/MapMessages.h"
#include "server/ServerMessages.h"
#include "world/TileMap.h"

namespace imagetest {
namespace {

class MapSceneTest : public ImageTest {
  protected:
    void feed(const kvserver::Message& m) {
        Message c(m.command, std::vector<int8_t>(m.payload.begin(), m.payload.end()));
        Controller::gI().onMessage(c);
    }
};

bool greenish(uint32_t c) {
    const int r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
    return g > r + 30 && g > b + 30;
}
bool brownish(uint32_t c) {
    const int r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
    return r > 90 && r > g && g > b;
}
bool skyish(uint32_t c) {
    const int r = (c >> 16) & 255, b = c & 255;
    return b > 180 && b > r + 40;
}

TEST_F(MapSceneTest, TheVillageShowsGroundSkyTreesAndItsExit) {
    std::string error;
    auto world = kvserver::World::load(kvserver::GameServer::defaultWorldDir(), error);
    ASSERT_TRUE(world) << error;
    const kvserver::GameMap* village = world->map(0);
    ASSERT_TRUE(village);

    constexpr int kZoom = 2, kW = 400, kH = 240;
    gfxtest::SurfaceTest::TearDown();
    open(kW * kZoom, kH * kZoom, kZoom);
    mFont::init();
    PopUp::loadBg();

    feed(kvserver::msg::tileTypeTable(*world));
    feed(kvserver::msg::bgItemTemplates(*world));
    feed(kvserver::msg::mapInfo(*village, 0, 480, 240));
    ASSERT_EQ(sentOf(-28), 1);  // no stored grid yet: the template is asked for
    feed(kvserver::msg::mapTemplate(*village));
    ASSERT_EQ(TileMap::tmw, 40);
    ASSERT_EQ(TileMap::vGo.size(), 2u);
    ASSERT_EQ(TileMap::vCurrItem.size(), village->bgItems.size());
    EXPECT_TRUE(Rms::RMSExists("KVTempMap_0"));
    EXPECT_EQ(sentOf(-32), 0);  // every background picture is packaged

    const int cmx = 0, cmy = TileMap::pxh - kH;
    GameScr::cmx = cmx;
    GameScr::cmy = cmy;
    GameScr::gW = kW;
    GameScr::gH = kH;
    TileMap::paintBackground(*g, cmx, cmy, kW, kH);
    g->translate(-cmx, -cmy);
    TileMap::setVisibleRange(cmx, cmy, kW, kH);
    TileMap::paintTilemap(*g);
    TileMap::paintWaypoints(*g);
    TileMap::paintOutTilemap(*g);
    g->translate(cmx, cmy);
    ASSERT_TRUE(host->renderer().savePng(std::string(KAVIRA_TEST_RES_DIR) + "/../map_scene.png"));

    const auto px = frame();
    auto logical = [&](int x, int y) { return at(px, x * kZoom + 1, y * kZoom + 1); };
    const int groundY = 10 * 24 - cmy;  // the grass row's top on the screen
    EXPECT_TRUE(greenish(logical(200, groundY + 2))) << std::hex << logical(200, groundY + 2);
    EXPECT_TRUE(brownish(logical(200, groundY + 36))) << std::hex << logical(200, groundY + 36);
    EXPECT_TRUE(skyish(logical(200, 4))) << std::hex << logical(200, 4);
    // The first tree stands on column 2: its crown above the grass.
    EXPECT_TRUE(greenish(logical(2 * 24 + 12, groundY - 50))) << std::hex << logical(60, groundY - 50);
    // The entrance at x 100-124 carries the yellow exit arrow at its foot.
    const auto arrow = boxOf(px, [](uint32_t c) { return c == 0xFFD21F; });
    ASSERT_FALSE(arrow.empty());
    EXPECT_GE(arrow.x0, 96 * kZoom);
    EXPECT_LE(arrow.x1, 130 * kZoom);
    EXPECT_GE(arrow.y0, (groundY - 40) * kZoom);
    EXPECT_LE(arrow.y1, groundY * kZoom);
}

}  // namespace
}  // namespace imagetest
