#pragma once
// A colour of four float channels in [0, 1], the way the drawing surface keeps its state.
#include <cstdint>

namespace KV_CLIENT_NS {

struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1)
        : r(red), g(green), b(blue), a(alpha) {}

    // A 24-bit value: each channel byte divided by 256 (so 0xFF gives 255/256), alpha 1.
    static Color fromRgb(int rgb) {
        return Color(static_cast<float>((rgb >> 16) & 0xFF) / 256.0f,
                     static_cast<float>((rgb >> 8) & 0xFF) / 256.0f, static_cast<float>(rgb & 0xFF) / 256.0f,
                     1.0f);
    }
    // Back to bytes: the exact inverse of fromRgb for its values, clamped for the rest.
    static uint8_t toByte(float v) {
        float x = v * 256.0f;
        if (!(x > 0)) return 0;  // also NaN
        if (x >= 255.0f) return 255;
        return static_cast<uint8_t>(x + 0.5f);
    }
    // Alpha is kept as in [0, 1]; values above 1 (setColor(rgb) stores 255) mean opaque.
    static uint8_t alphaByte(float v) {
        if (!(v > 0)) return 0;
        if (v >= 1.0f) return 255;
        return static_cast<uint8_t>(v * 255.0f + 0.5f);
    }
    uint32_t argb() const {
        return (uint32_t{alphaByte(a)} << 24) | (uint32_t{toByte(r)} << 16) | (uint32_t{toByte(g)} << 8) |
               toByte(b);
    }
};

}  // namespace KV_CLIENT_NS
