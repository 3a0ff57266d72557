#include "platform/ImageFile.h"

#include <SDL.h>
#include <SDL_image.h>

namespace platform {

std::optional<PixelImage> readImageFile(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return std::nullopt;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!s) return std::nullopt;
    PixelImage img;
    img.width = s->w;
    img.height = s->h;
    img.argb.resize(static_cast<size_t>(s->w) * s->h);
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
        std::copy(row, row + s->w, img.argb.begin() + static_cast<long>(y) * s->w);
    }
    SDL_FreeSurface(s);
    return img;
}

}  // namespace platform
