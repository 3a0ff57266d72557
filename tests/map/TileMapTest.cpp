/*
 * Checks the tile map's static state: the grid, the tile types derived from it, the background
 * items, the exits and what the paint passes draw. A test sets a grid, usually loads a tile set
 * over it, then asks for types by pixel or by cell, or paints and measures the lit area. Cells are
 * 24 pixels wide and high, which the expected coordinates rest on. Map id, grid, camera and
 * callbacks are shared statics, so each test sets the ones it depends on.
 */
#include <algorithm>
#include "platform/Log.h"
#include "app/GameCanvas.h"
#include "gfx/mFont.h"
#include "images/ImageFixture.h"
#include "net/myReader.h"
#include "world/TileMap.h"

namespace imagetest {
namespace {

class TileMapTest : public ImageTest {
  protected:
    // A 4 x 3 map of tile set 1: ground on the bottom row; tile 3 carries two entries.
    void smallMap() {
        // The grid and the type table must both be in place before loadMap, which combines them
        // into a type for each cell. The table lists tiles per type: T_TOP for tiles 1 and 3,
        // T_BRIDGE for tile 3, so tile 3 ends up with both bits.
        TileMap::mapID = 9;
        TileMap::tileID = 1;
        TileMap::setGrid(4, 3, {0, 0, 0, 0, 0, 3, 3, 0, 1, 1, 1, 1});
        Payload table = Payload().b(1).b(2);
        table.i(TileBits::T_TOP).b(2).b(1).b(3);
        table.i(TileBits::T_BRIDGE).b(1).b(3);
        Message m(-82, table.bytes);
        Controller::gI().onMessage(m);
        TileMap::loadMap(1);
    }
};

TEST_F(TileMapTest, ATileSetTheTableLacksGivesTheMapUp) {
    smallMap();
    std::vector<std::string> lines;
    platform::setLogSink([&](std::string_view line) { lines.emplace_back(line); });
    GameCanvas canvas;  // the instance the reset is asked of
    GameCanvas::instance = &canvas;
    TileMap::loadMap(3);  // the table holds tile set 1 only
    // The sink writes into the local `lines`, so it is taken out before that goes out of scope;
    // the canvas instance is local too.
    platform::setLogSink({});
    GameCanvas::instance = nullptr;
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [](const std::string& l) { return l.find("Error Load Map") != std::string::npos; }),
              lines.end());
    EXPECT_TRUE(canvas.resetToLoginScr) << "back to the start";
    // Pixel (0, 48) is the first cell of the bottom row, tile 1. It reads 0 after the failed load,
    // and T_TOP again once set 1 is loaded over the same grid.
    EXPECT_EQ(TileMap::tileTypeAtPixel(0, 48), 0) << "no ground is made up";
    TileMap::loadMap(1);
    EXPECT_EQ(TileMap::tileTypeAtPixel(0, 48), TileBits::T_TOP);
}

