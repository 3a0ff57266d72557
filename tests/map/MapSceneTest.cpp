// The first map of the local world drawn from the local server's own messages: the tile type
// table, the background items, the map info and the map template, as the server builds them,
// fed to the client's dispatcher; the drawn scene is saved as map_scene.png in the build tree.
#include "app/GameCanvas.h"
#include "app/PopUp.h"
#include "app/Res.h"
#include "gfx/mFont.h"
#include "images/ImageFixture.h"
#include "map/MapView.h"
#include "server/GameServer.h"
#include "server/MapMessages.h"
#include "server/ServerMessages.h"
#include "world/Char.h"
#include "world/GroundEffects.h"
#include "world/MiniMap.h"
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

// The light on the water's surface and the shade beneath it, in the maps that have the effect;
// the glint takes the background's colour.
TEST_F(MapSceneTest, WaterEffectGlintsOnTheSurfaceOfMapsThatHaveIt) {
    Res::init();
    const int cmx = 8 * 24;
    GameCanvas::gameTick = 12;
    const auto lit = drawMap(1, cmx, "map_scene_water_effect.png");
    ASSERT_FALSE(lit.empty());
    ASSERT_TRUE(TileMap::isWaterEff());
    const int cmy = TileMap::pxh - kH;
    // The same view where the effect is off (map 54 is one of those), painted over it.
    TileMap::mapID = 54;
    maptest::paintMapView(*g, cmx, cmy, kW, kH);
    const auto plain = frame();
    TileMap::mapID = 1;
    int glints = 0, shaded = 0, outside = 0;
    for (int col = 16; col <= 18; ++col) {
        for (int dy = 0; dy < 24; ++dy)
            for (int dx = 0; dx < 24; ++dx) {
                const int x = col * 24 + dx - cmx, y = 10 * 24 + dy - cmy;
                const uint32_t a = logical(lit, x, y), b = logical(plain, x, y);
                if (a == b) continue;
                if (dy >= 16 && (a & 255) < (b & 255)) ++shaded;
                if (dy < 12 && (a & 255) >= (b & 255) && ((a >> 16) & 255) > ((b >> 16) & 255)) ++glints;
            }
    }
    // Nothing changes on the ground away from the water.
    for (int col = 9; col <= 24; ++col) {
        if (col >= 15 && col <= 19) continue;
        const int x = col * 24 + 12 - cmx;
        for (int y : {10 * 24 + 12 - cmy, 11 * 24 + 12 - cmy}) {
            outside += logical(lit, x, y) != logical(plain, x, y);
        }
    }
    EXPECT_GT(glints, 4) << "lighter streaks along the surface";
    EXPECT_GT(shaded, 3 * 24 * 8 / 2) << "the lowest third in shade";
    EXPECT_EQ(outside, 0);
    // One glint colour per background, warm under the evening skies.
    TileMap::bgID = 3;
    EXPECT_GT((TileMap::waterEffectColor() >> 16) & 255, TileMap::waterEffectColor() & 255);
    TileMap::bgID = 0;
    EXPECT_GE(TileMap::waterEffectColor() & 255, (TileMap::waterEffectColor() >> 16) & 255);
}

// The mini-map: the map's ground and water, the exits, others and the own position, around the
// own character; opened and closed by its key and a tap.
TEST_F(MapSceneTest, MiniMapShowsTheCellsAndTheOwnPosition) {
    const int cmx = 8 * 24;
    ASSERT_FALSE(drawMap(1, cmx, "map_scene_before_minimap.png").empty());
    Char& me = Char::myCharz();
    me.cx = 17 * 24 + 12;
    me.cy = 11 * 24;
    GameCanvas::gameTick = 0;
    MiniMap::resetState();
    auto other = std::make_unique<Char>();
    other->cx = 30 * 24 + 12;
    other->cy = 10 * 24;
    GameScr::vCharInMap.push_back(std::move(other));
    GameScr::gI().keyPress('b');
    ASSERT_TRUE(MiniMap::isShow) << "the key opens it";
    EXPECT_EQ(MiniMap::cols, TileMap::tmw) << "a map of 40 columns fits whole";
    EXPECT_EQ(MiniMap::rows, TileMap::tmh);
    MiniMap::paint(*g);
    EXPECT_TRUE(host->renderer().savePng(std::string(KAVIRA_TEST_RES_DIR) + "/../minimap.png"));
    const auto px = frame();
    int x, y, w, h;
    MiniMap::bounds(x, y, w, h);
    EXPECT_EQ(x + w + MiniMap::kMargin, kW) << "at the top right";
    const int s = TileMap::sizeMiniMap;
    auto cellAt = [&](int col, int row) { return logical(px, x + 1 + col * s, y + 1 + row * s) & 0xFFFFFF; };
    EXPECT_EQ(cellAt(2, 10), static_cast<uint32_t>(TileMap::colorMini[1])) << "grass is ground";
    EXPECT_EQ(cellAt(2, 3), static_cast<uint32_t>(TileMap::colorMini[0])) << "sky is empty";
    EXPECT_EQ(cellAt(16, 10), 0x3A8AD8u) << "the pond";
    EXPECT_EQ(cellAt(17, 10), 0xFFFFFFu) << "the own position, white on this tick";
    EXPECT_EQ(cellAt(30, 9), 0xFF4040u) << "another player";
    EXPECT_EQ(cellAt(39, 9), 0x40E0FFu) << "the exit at the right edge";
    GameScr::vCharInMap.clear();
    // A wide map shows the part around the character and follows it.
    TileMap::tmw = 200;
    me.cx = 150 * 24;
    MiniMap::update();
    EXPECT_EQ(MiniMap::cols, MiniMap::kMaxCols);
    EXPECT_EQ(MiniMap::col0, 150 - MiniMap::kMaxCols / 2);
    me.cx = 199 * 24;
    MiniMap::update();
    EXPECT_EQ(MiniMap::col0, 200 - MiniMap::kMaxCols) << "kept inside the map";
    TileMap::tmw = 40;
    MiniMap::update();
    // A tap on the window closes it; the key opens it again.
    GameCanvas::px = x + 5;
    GameCanvas::py = y + 5;
    GameCanvas::isPointerJustRelease = GameCanvas::isPointerClick = true;
    EXPECT_TRUE(MiniMap::updatePointer());
    EXPECT_FALSE(MiniMap::isShow);
    GameCanvas::isPointerJustRelease = true;
    EXPECT_FALSE(MiniMap::updatePointer()) << "closed: the tap goes to the map";
    GameScr::gI().keyPress('b');
    EXPECT_TRUE(MiniMap::isShow);
    MiniMap::resetState();
    GameCanvas::isPointerJustRelease = GameCanvas::isPointerClick = false;
}

