/*
 * Shows a window of map cells around the own character and closes it on a tap. update() picks the
 * first column and row and the window's size in cells; bounds(), updatePointer() and paint() all
 * work from these static values, so update() has to run before them.
 */
#include "world/MiniMap.h"

#include <algorithm>

#include "app/GameCanvas.h"
#include "gfx/mGraphics.h"
#include "world/Char.h"
#include "world/GameScr.h"
#include "world/MapObjects.h"
#include "world/Npc.h"
#include "world/TileMap.h"

namespace KV_CLIENT_NS {

void MiniMap::toggle() {
    isShow = !isShow;
    // Sizes the window at once, so that bounds() and paint() have current values.
    if (isShow) update();
}

void MiniMap::update() {
    cols = std::min(TileMap::tmw, kMaxCols);
    rows = std::min(TileMap::tmh, kMaxRows);
    const Char& me = Char::myCharz();
    const int size = TileMap::size;
    // Centres the character but stops at the map's edges: with 100 columns and 60 shown, column 10
    // gives 0, column 50 gives 20 and column 90 gives 40.
    col0 = std::clamp(me.cx / size - cols / 2, 0, std::max(0, TileMap::tmw - cols));
    // The 1 puts a y lying exactly on a tile's top edge into the row above; dot() in paint() does
    // the same.
    row0 = std::clamp((me.cy - 1) / size - rows / 2, 0, std::max(0, TileMap::tmh - rows));
}

void MiniMap::bounds(int& x, int& y, int& w, int& h) {
    // The 2 leaves a one-pixel border round the cells, which paint() skips with ox and oy.
    w = cols * TileMap::sizeMiniMap + 2;
    h = rows * TileMap::sizeMiniMap + 2;
    x = GameScr::gW - w - kMargin;
    y = kTop;
}

bool MiniMap::updatePointer() {
    if (!isShow || !GameCanvas::isPointerJustRelease || !GameCanvas::isPointerClick) return false;
    int x, y, w, h;
    bounds(x, y, w, h);
    if (!GameCanvas::isPointerHoldIn(x, y, w, h)) return false;
    // Consumes the release, so later checks of this flag do not act on the same tap.
    GameCanvas::isPointerJustRelease = false;
    isShow = false;
    return true;
}

void MiniMap::paint(mGraphics& g) {
    if (!isShow || cols <= 0 || rows <= 0 || TileMap::types.empty()) return;
    const int s = TileMap::sizeMiniMap, size = TileMap::size;
    int x, y, w, h;
    bounds(x, y, w, h);
    g.setColor(0x000000);
    g.drawRect(x - 1, y - 1, w + 1, h + 1);
    g.setColor(TileMap::colorMini[0]);
    g.fillRect(x, y, w, h);
    const int ox = x + 1, oy = y + 1;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const int t = TileMap::tileTypeAt(col0 + c, row0 + r);
            if (t == TileBits::kOutsideGrid) continue;
            // Water is tested first, so a tile with both bits is drawn as water; tiles with
            // neither keep the background.
            if (t & TileBits::T_WATERFLOW)
                g.setColor(0x3A8AD8);
            else if (t & TileBits::T_TOP)
                g.setColor(TileMap::colorMini[1]);
            else
                continue;
            g.fillRect(ox + c * s, oy + r * s, s, s);
        }
    }
    // Everything placed by its map pixel, kept inside the window.
    auto dot = [&](int px, int py, int color, int d) {
        const int cx = px / size - col0, cy = (py - 1) / size - row0;
        if (cx < 0 || cy < 0 || cx >= cols || cy >= rows) return;
        g.setColor(color);
        g.fillRect(ox + cx * s + s / 2 - d / 2, oy + cy * s + s / 2 - d / 2, d, d);
    };
    for (const Waypoint& p : TileMap::vGo) dot((p.minX + p.maxX) / 2, p.maxY, 0x40E0FF, 3);
    for (const auto& n : GameScr::vNpc)
        if (n) dot(n->cx, n->cy, 0xFFE040, 3);
    for (const auto& c : GameScr::vCharInMap)
        if (c) dot(c->cx, c->cy, 0xFF4040, 3);
    // Drawn last, so no other dot covers it.
    const Char& me = Char::myCharz();
    // The own position blinks white and black, so it stands out on any ground.
    dot(me.cx, me.cy, GameCanvas::gameTick % 10 < 6 ? 0xFFFFFF : 0x000000, 4);
}

void MiniMap::resetState() {
    isShow = false;
    // With no columns or rows paint() draws nothing until update() runs again.
    col0 = row0 = cols = rows = 0;
}

}  // namespace KV_CLIENT_NS
