// The wish dragon: the server says where one is summoned (-83); in that map and zone the sky goes
// black behind it after a white flash, and whoever comes back into the map sees it again.
#include <cmath>

#include "app/GameCanvas.h"
#include "gfx/mGraphics.h"
#include "world/GameScr.h"
#include "world/TileMap.h"

namespace KV_CLIENT_NS {

void GameScr::onWyrmThanSummoned(int mapId, int zone, int x, int y) {
    wyrmThan = WyrmThan{mapId, zone, x, y};
    recallWyrmThan();
}

void GameScr::onWyrmThanGone() {
    wyrmThan.reset();
    activeWyrmThan = false;
    isWyrmThanMenu = false;
}

void GameScr::recallWyrmThan() {
    if (wyrmThan && wyrmThan->mapId == TileMap::mapID && wyrmThan->zone == TileMap::zoneID)
        callWyrmThan(wyrmThan->x, wyrmThan->y);
    else
        activeWyrmThan = false;
}

void GameScr::callWyrmThan(int x, int y) {
    if (!activeWyrmThan) flashTicks = kFlashTicks;
    activeWyrmThan = true;
    if (wyrmThan) {
        wyrmThan->x = x;
        wyrmThan->y = y;
    }
}

bool GameScr::isBlackSky() {
    return activeWyrmThan;
}

void GameScr::paintWyrmThan(mGraphics& g) {
    if (!activeWyrmThan || !wyrmThan) return;
    const int x0 = wyrmThan->x, y0 = wyrmThan->y;
    const double phase = GameCanvas::gameTick * 0.08;
    // The body coils up from the ground in an S of green scales to the head.
    for (int k = 0; k < 28; ++k) {
        const double t = k / 27.0;
        const int x = x0 + static_cast<int>(std::lround(std::sin(t * 6.0 + phase) * 38 * (1 - t * 0.4)));
        const int y = y0 - static_cast<int>(t * 170);
        const int r = 9 - k / 6;
        g.setColor(k % 2 ? 0x2E9E3A : 0x45C252);
        g.fillRect(x - r, y - r, 2 * r, 2 * r);
    }
    const int hx = x0 + static_cast<int>(std::lround(std::sin(6.0 + phase) * 23)), hy = y0 - 178;
    g.setColor(0x3DB24A);
    g.fillRect(hx - 13, hy - 8, 26, 16);
    g.setColor(0xFF2A2A);  // the eyes
    g.fillRect(hx - 8, hy - 4, 3, 3);
    g.fillRect(hx + 5, hy - 4, 3, 3);
}

}  // namespace KV_CLIENT_NS
