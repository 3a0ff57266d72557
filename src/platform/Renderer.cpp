/*
 * Draws frames through an SDL renderer and manages the textures it draws with. When there is a
 * software surface, blended fills and plain blended copies can go straight into its pixels; other
 * draws go through SDL. beginFrame only notes the clear: a draw to the output either covers its
 * next rows from the top or has clearPending carry it out first, and reading the frame does so
 * too. A texture's opaque flag and alpha mod pick its blend mode, and its generation tells whether
 * its renderer still exists.
 */
#include "platform/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/Log.h"
#include "platform/SoftBlend.h"

namespace platform {

// Textures outlive their renderer when client state holding them is torn down after the host.
// SDL frees a renderer's textures with it, so a texture of a gone renderer is left alone.
std::atomic<uint64_t> Texture::liveGeneration{1};
// Textures made for the present renderer; destroying one does not lower the count.
std::atomic<uint64_t> Texture::createdInGeneration{0};

// Takes over the SDL texture and stamps it with the generation alive now, which the destructor
// compares.
Texture::Texture(SDL_Texture* texture, int width, int height)
    : texture_(texture), width_(width), height_(height), generation_(liveGeneration.load()) {
    ++createdInGeneration;
}

Texture::~Texture() {
    if (texture_ && generation_ == liveGeneration.load()) SDL_DestroyTexture(texture_);
}

// Belongs with the end of the SDL renderer. Raising the generation makes the destructor leave
// earlier textures alone: one stamped 1 is skipped once liveGeneration is 2.
void Texture::rendererDestroyed() {
    ++liveGeneration;
    createdInGeneration = 0;
}

namespace {
// ANDs the pixels together, so the top byte stays 0xFF only if each alpha is 255; a single
// 0x80FFFFFF brings it down to 0x80. No pixels at all count as opaque.
bool allOpaque(const uint32_t* argb, size_t n) {
    uint32_t all = 0xFF000000u;
    for (size_t i = 0; i < n; ++i) all &= argb[i];
    return (all & 0xFF000000u) == 0xFF000000u;
}
}  // namespace

// Expects width_ * height_ pixels without gaps, since a row is taken as width_ * 4 bytes. The
// opaque flag is worked out afresh, so the blend mode follows the new content.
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
    // Set before applyBlendMode, which reads it: an opaque picture at alpha 128 has to blend, and
    // back at 255 it is copied again.
    alphaMod_ = alpha;
    applyBlendMode();
}

void Texture::setColorMod(uint8_t r, uint8_t g, uint8_t b) {
    SDL_SetTextureColorMod(texture_, r, g, b);
    // Kept as 0xRRGGBB beside SDL's own state: (255, 128, 0) becomes 0xFF8000.
    colorMod_ = (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
}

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
    clearIsPending_ = false;
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
}

// Notes the colour instead of clearing, because a frame whose first draws are opaque and full
// width needs no clear. A clear still pending from the frame before is carried out first, while
// the old size and colour are in place.
void Renderer::beginFrame(Color c) {
    clearPending();
    SDL_GetRendererOutputSize(renderer_, &frameW_, &frameH_);
    clearIsPending_ = true;
    pendingColor_ = c;
    coveredRows_ = 0;
}

// Tells whether an opaque draw may go ahead without the clear, and counts the rows it covers. The
// covered part is one band from the top: in an 800x600 frame a full-width fill of rows 0 to 99
// raises coveredRows_ to 100, and one of rows 100 to 599 then ends the clear altogether. A render
// target or a clip rules this out, since the draw might not reach those pixels.
bool Renderer::coversPendingClear(const Rect& rect, Color c) {
    if (!clearIsPending_ || c.a != 255 || SDL_GetRenderTarget(renderer_) || SDL_RenderIsClipEnabled(renderer_))
        return false;
    // coveredRows_ is the first row not yet covered, so a rectangle starting exactly there joins
    // the band. One that starts lower, leaves a gap at a side or adds no row is refused.
    if (rect.x > 0 || rect.x + rect.w < frameW_ || rect.y > coveredRows_ || rect.y + rect.h <= coveredRows_)
        return false;
    coveredRows_ = std::min(frameH_, rect.y + rect.h);
    if (coveredRows_ >= frameH_) clearIsPending_ = false;
    return true;
}

