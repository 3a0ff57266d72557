#pragma once
// Paints the current map as the game screen shows it with the camera at (cmx, cmy) over a view
// of w x h logical pixels: background, tiles, exits and the water in front.
#include "gfx/mGraphics.h"
#include "world/GameScr.h"
#include "world/TileMap.h"

namespace maptest {

inline void paintMapView(::KV_CLIENT_NS::mGraphics& g, int cmx, int cmy, int w, int h) {
    using namespace ::KV_CLIENT_NS;
    GameScr::cmx = cmx;
    GameScr::cmy = cmy;
    GameScr::gW = w;
    GameScr::gH = h;
    TileMap::paintBackground(g, cmx, cmy, w, h);
    g.translate(-cmx, -cmy);
    TileMap::setVisibleRange(cmx, cmy, w, h);
    TileMap::paintTilemap(g);
    TileMap::paintWaypoints(g);
    TileMap::paintOutTilemap(g);
    g.translate(cmx, cmy);
}

}  // namespace maptest
