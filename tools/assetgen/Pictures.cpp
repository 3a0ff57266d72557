#include "Pictures.h"

#include <cmath>
#include <fmt/format.h>

namespace assetgen {
namespace {
constexpr Rgba kFrameDark{58, 36, 18, 255};
constexpr Rgba kFrameLight{236, 214, 168, 255};
constexpr Rgba kGold{250, 204, 64, 255};

void framedPanel(Canvas& c, const Context& ctx, Rgba fill) {
    const int z = ctx.zoom;
    c.fillRoundRect(0, 0, c.width(), c.height(), 6 * z, kFrameDark);
    c.fillRoundRect(2 * z, 2 * z, c.width() - 4 * z, c.height() - 4 * z, 5 * z, kGold);
    c.fillRoundRect(3 * z, 3 * z, c.width() - 6 * z, c.height() - 6 * z, 4 * z, fill);
}

void logo(Canvas& c, const Context& ctx, Rgba top, Rgba bottom, const std::string& caption) {
    const int z = ctx.zoom;
    c.fillRoundRect(0, 0, c.width(), c.height(), 10 * z, Rgba{20, 20, 30, 230});
    c.verticalGradient(3 * z, 3 * z, c.width() - 6 * z, c.height() - 6 * z, top, bottom);
    c.strokeRect(3 * z, 3 * z, c.width() - 6 * z, c.height() - 6 * z, z, kGold);
    c.text("KAVIRA", ctx.font(true), 26 * z, c.width() / 2.0f, c.height() / 2.0f - 6 * z, Rgba{255, 255, 255, 255},
           Rgba{40, 20, 0, 255});
    c.text(caption, ctx.font(false), 9 * z, c.width() / 2.0f, c.height() / 2.0f + 16 * z, kGold);
}

void shuriken(Canvas& c, const Context& ctx) {
    // Frames of 16 x 16 stacked vertically, each turned a little further.
    const int z = ctx.zoom, size = 16 * z, frames = c.height() / size;
    for (int f = 0; f < frames; ++f) {
        float cx = size / 2.0f, cy = f * size + size / 2.0f;
        float turn = static_cast<float>(f) * (3.14159265f / 2) / frames;
        for (int k = 0; k < 4; ++k) {
            float a = turn + k * 3.14159265f / 2;
            float pts[6] = {cx + std::cos(a) * 7.5f * z, cy + std::sin(a) * 7.5f * z,
                            cx + std::cos(a + 0.6f) * 2.5f * z, cy + std::sin(a + 0.6f) * 2.5f * z,
                            cx + std::cos(a - 0.6f) * 2.5f * z, cy + std::sin(a - 0.6f) * 2.5f * z};
            c.fillPolygon(pts, 3, Rgba{200, 210, 225, 255});
        }
        c.fillCircle(cx, cy, 2.2f * z, Rgba{90, 100, 120, 255});
    }
}

std::vector<Picture> build() {
    std::vector<Picture> p;
    p.push_back({"/logo/logotesk.png", 160, 70, [](Canvas& c, const Context& ctx) {
                     logo(c, ctx, Rgba{200, 60, 40, 255}, Rgba{110, 20, 20, 255}, "Tab 1");
                 }});
    p.push_back({"/logo/blue.png", 160, 70, [](Canvas& c, const Context& ctx) {
                     logo(c, ctx, Rgba{50, 110, 210, 255}, Rgba{20, 40, 110, 255}, "Tab 2");
                 }});
    p.push_back({"/mainImage/menuchat.png", 180, 120, [](Canvas& c, const Context& ctx) {
                     framedPanel(c, ctx, kFrameLight);
                 }});
    p.push_back({"/mainImage/myTexture2dpanel.png", 40, 30, [](Canvas& c, const Context& ctx) {
                     framedPanel(c, ctx, Rgba{60, 90, 140, 255});
                 }});
    p.push_back({"/mainImage/myTexture2dtab.png", 24, 24, [](Canvas& c, const Context& ctx) {
                     const int z = ctx.zoom;
                     framedPanel(c, ctx, Rgba{40, 120, 70, 255});
                     for (int k = 0; k < 3; ++k) c.fillRect(6 * z, (7 + 4 * k) * z, 12 * z, 2 * z, Rgba{255, 255, 255, 255});
                 }});
    p.push_back({"/mainImage/myTexture2df.png", 16, 16 * 8, [](Canvas& c, const Context& ctx) { shuriken(c, ctx); }});
    for (int i = 0; i < 16; ++i) {
        p.push_back({fmt::format("/GifMenu/love-{}.png", i), 14, 14, [i](Canvas& c, const Context& ctx) {
                         const float z = static_cast<float>(ctx.zoom);
                         float beat = 1.0f + 0.15f * std::sin(i * 3.14159265f / 8);
                         float cx = 7 * z, cy = 7 * z, r = 3.2f * z * beat;
                         c.fillCircle(cx - r * 0.8f, cy - r * 0.3f, r, Rgba{230, 40, 80, 255});
                         c.fillCircle(cx + r * 0.8f, cy - r * 0.3f, r, Rgba{230, 40, 80, 255});
                         float tri[6] = {cx - 1.75f * r, cy, cx + 1.75f * r, cy, cx, cy + 2.0f * r};
                         c.fillPolygon(tri, 3, Rgba{230, 40, 80, 255});
                     }});
    }
    return p;
}
}  // namespace

const std::vector<Picture>& pictures() {
    static const std::vector<Picture> table = build();
    return table;
}

}  // namespace assetgen