// Carries out the clear where no draw has covered it: the whole output when the band is empty,
// else only the rows below it, since a full clear would wipe what is already drawn. With 100 of
// 600 rows covered it fills rows 100 to 599.
void Renderer::clearPending() const {
    if (!clearIsPending_) return;
    clearIsPending_ = false;
    const Color c = pendingColor_;
    // The clear belongs to the output, so a render target is set aside and put back at the end.
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    if (target) SDL_SetRenderTarget(renderer_, nullptr);
    if (coveredRows_ <= 0) {
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderClear(renderer_);
    } else if (coveredRows_ < frameH_) {
        // The rows below the covered ones, filled as the clear fills them (no blending, no clip).
        SDL_Rect clip{};
        const bool clipped = SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE;
        if (clipped) SDL_RenderGetClipRect(renderer_, &clip);
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_BlendMode mode = SDL_BLENDMODE_NONE;
        SDL_GetRenderDrawBlendMode(renderer_, &mode);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        // The draw colour is not put back: clear and fillRect set their own before they draw.
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        const SDL_Rect rest{0, coveredRows_, frameW_, frameH_ - coveredRows_};
        SDL_RenderFillRect(renderer_, &rest);
        SDL_SetRenderDrawBlendMode(renderer_, mode);
        if (clipped) SDL_RenderSetClipRect(renderer_, &clip);
    }
    if (target) SDL_SetRenderTarget(renderer_, target);
}

void Renderer::fillRect(const Rect& rect, Color c) {
    // The pending clear is settled before either path below touches a pixel; a fill of a target
    // texture has no part in it.
    if (!onTarget_ && !coversPendingClear(rect, c)) clearPending();
    // True means the fill is done or lies wholly outside the visible area; false leaves it to SDL.
    if (c.a != 255 && blendFillOnSurface(rect, c)) return;
    SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_Rect r{rect.x, rect.y, rect.w, rect.h};
    SDL_RenderFillRect(renderer_, &r);
}

// Checks whether the surface's pixels may be written directly, and gives the visible area in
// surface coordinates along with the viewport's origin. Draw coordinates are relative to the
// viewport, so callers add that origin to theirs.
bool Renderer::surfaceReady(Rect& bounds, int& offsetX, int& offsetY) {
    // Only onto the host's own surface (not a target texture), in its format and unscaled;
    // what the renderer has queued is drawn first, so the order of the draws stays.
    if (!directBlending_ || !surface_ || surface_->format->format != SDL_PIXELFORMAT_ARGB8888 ||
        SDL_MUSTLOCK(surface_))
        return false;
    if (SDL_GetRenderTarget(renderer_)) return false;
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    if (sx != 1 || sy != 1) return false;
    if (SDL_RenderFlush(renderer_) != 0) return false;
    SDL_Rect viewport{};
    SDL_RenderGetViewport(renderer_, &viewport);
    offsetX = viewport.x;
    offsetY = viewport.y;
    // The renderer cuts every draw by its viewport and by its clip within it.
    SDL_Rect b{0, 0, surface_->w, surface_->h};
    // No overlap gives an empty area, not a failure: the callers then find nothing to draw and
    // report success.
    if (!SDL_IntersectRect(&b, &viewport, &b)) b = SDL_Rect{0, 0, 0, 0};
    if (SDL_RenderIsClipEnabled(renderer_)) {
        SDL_Rect clip{};
        SDL_RenderGetClipRect(renderer_, &clip);
        // SDL gives the clip relative to the viewport: with the viewport at x 100, a clip at x 20
        // begins at surface column 120.
        clip.x += viewport.x;
        clip.y += viewport.y;
        if (!SDL_IntersectRect(&b, &clip, &b)) b = SDL_Rect{0, 0, 0, 0};
    }
    bounds = Rect{b.x, b.y, b.w, b.h};
    return true;
}

