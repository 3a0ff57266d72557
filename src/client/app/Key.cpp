/*
 * Picks the slot numbers for directions and fire by platform, matching the pairs GamePad holds for
 * directions.
 */
#include "app/Key.h"

#include "app/Main.h"

namespace KV_CLIENT_NS {

void Key::mapKeyPC() {
    if (Main::isPC) {
        UP = 21;
        DOWN = 22;
        LEFT = 23;
        RIGHT = 24;
        FIRE = 25;
    } else {
        resetState();
    }
}

void Key::resetState() {
    UP = 2;
    DOWN = 8;
    LEFT = 4;
    RIGHT = 6;
    FIRE = 5;
}

}  // namespace KV_CLIENT_NS
