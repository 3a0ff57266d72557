#pragma once
// The 2D renderer the client draws through: textures, solid rectangles, clipping and
// screenshots, on an SDL renderer (a window's, or a software one on a surface when headless).
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace platform {

struct Color {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

struct FRect {
    float x = 0, y = 0, w = 0, h = 0;
};

// One corner of a textured triangle: a position in physical pixels, a colour the texture is
// multiplied by, and a texture coordinate (0..1 across the texture).
struct Vertex {
    float x = 0, y = 0;
    Color color;
    float u = 0, v = 0;
};

class Texture {
public:
    Texture(SDL_Texture* texture, int width, int height);
    ~Texture();
    // Called by the host when the renderer goes away with all its textures.
    static void rendererDestroyed();
    static uint64_t texturesOfCurrentRenderer() { return createdInGeneration.load(); }
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    SDL_Texture* raw() const { return texture_; }
    // False once the renderer that made the texture is gone (the texture must not be drawn).
    bool alive() const { return generation_ == liveGeneration.load(); }

    // Replaces the pixels (ARGB8888, width * height values).
    void update(const uint32_t* argb);
    void setAlphaMod(uint8_t alpha);
    void setColorMod(uint8_t r, uint8_t g, uint8_t b);
    // Drawn as it stands: no alpha or colour modulation.
    bool unmodulated() const { return alphaMod_ == 255 && colorMod_ == 0xFFFFFFu; }
    // Its pixels can be read in place (a streaming texture of a software renderer).
    bool readable() const { return readable_; }
    void setReadable(bool readable) { readable_ = readable; }
    // Every pixel has full alpha (set by update and when loaded): drawn without blending.
    bool opaque() const { return opaque_; }
    void setOpaque(bool opaque);

private:
    void applyBlendMode();

    SDL_Texture* texture_;
    bool opaque_ = false;
    bool readable_ = false;
    uint8_t alphaMod_ = 255;
    uint32_t colorMod_ = 0xFFFFFFu;
    int width_;
    int height_;
    uint64_t generation_;
    static std::atomic<uint64_t> liveGeneration;
    static std::atomic<uint64_t> createdInGeneration;
};

using TexturePtr = std::shared_ptr<Texture>;

class Renderer {
public:
    // `surface`: the pixels a software renderer draws on, when the host owns them (headless);
    // half-transparent fills are then blended straight into them, with the same bytes.
    explicit Renderer(SDL_Renderer* renderer, SDL_Surface* surface = nullptr)
        : renderer_(renderer), surface_(surface) {}

    int outputWidth() const;
    int outputHeight() const;

    void clear(Color color);
    // A frame that starts cleared to `color`. The clear is left to the first draw, and the rows
    // that opaque full-width fills from the top cover first (a screen's own background) are
    // not cleared at all: the pixels are the same, without painting the screen twice.
    void beginFrame(Color color);
    // Clears what the frame's draws have not covered (before presenting or reading pixels).
    void endFrame() { clearPending(); }
    // Half-transparent fills and blended copies straight into the host's surface (on by
    // default when there is one); off, the renderer draws them itself (tests compare the two).
    void setDirectBlending(bool on) { directBlending_ = on; }
    void fillRect(const Rect& rect, Color color);
    // Draws src of the texture (the whole texture when null) into dst. A negative dst width or
    // height mirrors along that axis. angle is in degrees, clockwise, about pivot (relative to dst).
    void copy(const Texture& texture, const Rect* src, const FRect& dst, double angle = 0, float pivotX = 0,
              float pivotY = 0);
    // Draws triangles (three indices each) of the texture, blended. Indices outside the vertex
    // list make the whole call draw nothing.
    void geometry(const Texture& texture, const std::vector<Vertex>& vertices,
                  const std::vector<int>& indices);
    void setClip(const Rect* clip);  // null removes the clip
    bool hasClip() const;

    TexturePtr createTexture(int width, int height);  // ARGB8888, blended, filled transparent
    // A picture to draw into (setTarget), copied without blending; null when it cannot be made.
    TexturePtr createTargetTexture(int width, int height);
    // Draws go into `target` until it is set back to null (the screen); its clip starts empty.
    void setTarget(const Texture* target);
    // A blended texture of the pixels of an ARGB8888 surface (which stays the caller's).
    TexturePtr textureFromSurfacePixels(SDL_Surface* surface);
    TexturePtr textureFromArgb(const uint32_t* argb, int width, int height);
    TexturePtr loadTexture(const std::string& path);  // PNG or JPEG file; null when unreadable
    TexturePtr decodeImage(const uint8_t* bytes, size_t length);
    // Decodes PNG or JPEG bytes into ARGB8888 pixels without making a texture.
    static bool decodePixels(const uint8_t* bytes, size_t length, std::vector<uint32_t>& argb, int& width,
                             int& height);

    // The pixels of a texture as ARGB8888, row by row from the top (empty when it cannot be read).
    std::vector<uint32_t> readTexture(const Texture& texture);

    // Pixels of the current target as ARGB8888, row by row from the top.
    std::vector<uint32_t> readPixels(int& width, int& height) const;
    bool savePng(const std::string& path) const;

    SDL_Renderer* raw() const { return renderer_; }

private:
    TexturePtr fromSurface(SDL_Surface* surface);
    TexturePtr newTexture(int width, int height);  // ARGB8888, blended, pixels undefined
    bool blendFillOnSurface(const Rect& rect, Color color);
    bool blendCopyOnSurface(const Texture& texture, const Rect* src, const FRect& dst);
    // The host's surface when draws may go straight into it (cut by `bounds`, the viewport
    // and clip of the renderer, in surface pixels), after what the renderer has queued.
    bool surfaceReady(Rect& bounds, int& offsetX, int& offsetY);
    // An opaque fill that extends the covered rows of the pending clear; false: it does not.
    bool coversPendingClear(const Rect& rect, Color color);
    void clearPending() const;
    SDL_Renderer* renderer_;
    SDL_Surface* surface_;
    bool directBlending_ = true;
    bool onTarget_ = false;  // drawing into a target texture, not the screen
    mutable bool clearIsPending_ = false;
    Color pendingColor_;
    mutable int coveredRows_ = 0;  // of the pending clear, from the top
    int frameW_ = 0, frameH_ = 0;
};

}  // namespace platform
