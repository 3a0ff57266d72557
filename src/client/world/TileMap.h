#pragma once
// The current map of this client copy: identity, the grid of 24 x 24 tiles with their tile
// numbers and type bits, the tile pictures of its tile set, background decorations, exits,
// and the painting of the tile and front passes. The grid of a map is kept in memory
// (mapTileCache) and in the record store ("KVTempMap_" + map id: width byte, height byte, one
// signed byte per cell).
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/TabTraits.h"
#include "gfx/Image.h"
#include "world/MapObjects.h"

namespace KV_CLIENT_NS {

class mGraphics;
class myReader;

class DataMapRMS {
  public:
    int tmw = 0, tmh = 0;
    std::vector<int> maps;
};

// Type bits of a cell.
struct TileBits {
    static constexpr int T_TOP = 2;           // ground: standing or falling stops on its top
    static constexpr int T_LEFT = 4;          // wall on the left side
    static constexpr int T_RIGHT = 8;         // wall on the right side
    static constexpr int T_PARALLAX = 16;     // drawn slightly slower than the ground
    static constexpr int T_WATERFALL = 32;    // drawn from the waterfall animation
    static constexpr int T_WATERFLOW = 64;    // water surface, drawn in the front pass
    static constexpr int T_TOPFALL = 128;     // top of a waterfall
    static constexpr int T_OUTSIDE = 256;     // front cell: not drawn in the tile pass
    static constexpr int T_DOWN1PIXEL = 512;  // drawn at its row and one pixel lower
    static constexpr int T_BRIDGE = 1024;     // bends under a walking character
    static constexpr int T_CEIL = 8192;       // stops a jump upward
    static constexpr int kOutsideGrid = 1000;
};

class TileMap {
  public:
    static constexpr int size = 24;
    static constexpr int kMaxTilePictures = 100;
    static inline int tmw = 0, tmh = 0, pxw = 0, pxh = 0;
    static inline std::vector<int> maps, types;
    static inline int tileID = 0, lastTileID = -1, mapID = 0, zoneID = 0, bgID = 0, lastBgID = -1;
    static inline int bgType = 0, typeMap = 0, lastType = -1;
    static inline int8_t planetID = 0, lastPlanetId = -1, versionMap = 1;
    static inline bool isMapDouble = false;
    static inline int transportType = 0;
    static inline std::string mapName;
    static inline std::vector<Waypoint> vGo;
    static inline std::vector<BgItem> vItemBg;                                 // templates (-31)
    static inline std::vector<BgItem> vCurrItem;                               // placed in the current map
    static inline std::vector<std::pair<std::string, std::string>> keyValues;  // for keyValueAction
    static inline std::vector<std::string> mapNames;                           // every map's name by id
    static inline std::map<int, DataMapRMS> mapTileCache;

    // Type table per tile set (index tile set - 1): type value j and the tile numbers carrying it.
    static inline std::vector<std::vector<int>> tileType;
    static inline std::vector<std::vector<std::vector<int>>> tileIndex;

    // Tile pictures of lastTileID: one strip of 24 x 24 pictures (zoom 1) or one per picture.
    static inline std::vector<ImagePtr> imgTile;
    static inline bool isTileStrip = false;
    static inline ImagePtr imgWaterfall, imgTopWaterfall, imgWaterflow, imgWaterlowN, imgWaterlowN2;
    static inline ImagePtr bong, imgLight;
    static inline std::array<ImagePtr, 8> bgItem{};

    static constexpr std::array<int, 6> offlineId{21, 22, 23, 39, 40, 41};
    static constexpr std::array<int, 6> highterId{21, 22, 23, 24, 25, 26};
    static constexpr std::array<int, 3> toOfflineId{0, 7, 14};

