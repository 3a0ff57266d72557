/*
 * Animates ships that bring characters to the map or take them away. Each waits, fires its engine,
 * and then either falls to the ground, stays over its hole and rises again, or rises at once when
 * leaving. updateAll advances the ships and drops those that reached the top, while paintAll only
 * draws. For the own character, the end of the flight also lets message reading go on.
 */
#include "world/Teleport.h"

#include <algorithm>

#include "app/GameCanvas.h"
#include "gfx/mGraphics.h"
#include "net/Controller.h"
#include "world/Char.h"

namespace KV_CLIENT_NS {

Teleport::Teleport(int x, int y, int headId, int dir, int type, bool isMe, int planet, bool arriving, int top)
    : x(x),
      y(arriving ? top : y),
      headId(headId),
      type(type),
      isMe(isMe),
      y2(y),
      dir(dir),
      planet(planet),
      top_(top) {
    isDown = arriving;
    isUp = !arriving;
    createShip = true;
    tPrepare = kPrepareTicks;
    painHead = !arriving;  // a leaving character is aboard from the start
}

void Teleport::addTeleport(std::unique_ptr<Teleport> t) {
    // Images load with the first ship, and again after resetState has emptied the array.
    if (maybay[0] == nullptr) loadImages();
    vTeleport.push_back(std::move(t));
}

void Teleport::loadImages() {
    maybay[0] = GameCanvas::loadImage("/mainImage/myTexture2dfutherShip.png");
    maybay[1] = GameCanvas::loadImage("/mainImage/taungam.png");
}

void Teleport::update() {
    if (isEnd) return;
    if (tPrepare > 0) {
        --tPrepare;
        return;
    }
    if (tFire < kFireTicks) {
        ++tFire;
        paintFire = true;
        return;
    }
    if (isDown) {
        // Falls fast, slowing down over the last 60 pixels.
        vy = std::min(kMaxSpeed, vy + 3);
        // With 40 pixels left the speed is 10, and with 4 left it is 2. The floor of 2 keeps the
        // ship moving until it lands, and the min below stops it exactly at y2.
        if (y2 - y < 60) vy = std::max(2, (y2 - y) / 4);
        y = std::min(y2, y + vy);
        if (y >= y2) {
            isDown = false;
            isShock = true;
            tHole = true;
            tDelayHole = kHoleTicks;
            painHead = true;
            paintFire = false;
        }
        return;
    }
    // Holds a landed ship in place until the delay runs out. A leaving ship skips the fall and
    // goes on to the climb.
    if (tHole && tDelayHole > 0) {
        if (--tDelayHole == 0) {
            tHole = false;
            isShock = false;
            if (!isUp) {
                isUp = true;  // the arrival ship leaves empty
                painHead = false;
                vy = 0;
            }
        }
        return;
    }
    if (isUp) {
        paintFire = true;
        vy = std::min(kMaxSpeed, vy + 2);
        y -= vy;
        if (y <= top_) {
            isEnd = true;
            // Arrivals and departures both end by rising, so the own character's flags are
            // released here in either case.
            if (isMe) {
                Controller::isStopReadMessage = false;
                Char::myCharz().isTeleport = false;
            }
        }
    }
}

void Teleport::paint(mGraphics& g) const {
    if (isEnd || tPrepare > 0) return;
    if (tHole) {
        g.setColor(0x2A1A0A);
        g.fillRect(x - 14, y2 - 2, 28, 4);
        g.fillRect(x - 10, y2 - 3, 20, 6);
    }
    // Types outside 0 and 1 use the nearest of the two ships.
    const ImagePtr& ship = maybay[static_cast<size_t>(std::clamp(type, 0, 1))];
    if (paintFire) {
        g.setColor(0xFF8A1F);
        // The flame flickers through heights of 6, 8 and 10 pixels.
        g.fillRect(x - 4, y, 8, 6 + (GameCanvas::gameTick % 3) * 2);
    }
    if (ship) g.drawImage(ship, x, y, mGraphics::BOTTOM | mGraphics::HCENTER);
}

void Teleport::updateAll() {
    for (auto& t : vTeleport) t->update();
    std::erase_if(vTeleport, [](const auto& t) { return t->isEnd; });
}

void Teleport::paintAll(mGraphics& g) {
    for (const auto& t : vTeleport) t->paint(g);
}

void Teleport::resetState() {
    vTeleport.clear();
    maybay = {};
    hole.reset();
}

}  // namespace KV_CLIENT_NS