// Dust behind running feet and where a fall lands; a splash where a character goes into the
// pond or comes out of it.
TEST_F(MapSceneTest, FeetRaiseDustOnGroundAndSplashesAtTheWater) {
    Res::init();
    const int cmx = 8 * 24;
    ASSERT_FALSE(drawMap(1, cmx, "map_scene_before_ground.png").empty());
    GameCanvas::loadDust();
    GameCanvas::loadWaterSplash();
    ASSERT_TRUE(GroundEffects::imgDust[0] && GroundEffects::imgWS[0]) << "the generated pictures";
    struct Case {
        const char* name;
        int wasX, wasY, wasStatus, x, y, status, tick;
        size_t dust, splash;
    };
    const int grass = 10 * 24, pondX = 17 * 24 + 12, bottom = 11 * 24;
    const Case cases[] = {
        {"running on grass, every fifth tick", 300, grass, Char::A_RUN, 304, grass, Char::A_RUN, 10, 1, 0},
        {"running between the fifths", 300, grass, Char::A_RUN, 304, grass, Char::A_RUN, 11, 0, 0},
        {"running far off the screen", 1, grass, Char::A_RUN, 5, grass, Char::A_RUN, 10, 0, 0},
        {"landing on grass", 300, grass - 6, Char::A_FALL, 300, grass, Char::A_STAND, 11, 2, 0},
        {"falling into the pond", pondX, grass - 4, Char::A_FALL, pondX, grass + 4, Char::A_FALL, 11, 0, 1},
        {"landing on the pond's floor", pondX, bottom - 6, Char::A_FALL, pondX, bottom, Char::A_STAND, 11, 0,
         0},
        {"jumping out of it", pondX, grass + 2, Char::A_JUMP, pondX, grass - 8, Char::A_JUMP, 11, 0, 1},
        {"running in the water", pondX - 2, bottom, Char::A_RUN, pondX, bottom, Char::A_RUN, 10, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GroundEffects::clear();
        Char ch;
        ch.cx = c.x;
        ch.cy = c.y;
        ch.statusMe = c.status;
        ch.tick = c.tick;
        GroundEffects::afterStep(ch, c.wasX, c.wasY, c.wasStatus);
        EXPECT_EQ(GroundEffects::vDust.size(), c.dust);
        ASSERT_EQ(GroundEffects::vSplash.size(), c.splash);
        if (c.splash) {
            EXPECT_EQ(GroundEffects::vSplash[0].y, grass) << "on the surface";
        }
    }
    // The effects run out.
    GroundEffects::clear();
    GroundEffects::addDust(100, grass, 1);
    GroundEffects::addSplash(pondX, grass);
    for (int t = 0; t < GroundEffects::kSplashTicks; ++t) GroundEffects::update();
    EXPECT_TRUE(GroundEffects::vSplash.empty());
    EXPECT_FALSE(GroundEffects::vDust.empty());
    for (int t = GroundEffects::kSplashTicks; t < GroundEffects::kPuffTicks; ++t) GroundEffects::update();
    EXPECT_TRUE(GroundEffects::vDust.empty());
    // Drawn: a puff on the grass and a splash over the pond, in the picture ground_effects.png.
    GroundEffects::addDust(12 * 24, grass, -1);
    GroundEffects::addSplash(pondX, grass);
    GroundEffects::update();
    const int cmy = TileMap::pxh - kH;
    maptest::paintMapView(*g, cmx, cmy, kW, kH);
    const auto before = frame();
    g->translate(-cmx, -cmy);
    GroundEffects::paintDust(*g);
    GroundEffects::paintSplash(*g);
    g->translate(cmx, cmy);
    EXPECT_TRUE(host->renderer().savePng(std::string(KAVIRA_TEST_RES_DIR) + "/../ground_effects.png"));
    const auto after = frame();
    auto changedNear = [&](int mx, int my) {
        int n = 0;
        for (int dy = -14; dy <= 2; ++dy)
            for (int dx = -10; dx <= 10; ++dx)
                n += logical(before, mx + dx - cmx, my + dy - cmy) !=
                     logical(after, mx + dx - cmx, my + dy - cmy);
        return n;
    };
    EXPECT_GT(changedNear(12 * 24, grass), 10) << "the puff";
    EXPECT_GT(changedNear(pondX, grass), 10) << "the splash";
    GroundEffects::resetState();
}

}  // namespace
}  // namespace imagetest
