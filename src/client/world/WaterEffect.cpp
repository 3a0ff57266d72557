// The water background effect of the front pass: over every visible water cell, a shade that
// deepens below the surface and glints of light that run along the surface row, their sway
// taken from the sine table. The glint colour follows the map's background (a warm light
// under an evening sky, a cold one over snow, ...).
#include <algorithm>
#include <array>

#include "app/GameCanvas.h"
#include "app/Res.h"
#include "gfx/mGraphics.h"
#include "world/TileMap.h"

namespace KV_CLIENT_NS {
namespace {
// Glint colour by background id (the scenery table's ids 0 to 8).
constexpr std::array<int, TileMap::kBackgroundTypes> kGlint{0xE8F8FF, 0xDFF4FF, 0xFFF0C8, 0xFFE0B0, 0xF4FCFF,
                                                            0xEAF6FF, 0xF0FAFF, 0xC8E8FF, 0xFFD8A8};
}  // namespace

int TileMap::waterEffectColor() {
    const int id = bgID >= 0 ? bgID % kBackgroundTypes : 0;
    return kGlint[static_cast<size_t>(id)];
}

void TileMap::paintWaterEffect(mGraphics& g) {
    if (types.empty()) return;
    const int tick = GameCanvas::gameTick;
    const int glint = waterEffectColor();
    for (int a = std::max(gssx, 0); a < gssxe && a < tmw; ++a) {
        for (int b = std::max(gssy, 0); b < gssye && b < tmh; ++b) {
            if (!(types[cell(a, b)] & TileBits::T_WATERFLOW)) continue;
            const int x = a * size, y = b * size + yWater;
            const bool surface = b == 0 || !(types[cell(a, b - 1)] & TileBits::T_WATERFLOW);
            // The water darkens with depth: the lowest third of the surface row, the whole
            // of the rows below.
            const int shadeTop = surface ? size * 2 / 3 : 0;
            g.setColor(0x0A2A5A, surface ? 0.3f : 0.4f);
            g.fillRect(x, y + shadeTop, size, size - shadeTop);
            if (!surface) continue;
            // Two glints per cell drift along the surface and sway up and down a pixel.
            for (int k = 0; k < 2; ++k) {
                const int phase = tick * 6 + a * 67 + k * 150;
                const int gx = x + ((tick / 2 + a * 7 + k * 11) % size);
                const int gy = y + 4 + k * 5 + Res::getSin(phase) * 1 / Res::kFixed;
                const float alpha = 0.6f + 0.3f * static_cast<float>(Res::getCos(phase)) / Res::kFixed;
                g.setColor(glint, std::clamp(alpha, 0.2f, 0.95f));
                g.fillRect(std::min(gx, x + size - 8), gy, 8, 1);
            }
        }
    }
}

}  // namespace KV_CLIENT_NS
