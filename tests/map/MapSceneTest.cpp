// The first map of the local world drawn from the local server's own messages: the tile type
// table, the background items, the map info and the map template, as the server builds them,
// fed to the client's dispatcher; the drawn scene is saved as map_scene.png in the build tree.
#include "app/PopUp.h"
#include "gfx/mFont.h"
#include "images/ImageFixture.h"
#include "map/MapView.h"
#include "server/GameServer.h"
#include "server/MapMessages.h"
#include "server/ServerMessages.h"
#include "world/TileMap.h"

namespace imagetest {
namespace {

class MapSceneTest : public ImageTest {
  protected:
    static constexpr int kZoom = 2, kW = 400, kH = 240;

    void feed(const kvserver::Message& m) {
        Message c(m.command, std::vector<int8_t>(m.payload.begin(), m.payload.end()));
        Controller::gI().onMessage(c);
    }
    // Loads map `id` of the shipped world from the server's messages and draws it with the
    // camera at (cmx, bottom); saves the picture under `png` in the build tree.
    std::vector<uint32_t> drawMap(int id, int cmx, const std::string& png) {
        std::string error;
        auto world = kvserver::World::load(kvserver::GameServer::defaultWorldDir(), error);
        EXPECT_TRUE(world) << error;
        if (!world || !world->map(id)) return {};
        const kvserver::GameMap& map = *world->map(id);
        gfxtest::SurfaceTest::TearDown();
        open(kW * kZoom, kH * kZoom, kZoom);
        TileMap::resetBackground();  // the scenery pictures belonged to the last surface
        mFont::init();
        PopUp::loadBg();
        feed(kvserver::msg::tileTypeTable(*world));
        feed(kvserver::msg::bgItemTemplates(*world));
        feed(kvserver::msg::mapInfo(map, 0, map.spawnX, map.spawnY));
        feed(kvserver::msg::mapTemplate(map));
        const int cmy = TileMap::pxh - kH;
        maptest::paintMapView(*g, cmx, cmy, kW, kH);
        EXPECT_TRUE(host->renderer().savePng(std::string(KAVIRA_TEST_RES_DIR) + "/../" + png));
        return frame();
    }
    uint32_t logical(const std::vector<uint32_t>& px, int x, int y) const {
        return at(px, x * kZoom + 1, y * kZoom + 1);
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

// The scenery rows drawn as a blended top and a solid bottom give the very pixels of the whole
// pictures, wherever the camera stands.
TEST_F(MapSceneTest, SceneryCutInTwoDrawsTheSamePixels) {
    drawMap(0, 0, "map_scene_cut.png");  // the first load of the process also asks for pictures
    for (const int cmx : {0, 37, 301}) {
        TileMap::cutScenery = false;
        const std::vector<uint32_t> whole = drawMap(0, cmx, "map_scene_whole.png");
        TileMap::cutScenery = true;
        const std::vector<uint32_t> cut = drawMap(0, cmx, "map_scene_cut.png");
        ASSERT_FALSE(whole.empty());
        ASSERT_EQ(whole.size(), cut.size());
        size_t differ = 0, first = whole.size();
        for (size_t i = 0; i < whole.size(); ++i)
            if (whole[i] != cut[i] && differ++ == 0) first = i;
        EXPECT_EQ(differ, 0u) << "camera at " << cmx << ", first at pixel " << first % (kW * kZoom) << ","
                              << first / (kW * kZoom) << ": " << std::hex << whole[first] << " vs " << cut[first];
    }
}

// Frame after frame on one surface, as the camera walks, climbs and stands: the far row's strip
// (made again when the row moves up or down) and the picture of both rows kept while the camera
// stands (made on its second frame, copied on the next) give the pixels of the whole pictures
// blended over the sky in every frame.
TEST_F(MapSceneTest, CachedSceneryKeepsThePixelsWhileTheCameraMoves) {
    drawMap(0, 0, "map_scene_cut.png");
    const int bottom = TileMap::pxh - kH;
    struct Camera {
        int cmx, cmy;
    };
    const Camera walk[] = {{0, bottom},        {4, bottom},         {37, bottom}, {301, bottom},
                           {301, bottom - 12}, {120, bottom - 12}, {120, bottom}, {0, bottom}};
    for (const Camera& c : walk) {
        TileMap::cutScenery = false;
        clear();
        maptest::paintMapView(*g, c.cmx, c.cmy, kW, kH);
        const std::vector<uint32_t> whole = frame();
        TileMap::cutScenery = true;
        for (int still = 1; still <= 3; ++still) {  // drawn, made and kept, copied
            clear();
            maptest::paintMapView(*g, c.cmx, c.cmy, kW, kH);
            const std::vector<uint32_t> fast = frame();
            ASSERT_EQ(whole.size(), fast.size());
            size_t differ = 0, first = whole.size();
            for (size_t i = 0; i < whole.size(); ++i)
                if (whole[i] != fast[i] && differ++ == 0) first = i;
            EXPECT_EQ(differ, 0u) << "camera at " << c.cmx << "," << c.cmy << ", frame " << still
                                  << ", first at pixel " << first % (kW * kZoom) << "," << first / (kW * kZoom);
        }
    }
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
    ASSERT_EQ(TileMap::vGo.size(), village->waypoints.size());
    ASSERT_EQ(TileMap::vCurrItem.size(), village->bgItems.size());
    EXPECT_TRUE(Rms::RMSExists("KVTempMap_0"));
    EXPECT_EQ(sentOf(-32), 0);  // every background picture is packaged

    const int cmx = 0, cmy = TileMap::pxh - kH;
    maptest::paintMapView(*g, cmx, cmy, kW, kH);
    ASSERT_TRUE(host->renderer().savePng(std::string(KAVIRA_TEST_RES_DIR) + "/../map_scene.png"));

    const auto px = frame();
    auto logical = [&](int x, int y) { return at(px, x * kZoom + 1, y * kZoom + 1); };
    const int groundY = 10 * 24 - cmy;  // the grass row's top on the screen
    EXPECT_TRUE(greenish(logical(200, groundY + 2))) << std::hex << logical(200, groundY + 2);
    EXPECT_TRUE(brownish(logical(200, groundY + 36))) << std::hex << logical(200, groundY + 36);
    EXPECT_TRUE(skyish(logical(200, 4))) << std::hex << logical(200, 4);
    // The first tree stands on column 2: its crown above the grass.
    EXPECT_TRUE(greenish(logical(2 * 24 + 12, groundY - 50))) << std::hex << logical(60, groundY - 50);
    // The entrance at x 100-160 carries the yellow exit arrow at its foot (the exit at the left
    // edge has its own).
    const auto arrow = boxOf(px, [](uint32_t c) { return c == 0xFFD21F; }, 90 * kZoom, 0, 170 * kZoom);
    ASSERT_FALSE(arrow.empty());
    EXPECT_GE(arrow.x0, 96 * kZoom);
    EXPECT_LE(arrow.x1, 166 * kZoom);
    EXPECT_GE(arrow.y0, (groundY - 40) * kZoom);
    EXPECT_LE(arrow.y1, groundY * kZoom);
}

TEST_F(MapSceneTest, WaterAndPlanksOfTheNextMapSitInTheirCells) {
    const int cmx = 8 * 24;
    const auto px = drawMap(1, cmx, "map_scene_water.png");
    ASSERT_FALSE(px.empty());
    const int cmy = TileMap::pxh - kH;
    // Column 17 of the grass row holds water, drawn over in the front pass; the plank
    // platform of row 7 spans columns 8 to 13.
    const uint32_t water = logical(px, 17 * 24 + 12 - cmx, 10 * 24 + 12 - cmy);
    EXPECT_GT(water & 255, 180u) << std::hex << water;
    EXPECT_GT(water & 255, ((water >> 16) & 255) + 60) << std::hex << water;
    const uint32_t plank = logical(px, 10 * 24 + 5 - cmx, 7 * 24 + 3 - cmy);
    EXPECT_GT((plank >> 16) & 255, 120u) << std::hex << plank;
    EXPECT_GT((plank >> 16) & 255, (plank & 255) + 40) << std::hex << plank;
    EXPECT_TRUE(TileMap::tileTypeAt(10 * 24, 7 * 24, TileBits::T_TOP | TileBits::T_BRIDGE));
    EXPECT_TRUE(TileMap::tileTypeAt(17 * 24, 10 * 24, TileBits::T_WATERFLOW));
}

}  // namespace
}  // namespace imagetest
