/*
 * Keeps sine and cosine tables scaled by kFixed and computes integer roots, distances and random
 * numbers. init() has to fill the tables before getSin() and getCos() give real values.
 * resetState() zeroes them again but leaves the random generator where it is.
 */
#include "app/Res.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <random>

namespace KV_CLIENT_NS {
namespace {
std::mt19937& generator() {
    static std::mt19937 r(0x5EED);
    return r;
}
// C++ remainders keep the sign, so 360 is added: -90 becomes 270, and 450 becomes 90.
size_t degreeIndex(int degrees) {
    return static_cast<size_t>(((degrees % 360) + 360) % 360);
}
}  // namespace

void Res::init() {
    for (size_t d = 0; d < 360; ++d) {
        const double rad = static_cast<double>(d) * std::numbers::pi / 180.0;
        sinz[d] = static_cast<int>(std::lround(std::sin(rad) * kFixed));
        cosz[d] = static_cast<int>(std::lround(std::cos(rad) * kFixed));
    }
    initialized = true;
}

int Res::getSin(int degrees) {
    return sinz[degreeIndex(degrees)];
}

int Res::getCos(int degrees) {
    return cosz[degreeIndex(degrees)];
}

int64_t Res::sqrt(int64_t a) {
    if (a <= 0) return 0;
    // A double cannot hold every 64-bit integer, so the loops correct the estimate until r * r <=
    // a < (r + 1) * (r + 1).
    auto r = static_cast<int64_t>(std::sqrt(static_cast<double>(a)));
    while (r * r > a) --r;
    while ((r + 1) * (r + 1) <= a) ++r;
    return r;
}

int Res::distance(int x1, int y1, int x2, int y2) {
    const int64_t dx = std::llabs(int64_t{x2} - x1), dy = std::llabs(int64_t{y2} - y1);
    constexpr int64_t kExact = int64_t{1} << 30;  // the sum of squares then stays below 2^61
    if (dx <= kExact && dy <= kExact)
        return static_cast<int>(std::min<int64_t>(sqrt(dx * dx + dy * dy), INT32_MAX));
    return static_cast<int>(std::min(std::hypot(static_cast<double>(dx), static_cast<double>(dy)),
                                     static_cast<double>(INT32_MAX)));
}

int Res::random(int from, int to) {
    if (to <= from) return from;
    // The distribution includes both ends, hence to - 1: random(0, 3) gives 0, 1 or 2.
    return std::uniform_int_distribution<int>(from, to - 1)(generator());
}

void Res::resetState() {
    sinz = {};
    cosz = {};
    initialized = false;
}

}  // namespace KV_CLIENT_NS
