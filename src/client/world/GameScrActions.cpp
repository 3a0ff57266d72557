// The game screen's side of the shell: the hooks the input, dialogs and menus ask, and the
// commands that were built without a listener of their own.
#include "app/ClientHooks.h"
#include "app/GameCanvas.h"
#include "app/IActionListener.h"
#include "panel/ChatTextField.h"
#include "world/Char.h"
#include "world/GameScr.h"

namespace KV_CLIENT_NS {

void GameScr::installHooks() {
    ClientHooks::isGameScrCurrent = [] { return GameCanvas::currentScreen == &GameScr::gI(); };
    // The own character is attacking while a skill's animation plays.
    ClientHooks::isMyCharAttacking = [] { return Char::myCharz().skillPaint != nullptr; };
    ClientHooks::myCharStatus = [] { return Char::myCharz().statusMe; };
    ClientHooks::analogSetting = [] { return isAnalog; };
    ClientHooks::isChatFieldShown = [] { return ChatTextField::gI().isShow; };
    ClientHooks::clearGameScrPointer = [] {
        GameScr& s = gI();
        s.lastSingleClick = 0;
        s.isPointerDowning = false;
    };
    ClientHooks::gameScrActionPerform = [](int idAction, std::any p) { gI().actionPerform(idAction, std::move(p)); };
}

void GameScr::actionPerform(int idAction, std::any p) {
    // The game screen has no actions of its own beyond these; the rest are the canvas's dialog
    // answers, which a command may name without a listener.
    if (IActionListener* canvas = GameCanvas::actions()) canvas->perform(idAction, std::move(p));
}

}  // namespace KV_CLIENT_NS