TEST_F(TileMapTest, TypeQueriesAtCellEdgesAndOutsideTheMap) {
    smallMap();
    struct Case {
        int px, py, type;
    };
    // The map covers pixels 0 to 95 across and 0 to 71 down; any point beyond gives 1000. Pixel 23
    // is still column 0 and 24 starts column 1, as 47 and 48 part columns 1 and 2.
    const Case cases[] = {
        {-1, 0, 1000},
        {0, -1, 1000},
        {96, 48, 1000},
        {95, 72, 1000},
        {0, 48, TileBits::T_TOP},
        {95, 71, TileBits::T_TOP},
        {23, 24, 0},
        {24, 24, TileBits::T_TOP | TileBits::T_BRIDGE},
        {47, 47, TileBits::T_TOP | TileBits::T_BRIDGE},
        {48, 24, TileBits::T_TOP | TileBits::T_BRIDGE},
        {72, 24, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TileMap::tileTypeAtPixel(c.px, c.py), c.type) << c.px << "," << c.py;
    // Asked with a type mask, a point outside the map answers false instead of 1000.
    EXPECT_FALSE(TileMap::tileTypeAt(-1, 50, TileBits::T_TOP));
    EXPECT_FALSE(TileMap::tileTypeAt(96, 50, TileBits::T_TOP));
    EXPECT_TRUE(TileMap::tileTypeAt(30, 30, TileBits::T_TOP | TileBits::T_BRIDGE));
    EXPECT_EQ(TileMap::tileXofPixel(47), 24);
    EXPECT_EQ(TileMap::tileXofPixel(48), 48);
    // With two arguments the query takes cell indexes, and column 4 is one past the last.
    EXPECT_EQ(TileMap::tileTypeAt(4, 0), 1000);

    // Cell (0, 0) starts with type 0, so after setting it holds just this bit, and after killing
    // it is 0 again.
    TileMap::setTileTypeAtPixel(10, 10, TileBits::T_DOWN1PIXEL);
    TileMap::setTileTypeAtPixel(-5, 10, TileBits::T_DOWN1PIXEL);  // ignored
    EXPECT_EQ(TileMap::tileTypeAt(0, 0), TileBits::T_DOWN1PIXEL);
    TileMap::killTileTypeAt(10, 10, TileBits::T_DOWN1PIXEL);
    EXPECT_EQ(TileMap::tileTypeAt(0, 0), 0);
}

TEST_F(TileMapTest, TheMapCacheRoundTripsThroughTheRecordStore) {
    TileMap::mapID = 33;
    std::vector<int> cells;
    // The cells run past 127 (k = 4 gives 148), so a byte read back as signed would show up as a
    // negative tile.
    for (int k = 0; k < 6 * 5; ++k) cells.push_back((k * 37) % 256);
    TileMap::setGrid(6, 5, cells);
    TileMap::saveTileMapToRMS();
    const auto stored = Rms::loadRMS("KVTempMap_33");
    ASSERT_TRUE(stored);
    // Width and height take one byte each, then one byte follows per cell: 2 + 6 * 5.
    EXPECT_EQ(stored->size(), 2u + 30u);

    // The memory cache and the grid are both emptied so that the load can only succeed from the
    // stored record. It also fills the cache again for map 33.
    TileMap::mapTileCache.clear();
    TileMap::setGrid(0, 0, {});
    ASSERT_TRUE(TileMap::loadGridFromRMS());
    EXPECT_EQ(TileMap::tmw, 6);
    EXPECT_EQ(TileMap::tmh, 5);
    EXPECT_EQ(TileMap::maps, cells);
    EXPECT_EQ(TileMap::mapTileCache.count(33), 1u);

    // A record cut short is no grid.
    Rms::saveRMS("KVTempMap_34", Rms::Bytes{10, 10, 1, 2});
    // The record is found by map id. This one claims 10 x 10, which needs 100 cells, but holds
    // two.
    TileMap::mapID = 34;
    EXPECT_FALSE(TileMap::loadGridFromRMS());
}

TEST_F(TileMapTest, FiveItemsOfOneTemplateMirrorOnlyTheFourthOne) {
    TileMap::mapID = 1;
    BgItem t;
    t.id = 7;
    t.idImage = -1;
    TileMap::vItemBg = {t};
    for (int k = 0; k < 5; ++k) TileMap::placeBgItem(7, k, 1, k);
    ASSERT_EQ(TileMap::vCurrItem.size(), 5u);
    // A trans of 2 is the mirrored one. The fifth item is plain again, so mirroring does not carry
    // on from the fourth.
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(TileMap::vCurrItem[static_cast<size_t>(k)].trans, k == 3 ? 2 : 0) << k;
    TileMap::placeBgItem(99, 0, 0, 0);  // an unknown template places nothing
    EXPECT_EQ(TileMap::vCurrItem.size(), 5u);
}

TEST_F(TileMapTest, WithTheCameraAtZeroTheFirstColumnShowsTheSecondColumnsPictures) {
    TileMap::tileID = 1;
    TileMap::setGrid(4, 1, {0, 4, 0, 0});  // a stone block in column 1 only
    TileMap::loadMap(1);
    TileMap::loadMainTile();
    GameScr::cmx = 0;
    GameScr::gW = 96;
    TileMap::setVisibleRange(0, 0, 96, 24);
    TileMap::paintTilemap(*g);
    const auto px = frame();
    const auto first = boxOf(
        px, [](uint32_t c) { return c != 0; }, 0, 0, 24, 24);
    const auto second = boxOf(
        px, [](uint32_t c) { return c != 0; }, 24, 0, 48, 24);
    EXPECT_EQ(first.width(), 24);
    EXPECT_EQ(second.width(), 24);
    // Pixel 29 is 5 + 24, the same spot one column on, so column 0 shows the block's own picture
    // although its cell is empty.
    EXPECT_EQ(at(px, 5, 5), at(px, 29, 5));
}

TEST_F(TileMapTest, AnEntranceSignGoesThroughFromInsideAndWalksThereFromOutside) {
    mFont::init();
    // 40 columns make the map 960 pixels wide, which is also the right edge of the second exit. A
    // sign wider than that 24 pixel exit has to shift left to stay inside.
    TileMap::setGrid(40, 12, std::vector<int>(480, 0));
    TileMap::vGo.emplace_back(int16_t{100}, int16_t{168}, int16_t{124}, int16_t{240}, true, false, "Nhà Aru");
    TileMap::vGo.emplace_back(int16_t{936}, int16_t{168}, int16_t{960}, int16_t{240}, false, false,
                              "Làng Aru");
    ASSERT_TRUE(TileMap::vGo[1].popup && TileMap::vGo[1].popup->command);
    // The right exit's sign stays inside the map, above the rectangle.
    const PopUp& sign = *TileMap::vGo[1].popup;
    EXPECT_LE(sign.cx + sign.cw, TileMap::pxw);
    EXPECT_LE(sign.cy + sign.ch, 168);
    std::vector<std::pair<int, int>> walks;
    Waypoint::walkTo = [&](int x, int y) { walks.emplace_back(x, y); };

    // x 500 lies outside both exits, so each sign asks for a walk to the middle of its rectangle's
    // foot: (100 + 124) / 2 = 112 and (936 + 960) / 2 = 948, both at y 240.
    Char::myCharz().cx = 500;
    Char::myCharz().cy = 240;
    TileMap::vGo[0].popup->command->performAction();
    TileMap::vGo[1].popup->command->performAction();
    EXPECT_EQ(walks, (std::vector<std::pair<int, int>>{{112, 240}, {948, 240}}));
    EXPECT_EQ(sentOf(-23), 0);

    // x 110 is within 100 to 124, and y 240 on the bottom edge still counts as inside, so the sign
    // sends its messages.
    Char::myCharz().cx = 110;
    TileMap::vGo[0].popup->command->performAction();
    EXPECT_EQ(sentOf(-7), 1);
    EXPECT_EQ(sentOf(-23), 1);
    // The callback is static and captures the local `walks`, so it must not outlive this test.
    Waypoint::walkTo = nullptr;
}

}  // namespace
}  // namespace imagetest

namespace imagetest {
namespace {

TEST_F(TileMapTest, AVisibleRangeLeftFromALargerMapDrawsOnlyTheNewGrid) {
    TileMap::tileID = 1;
    TileMap::setGrid(30, 20, std::vector<int>(600, 2));
    TileMap::loadMap(1);
    TileMap::loadMainTile();
    // 720 x 480 pixels is the whole 30 x 20 grid. The range is deliberately not set again for the
    // 3 x 2 map, so both paint passes must limit it to the new grid themselves.
    TileMap::setVisibleRange(0, 0, 720, 480);
    TileMap::setGrid(3, 2, std::vector<int>(6, 2));  // the next map, before the camera moved
    TileMap::loadMap(1);
    GameScr::gW = 200;
    TileMap::paintTilemap(*g);
    TileMap::paintOutTilemap(*g);
    // Three columns end at pixel 71; anything lit further right came from cells the new grid does
    // not have.
    EXPECT_LE(litBox(frame()).x1, 3 * 24 - 1);
}

}  // namespace
}  // namespace imagetest
