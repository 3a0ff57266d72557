#include "platform/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/Log.h"

namespace platform {

// Textures outlive their renderer when client state holding them is torn down after the host.
// SDL frees a renderer's textures with it, so a texture of a gone renderer is left alone.
std::atomic<uint64_t> Texture::liveGeneration{1};
std::atomic<uint64_t> Texture::createdInGeneration{0};

Texture::Texture(SDL_Texture* texture, int width, int height)
    : texture_(texture), width_(width), height_(height), generation_(liveGeneration.load()) {
    ++createdInGeneration;
}

Texture::~Texture() {
    if (texture_ && generation_ == liveGeneration.load()) SDL_DestroyTexture(texture_);
}

void Texture::rendererDestroyed() {
    ++liveGeneration;
    createdInGeneration = 0;
}

namespace {
bool allOpaque(const uint32_t* argb, size_t n) {
    uint32_t all = 0xFF000000u;
    for (size_t i = 0; i < n; ++i) all &= argb[i];
    return (all & 0xFF000000u) == 0xFF000000u;
}
}  // namespace

void Texture::update(const uint32_t* argb) {
    SDL_UpdateTexture(texture_, nullptr, argb, width_ * 4);
    setOpaque(allOpaque(argb, static_cast<size_t>(width_) * height_));
}

void Texture::setOpaque(bool opaque) {
    opaque_ = opaque;
    applyBlendMode();
}

void Texture::applyBlendMode() {
    // A picture without any transparent pixel is copied, not blended: the same pixels, and the
    // software renderer's plain copy is several times faster than its blend.
    SDL_SetTextureBlendMode(texture_, opaque_ && alphaMod_ == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

void Texture::setAlphaMod(uint8_t alpha) {
    SDL_SetTextureAlphaMod(texture_, alpha);
    alphaMod_ = alpha;
    applyBlendMode();
}

void Texture::setColorMod(uint8_t r, uint8_t g, uint8_t b) { SDL_SetTextureColorMod(texture_, r, g, b); }

int Renderer::outputWidth() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int Renderer::outputHeight() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

void Renderer::clear(Color c) {
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
}

void Renderer::fillRect(const Rect& rect, Color c) {
    SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_Rect r{rect.x, rect.y, rect.w, rect.h};
    SDL_RenderFillRect(renderer_, &r);
}

void Renderer::copy(const Texture& texture, const Rect* src, const FRect& dst, double angle, float pivotX,
                    float pivotY) {
    int flip = SDL_FLIP_NONE;
    SDL_FRect d{dst.x, dst.y, dst.w, dst.h};
    if (d.w < 0) {
        d.x += d.w;
        d.w = -d.w;
        flip |= SDL_FLIP_HORIZONTAL;
    }
    if (d.h < 0) {
        d.y += d.h;
        d.h = -d.h;
        flip |= SDL_FLIP_VERTICAL;
    }
    SDL_Rect s{};
    if (src) s = SDL_Rect{src->x, src->y, src->w, src->h};
    if (flip == SDL_FLIP_NONE && angle == 0) {
        SDL_RenderCopyF(renderer_, texture.raw(), src ? &s : nullptr, &d);
        return;
    }
    SDL_FPoint pivot{pivotX - (d.x - dst.x), pivotY - (d.y - dst.y)};
    // A turned copy has corners outside the picture: blended, so they stay see-through.
    const bool unblend = angle != 0 && texture.opaque();
    if (unblend) SDL_SetTextureBlendMode(texture.raw(), SDL_BLENDMODE_BLEND);
    SDL_RenderCopyExF(renderer_, texture.raw(), src ? &s : nullptr, &d, angle, &pivot,
                      static_cast<SDL_RendererFlip>(flip));
    if (unblend) SDL_SetTextureBlendMode(texture.raw(), SDL_BLENDMODE_NONE);
}

void Renderer::geometry(const Texture& texture, const std::vector<Vertex>& vertices,
                        const std::vector<int>& indices) {
    if (vertices.empty() || indices.size() < 3 || !texture.raw()) return;
    const int n = static_cast<int>(std::min<size_t>(vertices.size(), INT32_MAX));
    for (int i : indices)
        if (i < 0 || i >= n) return;
    // The vertices in SDL's layout; the buffer is kept between calls of this thread.
    static thread_local std::vector<SDL_Vertex> scratch;
    scratch.resize(vertices.size());
    SDL_Vertex* out = scratch.data();
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vertex& v = vertices[i];
        out[i] = SDL_Vertex{SDL_FPoint{v.x, v.y}, SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a},
                            SDL_FPoint{v.u, v.v}};
    }
    if (SDL_RenderGeometry(renderer_, texture.raw(), out, n, indices.data(),
                           static_cast<int>(std::min<size_t>(indices.size() / 3 * 3, INT32_MAX))) != 0)
        logf(-1, LogLevel::Error, "cannot draw triangles: {}", SDL_GetError());
}

bool Renderer::hasClip() const { return SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE; }

void Renderer::setClip(const Rect* clip) {
    if (!clip) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    SDL_Rect r{clip->x, clip->y, clip->w, clip->h};
    SDL_RenderSetClipRect(renderer_, &r);
}

TexturePtr Renderer::createTexture(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!t) {
        logf(-1, LogLevel::Error, "cannot create a {}x{} texture: {}", width, height, SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    auto texture = std::make_shared<Texture>(t, width, height);
    std::vector<uint32_t> clear(static_cast<size_t>(width) * height, 0);
    texture->update(clear.data());
    return texture;
}

TexturePtr Renderer::textureFromArgb(const uint32_t* argb, int width, int height) {
    auto texture = createTexture(width, height);
    if (texture) texture->update(argb);
    return texture;
}

TexturePtr Renderer::fromSurface(SDL_Surface* surface) {
    if (!surface) return nullptr;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surface);
    if (!converted) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, converted);
    int w = converted->w, h = converted->h;
    bool opaque = true;
    for (int y = 0; y < h && opaque; ++y)
        opaque = allOpaque(reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(converted->pixels) +
                                                             static_cast<size_t>(y) * converted->pitch),
                           static_cast<size_t>(w));
    SDL_FreeSurface(converted);
    if (!t) return nullptr;
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    auto texture = std::make_shared<Texture>(t, w, h);
    texture->setOpaque(opaque);
    return texture;
}