bool Renderer::blendFillOnSurface(const Rect& rect, Color c) {
    Rect bounds;
    int ox = 0, oy = 0;
    if (!surfaceReady(bounds, ox, oy)) return false;
    // The renderer fills at least one pixel across and down, whatever the size.
    const SDL_Rect r{rect.x + ox, rect.y + oy, std::max(rect.w, 1), std::max(rect.h, 1)};
    const SDL_Rect b{bounds.x, bounds.y, bounds.w, bounds.h};
    SDL_Rect cut{};
    if (!SDL_IntersectRect(&r, &b, &cut)) return true;
    // Rows are pitch bytes apart and pixels four: with a pitch of 3200, a cut at (10, 2) starts at
    // byte 2 * 3200 + 10 * 4 = 6440.
    auto* pixels = static_cast<uint8_t*>(surface_->pixels) + static_cast<ptrdiff_t>(cut.y) * surface_->pitch +
                   static_cast<ptrdiff_t>(cut.x) * 4;
    softblend::fillArgb(pixels, surface_->pitch, cut.w, cut.h, c.r, c.g, c.b, c.a);
    return true;
}

// Returns false before any pixel is touched, so copy can fall back to SDL without drawing twice.
bool Renderer::blendCopyOnSurface(const Texture& texture, const Rect* src, const FRect& dst) {
    // A plain copy of a blended, unmodulated picture at its own size; the rest is the renderer's.
    if (!texture.readable() || texture.opaque() || !texture.unmodulated()) return false;
    const Rect s = src ? *src : Rect{0, 0, texture.width(), texture.height()};
    // The blend reads the texture's memory directly, so a source reaching outside the picture must
    // not get past here.
    if (s.x < 0 || s.y < 0 || s.w <= 0 || s.h <= 0 || s.x + s.w > texture.width() || s.y + s.h > texture.height())
        return false;
    // The renderer places the copy at the destination's whole pixels, rounded toward zero.
    const int dw = static_cast<int>(dst.w), dh = static_cast<int>(dst.h);
    // A destination 64.9 wide counts as 64 and matches a source 64 wide; one 65 wide needs scaling
    // and goes to SDL.
    if (dw != s.w || dh != s.h) return false;
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    if (SDL_GetTextureBlendMode(texture.raw(), &mode) != 0 || mode != SDL_BLENDMODE_BLEND) return false;
    // Wholly outside the output: nothing (as the renderer skips it).
    Rect bounds;
    int ox = 0, oy = 0;
    if (!surfaceReady(bounds, ox, oy)) return false;
    const SDL_Rect d{static_cast<int>(dst.x) + ox, static_cast<int>(dst.y) + oy, dw, dh};
    const SDL_Rect b{bounds.x, bounds.y, bounds.w, bounds.h};
    SDL_Rect cut{};
    if (!SDL_IntersectRect(&d, &b, &cut)) return true;
    void* texels = nullptr;
    int pitch = 0;
    // SDL locks only streaming textures, which is why readable() is asked first.
    if (SDL_LockTexture(texture.raw(), nullptr, &texels, &pitch) != 0) return false;
    // cut minus d is how much of the picture is cut off at the left and top: with d.x = -5 and
    // cut.x = 0, reading starts five columns into the source.
    const auto* from = static_cast<const uint8_t*>(texels) + static_cast<ptrdiff_t>(s.y + cut.y - d.y) * pitch +
                       static_cast<ptrdiff_t>(s.x + cut.x - d.x) * 4;
    auto* to = static_cast<uint8_t*>(surface_->pixels) + static_cast<ptrdiff_t>(cut.y) * surface_->pitch +
               static_cast<ptrdiff_t>(cut.x) * 4;
    softblend::blendArgb(from, pitch, to, surface_->pitch, cut.w, cut.h);
    SDL_UnlockTexture(texture.raw());
    return true;
}

