/*
 * Holds the current map as two parallel lists, the tile number and the type bits of each cell, and
 * draws the tile and water passes from them. A grid comes from the memory cache, the record store
 * or a packaged file, and each of these goes through setGrid, which leaves the type bits empty.
 * loadMap must therefore run after the grid is in place, and after the type table has been read,
 * to give the cells their bits and find the ground line. Painting relies on setVisibleRange for
 * the cells to walk and on loadMainTile for pictures that match tileID. All of it is static state
 * of one map, which resetState returns to its starting values.
 */
#include "world/TileMap.h"

#include <fmt/format.h>

#include <algorithm>

#include "app/GameCanvas.h"
#include "app/Rms.h"
#include "app/mSystem.h"
#include "automation/ModFunc.h"
#include "gfx/mGraphics.h"
#include "net/ReadError.h"
#include "net/myReader.h"
#include "platform/Files.h"
#include "world/GameScr.h"

namespace KV_CLIENT_NS {

// Keeps maps and types at exactly tmw * tmh entries, which lets the painting code index both
// without a size check. A list that is too short is filled up with 0 and one that is too long is
// cut.
void TileMap::setGrid(int w, int h, std::vector<int> cells) {
    // Negative sizes become 0 before the casts below, where they would turn into huge unsigned
    // numbers.
    w = std::max(0, w);
    h = std::max(0, h);
    tmw = w;
    tmh = h;
    pxw = w * size;
    pxh = h * size;
    maps = std::move(cells);
    maps.resize(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    types.assign(maps.size(), 0);
}

bool TileMap::loadGridFromCache() {
    auto it = mapTileCache.find(mapID);
    if (it == mapTileCache.end()) return false;
    // The cells are passed by value, so the cached copy stays whole when the current grid changes.
    setGrid(it->second.tmw, it->second.tmh, it->second.maps);
    return true;
}

bool TileMap::loadGridFromRMS() {
    // A record needs at least its two size bytes before a reader is worth making.
    auto data = Rms::loadRMS(recordName(mapID));
    if (!data || data->size() < 2) return false;
    myReader r(std::move(*data));
    return loadMapFromRMS(r);
}

// The cells are read into a local list and handed to setGrid only when complete, so a record that
// fails partway leaves the current grid as it was.
bool TileMap::loadMapFromRMS(myReader& r) {
    try {
        const int w = r.readByte(), h = r.readByte();
        // The cell count is compared with the bytes left before the list is sized: a 30 x 20 grid
        // needs 600 more bytes. Bytes beyond that are ignored.
        if (w < 0 || h < 0 || static_cast<int64_t>(w) * h > r.available()) return false;
        std::vector<int> cells(static_cast<size_t>(w * h));
        // Tile numbers run to 255: a signed reading would turn the upper half negative and
        // lose those tiles on every visit after the first.
        for (int& c : cells) c = r.readUnsignedByte();
        setGrid(w, h, cells);
    } catch (const std::exception&) {
        return false;
    }
    mapTileCache[mapID] = DataMapRMS{tmw, tmh, maps};
    mSystem::println("SAVE RMS MAP >> " + std::to_string(mapID));
    return true;
}

// Unlike the store reader, this fills only the grid and leaves mapTileCache alone. The file is
// chosen by the argument, not by mapID.
bool TileMap::loadMapFromResource(int mapId) {
    auto bytes = platform::files::readAll(platform::files::resourcePath("mymap/" + std::to_string(mapId)));
    if (!bytes || bytes->size() < 2) return false;
    // The size bytes are taken as signed, so a side above 127 comes out negative and the file is
    // refused.
    const int w = static_cast<int8_t>((*bytes)[0]), h = static_cast<int8_t>((*bytes)[1]);
    if (w < 0 || h < 0 || bytes->size() < 2 + static_cast<size_t>(w) * static_cast<size_t>(h)) return false;
    std::vector<int> cells(bytes->begin() + 2, bytes->begin() + 2 + w * h);
    setGrid(w, h, std::move(cells));
    return true;
}

void TileMap::saveTileMapToRMS() {
    Rms::Bytes data;
    data.reserve(2 + maps.size());
    data.push_back(static_cast<int8_t>(tmw));
    data.push_back(static_cast<int8_t>(tmh));
    // Tile number 200 is stored as -56 and comes back as 200, because loadMapFromRMS reads the
    // cells unsigned.
    for (int c : maps) data.push_back(static_cast<int8_t>(c));
    Rms::saveRMS(recordName(mapID), data);
    mapTileCache[mapID] = DataMapRMS{tmw, tmh, maps};
}

// The table is built in local lists and moved into place at the end, so an exception on a short
// message leaves the previous table in use. The type values and the tile lists grow together and
// share their index.
void TileMap::readTileTypeTable(myReader& r) {
    std::vector<std::vector<int>> typesOf;
    std::vector<std::vector<std::vector<int>>> indexOf;
    for (int s = 0, sets = r.readUnsignedByte(); s < sets; ++s) {
        std::vector<int> t;
        std::vector<std::vector<int>> idx;
        for (int j = 0, n = r.readUnsignedByte(); j < n; ++j) {
            t.push_back(r.readInt());
            const int count = r.readUnsignedByte();
            // Checked before the list is sized, so a count larger than the message fails at once
            // with both numbers in the error.
            if (count > r.available())
                throw ReadError(fmt::format("{} tile numbers with {} bytes left", count, r.available()));
            std::vector<int> tiles(static_cast<size_t>(count));
            for (int& k : tiles) k = r.readUnsignedByte();
            idx.push_back(std::move(tiles));
        }
        typesOf.push_back(std::move(t));
        indexOf.push_back(std::move(idx));
    }
    tileType = std::move(typesOf);
    tileIndex = std::move(indexOf);
}

// Rebuilds the type bits from zero, so bits changed by setTileTypeAtPixel or killTileTypeAt are
// lost here and must be applied again afterwards.
void TileMap::loadMap(int tileId) {
    pxw = tmw * size;
    pxh = tmh * size;
    mSystem::println("load tile ID= " + std::to_string(tileId));
    types.assign(maps.size(), 0);
    // Sets are numbered from 1, so tileId 3 reads entry 2. A tileId of 0 wraps to a huge index,
    // which the range tests below turn away.
    const size_t set = static_cast<size_t>(tileId - 1);
    // A tile set the table (once it came) does not hold leaves the map without ground: the
    // client gives the map up and starts over at the server list.
    if (!tileType.empty() && (tileId < 1 || set >= tileType.size() || set >= tileIndex.size())) {
        mSystem::println("Error Load Map");
        // No row counts as ground on this path, so the ground line falls to the bottom edge of the
        // map.
        groundTop = pxh;
        if (GameCanvas::instance) GameCanvas::instance->resetToLoginScrz();
        return;
    }
    // While the table is still empty the test above lets the map through and this block is
    // skipped: the cells then have no type bits until loadMap runs again with a table.
    if (tileId >= 1 && set < tileType.size() && set < tileIndex.size()) {
        const auto& t = tileType[set];
        const auto& idx = tileIndex[set];
        // A tile number may stand in several entries of the set, and their values are combined:
        // one listed under both 2 and 4 gives the cell 6, ground with a wall on its left.
        for (size_t i = 0; i < maps.size(); ++i)
            for (size_t j = 0; j < t.size() && j < idx.size(); ++j)
                if (std::find(idx[j].begin(), idx[j].end(), maps[i]) != idx[j].end()) types[i] |= t[j];
    }
    // The scenery stands on the ground line: the highest row where most cells carry ground.
    groundTop = pxh;
    for (int y = 0; y < tmh; ++y) {
        int ground = 0;
        for (int x = 0; x < tmw; ++x) ground += (types[cell(x, y)] & TileBits::T_TOP) != 0;
        // More than half is required: on a map 30 tiles wide, 15 ground cells are not enough and
        // 16 are. The search runs from the top and stops at the first such row; without one,
        // groundTop stays at pxh.
        if (ground * 2 > tmw) {
            groundTop = y * size;
            break;
        }
    }
}

// Pictures are loaded again only when the tile set differs from the one they were loaded for, so
// entering another map of the same set costs nothing.
void TileMap::loadMainTile() {
    if (lastTileID != tileID) {
        getTile();
        lastTileID = tileID;
    }
}

void TileMap::getTile() {
    imgTile.clear();
    const std::string base = "/t/" + std::to_string(tileID);
    if (mGraphics::zoomLevel == 1) {
        isTileStrip = true;
        // The entry may be null when the picture did not load; paintTile tests for that.
        imgTile.push_back(GameCanvas::loadImage(base + ".png"));
        return;
    }
    isTileStrip = false;
    for (int n = 1; n <= kMaxTilePictures; ++n) {
        ImagePtr img = GameCanvas::loadImage(base + "/" + std::to_string(n) + ".png");
        // Stopping at the first missing number keeps the list without gaps, so picture n is always
        // at index n - 1, the frame paintTile expects.
        if (!img) break;
        imgTile.push_back(std::move(img));
    }
}

// Pictures already held are kept, and one that failed to load is tried again on the next call.
void TileMap::loadTileImage() {
    if (!imgWaterfall) imgWaterfall = GameCanvas::loadImage("/tWater/wtf.png");
    if (!imgTopWaterfall) imgTopWaterfall = GameCanvas::loadImage("/tWater/twtf.png");
    if (!imgWaterflow) imgWaterflow = GameCanvas::loadImage("/tWater/wts.png");
    if (!imgWaterlowN) imgWaterlowN = GameCanvas::loadImage("/tWater/wtsN.png");
    if (!imgWaterlowN2) imgWaterlowN2 = GameCanvas::loadImage("/tWater/wtsN2.png");
}

void TileMap::loadBg() {
    bong = GameCanvas::loadImage("/mainImage/myTexture2dbong.png");
    imgLight = GameCanvas::loadImage("/bg/light.png");
}

int TileMap::tileTypeAt(int x, int y) {
    // The outside value is no bit of its own. Read as a mask, 1000 is 8 + 32 + 64 + 128 + 256 +
    // 512, so it shows T_RIGHT but neither T_TOP nor T_LEFT; compare with kOutsideGrid before
    // testing single bits.
    if (!inGrid(x, y)) return TileBits::kOutsideGrid;
    const size_t i = cell(x, y);
    return i < types.size() ? types[i] : 0;
}

int TileMap::tileTypeAtPixel(int px, int py) {
    if (px < 0 || py < 0) return TileBits::kOutsideGrid;  // -1 / 24 truncates to 0
    return tileTypeAt(px / size, py / size);
}

// Every bit of t must be set: asking for 6 on a cell that holds only 2 gives false. Outside the
// grid the answer is false, not the 1000 of the two-argument form.
bool TileMap::tileTypeAt(int px, int py, int t) {
    if (px < 0 || py < 0 || !inGrid(px / size, py / size)) return false;
    return (tileTypeAt(px / size, py / size) & t) == t;
}

// Adds bits to those the cell already has. They last until setGrid or loadMap rebuilds the types.
void TileMap::setTileTypeAtPixel(int px, int py, int t) {
    if (px < 0 || py < 0 || !inGrid(px / size, py / size)) return;
    const size_t i = cell(px / size, py / size);
    if (i < types.size()) types[i] |= t;
}

void TileMap::killTileTypeAt(int px, int py, int t) {
    if (px < 0 || py < 0 || !inGrid(px / size, py / size)) return;
    const size_t i = cell(px / size, py / size);
    if (i < types.size()) types[i] &= ~t;
}

// The pointer leads into vItemBg and is valid only until that list changes, which is why
// placeBgItem copies the template straight away.
const BgItem* TileMap::getBIById(int id) {
    for (const BgItem& b : vItemBg)
        if (b.id == id) return &b;
    return nullptr;
}

bool TileMap::isExistMoreOne(int id) {
    int n = 0;
    for (const BgItem& b : vCurrItem) n += b.id == id;
    // True from the third placed copy on; two copies are not enough.
    return n > 2;
}

void TileMap::placeBgItem(int templateId, int column, int row, int indexInList) {
    const BgItem* t = getBIById(templateId);
    if (!t) return;
    BgItem b = *t;
    b.x = column * size;
    b.y = row * size;
    b.trans = 0;
    // The item being placed is not counted yet, so the fourth copy of a template is the first that
    // can get trans 2, and then only at an odd place in the list: with three copies placed, index
    // 5 gets it and index 6 does not.
    if (isExistMoreOne(templateId) && indexInList % 2 == 1 && mapID != 45) b.trans = 2;
    BgItem::image(b.idImage);  // loads or asks for the picture
    vCurrItem.push_back(std::move(b));
}

// The end values are exclusive. With cmx 100 and w 240 the columns run from 100 / 24 - 1 = 3 up to
// 3 + 10 + 3 = 16, which covers pixels 72 to 383 while the camera shows 100 to 339. The spare
// cells cover tiles cut by the screen's edges.
void TileMap::setVisibleRange(int cmx, int cmy, int w, int h) {
    gssx = std::max(0, cmx / size - 1);
    gssxe = std::min(tmw, gssx + w / size + 3);
    gssy = std::max(0, cmy / size);
    gssye = std::min(tmh, gssy + h / size + 2);
    countx = gssxe - gssx;
    county = gssye - gssy;
}

void TileMap::paintBgItem(mGraphics& g, int layer) {
    if (ModFunc::AnCayCoiDa) return;  // trees, rocks and the rest of the scenery objects
    // Until the screen size is known the visibility test has nothing to compare with, so the whole
    // layer is drawn.
    const bool cull = GameScr::gW > 0 && GameScr::gH > 0;
    for (const BgItem& b : vCurrItem)
        if (b.layer == layer && (!cull || b.isVisible(GameScr::cmx, GameScr::cmy, GameScr::gW, GameScr::gH)))
            b.paint(g);
}

void TileMap::paintTile(mGraphics& g, int frame, int column, int row) {
    paintTile(g, frame, column * size, row * size, size, size);
}

// frame counts from 0. On a strip it selects the row of pictures to cut w x h from; with separate
// pictures the whole image is drawn and w and h have no effect.
void TileMap::paintTile(mGraphics& g, int frame, int x, int y, int w, int h) {
    if (frame < 0) return;
    if (isTileStrip) {
        if (!imgTile.empty() && imgTile[0])
            g.drawRegion(imgTile[0], 0, frame * size, w, h, 0, x, y, mGraphics::TOP | mGraphics::LEFT);
        return;
    }
    if (static_cast<size_t>(frame) < imgTile.size() && imgTile[static_cast<size_t>(frame)])
        g.drawImage(imgTile[static_cast<size_t>(frame)], x, y, mGraphics::TOP | mGraphics::LEFT);
}

// Tile numbers count from 1 and frames from 0, so number 0, an empty cell, becomes frame -1 and
// draws nothing.
void TileMap::drawTileAt(mGraphics& g, int n, int x, int y) {
    paintTile(g, n - 1, x, y, size, size);
}

void TileMap::paintTilemap(mGraphics& g) {
    // Layer 1 goes first so that the tiles cover it.
    paintBgItem(g, 1);
    const int tick = GameCanvas::gameTick;
    // Four animation frames, each held for two ticks: tick 13 gives 5 / 2 = 2. Adding 8 keeps the
    // result within 0 to 3 for a negative tick as well.
    const int k = (((tick % 8) + 8) % 8) / 2;
    const int cmx = GameScr::cmx, gW2 = GameScr::gW / 2;
    // The first and last columns are left out here because the loop at the end fills them with
    // copies of their neighbours.
    for (int a = std::max(gssx, 1); a < gssxe && a < tmw - 1; ++a) {
        for (int b = gssy; b < gssye && b < tmh; ++b) {
            const size_t i = cell(a, b);
            const int t = types[i];
            if (t & TileBits::T_OUTSIDE) continue;
            const int x = a * size, y = b * size;
            if (t & TileBits::T_WATERFALL) {
                if (imgWaterfall)
                    g.drawRegion(imgWaterfall, 0, k * size, size, size, 0, x, y,
                                 mGraphics::TOP | mGraphics::LEFT);
                continue;
            }
            if (t & TileBits::T_TOPFALL) {
                if (imgTopWaterfall)
                    g.drawRegion(imgTopWaterfall, 0, k * size, size, size, 0, x, y,
                                 mGraphics::TOP | mGraphics::LEFT);
                continue;
            }
            const int n = maps[i];
            // This comes after the waterfall tests, so with tile set 13 the falls are still drawn
            // while its ordinary tiles are not.
            if (n == 0 || tileID == 13) continue;
            if (t & TileBits::T_PARALLAX) {
                // The distance from the middle of the screen shrinks to 22/24. With cmx 240 and
                // gW2 120, a tile at x 480 is 120 from the middle, becomes 110, and is drawn at
                // 470. Multiplying before dividing keeps the small steps.
                const int off = (x - cmx - gW2) * 22 / 24;
                drawTileAt(g, n, gW2 + off + cmx, y);
            } else if (t & TileBits::T_DOWN1PIXEL) {
                drawTileAt(g, n, x, y);
                drawTileAt(g, n, x, y + 1);
            } else {
                drawTileAt(g, n, x, y);
            }
        }
    }
    // The edge columns repeat their neighbours while the camera shows them.
    const int cmxLim = pxw - GameScr::gW;
    // With a single column, cell(1, b) would fall into the next row, or past the end on the last
    // one.
    if (tmw >= 2) {
        for (int b = gssy; b < gssye && b < tmh; ++b) {
            if (cmx < size) {
                const int n = maps[cell(1, b)];
                if (n > 0 && !(types[cell(1, b)] & TileBits::T_OUTSIDE)) drawTileAt(g, n, 0, b * size);
            }
            // With pxw 960 and a screen 240 wide the limit is 720, so the last column, at x 936,
            // is drawn from cmx 697 on, when the screen first reaches it.
            if (cmx > cmxLim - size) {
                const int n = maps[cell(tmw - 2, b)];
                if (n > 0 && !(types[cell(tmw - 2, b)] & TileBits::T_OUTSIDE))
                    drawTileAt(g, n, (tmw - 1) * size, b * size);
            }
        }
    }
}

void TileMap::paintOutTilemap(mGraphics& g) {
    // Tile sets 5 and 8 switch between two pictures on every tick, on top of the slower frame
    // steps of k.
    const ImagePtr& water = (tileID == 5 || tileID == 8)
                                ? (GameCanvas::gameTick % 2 ? imgWaterlowN2 : imgWaterlowN)
                                : imgWaterflow;
    const int k = (((GameCanvas::gameTick % 8) + 8) % 8) / 2;
    // The visible range may still be that of a larger map until the camera moves.
    if (water)
        for (int a = std::max(gssx, 0); a < gssxe && a < tmw; ++a)
            for (int b = std::max(gssy, 0); b < gssye && b < tmh; ++b)
                if (types[cell(a, b)] & TileBits::T_WATERFLOW)
                    g.drawRegion(water, 0, k * size, size, size, 0, a * size, b * size + yWater,
                                 mGraphics::TOP | mGraphics::LEFT);
    if (isWaterEff()) paintWaterEffect(g);
}

bool TileMap::mapPhuBang() {
    return GameScr::phuban_Info.active && GameScr::phuban_Info.mapId == mapID;
}

bool TileMap::isVoDaiMap() {
    for (int id : {51, 103, 112, 113, 129, 130})
        if (mapID == id) return true;
    return false;
}
bool TileMap::isTrainingMap() {
    return mapID >= 39 && mapID <= 41;
}
bool TileMap::isInAirMap() {
    return mapID == 45 || mapID == 46 || mapID == 48;
}
bool TileMap::isOfflineMap() {
    return std::find(offlineId.begin(), offlineId.end(), mapID) != offlineId.end();
}
// The isMapDouble flag decides first; the fixed list serves maps for which it is not set.
bool TileMap::isDoubleMap() {
    if (isMapDouble) return true;
    for (int id : {45, 46, 48, 51, 52, 103, 112, 113, 115, 117, 118, 119, 120, 121, 125, 129, 130})
        if (mapID == id) return true;
    return false;
}
// The list names the exceptions: every other map id gets the water effect.
bool TileMap::isWaterEff() {
    for (int id : {54, 55, 56, 57, 138, 167})
        if (mapID == id) return false;
    return true;
}

void TileMap::resetState() {
    tmw = tmh = pxw = pxh = 0;
    maps.clear();
    types.clear();
    tileID = mapID = zoneID = bgID = bgType = typeMap = 0;
    // No real id equals -1, so the next loadMainTile and paintBackground load their pictures even
    // when the new ids are 0.
    lastTileID = lastBgID = lastType = -1;
    planetID = 0;
    lastPlanetId = -1;
    versionMap = 1;
    isMapDouble = false;
    transportType = 0;
    mapName.clear();
    vGo.clear();
    vItemBg.clear();
    vCurrItem.clear();
    keyValues.clear();
    mapNames.clear();
    mapTileCache.clear();
    tileType.clear();
    tileIndex.clear();
    imgTile.clear();
    isTileStrip = false;
    // Dropping these lets loadTileImage fetch them again, since it loads only what is null.
    imgWaterfall = imgTopWaterfall = imgWaterflow = imgWaterlowN = imgWaterlowN2 = nullptr;
    bong = imgLight = nullptr;
    bgItem = {};
    gssx = gssxe = gssy = gssye = countx = county = 0;
    yWater = bx = dbx = fx = dfx = 0;
    groundTop = 0;
    BgItem::resetState();
    resetBackground();
}

}  // namespace KV_CLIENT_NS