    // Visible cells (from the camera) and the parallax working values.
    static inline int gssx = 0, gssxe = 0, gssy = 0, gssye = 0, countx = 0, county = 0;
    static inline int yWater = 0, bx = 0, dbx = 0, fx = 0, dfx = 0;
    static inline int groundTop = 0;  // top of the ground line, for the scenery
    // The scenery of lastBgID: far hills, near hills, a cloud.
    static inline ImagePtr imgFar, imgNear, imgCloud;
    // The scenery rows are drawn faster with the same pixels: the far row composed over the sky
    // once into an opaque strip, the near row as a blended top and a solid bottom; off, each
    // picture is drawn whole (tests compare the two).
    static inline bool cutScenery = true;
    static constexpr int kBackgroundTypes = 9;
    // Sky colours (top, bottom) by background id.
    static constexpr std::array<std::array<int, 2>, kBackgroundTypes> kSky{{{0x5FB4F0, 0xCFEFFF},
                                                                            {0x7BC8F6, 0xF2F9D8},
                                                                            {0xF49A5A, 0xFFE2A8},
                                                                            {0x2C3E7A, 0x8A7FC0},
                                                                            {0x8FD3E8, 0xFFFFFF},
                                                                            {0x8FD3E8, 0xFFFFFF},
                                                                            {0x8FD3E8, 0xFFFFFF},
                                                                            {0x6E8FA8, 0xC8D8E0},
                                                                            {0xE07A3C, 0xF8C878}}};

    // Replaces the grid; the cell types are rebuilt empty for the tile set to fill.
    static void setGrid(int w, int h, std::vector<int> cells);
    // The grid of the current map from the cache, else from the record store; false when neither
    // holds it. A grid found in the store is cached.
    static bool loadGridFromCache();
    static bool loadGridFromRMS();
    // A stored grid: width byte, height byte, cells as signed bytes; cached under mapID.
    static bool loadMapFromRMS(myReader& r);
    // A packaged grid "/mymap/<id>": the same layout, cells as unsigned bytes.
    static bool loadMapFromResource(int mapId);
    // Writes the current grid under "KVTempMap_" + mapID and caches it.
    static void saveTileMapToRMS();
    static std::string recordName(int mapId) { return "KVTempMap_" + std::to_string(mapId); }

    // Tile type table (-82): tile sets ubyte; per set entries ubyte; per entry type int,
    // tiles ubyte, tile numbers ubyte each.
    static void readTileTypeTable(myReader& r);
    // Sizes in pixels and the type bits of every cell from the type table of tileId.
    static void loadMap(int tileId);
    static void loadMainTile();
    static void getTile();
    static void loadTileImage();
    static void loadBg();

    // Type bits of tile (x, y); 1000 outside the grid.
    static int tileTypeAt(int x, int y);
    static int tileTypeAtPixel(int px, int py);
    static bool tileTypeAt(int px, int py, int t);
    static void setTileTypeAtPixel(int px, int py, int t);
    static void killTileTypeAt(int px, int py, int t);
    static int tileXofPixel(int px) { return px / size * size; }
    static int tileYofPixel(int py) { return py / size * size; }

    // Background items of the map-info message: template id, tile column, tile row each.
    static void placeBgItem(int templateId, int column, int row, int indexInList);
    static const BgItem* getBIById(int id);
    static bool isExistMoreOne(int id);

    // The visible cells for the camera at (cmx, cmy) showing w x h logical pixels.
    static void setVisibleRange(int cmx, int cmy, int w, int h);
    // Sky and scenery of bgID, in screen coordinates (before the camera translation).
    static void paintBackground(mGraphics& g, int cmx, int cmy, int w, int h);
    static void paintBgItem(mGraphics& g, int layer);
    // The tile pass and the front pass, inside the camera translation.
    static void paintTilemap(mGraphics& g);
    static void paintOutTilemap(mGraphics& g);
    static void paintTile(mGraphics& g, int frame, int column, int row);
    static void paintTile(mGraphics& g, int frame, int x, int y, int w, int h);
    // Exit markers and the signs naming the destinations, inside the camera translation.
    static void paintWaypoints(mGraphics& g);

    static bool isVoDaiMap();
    static bool isTrainingMap();
    static bool isInAirMap();
    static bool isOfflineMap();
    static bool isDoubleMap();
    static bool isWaterEff();

    static void resetState();
    static void resetBackground();

  private:
    static bool inGrid(int x, int y) { return x >= 0 && y >= 0 && x < tmw && y < tmh; }
    static size_t cell(int x, int y) {
        return static_cast<size_t>(y) * static_cast<size_t>(tmw) + static_cast<size_t>(x);
    }
    static void drawTileAt(mGraphics& g, int n, int x, int y);
};

}  // namespace KV_CLIENT_NS
