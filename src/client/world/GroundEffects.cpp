#include "world/GroundEffects.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/GameCanvas.h"
#include "app/Res.h"
#include "gfx/mGraphics.h"
#include "world/Char.h"
#include "world/GameScr.h"
#include "world/TileMap.h"

namespace KV_CLIENT_NS {
namespace {
bool onScreen(int x, int y) {
    // Without a laid-out view (nothing drawn yet) every place counts.
    if (GameScr::gW <= 0 || GameScr::gH <= 0) return true;
    return x > GameScr::cmx - 24 && x < GameScr::cmx + GameScr::gW + 24 && y > GameScr::cmy - 24 &&
           y < GameScr::cmy + GameScr::gH + 48;
}
}  // namespace

// The canvas loads the pictures at its start (they live here, beside their effects).
void GameCanvas::loadDust() {
    for (size_t i = 0; i < GroundEffects::imgDust.size(); ++i)
        GroundEffects::imgDust[i] = loadImage("/e/dust" + std::to_string(i) + ".png");
}

void GameCanvas::loadWaterSplash() {
    for (size_t i = 0; i < GroundEffects::imgWS.size(); ++i)
        GroundEffects::imgWS[i] = loadImage("/e/ws" + std::to_string(i) + ".png");
}

bool GroundEffects::inWater(int x, int y) {
    return TileMap::tileTypeAt(x, y - 1, TileBits::T_WATERFLOW);
}

void GroundEffects::afterStep(const Char& c, int wasX, int wasY, int wasStatus) {
    if (!onScreen(c.cx, c.cy)) return;
    // Breaking the surface, either way: the splash sits on the top of the water cell.
    const bool was = inWater(wasX, wasY), now = inWater(c.cx, c.cy);
    if (was != now) {
        const int wx = now ? c.cx : wasX, wy = now ? c.cy : wasY;
        addSplash(wx, TileMap::tileYofPixel(wy - 1));
    }
    if (now) return;  // no dust under water
    const bool landed =
        (wasStatus == Char::A_FALL || wasStatus == Char::A_JUMP) && c.statusMe != wasStatus && c.isOnGround();
    if (landed) {
        addDust(c.cx - 5, c.cy, -1);
        addDust(c.cx + 5, c.cy, 1);
    } else if (c.statusMe == Char::A_RUN && c.cx != wasX && c.tick % 5 == 0) {
        addDust(c.cx - c.cdir * 6, c.cy, -c.cdir);
    }
}

void GroundEffects::addDust(int x, int y, int dir) {
    if (vDust.size() >= kMaxEach) vDust.erase(vDust.begin());
    vDust.push_back({x, y, dir, 0});
}

void GroundEffects::addSplash(int x, int surfaceY) {
    if (vSplash.size() >= kMaxEach) vSplash.erase(vSplash.begin());
    vSplash.push_back({x, surfaceY, 0});
}

void GroundEffects::update() {
    for (Puff& p : vDust) ++p.t;
    std::erase_if(vDust, [](const Puff& p) { return p.t >= kPuffTicks; });
    for (Splash& s : vSplash) ++s.t;
    std::erase_if(vSplash, [](const Splash& s) { return s.t >= kSplashTicks; });
}

void GroundEffects::paintDust(mGraphics& g) {
    for (const Puff& p : vDust) {
        const size_t k = std::min<size_t>(static_cast<size_t>(p.t / 3), imgDust.size() - 1);
        // The puff drifts away from the feet along a shallow rising line, one pixel a tick.
        const int dx = p.dir * p.t * Res::getCos(kPuffAngle) / Res::kFixed;
        const int dy = -p.t * Res::getSin(kPuffAngle) / Res::kFixed;
        if (imgDust[k]) g.drawImage(imgDust[k], p.x + dx, p.y + dy, mGraphics::BOTTOM | mGraphics::HCENTER);
    }
}

void GroundEffects::paintSplash(mGraphics& g) {
    for (const Splash& s : vSplash) {
        const size_t k = std::min<size_t>(static_cast<size_t>(s.t / 2), imgWS.size() - 1);
        // The picture's foam line sits on the surface.
        if (imgWS[k]) g.drawImage(imgWS[k], s.x, s.y + 3, mGraphics::BOTTOM | mGraphics::HCENTER);
    }
}

void GroundEffects::clear() {
    vDust.clear();
    vSplash.clear();
}

void GroundEffects::resetState() {
    clear();
    imgDust = {};
    imgWS = {};
}

}  // namespace KV_CLIENT_NS