TexturePtr Renderer::loadTexture(const std::string& path) { return fromSurface(IMG_Load(path.c_str())); }

TexturePtr Renderer::decodeImage(const uint8_t* bytes, size_t length) {
    if (!bytes || length == 0 || length > static_cast<size_t>(INT32_MAX)) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(length));
    if (!rw) return nullptr;
    return fromSurface(IMG_Load_RW(rw, 1));
}

bool Renderer::decodePixels(const uint8_t* bytes, size_t length, std::vector<uint32_t>& argb, int& width,
                            int& height) {
    if (!bytes || length == 0 || length > static_cast<size_t>(INT32_MAX)) return false;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(length));
    if (!rw) return false;
    SDL_Surface* surface = IMG_Load_RW(rw, 1);
    if (!surface) return false;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surface);
    if (!converted) return false;
    width = converted->w;
    height = converted->h;
    argb.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(converted->pixels) +
                                                            static_cast<size_t>(y) * converted->pitch);
        std::copy(row, row + width, argb.begin() + static_cast<long>(y) * width);
    }
    SDL_FreeSurface(converted);
    return true;
}

std::vector<uint32_t> Renderer::readTexture(const Texture& texture) {
    // Static textures cannot be read back directly: copy onto a target texture without blending
    // and read that, then restore the previous target (and with it the clip and viewport).
    const int w = texture.width(), h = texture.height();
    std::vector<uint32_t> pixels;
    if (w <= 0 || h <= 0 || !texture.raw()) return pixels;
    SDL_Texture* target = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!target) {
        logf(-1, LogLevel::Error, "cannot read a texture back: {}", SDL_GetError());
        return pixels;
    }
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(texture.raw(), &mode);
    Uint8 mr = 255, mg = 255, mb = 255, ma = 255;
    SDL_GetTextureColorMod(texture.raw(), &mr, &mg, &mb);
    SDL_GetTextureAlphaMod(texture.raw(), &ma);
    SDL_SetTextureBlendMode(texture.raw(), SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(texture.raw(), 255, 255, 255);
    SDL_SetTextureAlphaMod(texture.raw(), 255);
    if (SDL_SetRenderTarget(renderer_, target) == 0) {
        SDL_RenderCopy(renderer_, texture.raw(), nullptr, nullptr);
        pixels.resize(static_cast<size_t>(w) * h);
        if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) != 0)
            pixels.clear();
        SDL_SetRenderTarget(renderer_, previous);
    }
    SDL_SetTextureBlendMode(texture.raw(), mode);
    SDL_SetTextureColorMod(texture.raw(), mr, mg, mb);
    SDL_SetTextureAlphaMod(texture.raw(), ma);
    SDL_DestroyTexture(target);
    return pixels;
}

std::vector<uint32_t> Renderer::readPixels(int& width, int& height) const {
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4) != 0) {
        logf(-1, LogLevel::Error, "cannot read the frame: {}", SDL_GetError());
        pixels.assign(pixels.size(), 0);
    }
    return pixels;
}

bool Renderer::savePng(const std::string& path) const {
    int w = 0, h = 0;
    std::vector<uint32_t> pixels = readPixels(w, h);
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return false;
    bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok) logf(-1, LogLevel::Error, "cannot save {}: {}", path, IMG_GetError());
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace platform