// Draws the texture, or its part src, into dst, turned by angle degrees about a pivot measured
// from dst's x and y. A negative size mirrors: x 100 with w -40 becomes a flipped box at x 60, 40
// wide. A copy neither turned nor mirrored tries the direct blend before SDL; the others settle
// the pending clear and go to SDL.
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
        if (!onTarget_) {
            // A copy without blending writes every pixel of its whole-pixel box, as an opaque
            // fill does: it may cover the pending clear's next rows too.
            SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
            // If the query fails, mode stays at blending and the clear is carried out.
            SDL_GetTextureBlendMode(texture.raw(), &mode);
            const Rect box{static_cast<int>(d.x), static_cast<int>(d.y), static_cast<int>(d.w), static_cast<int>(d.h)};
            if (mode != SDL_BLENDMODE_NONE || !coversPendingClear(box, Color{0, 0, 0, 255})) clearPending();
        }
        if (blendCopyOnSurface(texture, src, dst)) return;
        SDL_RenderCopyF(renderer_, texture.raw(), src ? &s : nullptr, &d);
        return;
    }
    if (!onTarget_) clearPending();
    // SDL measures the pivot from the corner of the box after mirroring. For x 100 and w -40 that
    // corner is at 60, so a pivotX of 0 becomes 0 - (60 - 100) = 40, the same point on the output.
    SDL_FPoint pivot{pivotX - (d.x - dst.x), pivotY - (d.y - dst.y)};
    // A turned copy has corners outside the picture: blended, so they stay see-through.
    const bool unblend = angle != 0 && texture.opaque();
    if (unblend) SDL_SetTextureBlendMode(texture.raw(), SDL_BLENDMODE_BLEND);
    SDL_RenderCopyExF(renderer_, texture.raw(), src ? &s : nullptr, &d, angle, &pivot,
                      static_cast<SDL_RendererFlip>(flip));
    if (unblend) SDL_SetTextureBlendMode(texture.raw(), SDL_BLENDMODE_NONE);
}

// Draws one textured, coloured triangle for each three indices. A single index outside the
// vertices drops the whole call, since SDL would otherwise be handed a reference beyond the
// buffer.
void Renderer::geometry(const Texture& texture, const std::vector<Vertex>& vertices,
                        const std::vector<int>& indices) {
    if (vertices.empty() || indices.size() < 3 || !texture.raw()) return;
    if (!onTarget_) clearPending();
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
    // An incomplete last triangle is left out: of 8 indices, 8 / 3 * 3 = 6 are used.
    if (SDL_RenderGeometry(renderer_, texture.raw(), out, n, indices.data(),
                           static_cast<int>(std::min<size_t>(indices.size() / 3 * 3, INT32_MAX))) != 0)
        logf(-1, LogLevel::Error, "cannot draw triangles: {}", SDL_GetError());
}

bool Renderer::hasClip() const { return SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE; }

// Null lifts the clip. A pending clear can stay pending across this call, because clearPending
// does not let the clip cut it.
void Renderer::setClip(const Rect* clip) {
    if (!clip) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    SDL_Rect r{clip->x, clip->y, clip->w, clip->h};
    SDL_RenderSetClipRect(renderer_, &r);
}

// SDL leaves a new texture's contents undefined, so it is filled with zeros, fully transparent;
// update thereby marks it as not opaque.
TexturePtr Renderer::createTexture(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    auto texture = newTexture(width, height);
    if (!texture) return nullptr;
    std::vector<uint32_t> clear(static_cast<size_t>(width) * height, 0);
    texture->update(clear.data());
    return texture;
}

