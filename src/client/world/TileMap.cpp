#include "world/TileMap.h"

#include "app/Rms.h"
#include "app/mSystem.h"

namespace KV_CLIENT_NS {

void TileMap::setGrid(int w, int h, std::vector<int> cells) {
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
    setGrid(it->second.tmw, it->second.tmh, it->second.maps);
    return true;
}

bool TileMap::loadGridFromRMS() {
    const auto data = Rms::loadRMS(recordName(mapID));
    if (!data || data->size() < 2) return false;
    const int w = (*data)[0], h = (*data)[1];
    if (w < 0 || h < 0 || data->size() < 2 + static_cast<size_t>(w) * static_cast<size_t>(h)) return false;
    std::vector<int> cells(data->begin() + 2, data->begin() + 2 + w * h);
    setGrid(w, h, cells);
    mapTileCache[mapID] = DataMapRMS{w, h, maps};
    mSystem::println("SAVE RMS MAP >> " + std::to_string(mapID));
    return true;
}

void TileMap::saveTileMapToRMS() {
    Rms::Bytes data;
    data.reserve(2 + maps.size());
    data.push_back(static_cast<int8_t>(tmw));
    data.push_back(static_cast<int8_t>(tmh));
    for (int cell : maps) data.push_back(static_cast<int8_t>(cell));
    Rms::saveRMS(recordName(mapID), data);
    mapTileCache[mapID] = DataMapRMS{tmw, tmh, maps};
}

int TileMap::tileTypeAt(int x, int y) {
    if (x < 0 || y < 0 || x >= tmw || y >= tmh) return 1000;
    const size_t i = static_cast<size_t>(y) * static_cast<size_t>(tmw) + static_cast<size_t>(x);
    return i < types.size() ? types[i] : 0;
}

void TileMap::resetState() {
    tmw = tmh = pxw = pxh = 0;
    maps.clear();
    types.clear();
    tileID = mapID = zoneID = bgID = bgType = typeMap = 0;
    planetID = 0;
    transportType = 0;
    mapName.clear();
    vGo.clear();
    vCurrItem.clear();
    keyValues.clear();
    mapNames.clear();
    mapTileCache.clear();
}

}  // namespace KV_CLIENT_NS
