/*
 * Opens font faces through SDL_ttf, measures UTF-8 text and turns it into textures. Plain text
 * goes from a rendered surface straight to the renderer; outlined text is composed in memory from
 * pixel copies first and uploaded once. Each Font owns its face and closes it on destruction, and
 * its style setting affects later measuring and rendering alike.
 */
#include "platform/Font.h"

#include <algorithm>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>

#include "platform/Log.h"

namespace platform {

// The font engine starts with the first face opened. The returned object takes over the face, so
// nothing else may close it.
std::unique_ptr<Font> Font::open(const std::string& path, int pixelSize) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        logf(-1, LogLevel::Error, "cannot start the font engine: {}", TTF_GetError());
        return nullptr;
    }
    TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
    if (!font) {
        logf(-1, LogLevel::Error, "cannot open font {}: {}", path, TTF_GetError());
        return nullptr;
    }
    return std::unique_ptr<Font>(new Font(font, pixelSize));
}

std::unique_ptr<Font> Font::openDefault(int pixelSize) {
    for (const char* file : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                             "/usr/share/fonts/TTF/DejaVuSans.ttf"}) {
        // Probing with fopen first means a path that is absent on this system logs no error. The
        // first readable file decides, even if opening it as a font then fails.
        if (FILE* f = std::fopen(file, "rb")) {
            std::fclose(f);
            return open(file, pixelSize);
        }
    }
    return nullptr;
}

Font::~Font() { TTF_CloseFont(font_); }

int Font::height() const { return TTF_FontHeight(font_); }
int Font::lineSkip() const { return TTF_FontLineSkip(font_); }
int Font::ascent() const { return TTF_FontAscent(font_); }

int Font::measure(const std::string& utf8) const {
    int w = 0, h = 0;
    // Empty text and a failed measurement both count as width 0.
    if (utf8.empty() || TTF_SizeUTF8(font_, utf8.c_str(), &w, &h) != 0) return 0;
    return w;
}

int Font::measureHeight(const std::string& utf8) const {
    int w = 0, h = 0;
    if (utf8.empty() || TTF_SizeUTF8(font_, utf8.c_str(), &w, &h) != 0) return 0;
    return h;
}

// This replaces the whole style, and bold text can be wider, so widths measured before the change
// no longer hold.
void Font::setBold(bool bold) { TTF_SetFontStyle(font_, bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL); }

TexturePtr Font::render(Renderer& renderer, const std::string& utf8, Color color) const {
    if (utf8.empty()) return nullptr;
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font_, utf8.c_str(), SDL_Color{color.r, color.g, color.b, color.a});
    if (!surface) return nullptr;
    TexturePtr texture = renderer.textureFromSurfacePixels(surface);
    // The surface is released whether or not a texture was made from it.
    SDL_FreeSurface(surface);
    return texture;
}

namespace {
// Straight-alpha ARGB "source over destination", as the renderer blends.
uint32_t over(uint32_t src, uint32_t dst) {
    const uint32_t sa = src >> 24;
    if (sa == 255) return src;
    if (sa == 0) return dst;
    const uint32_t da = dst >> 24;
    // For example, source alpha 128 over an opaque pixel gives 128 + 255 * 127 / 255 = 255, so the
    // result stays opaque.
    const uint32_t outA = sa + da * (255 - sa) / 255;
    if (outA == 0) return 0;
    auto channel = [&](int shift) {
        const uint32_t sc = (src >> shift) & 0xFF, dc = (dst >> shift) & 0xFF;
        // Each colour is weighted by its alpha and divided by the combined alpha to return to
        // straight form. White at alpha 128 over opaque black gives 255 * 128 / 255 = 128.
        return (sc * sa + dc * da * (255 - sa) / 255) / outA;
    };
    return (outA << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
}

// The text as straight ARGB pixels, or empty.
std::vector<uint32_t> renderPixels(_TTF_Font* font, const std::string& utf8, Color color, int& w, int& h) {
    std::vector<uint32_t> px;
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{color.r, color.g, color.b, color.a});
    if (!rendered) return px;
    // Converting to a known format lets each pixel be read as one 32-bit ARGB value.
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    if (!surface) return px;
    w = surface->w;
    h = surface->h;
    px.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) {
        // Rows are pitch bytes apart, which can be more than w * 4, so they are copied one at a
        // time into a tightly packed buffer.
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) +
                                                            static_cast<size_t>(y) * surface->pitch);
        std::copy(row, row + w, px.begin() + static_cast<long>(y) * w);
    }
    SDL_FreeSurface(surface);
    return px;
}
}  // namespace

TexturePtr Font::renderOutlined(Renderer& renderer, const std::string& utf8, Color color, Color rim,
                                int step) const {
    if (utf8.empty() || step < 0 || step > 16) return nullptr;
    int w = 0, h = 0, rw = 0, rh = 0;
    const std::vector<uint32_t> text = renderPixels(font_, utf8, color, w, h);
    const std::vector<uint32_t> rimText = renderPixels(font_, utf8, rim, rw, rh);
    // stamp uses one width and height for both pixel sets, so they must have the same size.
    if (text.empty() || rimText.size() != text.size()) return nullptr;
    // Text of 100 by 20 with step 2 needs a canvas of 104 by 24.
    const int cw = w + 2 * step, ch = h + 2 * step;
    std::vector<uint32_t> out(static_cast<size_t>(cw) * static_cast<size_t>(ch), 0);
    // Blends one copy with its top-left corner at (ox, oy). Both offsets must lie between 0 and 2
    // * step, or the copy would run off the canvas.
    auto stamp = [&](const std::vector<uint32_t>& src, int ox, int oy) {
        for (int y = 0; y < h; ++y) {
            uint32_t* dst = out.data() + static_cast<size_t>(y + oy) * cw + ox;
            const uint32_t* s = src.data() + static_cast<size_t>(y) * w;
            for (int x = 0; x < w; ++x)
                if (s[x] >> 24) dst[x] = over(s[x], dst[x]);
        }
    };
    // The order the copies are drawn in one by one: the four corners, the four sides, the text.
    static constexpr int kAround[8][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}, {0, -1}, {0, 1}, {1, 0}, {-1, 0}};
    // A direction of -1 gives offset 0, 0 gives step and 1 gives 2 * step, so the offsets stay in
    // range.
    for (const auto& d : kAround) stamp(rimText, step + d[0] * step, step + d[1] * step);
    // The text goes last so that it covers the rim copies.
    stamp(text, step, step);
    return renderer.textureFromArgb(out.data(), cw, ch);
}

}  // namespace platform