// Unlike createTexture this does not fill the texture: its contents are undefined until something
// is drawn into it.
TexturePtr Renderer::createTargetTexture(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!t) {
        logf(-1, LogLevel::Error, "cannot create a {}x{} target: {}", width, height, SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    auto texture = std::make_shared<Texture>(t, width, height);
    texture->setOpaque(true);  // its bytes are copied as they stand, alpha included
    return texture;
}

// Null, or a texture no longer alive, leads back to the output. onTarget_ is read back from SDL
// instead of assumed, so after a failed switch it still tells where draws go; the draw methods use
// it to decide whether the pending clear concerns them.
void Renderer::setTarget(const Texture* target) {
    if (SDL_SetRenderTarget(renderer_, target && target->alive() ? target->raw() : nullptr) != 0)
        logf(-1, LogLevel::Error, "cannot draw into a texture: {}", SDL_GetError());
    onTarget_ = SDL_GetRenderTarget(renderer_) != nullptr;
}

TexturePtr Renderer::newTexture(int width, int height) {
    // On the host's software surface a streaming texture is the same picture, and its pixels
    // can be read in place to blend them straight into the surface.
    const bool readable = surface_ != nullptr;
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                       readable ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, width,
                                       height);
    if (!t) {
        logf(-1, LogLevel::Error, "cannot create a {}x{} texture: {}", width, height, SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    auto texture = std::make_shared<Texture>(t, width, height);
    texture->setReadable(readable);
    return texture;
}

// Copies the surface into a new texture and leaves the surface to its caller; only a converted
// copy made here is freed. The opaque flag is left to fromSurface, which has scanned the pixels.
TexturePtr Renderer::textureFromSurfacePixels(SDL_Surface* surface) {
    if (!surface || surface->w <= 0 || surface->h <= 0) return nullptr;
    SDL_Surface* converted = surface->format->format == SDL_PIXELFORMAT_ARGB8888
                                 ? nullptr
                                 : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_Surface* from = converted ? converted : surface;
    // After a failed conversion from is still the original surface, and this test catches it.
    if (from->format->format != SDL_PIXELFORMAT_ARGB8888) return nullptr;
    auto texture = newTexture(from->w, from->h);
    if (texture) SDL_UpdateTexture(texture->raw(), nullptr, from->pixels, from->pitch);
    if (converted) SDL_FreeSurface(converted);
    return texture;
}

TexturePtr Renderer::textureFromArgb(const uint32_t* argb, int width, int height) {
    auto texture = createTexture(width, height);
    if (texture) texture->update(argb);
    return texture;
}

// Takes over the surface and frees it whether or not a texture results, so the result of IMG_Load
// can be passed straight in, null included. Converting first lets the alpha scan read the pixels
// as 32-bit words.
TexturePtr Renderer::fromSurface(SDL_Surface* surface) {
    if (!surface) return nullptr;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surface);
    if (!converted) return nullptr;
    int w = converted->w, h = converted->h;
    bool opaque = true;
    // Scanned by rows, because bytes between w * 4 and the pitch are not pixels and could spoil
    // the result. It stops after the first row that is not opaque.
    for (int y = 0; y < h && opaque; ++y)
        opaque = allOpaque(reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(converted->pixels) +
                                                             static_cast<size_t>(y) * converted->pitch),
                           static_cast<size_t>(w));
    TexturePtr texture;
    // With a software surface the texture has to be a streaming one for direct blends;
    // SDL_CreateTextureFromSurface makes a static one.
    if (surface_) {
        texture = textureFromSurfacePixels(converted);
    } else if (SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, converted)) {
        SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
        texture = std::make_shared<Texture>(t, w, h);
    }
    SDL_FreeSurface(converted);
    if (!texture) return nullptr;
    texture->setOpaque(opaque);
    return texture;
}

TexturePtr Renderer::loadTexture(const std::string& path) { return fromSurface(IMG_Load(path.c_str())); }

TexturePtr Renderer::decodeImage(const uint8_t* bytes, size_t length) {
    // SDL takes the length as an int, so a larger one would not survive the cast.
    if (!bytes || length == 0 || length > static_cast<size_t>(INT32_MAX)) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(length));
    if (!rw) return nullptr;
    // The 1 has SDL_image close rw, also when decoding fails; fromSurface turns the null into a
    // null texture.
    return fromSurface(IMG_Load_RW(rw, 1));
}

// Decodes as decodeImage does, but into plain pixels and without the renderer. argb, width and
// height are written only once decoding and conversion have succeeded.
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
    clearPending();
    SDL_Texture* target = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!target) {
        logf(-1, LogLevel::Error, "cannot read a texture back: {}", SDL_GetError());
        return pixels;
    }
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    // Blend mode and colour and alpha mods would alter the copied values, so they are neutralised
    // for the copy and put back below, even when the read fails.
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
        // A failed read gives an empty list, which a caller can tell from a black picture.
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

// The pending clear comes first, since rows not drawn yet would otherwise be read without it. A
// failed read gives zeros at full size, so width * height still matches the list.
std::vector<uint32_t> Renderer::readPixels(int& width, int& height) const {
    clearPending();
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
    // The surface borrows the memory of pixels without copying it, so the vector has to outlive
    // it; SDL_FreeSurface leaves that memory alone.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return false;
    bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok) logf(-1, LogLevel::Error, "cannot save {}: {}", path, IMG_GetError());
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace platform
