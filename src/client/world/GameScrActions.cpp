// The game screen's side of the shell: the hooks the input, dialogs and menus ask, and the
// commands that were built without a listener of their own.
#include "app/ClientHooks.h"
#include "app/GameCanvas.h"
#include "app/IActionListener.h"
#include "app/Menu.h"
#include "net/Service.h"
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
    ClientHooks::isWyrmThanMenu = [] { return isWyrmThanMenu; };
    ClientHooks::isChatFieldShown = [] { return ChatTextField::gI().isShow; };
    ClientHooks::clearGameScrPointer = [] {
        GameScr& s = gI();
        s.lastSingleClick = 0;
        s.isPointerDowning = false;
    };
    ClientHooks::gameScrActionPerform = [](int idAction, std::any p) {
        gI().actionPerform(idAction, std::move(p));
    };
}

void GameScr::actionPerform(int idAction, std::any p) {
    if (idAction == kActionPlayerMenu) {
        const int16_t* id = std::any_cast<int16_t>(&p);
        const Char* target = Char::myCharz().charFocus;
        const int charId = playerMenuCharId >= 0 ? playerMenuCharId : target ? target->charID : -1;
        if (id && charId >= 0) Service::gI().playerMenuAction(charId, *id);
        return;
    }
    // The rest are the canvas's dialog answers, which a command may name without a listener.
    if (IActionListener* canvas = GameCanvas::actions()) canvas->perform(idAction, std::move(p));
}

void GameScr::openPlayerMenu(std::vector<PlayerMenuEntry> entries) {
    if (entries.empty() || !GameCanvas::menu) return;
    std::vector<Command> items;
    // The menu shows the captions (it wraps them itself); the texts describe the lines.
    for (PlayerMenuEntry& e : entries) items.emplace_back(e.caption, kActionPlayerMenu, std::any(e.id));
    GameCanvas::menu->startAt(std::move(items), 0);
}

void GameScr::resetButton() {
    GameScr& s = gI();
    if (gamePad) gamePad->isGamePad = false;
    s.clickMoving = false;
    GameCanvas::clearKeyHold();
    GameCanvas::clearKeyPressed();
}

}  // namespace KV_CLIENT_NS
