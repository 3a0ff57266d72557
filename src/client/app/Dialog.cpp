/*
 * Gives dialogs their common input handling, soft-key bar and way onto the screen. keyPress
 * translates key codes into slots of the shared GameCanvas key arrays, and update later reads
 * those slots, or a tap, to fire the centre, left or right command. The slot chosen for the centre
 * command depends on Main::isPC and must be the same in both methods.
 */
#include "app/Dialog.h"

#include "app/GameCanvas.h"
#include "app/Main.h"
#include "app/mScreen.h"
#include "gfx/Paint.h"
#include "gfx/mGraphics.h"

namespace KV_CLIENT_NS {
namespace {
void pressSlot(int slot) {
    GameCanvas::keyHold[static_cast<size_t>(slot)] = true;
    GameCanvas::keyPressed[static_cast<size_t>(slot)] = true;
}
}  // namespace

void Dialog::keyPress(int keyCode) {
    switch (keyCode) {
        case -1:
        case -38:
            pressSlot(Main::isPC ? 21 : 2);
            break;
        case -2:
        case -39:
            pressSlot(Main::isPC ? 22 : 8);
            break;
        case -5:
        case 10:
            pressSlot(Main::isPC ? 25 : 5);
            break;
        case -6:
        case -21:
            pressSlot(12);
            break;
        case -7:
        case -22:
            pressSlot(13);
            break;
        default:
            break;
    }
}

void Dialog::update() {
    struct Soft {
        Command* cmd;
        int slot;
    } softs[] = {{center.get(), Main::isPC ? 25 : 5}, {left.get(), 12}, {right.get(), 13}};
    // The order sets the priority: if several inputs arrive together, centre wins over left and
    // left over right.
    for (const Soft& s : softs) {
        if (!s.cmd) continue;
        if (!GameCanvas::keyPressed[static_cast<size_t>(s.slot)] && !mScreen::getCmdPointerLast(s.cmd))
            continue;
        // The input is consumed before the action runs, so a dialog or screen it opens does not
        // react to the same press.
        GameCanvas::keyPressed[static_cast<size_t>(s.slot)] = false;
        GameCanvas::isPointerClick = false;
        GameCanvas::isPointerJustRelease = false;
        mScreen::keyTouch = -1;
        // The action may replace this dialog's commands (a new message) or close it, so it runs
        // on a copy, and one key or tap fires one command.
        Command fired = *s.cmd;
        fired.performAction();
        mScreen::keyTouch = -1;
        break;
    }
    // Runs even when no command fired, so leftover keys do not carry over to a later update or to
    // whatever is behind the dialog.
    GameCanvas::clearKeyPressed();
    GameCanvas::clearKeyHold();
}

void Dialog::paint(mGraphics& g) {
    g.reset();
    g.setClip(0, 0, GameCanvas::w, GameCanvas::h);
    GameCanvas::paintz.paintTabSoft(g);
    GameCanvas::paintz.paintCmdBar(g, left.get(), center.get(), right.get());
}

void Dialog::show() {
    // Only a plain pointer is stored, so the owner must keep the dialog alive while it is current.
    GameCanvas::currentDialog = this;
}

}  // namespace KV_CLIENT_NS
