#include "app/mScreen.h"

#include "app/GameCanvas.h"
#include "app/Main.h"
#include "gfx/mGraphics.h"

namespace KV_CLIENT_NS {

void mScreen::switchToMe() {
    GameCanvas::clearKeyPressed();
    GameCanvas::clearKeyHold();
    if (GameCanvas::currentScreen) GameCanvas::currentScreen->unLoad();
    GameCanvas::currentScreen = this;
}

void mScreen::updateKey() {
    const int centreKey = Main::isPC ? 25 : 5;
    struct Soft {
        int key;
        Command* cmd;
    } softs[] = {{centreKey, center.get()}, {12, left.get()}, {13, right.get()}};
    for (const Soft& s : softs) {
        if (!s.cmd || !GameCanvas::keyPressed[static_cast<size_t>(s.key)]) continue;
        GameCanvas::keyPressed[static_cast<size_t>(s.key)] = false;
        keyTouch = -1;
        GameCanvas::isPointerJustRelease = false;
        s.cmd->performAction();
    }
}

void mScreen::paint(mGraphics& g) {
    g.reset();
    g.setClip(0, 0, GameCanvas::w, GameCanvas::h);
}

}  // namespace KV_CLIENT_NS
