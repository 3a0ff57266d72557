#pragma once
// What the extended messages add to the game screen's heads-up display: the VIP chat line and
// the ticker of ticked players, the item timers, and the boss notices and kill banners. The game
// screen calls update() once per step and paint() after its own display.
#include "app/TabTraits.h"

namespace KV_CLIENT_NS {

class mGraphics;

class ExtendedHud {
  public:
    static void update();
    static void paint(mGraphics& g);
    static void paintItemTimers(mGraphics& g);
    // Empties everything the extended messages keep (a fresh client copy).
    static void resetState();

    // The item timers: a row of icons under the VIP chat strip, above the kill banners (y 77).
    static constexpr int kTimerX = 4, kTimerY = 47, kTimerSize = 16, kTimerStep = 20;
};

}  // namespace KV_CLIENT_NS
