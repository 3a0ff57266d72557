// The canvas's input: key codes to key slots, and the pointer.
#include <cstdlib>

#include "app/ClientHooks.h"
#include "app/Dialog.h"
#include "app/GameCanvas.h"
#include "app/mScreen.h"
#include "app/mSystem.h"

namespace KV_CLIENT_NS {
namespace {

// Digits 1-6 and 8 move the character only on the crack-ball screen, or on the game screen with
// number-pad movement on and the chat line closed.
bool numberPadKeysActive() {
    // The crack-ball screen is asked first and is enough alone; neither isMoveNumberPad nor the
    // chat line matters there.
    if (ClientHooks::ask(ClientHooks::isCrackBallScrCurrent)) return true;
    return ClientHooks::ask(ClientHooks::isGameScrCurrent) && GameCanvas::isMoveNumberPad &&
           !ClientHooks::ask(ClientHooks::isChatFieldShown);
}

// True only on the two play screens, so an attack flag still set while another screen is current
// does not stop the arrows there.
bool attackBlocksMoves() {
    const bool onPlayScreen = ClientHooks::ask(ClientHooks::isGameScrCurrent) ||
                              ClientHooks::ask(ClientHooks::isCrackBallScrCurrent);
    return onPlayScreen && ClientHooks::ask(ClientHooks::isMyCharAttacking);
}

// What one key code does. The defaults mean "no slot", so an unmapped code returns {} and
// mapKeyPress stops at the negative slot.
struct SlotMapping {
    int slot = -1;        // -1: the code has no slot
    int slot2 = -1;       // fire also sets slot 15
    bool isMove = false;  // arrows and fire, blocked while attacking
};

// Both press and release go through this table. Several codes may share a slot, as -5 and 10 both
// give slot 25 plus 15.
SlotMapping slotFor(int keyCode) {
    switch (keyCode) {
        case 48:
            return {0};
        case 55:
            return {7};
        case 57:
            return {9};
        case 49:
        case 50:
        case 51:
        case 52:
        case 53:
        case 54:
        case 56:
            // The digit itself is the slot: code 53 gives 53 - 48 = 5. When the number pad is
            // inactive the empty mapping leaves the key without a slot; 0, 7 and 9 above are
            // mapped regardless.
            return numberPadKeysActive() ? SlotMapping{keyCode - 48} : SlotMapping{};
        case 42:
            return {10};
        case 35:
            return {11};
        case -6:
        case -21:
            return {12};
        case -7:
        case -22:
            return {13};
        case -8:
            return {14};
        case -26:
            return {16};
        case 113:
            return {17};
        case -1:
        case -38:
            return {21, -1, true};
        case -2:
        case -39:
            return {22, -1, true};
        case -3:
            return {23, -1, true};
        case -4:
            return {24, -1, true};
        case -5:
        case 10:
            return {25, 15, true};
        default:
            return {};
    }
}

// Sets both the lasting state (keyHold) and the one-off event (keyPressed). A negative slot is
// ignored, so callers can pass slot2 unchecked.
void press(int slot) {
    if (slot < 0) return;
    GameCanvas::keyHold[static_cast<size_t>(slot)] = true;
    GameCanvas::keyPressed[static_cast<size_t>(slot)] = true;
}

void release(int slot) {
    if (slot < 0) return;
    GameCanvas::keyHold[static_cast<size_t>(slot)] = false;
    // Slots 14, 16 and 21 to 24 stop being held but raise no keyReleased event.
    const bool reports = slot <= 13 || slot == 15 || slot == 17 || slot == 25;
    if (reports) GameCanvas::keyReleased[static_cast<size_t>(slot)] = true;
}

}  // namespace

void GameCanvas::keyPressedz(int keyCode) {
    lastTimePress = mSystem::currentTimeMillis();
    // Other codes, such as the negative ones for arrows and soft keys, leave keyAsciiPress as it
    // was. It must be set before mapKeyPress, which zeroes it again when a dialog takes the key.
    if ((keyCode >= 48 && keyCode <= 57) || (keyCode >= 65 && keyCode <= 122) || keyCode == 8 ||
        keyCode == 10 || keyCode == 13 || keyCode == 31 || keyCode == 32)
        keyAsciiPress = keyCode;
    mapKeyPress(keyCode);
}

void GameCanvas::keyReleasedz(int keyCode) {
    keyAsciiPress = 0;
    mapKeyRelease(keyCode);
}

void GameCanvas::mapKeyPress(int keyCode) {
    if (currentDialog) {
        // An open dialog takes every key and nothing else sees it.
        currentDialog->keyPress(keyCode);
        keyAsciiPress = 0;
        return;
    }
    // The screen gets the raw code before the slot lookup, so it also sees keys that have no slot
    // or whose move is blocked below.
    if (currentScreen) currentScreen->keyPress(keyCode);
    const SlotMapping m = slotFor(keyCode);
    if (m.slot < 0) return;
    // A blocked move also drops what was already held, so the character does not keep walking
    // through the attack. clearKeyPressed clears isPointerJustRelease as well.
    if (m.isMove && attackBlocksMoves()) {
        clearKeyHold();
        clearKeyPressed();
        return;
    }
    press(m.slot);
    press(m.slot2);
}

// Unlike a press, a release is not held back by an open dialog, so a key held when the dialog
// opened can still be let go.
void GameCanvas::mapKeyRelease(int keyCode) {
    const SlotMapping m = slotFor(keyCode);
    release(m.slot);
    release(m.slot2);
}

void GameCanvas::pointerPressed(int x, int y) {
    isPointerJustDown = true;
    isPointerDown = true;
    isPointerClick = true;
    isPointerJustRelease = false;
    isPointerMove = false;
    // The first point stays fixed until the next press: GamePad tests pxFirst and pyFirst against
    // its zone, while px and py follow the drag.
    pxFirst = pxLast = px = x;
    pyFirst = pyLast = py = y;
    lastTimePress = mSystem::currentTimeMillis();
}

void GameCanvas::pointerDragged(int x, int y) {
    // Drags do not update pxLast, so the distance is measured from the press point. Pressed at x =
    // 100, a drag to 109 is still a click; 110 makes it a move.
    if (std::abs(x - pxLast) > 9 || std::abs(y - pyLast) > 9) {
        isPointerDown = true;
        isPointerClick = false;
        isPointerMove = true;
    }
    px = x;
    py = y;
    // A ring of four positions: the index advances before the write, so curPos names the newest
    // entry, which GamePad::checkPointerMove counts back from.
    curPos = (curPos + 1) % 4;
    arrPos[static_cast<size_t>(curPos)] = Position{x, y};
}

// isPointerClick is left alone, so a press that never became a move still reads as a click after
// the release.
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

void GameCanvas::scrollMouse(int a) {
    pXYScrollMouse = a;
    if (ClientHooks::panelScrollMouse) ClientHooks::panelScrollMouse(a);
}

// Also true just after the release, until isPointerJustRelease is cleared, so a caller can react
// to the finger lifting. Both edges count: x = 10, w = 20 accepts 10 to 30.
bool GameCanvas::isPointerHoldIn(int x, int y, int w, int h) {
    if (!isPointerDown && !isPointerJustRelease) return false;
    return px >= x && px <= x + w && py >= y && py <= y + h;
}

bool GameCanvas::isMouseFocus(int x, int y, int w, int h) {
    return pxMouse >= x && pxMouse <= x + w && pyMouse >= y && pyMouse <= y + h;
}

// Consumes the pointer's release along with the key events; held keys stay held.
void GameCanvas::clearKeyPressed() {
    keyPressed.fill(false);
    isPointerJustRelease = false;
}

void GameCanvas::clearKeyHold() {
    keyHold.fill(false);
}

void GameCanvas::clearAllPointerEvent() {
    isPointerClick = false;
    isPointerJustRelease = false;
    isPointerDown = false;
    isPointerJustDown = false;
    if (ClientHooks::clearGameScrPointer) ClientHooks::clearGameScrPointer();
}

}  // namespace KV_CLIENT_NS
