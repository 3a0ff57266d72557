#pragma once
// Pixel queries on the current map's tile types, used by the characters' and monsters' physics:
// which bits the tile under a logical pixel carries, and the edges of that tile.
#include "world/TileMap.h"

namespace KV_CLIENT_NS::mapq {

// The type bits of the tile holding pixel (px, py); 1000 outside the grid (a negative pixel is
// outside, not in the first tile as truncating division would make it).
inline int typeAtPixel(int px, int py) {
    if (px < 0 || py < 0) return 1000;
    return TileMap::tileTypeAt(px / TileMap::size, py / TileMap::size);
}

// True when every bit of t is set in the tile holding (px, py); false outside the grid.
inline bool typeAt(int px, int py, int t) {
    if (px < 0 || py < 0 || px >= TileMap::pxw || py >= TileMap::pxh) return false;
    return (TileMap::tileTypeAt(px / TileMap::size, py / TileMap::size) & t) == t;
}

// The pixel moved down to its tile's left or top edge.
inline int tileXofPixel(int px) {
    return px / TileMap::size * TileMap::size;
}
inline int tileYofPixel(int py) {
    return py / TileMap::size * TileMap::size;
}

// Tile-type bits.
inline constexpr int T_TOP = 2, T_LEFT = 4, T_RIGHT = 8, T_WATERFLOW = 64, T_BRIDGE = 1024, T_BOTTOM = 8192;

}  // namespace KV_CLIENT_NS::mapq
