#include "Pictures.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace assetgen {
namespace {
constexpr Rgba kFrameDark{58, 36, 18, 255};
constexpr Rgba kFrameLight{236, 214, 168, 255};
constexpr Rgba kGold{250, 204, 64, 255};


// Inside test of a rounded rectangle (physical pixels, pixel centres).
bool inRounded(float x, float y, float w, float h, float r) {
    float cx = std::clamp(x, r, w - r), cy = std::clamp(y, r, h - r);
    float dx = x - cx, dy = y - cy;
    return x >= 0 && y >= 0 && x <= w && y <= h && dx * dx + dy * dy <= r * r;
}

Rgba mixRgba(Rgba a, Rgba b, float t) {
    return Rgba{uint8_t(a.r + (b.r - a.r) * t), uint8_t(a.g + (b.g - a.g) * t), uint8_t(a.b + (b.b - a.b) * t),
                uint8_t(a.a + (b.a - a.a) * t)};
}

// A framed rounded box: a dark outline, a light rim and a fill that darkens towards the bottom.
// Returns the colour at (x, y) of a box of size (w, h); transparent outside.
struct BoxStyle {
    Rgba outline, rim, top, bottom;
    float radius, outlineWidth;
};

Rgba boxColour(const BoxStyle& s, float x, float y, float w, float h) {
    if (!inRounded(x, y, w, h, s.radius)) return Rgba{0, 0, 0, 0};
    const float o = s.outlineWidth;
    if (!inRounded(x - o, y - o, w - 2 * o, h - 2 * o, std::max(1.0f, s.radius - o))) return s.outline;
    if (!inRounded(x - 2 * o, y - 2 * o, w - 4 * o, h - 4 * o, std::max(1.0f, s.radius - 2 * o))) return s.rim;
    return mixRgba(s.top, s.bottom, std::clamp(y / h, 0.0f, 1.0f));
}

// Fills the (w x h) piece at (ox, oy) of the canvas with the part of a virtual box of size
// (fullW x fullH) that starts at (srcX, srcY): slices of one shape tile without seams.
void slice(Canvas& c, int ox, int oy, int w, int h, int srcX, int srcY, int fullW, int fullH, const BoxStyle& s) {
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            c.pixel(ox + i, oy + j,
                    boxColour(s, srcX + i + 0.5f, srcY + j + 0.5f, static_cast<float>(fullW), static_cast<float>(fullH)));
}

BoxStyle buttonStyle(bool focused, int z) {
    if (focused)
        return {Rgba{60, 30, 0, 255}, Rgba{255, 240, 170, 255}, Rgba{255, 214, 90, 255}, Rgba{226, 140, 20, 255},
                6.0f * z, 1.0f * z};
    return {Rgba{58, 36, 18, 255}, Rgba{255, 246, 220, 255}, Rgba{246, 230, 190, 255}, Rgba{214, 184, 130, 255},
            6.0f * z, 1.0f * z};
}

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

