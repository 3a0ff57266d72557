/*
 * Draws shapes and text into one 32-bit ARGB surface in memory and saves it as a PNG. Apart from
 * clear, which overwrites, all drawing ends in pixel, which clips to the canvas and blends over
 * what is there. Shapes may therefore run past the edges, and the order of calls decides what lies
 * on top. The canvas owns its surface from constructor to destructor.
 */
#include "Canvas.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace assetgen {

Canvas::Canvas(int w, int h) : w_(w), h_(h) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    clear({0, 0, 0, 0});
}

Canvas::~Canvas() { SDL_FreeSurface(surface_); }

void Canvas::clear(Rgba c) {
    auto* px = static_cast<uint32_t*>(surface_->pixels);
    uint32_t v = (uint32_t{c.a} << 24) | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
    // Treats the surface as one run of w * h pixels, which holds because 32-bit rows need no
    // padding.
    std::fill(px, px + w_ * h_, v);
}

void Canvas::pixel(int x, int y, Rgba c) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_ || c.a == 0) return;
    auto* px = static_cast<uint32_t*>(surface_->pixels) + y * (surface_->pitch / 4) + x;
    uint32_t d = *px;
    float sa = c.a / 255.0f, da = ((d >> 24) & 0xFF) / 255.0f;
    // Colours are stored unmultiplied, so mix divides by the resulting alpha. Over a fully
    // transparent pixel the source colour comes through unchanged; white at alpha 128 over opaque
    // black gives 128.
    float oa = sa + da * (1 - sa);
    auto mix = [&](int s, int dst) {
        return oa <= 0 ? 0 : static_cast<int>((s * sa + dst * da * (1 - sa)) / oa + 0.5f);
    };
    int r = mix(c.r, (d >> 16) & 0xFF), g = mix(c.g, (d >> 8) & 0xFF), b = mix(c.b, d & 0xFF);
    *px = (uint32_t(oa * 255 + 0.5f) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}

void Canvas::fillRect(int x, int y, int w, int h, Rgba c) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) pixel(i, j, c);
}

void Canvas::strokeRect(int x, int y, int w, int h, int t, Rgba c) {
    fillRect(x, y, w, t, c);
    fillRect(x, y + h - t, w, t, c);
    // The sides leave out the top and bottom bars, so a translucent colour is not blended twice in
    // the corners.
    fillRect(x, y + t, t, h - 2 * t, c);
    fillRect(x + w - t, y + t, t, h - 2 * t, c);
}

void Canvas::fillRoundRect(int x, int y, int w, int h, int radius, Rgba c) {
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            // Distance into a corner zone, 0 between them. With w 20 and radius 4, columns 0 and
            // 19 give 4, columns 3 and 16 give 1.
            int dx = i < radius ? radius - i : (i >= w - radius ? i - (w - radius - 1) : 0);
            int dy = j < radius ? radius - j : (j >= h - radius ? j - (h - radius - 1) : 0);
            if (dx * dx + dy * dy <= radius * radius) pixel(x + i, y + j, c);
        }
    }
}

void Canvas::verticalGradient(int x, int y, int w, int h, Rgba top, Rgba bottom) {
    for (int j = 0; j < h; ++j) {
        // A single row would divide by zero, so it takes the top colour.
        float t = h > 1 ? static_cast<float>(j) / (h - 1) : 0;
        Rgba c{uint8_t(top.r + (bottom.r - top.r) * t), uint8_t(top.g + (bottom.g - top.g) * t),
               uint8_t(top.b + (bottom.b - top.b) * t), uint8_t(top.a + (bottom.a - top.a) * t)};
        fillRect(x, y + j, w, 1, c);
    }
}

void Canvas::fillCircle(float cx, float cy, float r, Rgba c) {
    for (int j = int(cy - r - 1); j <= int(cy + r + 1); ++j)
        for (int i = int(cx - r - 1); i <= int(cx + r + 1); ++i) {
            float d = std::hypot(i + 0.5f - cx, j + 0.5f - cy);
            // Softens the rim over one pixel: for r 5, a pixel centre at distance 4.5 is fully
            // covered, at 5 half, at 5.5 not at all.
            float cover = std::clamp(r - d + 0.5f, 0.0f, 1.0f);
            if (cover > 0) pixel(i, j, Rgba{c.r, c.g, c.b, uint8_t(c.a * cover)});
        }
}

void Canvas::fillPolygon(const float* xy, int n, Rgba c) {
    float minY = xy[1], maxY = xy[1];
    for (int k = 0; k < n; ++k) {
        minY = std::min(minY, xy[2 * k + 1]);
        maxY = std::max(maxY, xy[2 * k + 1]);
    }
    for (int y = int(minY); y <= int(maxY); ++y) {
        float sy = y + 0.5f;
        std::vector<float> xs;
        for (int k = 0; k < n; ++k) {
            float x1 = xy[2 * k], y1 = xy[2 * k + 1], x2 = xy[2 * ((k + 1) % n)], y2 = xy[2 * ((k + 1) % n) + 1];
            // Each edge includes its upper end but not its lower one, so a shared corner counts
            // once and a horizontal edge never reaches the division.
            if ((y1 <= sy && y2 > sy) || (y2 <= sy && y1 > sy)) xs.push_back(x1 + (sy - y1) / (y2 - y1) * (x2 - x1));
        }
        std::sort(xs.begin(), xs.end());
        // Fills between crossings in pairs, so overlapping areas of the outline alternate between
        // filled and empty.
        for (size_t k = 0; k + 1 < xs.size(); k += 2)
            for (int x = int(xs[k] + 0.5f); x < int(xs[k + 1] + 0.5f); ++x) pixel(x, y, c);
    }
}

void Canvas::text(const std::string& utf8, const std::string& fontFile, int size, float cx, float cy, Rgba c,
                  Rgba outline) {
    if (!TTF_WasInit()) TTF_Init();
    TTF_Font* font = TTF_OpenFont(fontFile.c_str(), size);
    // A font that cannot be opened leaves the canvas without the text and reports nothing.
    if (!font) return;
    auto blit = [&](TTF_Font* f, Rgba col, int ox, int oy) {
        SDL_Surface* s = TTF_RenderUTF8_Blended(f, utf8.c_str(), SDL_Color{col.r, col.g, col.b, 255});
        if (!s) return;
        // Brings the rendered text into the layout that the shifts below expect.
        SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(s);
        int x0 = int(cx - conv->w / 2.0f) + ox, y0 = int(cy - conv->h / 2.0f) + oy;
        for (int j = 0; j < conv->h; ++j)
            for (int i = 0; i < conv->w; ++i) {
                uint32_t p = static_cast<uint32_t*>(conv->pixels)[j * (conv->pitch / 4) + i];
                uint8_t a = uint8_t((p >> 24) * col.a / 255);
                pixel(x0 + i, y0 + j, Rgba{uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), a});
            }
        SDL_FreeSurface(conv);
    };
    // Eight copies, each shifted by one pixel, form the outline; the text itself must follow to
    // lie on top.
    if (outline.a > 0) {
        for (int oy = -1; oy <= 1; ++oy)
            for (int ox = -1; ox <= 1; ++ox)
                if (ox || oy) blit(font, outline, ox, oy);
    }
    blit(font, c, 0, 0);
    TTF_CloseFont(font);
}

bool Canvas::savePng(const std::string& path) const { return IMG_SavePNG(surface_, path.c_str()) == 0; }

}  // namespace assetgen
