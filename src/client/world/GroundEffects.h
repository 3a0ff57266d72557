#pragma once
// What feet do to the ground: puffs of dust behind a running character and where one lands,
// and a splash where a character breaks the water's surface (going in or coming out). The
// pictures are loaded once by the canvas (GameCanvas::loadDust, GameCanvas::loadWaterSplash);
// the game screen updates the effects each tick and draws them in the map.
#include <array>
#include <vector>

#include "app/TabTraits.h"
#include "gfx/Image.h"

namespace KV_CLIENT_NS {

class Char;
class mGraphics;

class GroundEffects {
  public:
    struct Puff {
        int x = 0, y = 0, dir = 1, t = 0;
    };
    struct Splash {
        int x = 0, y = 0, t = 0;
    };
    static constexpr int kPuffTicks = 9;    // three pictures, three ticks each
    static constexpr int kSplashTicks = 8;  // four pictures, two ticks each
    static constexpr size_t kMaxEach = 40;
    static constexpr int kPuffAngle =
        20;  // degrees above the ground  // a crowd cannot grow the lists without bound

    static inline std::array<ImagePtr, 3> imgDust{};
    static inline std::array<ImagePtr, 4> imgWS{};
    static inline std::vector<Puff> vDust;
    static inline std::vector<Splash> vSplash;

    // After a character's movement step: `wasX`, `wasY`, `wasStatus` are from before it.
    static void afterStep(const Char& c, int wasX, int wasY, int wasStatus);
    static void addDust(int x, int y, int dir);
    static void addSplash(int x, int surfaceY);
    static void update();
    static void paintDust(mGraphics& g);
    static void paintSplash(mGraphics& g);
    // True when the cell holding the pixel just above the feet is water.
    static bool inWater(int x, int y);
    static void clear();
    static void resetState();
};

}  // namespace KV_CLIENT_NS