    // Caption buttons: 76 x 26 in three slices (10 left, 8 middle repeated, 10 right), normal and focused.
    for (int focused = 0; focused < 2; ++focused) {
        const std::string base = fmt::format("/mainImage/btn{}", focused);
        const struct {
            const char* name;
            int w, srcX;
        } parts[] = {{"left", 10, 0}, {"mid", 8, 34}, {"right", 10, 66}};
        for (const auto& part : parts) {
            p.push_back({base + part.name + ".png", part.w, 26, [focused, part](Canvas& c, const Context& ctx) {
                             const int z = ctx.zoom;
                             slice(c, 0, 0, c.width(), c.height(), part.srcX * z, 0, 76 * z, 26 * z,
                                   buttonStyle(focused != 0, z));
                         }});
        }
    }
    // Menu boxes (58 x 60): normal and selected.
    for (int selected = 0; selected < 2; ++selected) {
        p.push_back({fmt::format("/mainImage/myTexture2dbtMenu{}.png", selected + 1), 58, 60,
                     [selected](Canvas& c, const Context& ctx) {
                         const int z = ctx.zoom;
                         BoxStyle s = buttonStyle(selected != 0, z);
                         s.radius = 7.0f * z;
                         s.outlineWidth = 1.5f * z;
                         slice(c, 0, 0, c.width(), c.height(), 0, 0, c.width(), c.height(), s);
                     }});
    }
    // Text field: 29 x 27 tiles, left end / middle / right end; the focused set in the row below.
    p.push_back({"/mainImage/myTexture2dtf.png", 87, 54, [](Canvas& c, const Context& ctx) {
                     const int z = ctx.zoom;
                     for (int row = 0; row < 2; ++row) {
                         BoxStyle s{row ? Rgba{214, 110, 10, 255} : Rgba{106, 74, 42, 255}, Rgba{250, 240, 220, 255},
                                    Rgba{255, 252, 244, 255}, Rgba{244, 236, 220, 255}, 5.0f * z, 1.0f * z};
                         if (row) s.outlineWidth = 1.5f * z;
                         // The box fills the tile height less a margin, so the middle tile repeats seamlessly.
                         const int top = 2 * z, boxH = 23 * z;
                         slice(c, 0, row * 27 * z + top, c.width(), boxH, 0, 0, c.width(), boxH, s);
                     }
                 }});
    // The clear button of text fields: a white cross on a red disc (14 x 14).
    p.push_back({"/mainImage/myTexture2der.png", 14, 14, [](Canvas& c, const Context& ctx) {
                     const float z = static_cast<float>(ctx.zoom);
                     c.fillCircle(7 * z, 7 * z, 6.5f * z, Rgba{90, 20, 20, 255});
                     c.fillCircle(7 * z, 7 * z, 5.5f * z, Rgba{210, 60, 50, 255});
                     for (int k = -3 * ctx.zoom; k <= 3 * ctx.zoom; ++k)
                         for (int t = -ctx.zoom / 2 - 1; t <= ctx.zoom / 2; ++t) {
                             const int cx = 7 * ctx.zoom, cy = 7 * ctx.zoom;
                             c.pixel(cx + k + t, cy + k, Rgba{255, 255, 255, 255});
                             c.pixel(cx + k + t, cy - k, Rgba{255, 255, 255, 255});
                         }
                 }});
    // Corner of the plain pop-up box (7 x 6, top left; mirrored for the others).
    p.push_back({"/mainImage/myTexture2dgoc.png", 7, 6, [](Canvas& c, const Context& ctx) {
                     const float z = static_cast<float>(ctx.zoom);
                     for (int j = 0; j < c.height(); ++j)
                         for (int i = 0; i < c.width(); ++i) {
                             float dx = 7 * z - (i + 0.5f), dy = 6 * z - (j + 0.5f);
                             float dist = std::sqrt(dx * dx + dy * dy), r = 6.5f * z;
                             if (dist > r) continue;
                             c.pixel(i, j, dist > r - z ? Rgba{0, 0, 0, 255} : Rgba{255, 255, 255, 255});
                         }
                 }});
    // Nine-slice frames of button pop-ups: eight 10 x 10 pieces stacked (corners, edges), normal and green.
    for (int green = 0; green < 2; ++green) {
        p.push_back({green ? "/mainImage/myTexture2dimgPopup2.png" : "/mainImage/myTexture2dimgPopup.png", 10, 80,
                     [green](Canvas& c, const Context& ctx) {
                         const int z = ctx.zoom;
                         const Rgba fill = green ? Rgba{183, 232, 176, 255} : Rgba{255, 229, 199, 255};
                         const BoxStyle s{Rgba{58, 36, 18, 255}, green ? Rgba{90, 160, 80, 255} : Rgba{232, 79, 0, 255},
                                          fill, fill, 6.0f * z, 1.5f * z};
                         const int cells[8][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}};
                         for (int k = 0; k < 8; ++k)
                             slice(c, 0, k * 10 * z, 10 * z, 10 * z, cells[k][0] * 10 * z, cells[k][1] * 10 * z, 30 * z,
                                   30 * z, s);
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
