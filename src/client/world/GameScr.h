#pragma once
// The in-map game screen. The foundation holds the shared pictures it loads at start.
#include "gfx/Image.h"

namespace KV_CLIENT_NS {

class GameScr {
public:
    static inline ImagePtr imgPanel;  // the heads-up panel at the top left
    static inline ImagePtr imgTab;    // the tab-bar button
    static inline ImagePtr imgAnalog1, imgAnalog2;  // joystick base and knob (loaded with the game screen)
    // The camera and the visible map area (logical pixels).
    static inline int cmx = 0, cmy = 0, gW = 0, gH = 0;

    static void loadBg();
};

}  // namespace KV_CLIENT_NS
