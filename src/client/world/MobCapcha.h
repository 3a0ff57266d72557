#pragma once
// The little monster of the server's typed-answer check: it carries the check picture and what
// the player has typed so far, hovering behind the own character (or sent to a point).
#include <string>

#include "app/TabTraits.h"
#include "gfx/Image.h"

namespace KV_CLIENT_NS {

class mGraphics;

class MobCapcha {
  public:
    static inline ImagePtr imgMob;  // frames of 40 x 40 stacked vertically
    static inline int f = 0, tF = 0, dir = 1;
    // Its screen position, eased toward the target as the game camera eases.
    static inline int cmx = 0, cmy = 0, cmtoX = 0, cmtoY = 0, cmdx = 0, cmdy = 0;
    static inline bool isAttack = false, isCreateMob = false, explode = false;
    static inline int delay = 0;
    static constexpr int kFrame = 40, kEffect = 18, kEffectLoop = 10;

    static void init();
    // One paint at (x, y): the own character's feet, or the point it was sent to while isAttack.
    static void paint(mGraphics& g, int x, int y);
    // Sends it to a map point for a moment.
    static void setAttack();
    static void resetState();

  private:
    static void ease();
};

}  // namespace KV_CLIENT_NS
