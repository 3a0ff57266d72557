#include "app/mScreen.h"

#include "app/ClientHooks.h"
#include "app/GameCanvas.h"
#include "app/Main.h"
#include "gfx/Paint.h"
#include "gfx/mGraphics.h"

namespace KV_CLIENT_NS {

void mScreen::switchToMe() {
    GameCanvas::clearKeyPressed();
    GameCanvas::clearKeyHold();
    // The screen being left is held until the switch is done, whoever else lets go of it.
    const ScreenRef previous = GameCanvas::currentScreen;
    if (previous) previous->unLoad();
    GameCanvas::currentScreen = this;
}

bool mScreen::getCmdPointerLast(Command* cmd) {
    if (!cmd) return false;
    // The caption-less centre command of a yes/no dialog overlaps both buttons; only its key fires it.
    if (cmd->caption.empty() && !cmd->img) return false;
    return cmd->isPointerPressInside();
}

void mScreen::updateKey() {
    const int centreKey = Main::isPC ? 25 : 5;
    struct Soft {
        int key;
        Command* cmd;
    } softs[] = {{centreKey, center.get()}, {12, left.get()}, {13, right.get()}};
    for (const Soft& s : softs) {
        if (!s.cmd) continue;
        if (!GameCanvas::keyPressed[static_cast<size_t>(s.key)] && !getCmdPointerLast(s.cmd)) continue;
        GameCanvas::keyPressed[static_cast<size_t>(s.key)] = false;
        keyTouch = -1;
        GameCanvas::isPointerJustRelease = false;
        // The action may replace this screen's commands, so it runs on a copy.
        Command fired = *s.cmd;
        fired.performAction();
        break;
    }
}

void mScreen::paint(mGraphics& g) {
    g.reset();
    g.setClip(0, 0, GameCanvas::w, GameCanvas::h);
    const bool chatOnDesktop = Main::isPC && ClientHooks::ask(ClientHooks::isChatFieldShown);
    if (chatOnDesktop || GameCanvas::currentDialog || (GameCanvas::menu && GameCanvas::menu->showMenu))
        return;
    GameCanvas::paintz.paintCmdBar(g, left.get(), center.get(), right.get());
}

}  // namespace KV_CLIENT_NS
