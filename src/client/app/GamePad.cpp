/*
 * Turns pointer drags into held direction slots, as if keys were pressed. Each update reads the
 * pointer state kept by GameCanvas, grabs the stick where the press began, works out an angle and
 * fills keyHold and keyPressed. Before a new direction is set the old holds are cleared, and a
 * drag that jumps on both axes sets none. With the analog setting at 0 the stick does nothing.
 */
#include "app/GamePad.h"

#include <cmath>
#include <cstdlib>

#include "app/ClientHooks.h"
#include "app/GameCanvas.h"
#include "app/Main.h"
#include "gfx/mGraphics.h"
#include "world/GameScr.h"

namespace KV_CLIENT_NS {
namespace {
bool analogOn() {
    return ClientHooks::value(ClientHooks::analogSetting) != 0;
}

// The same direction has a different slot per platform, for example right is 24 on a PC and 6
// elsewhere.
void hold(int desktopSlot, int phoneSlot) {
    const size_t s = static_cast<size_t>(Main::isPC ? desktopSlot : phoneSlot);
    GameCanvas::keyHold[s] = true;
    GameCanvas::keyPressed[s] = true;
}
}  // namespace

GamePad::GamePad() {
    R = 28;
    const int w = GameCanvas::w, h = GameCanvas::h;
    isSmallGamePad = w <= 299;
    isMediumGamePad = w >= 300 && w <= 380;
    isLargeGamePad = w > 380;
    xZone = 0;
    yZone = GameCanvas::hh / 2;
    if (isLargeGamePad) {
        // wZone and hZone are compared as right and bottom edges, not as sizes. For hw = 200 the
        // right edge is 3 * 50 - 20 = 130.
        wZone = 3 * (GameCanvas::hw / 4) - 20;
        hZone = h;
    } else {
        wZone = GameCanvas::hw;
        hZone = h - 80;
    }
}

int GamePad::angleOf(int dx, int dy) {
    double deg =
        std::atan2(static_cast<double>(dy), static_cast<double>(dx)) * 180.0 / 3.14159265358979323846;
    int a = static_cast<int>(std::lround(deg));
    // atan2 gives -180 to 180, so upward directions come out negative: (0, -10) gives -90, which
    // becomes 270.
    if (a < 0) a += 360;
    return a % 360;
}

void GamePad::update() {
    if (!analogOn()) return;
    if (!GameCanvas::isPointerDown || GameCanvas::isPointerJustRelease) {
        xC = xM = 45;
        yC = yM = isLargeGamePad ? GameCanvas::h - 45 : GameCanvas::h - 90;
        // Letting go of the stick stops the walk it held; a stick at rest leaves alone the keys
        // that a keyboard holds.
        if (isGamePad) resetHold();
        isGamePad = false;
        return;
    }
    // The zone is tested with the press point, so a finger that started inside may slide out and
    // still steer.
    const int x = GameCanvas::pxFirst, y = GameCanvas::pyFirst;
    if (x < xZone || x > wZone || y < yZone || y > hZone) return;
    // Only the first update of a press sets the centre; later ones measure the drag from it.
    if (!isGamePad) {
        xTemp = x;
        yTemp = y;
        xC = xM = x;
        yC = yM = y;
    }
    isGamePad = true;
    deltaX = GameCanvas::px - xC;
    deltaY = GameCanvas::py - yC;
    delta = deltaX * deltaX + deltaY * deltaY;
    d = static_cast<int>(std::sqrt(static_cast<double>(delta)));
    // Dead zone of 4 pixels. It returns before resetHold, so slots already held stay as they are.
    if (std::abs(deltaX) <= 4 && std::abs(deltaY) <= 4) return;
    angle = angleOf(deltaX, deltaY);
    if (std::abs(deltaX) <= R && std::abs(deltaY) <= R) {
        xM = GameCanvas::px;
        yM = GameCanvas::py;
    } else if (d > 0) {
        // Beyond R the knob is pulled back along the drag line: an offset of (60, 80) has d = 100
        // and is drawn at (16, 22) after integer division.
        xM = xC + deltaX * R / d;
        yM = yC + deltaY * R / d;
    }
    xMLast = xM;
    yMLast = yM;
    // Must come before the new direction, or a turn from left to right would hold both.
    resetHold();
    if (checkPointerMove(2)) setDirectionSlots();
}

// Angles grow clockwise because y points down, so 225 is up-left and holds two slots, 21 and 23 on
// a PC.
void GamePad::setDirectionSlots() {
    const int a = angle;
    if ((a >= 0 && a <= 20) || (a >= 340 && a <= 360))
        hold(24, 6);
    else if (a >= 21 && a <= 40)
        return;
    else if (a >= 41 && a <= 69)
        hold(24, 6);
    else if (a >= 70 && a <= 110)
        hold(22, 8);
    else if (a >= 111 && a <= 200)
        hold(23, 4);
    else if (a >= 201 && a <= 249)
        hold(21, 2), hold(23, 4);
    else if (a >= 250 && a <= 290)
        hold(21, 2);
    else if (a >= 291 && a <= 339)
        hold(21, 2), hold(24, 6);
}

bool GamePad::checkPointerMove(int distance) const {
    if (!analogOn()) return false;
    if (ClientHooks::value(ClientHooks::myCharStatus) == 3) return true;
    // The last three drag positions: a jump on both axes between two of them is not a steady drag.
    const auto at = [](int back) {
        // Adding 4 keeps the index from going negative: curPos 0, one back, gives 3.
        return GameCanvas::arrPos[static_cast<size_t>((GameCanvas::curPos - back + 4) % 4)];
    };
    for (int k = 0; k < 2; ++k) {
        const Position a = at(k), b = at(k + 1);
        // With distance 2 a step of (3, 3) fails, while (10, 1) passes because only one axis
        // jumped.
        if (std::abs(a.x - b.x) > distance && std::abs(a.y - b.y) > distance) return false;
    }
    return true;
}

void GamePad::resetHold() {
    GameCanvas::clearKeyHold();
}

bool GamePad::disableCheckDrag() const {
    return analogOn() && isGamePad;
}

bool GamePad::disableClickMove() const {
    if (!analogOn()) return false;
    const int px = GameCanvas::px, py = GameCanvas::py;
    const bool inZone = px >= xZone && px <= wZone && py >= yZone && py <= hZone;
    // Besides the stick's zone, the rightmost 50 pixels are also closed to click-to-move, at any
    // height.
    return inZone || px >= GameCanvas::w - 50;
}

void GamePad::paint(mGraphics& g) {
    g.drawImage(GameScr::imgAnalog1, xC, yC, mGraphics::HCENTER | mGraphics::VCENTER);
    g.drawImage(GameScr::imgAnalog2, xM, yM, mGraphics::HCENTER | mGraphics::VCENTER);
}

}  // namespace KV_CLIENT_NS
