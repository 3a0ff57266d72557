#include "platform/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>

#include "platform/Log.h"

namespace platform {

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
    if (utf8.empty() || TTF_SizeUTF8(font_, utf8.c_str(), &w, &h) != 0) return 0;
    return w;
}

int Font::measureHeight(const std::string& utf8) const {
    int w = 0, h = 0;
    if (utf8.empty() || TTF_SizeUTF8(font_, utf8.c_str(), &w, &h) != 0) return 0;
    return h;
}

void Font::setBold(bool bold) { TTF_SetFontStyle(font_, bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL); }

TexturePtr Font::render(Renderer& renderer, const std::string& utf8, Color color) const {
    if (utf8.empty()) return nullptr;
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font_, utf8.c_str(), SDL_Color{color.r, color.g, color.b, color.a});
    if (!surface) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer.raw(), surface);
    int w = surface->w, h = surface->h;
    SDL_FreeSurface(surface);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    return std::make_shared<Texture>(t, w, h);
}

}  // namespace platform
