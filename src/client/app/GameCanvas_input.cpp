// The canvas's input: key slots and the pointer.
#include "app/GameCanvas.h"
#include "app/mScreen.h"
#include "app/mSystem.h"

namespace KV_CLIENT_NS {

void GameCanvas::keyPressedz(int keyCode) {
    lastTimePress = mSystem::currentTimeMillis();
    if ((keyCode >= 48 && keyCode <= 57) || (keyCode >= 65 && keyCode <= 122) || keyCode == 8 || keyCode == 10 ||
        keyCode == 13 || keyCode == 31 || keyCode == 32)
        keyAsciiPress = keyCode;
    mapKeyPress(keyCode);
}

void GameCanvas::keyReleasedz(int keyCode) {
    keyAsciiPress = 0;
    mapKeyRelease(keyCode);
}

void GameCanvas::mapKeyPress(int keyCode) {
    if (currentScreen) currentScreen->keyPress(keyCode);
}

void GameCanvas::mapKeyRelease(int keyCode) {}

void GameCanvas::pointerPressed(int x, int y) {
    isPointerJustDown = true;
    isPointerDown = true;
    isPointerClick = true;
    isPointerJustRelease = false;
    isPointerMove = false;
    pxFirst = pxLast = px = x;
    pyFirst = pyLast = py = y;
    lastTimePress = mSystem::currentTimeMillis();
}

void GameCanvas::pointerDragged(int x, int y) {
    if (std::abs(x - pxLast) > 9 || std::abs(y - pyLast) > 9) {
        isPointerDown = true;
        isPointerClick = false;
        isPointerMove = true;
    }
    px = x;
    py = y;
    curPos = (curPos + 1) % 4;
    arrPos[static_cast<size_t>(curPos)] = Position{x, y};
}

void GameCanvas::pointerReleased(int x, int y) {
    isPointerDown = false;
    isPointerJustRelease = true;
    isPointerMove = false;
    mScreen::keyTouch = -1;
    px = x;
    py = y;
}

void GameCanvas::pointerMouse(int x, int y) {
    pxMouse = x;
    pyMouse = y;
}

void GameCanvas::scrollMouse(int a) { pXYScrollMouse = a; }

bool GameCanvas::isPointerHoldIn(int x, int y, int w, int h) {
    if (!isPointerDown && !isPointerJustRelease) return false;
    return px >= x && px <= x + w && py >= y && py <= y + h;
}

bool GameCanvas::isMouseFocus(int x, int y, int w, int h) {
    return pxMouse >= x && pxMouse <= x + w && pyMouse >= y && pyMouse <= y + h;
}

void GameCanvas::clearKeyPressed() {
    keyPressed.fill(false);
    isPointerJustRelease = false;
}

void GameCanvas::clearKeyHold() { keyHold.fill(false); }

void GameCanvas::clearAllPointerEvent() {
    isPointerClick = false;
    isPointerJustRelease = false;
    isPointerDown = false;
    isPointerJustDown = false;
}

}  // namespace KV_CLIENT_NS
