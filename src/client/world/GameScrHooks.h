#pragma once
// The places where the automation layer plugs into the game screen. Each is empty until that
// layer sets it; an empty hook does nothing and answers "no".
#include <functional>
#include <string>

#include "app/TabTraits.h"

namespace KV_CLIENT_NS {

class mGraphics;

struct GameScrHooks {
    // Update step 1: the boss notices (when there are any), the route finder and the feature
    // set (while the feature set is active), the automatic hunting step (unless another
    // full-screen view is shown).
    static inline std::function<bool()> hasBossNotices;
    static inline std::function<void()> updateBossNotices;
    static inline std::function<bool()> isFeatureSetActive;
    static inline std::function<void()> updateRouteFinder;
    static inline std::function<void()> updateFeatureSet;
    static inline std::function<void()> updateAutoHunt;
    // Paint: the feature set's overlay, drawn in the heads-up display over its bars, under the
    // information bubble and the boss notices.
    static inline std::function<void(mGraphics&)> paintFeatureOverlay;
    // Taps in the map are ignored while the mod's chat menu, filter list or button editor is open.
    static inline std::function<bool()> isShowMenuChat, isShowFilterList, isEditButton;
    // The game pad forbids moving by taps.
    static inline std::function<bool()> padBlocksTapMove;
    // Automatic play: the feature set forbids attacking; the automatic hunting list is active
    // and does not hold this monster template.
    static inline std::function<bool()> forbidsAttack;
    static inline std::function<bool(int)> huntListRejects;

    // The automation layer's key shortcuts: every key typed in the map except "r", which opens
    // the chat line.
    static inline std::function<void(int)> updateModKey;
    // The mod button beside the bag button opens the automation layer's quick menu.
    static inline std::function<void()> openModMenu;

    // The information bubble: every line is shown to the route finder first; the lucky-wheel
    // automation may then drop it (answering false) or reword it in place.
    static inline std::function<void(const std::string&)> infoRouteFinder;
    static inline std::function<bool(std::string&)> infoLuckyWheel;

    // Mass hunting (the auto-hunt setting): while it runs, the server's big NPC messages are
    // held back (shown when it stops) and keepMassHunting runs (it stays on).
    static inline std::function<bool()> isMassHunting;
    static inline std::function<void()> keepMassHunting;

    static bool ask(const std::function<bool()>& f) { return f && f(); }
    static void run(const std::function<void()>& f) {
        if (f) f();
    }
    static void reset() {
        hasBossNotices = isFeatureSetActive = nullptr;
        updateBossNotices = updateRouteFinder = updateFeatureSet = updateAutoHunt = nullptr;
        paintFeatureOverlay = nullptr;
        isShowMenuChat = isShowFilterList = isEditButton = padBlocksTapMove = forbidsAttack = nullptr;
        huntListRejects = nullptr;
        updateModKey = nullptr;
        openModMenu = nullptr;
        infoRouteFinder = nullptr;
        infoLuckyWheel = nullptr;
        isMassHunting = nullptr;
        keepMassHunting = nullptr;
    }
};

}  // namespace KV_CLIENT_NS
