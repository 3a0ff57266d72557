#pragma once
// Questions the shell (input, dialogs, menus) asks about parts of the client that are built on
// top of it: the game screen, the player's character, the chat line, the panel and the login
// screen. Each of those parts sets its hook when it comes up; an unset hook answers "no" or
// does nothing, which is the truth while the part does not exist.
#include <any>
#include <functional>

namespace KV_CLIENT_NS {

struct ClientHooks {
    // The current screen is the game screen (GameScr) / the crack-ball screen (CrackBallScr).
    static inline std::function<bool()> isGameScrCurrent;
    static inline std::function<bool()> isCrackBallScrCurrent;
    // Char.myCharz().isAttack and Char.myCharz().statusMe.
    static inline std::function<bool()> isMyCharAttacking;
    static inline std::function<int()> myCharStatus;
    // ChatTextField.gI().isShow.
    static inline std::function<bool()> isChatFieldShown;
    // GameScr.isAnalog (0 off).
    static inline std::function<int()> analogSetting;
    // GameScr.isWyrmThanMenu (the wish-dragon menu is active).
    static inline std::function<bool()> isWyrmThanMenu;
    // The game screen forgets its pending pointer target (lastSingleClick = 0, isPointerDowning = false).
    static inline std::function<void()> clearGameScrPointer;
    // The panel is shown: it takes the scroll wheel (Panel.updateScroolMouse).
    static inline std::function<bool(int)> panelScrollMouse;
    // GameScr.gI().actionPerform for commands without a listener.
    static inline std::function<void(int, std::any)> gameScrActionPerform;
    // Char.isLoadingMap and LoginScr.isContinueToLogin.
    static inline std::function<bool()> isLoadingMap;
    static inline std::function<void(bool)> setLoadingMap;
    static inline std::function<bool()> isContinueToLogin;

    static bool ask(const std::function<bool()>& f) { return f && f(); }
    static int value(const std::function<int()>& f) { return f ? f() : 0; }

    static void reset() {
        isGameScrCurrent = isCrackBallScrCurrent = isMyCharAttacking = isChatFieldShown = nullptr;
        myCharStatus = analogSetting = nullptr;
        isWyrmThanMenu = isLoadingMap = isContinueToLogin = nullptr;
        clearGameScrPointer = nullptr;
        panelScrollMouse = nullptr;
        gameScrActionPerform = nullptr;
        setLoadingMap = nullptr;
    }
};

}  // namespace KV_CLIENT_NS
