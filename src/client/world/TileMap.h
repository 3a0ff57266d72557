#pragma once
// The current map of this client copy: identity, grid and what the map-info message placed in
// it. The grid of a map is kept in memory (mapTileCache) and in the record store
// ("KVTempMap_" + map id: width byte, height byte, one signed byte per cell).
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/TabTraits.h"
#include "world/MapObjects.h"

namespace KV_CLIENT_NS {

class DataMapRMS {
  public:
    int tmw = 0, tmh = 0;
    std::vector<int> maps;
};

class TileMap {
  public:
    static constexpr int size = 24;
    static inline int tmw = 0, tmh = 0, pxw = 0, pxh = 0;
    static inline std::vector<int> maps, types;
    static inline int tileID = 0, mapID = 0, zoneID = 0, bgID = 0, bgType = 0, typeMap = 0;
    static inline int8_t planetID = 0;
    static inline int transportType = 0;
    static inline std::string mapName;
    static inline std::vector<Waypoint> vGo;
    static inline std::vector<BgItem> vCurrItem;
    static inline std::vector<std::pair<std::string, std::string>> keyValues;  // for keyValueAction
    static inline std::vector<std::string> mapNames;                           // every map's name by id
    static inline std::map<int, DataMapRMS> mapTileCache;

    // Replaces the grid; the cell types are rebuilt empty for the tile set to fill.
    static void setGrid(int w, int h, std::vector<int> cells);
    // The grid of the current map from the cache, else from the record store; false when neither
    // holds it. A grid found in the store is cached.
    static bool loadGridFromCache();
    static bool loadGridFromRMS();
    // Writes the current grid under "KVTempMap_" + mapID and caches it.
    static void saveTileMapToRMS();
    static std::string recordName(int mapId) { return "KVTempMap_" + std::to_string(mapId); }
    // Type bits of tile (x, y); 1000 outside the grid.
    static int tileTypeAt(int x, int y);
    static void resetState();
};

}  // namespace KV_CLIENT_NS
