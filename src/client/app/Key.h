#pragma once
// The key slots the screens read for the directions and fire: the phone pad's slots (2, 8, 4,
// 6, 5) until mapKeyPC() moves them to the desktop's own (21 to 25), which the keyboard's arrow
// keys and Enter fill (see GameCanvas::mapKeyPress).
#include "app/TabTraits.h"

namespace KV_CLIENT_NS {

class Key {
  public:
    static inline int UP = 2, DOWN = 8, LEFT = 4, RIGHT = 6, FIRE = 5;
    static constexpr int LEFT_SOFTKEY = 12, RIGHT_SOFTKEY = 13, TAB = 16;

    // The desktop slots when the client runs on a desktop (Main::isPC), else the pad's.
    static void mapKeyPC();
    static void resetState();
};

}  // namespace KV_CLIENT_NS
