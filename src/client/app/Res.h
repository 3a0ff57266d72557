#pragma once
// Small integer helpers of the client: sine and cosine tables by whole degrees in fixed point
// (filled once by init(), read by the effects that move along angles: dust puffs, water drops
// and ripples), the integer distance between two points, and a seeded random range.
#include <array>
#include <cstdint>

#include "app/TabTraits.h"

namespace KV_CLIENT_NS {

class Res {
  public:
    static constexpr int kFixed = 1024;  // the tables' unit: sin 90° is 1024
    static inline std::array<int, 360> sinz{}, cosz{};
    static inline bool initialized = false;

    static void init();
    // Degrees of any sign; 0 until init() has run.
    static int getSin(int degrees);
    static int getCos(int degrees);
    // Rounded-down Euclidean distance, without overflow for any int coordinates.
    static int distance(int x1, int y1, int x2, int y2);
    static int64_t sqrt(int64_t a);  // rounded down; 0 for a <= 0
    // A value in [from, to) (from when the range is empty).
    static int random(int from, int to);
    static void resetState();
};

}  // namespace KV_CLIENT_NS
