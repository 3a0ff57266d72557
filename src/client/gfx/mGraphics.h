#pragma once
// The drawing surface every paint(g) receives: integer logical coordinates scaled by the zoom,
// a current colour, a clip rectangle, an accumulated translation, anchored images and image
// regions drawn with one of eight flip/rotate transforms.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "gfx/Color.h"
#include "gfx/Image.h"
#include "platform/Renderer.h"
#include "platform/TextCache.h"

namespace platform {
class Font;
}

namespace KV_CLIENT_NS {

// How drawString places host text in its rectangle (a label style of the host).
struct GUIStyle {
    enum Alignment { UpperLeft, UpperCenter, UpperRight };
    const platform::Font* font = nullptr;
    Color textColor{0, 0, 0, 1};
    Alignment alignment = UpperLeft;
};

class mGraphics {
  public:
    static constexpr int HCENTER = 1;
    static constexpr int VCENTER = 2;
    static constexpr int LEFT = 4;
    static constexpr int RIGHT = 8;
    static constexpr int TOP = 16;
    static constexpr int BOTTOM = 32;
    static constexpr size_t kMaxCachedTextures = 400;

    static inline int zoomLevel = 1;
    // One-pixel solid-colour textures by colour key; emptied whole when full.
    static inline std::unordered_map<std::string, platform::TexturePtr> cachedTextures;
    // Fill colours (ARGB) whose one-pixel texture is in the cache.
    static inline std::unordered_set<uint32_t> solidFillKnown_;
    static inline Color transParentColor{1.0f / 256, 1.0f / 256, 1.0f / 256, 0};
    static inline bool isFlipping = false;
    static inline int addYWhenOpenKeyBoard = 0;
    // Mirrored draws use textures mirrored once (Image::turned) instead of flipped copies.
    static inline bool cacheTurnedTextures = true;
    // Host text rendered into textures, least recently used out.
    static inline platform::TextCache textCache{512};

    float r = 0, g = 0, b = 0, a = 1;
    int clipX = 0, clipY = 0, clipW = 0, clipH = 0;
    bool isClip = false;
    bool isTranslate = true;
    int translateX = 0, translateY = 0;
    float translateXf = 0, translateYf = 0;
    int clipTX = 0, clipTY = 0;
    int currentBGColor = 0;
    // Working values of rotated drawing.
    struct Vec2 {
        float x = 0, y = 0;
    };
    Vec2 pos, pivot, size{128, 128}, relativePosition;
    platform::FRect rect;
    Color clTrans;
    float boderSize = 0;
    float flipProgress = 0;
    float flipSpeed = 5.0f;

    mGraphics();

    void translate(int tx, int ty);
    void translate(float tx, float ty);
    int getTranslateX() const;
    int getTranslateY() const;
    void setClip(int x, int y, int w, int h);
    // The game screen's visible map area (camera and size), which callers cull by.
    static int getClipX();
    static int getClipY();
    static int getClipWidth();
    static int getClipHeight();
    void reset();

    void setColor(int rgb);
    void setColor(int rgb, float alpha);
    void setColor(const Color& color);

    void fillRect(int x, int y, int w, int h);
    // Fills in `color` at half opacity; the alpha argument is not used (callers pass 90 or 60).
    void fillRect(int x, int y, int w, int h, int color, int alpha);
    void fillRect(int x, int y, int w, int h, bool border);
    void drawRect(int x, int y, int w, int h);
    void drawLine(int x1, int y1, int x2, int y2);
    void fillTrans(int x, int y, int w, int h);

    void drawImage(const Image* image, int x, int y, int anchor);
    void drawImage(const Image* image, int x, int y) { drawImage(image, x, y, TOP | LEFT); }
    void drawImage(const Image* image, float x, float y, int anchor);
    void drawImage(const ImagePtr& image, int x, int y, int anchor) { drawImage(image.get(), x, y, anchor); }
    void drawImage(const ImagePtr& image, int x, int y) { drawImage(image.get(), x, y, TOP | LEFT); }
    void drawImage(const ImagePtr& image, float x, float y, int anchor) {
        drawImage(image.get(), x, y, anchor);
    }

    void drawRegion(const Image* image, int x0, int y0, int w0, int h0, int transform, int x, int y,
                    int anchor);
    void drawRegion(const Image* image, int x0, int y0, int w0, int h0, int transform, float x, float y,
                    int anchor);
    void drawRegion(const Image* image, int x0, int y0, int w0, int h0, int transform, int x, int y,
                    int anchor, bool /*isClip: not used*/) {
        drawRegion(image, x0, y0, w0, h0, transform, x, y, anchor);
    }
    void drawRegion(const ImagePtr& image, int x0, int y0, int w0, int h0, int transform, int x, int y,
                    int anchor) {
        drawRegion(image.get(), x0, y0, w0, h0, transform, x, y, anchor);
    }
    void drawRegion(const ImagePtr& image, int x0, int y0, int w0, int h0, int transform, float x, float y,
                    int anchor) {
        drawRegion(image.get(), x0, y0, w0, h0, transform, x, y, anchor);
    }
    void drawRegion(const ImagePtr& image, int x0, int y0, int w0, int h0, int transform, int x, int y,
                    int anchor, bool isClipArg) {
        drawRegion(image.get(), x0, y0, w0, h0, transform, x, y, anchor, isClipArg);
    }

    void drawImageScale(const Image* image, int x, int y, int w, int h, int transform);
    void drawImageScale(const ImagePtr& image, int x, int y, int w, int h, int transform) {
        drawImageScale(image.get(), x, y, w, h, transform);
    }
    void drawImageFog(const Image* image, int x, int y, int anchor);
    void drawImageFog(const ImagePtr& image, int x, int y, int anchor) {
        drawImageFog(image.get(), x, y, anchor);
    }
    void drawImageFlipped(const Image* image, int x, int y);
    void drawImageFlipped(const ImagePtr& image, int x, int y) { drawImageFlipped(image.get(), x, y); }

    // Textured triangles whose corners are given in physical pixels (the translation is the
    // caller's to add), cut by the clip in force.
    void drawGeometry(const platform::Texture& texture, const std::vector<platform::Vertex>& vertices,
                      const std::vector<int>& indices);

    // Host text in the rectangle (scaled x + translation, scaled y + translation, screen width, 100).
    void drawString(const std::string& s, int x, int y, const GUIStyle& style);
    // The text over its rim (the same text in `rim`, one zoom step off in eight directions),
    // drawn as one cached picture.
    void drawStringOutlined(const std::string& s, int x, int y, const GUIStyle& style, const Color& rim);

    static int getImageWidth(const Image* image) { return image ? image->getWidth() : 0; }
    static int getImageHeight(const Image* image) { return image ? image->getHeight() : 0; }
    static int getImageWidth(const ImagePtr& image) { return getImageWidth(image.get()); }
    static int getImageHeight(const ImagePtr& image) { return getImageHeight(image.get()); }
    static int getRealImageWidth(const Image* img) { return img ? img->w : 0; }
    static int getRealImageHeight(const Image* img) { return img ? img->h : 0; }
    static int getRealImageWidth(const ImagePtr& img) { return getRealImageWidth(img.get()); }
    static int getRealImageHeight(const ImagePtr& img) { return getRealImageHeight(img.get()); }

    // A new image whose non-transparent pixels move toward rgb by the fraction level.
    static ImagePtr blend(const Image* img, float level, int rgb);
    static ImagePtr blend(const ImagePtr& img, float level, int rgb) { return blend(img.get(), level, rgb); }
    static int blendColor(float level, int color, int colorBlend);
    static int getIntByColor(const Color& color);
    static Color setColorObj(int rgb);
    static bool isNotTranColor(const Color& color);

    // The line texture is made on first use (the "dl" cache entry); nothing to prepare here.
    void CreateLineMaterial() {}

    // The clip rectangle in force (with its remembered translation), in physical pixels, or null.
    const platform::Rect* activeClip() const;
    platform::Renderer* renderer() const { return renderer_; }
    platform::Color currentColor() const;

    // Offers a texture to the solid-colour cache (emptied whole when full; screen-sized refused).
    static void cache(const std::string& key, const platform::TexturePtr& texture);

  private:
    void drawRegionF(const Image* image, int x0, int y0, int w0, int h0, int transform, float x, float y,
                     int anchor);
    void fillPhysical(float x, float y, float w, float h);
    platform::TexturePtr solidTexture(const std::string& key, uint32_t argb);
    void drawText(const platform::TexturePtr& t, int margin, int x, int y, const GUIStyle& style);
    platform::Renderer* renderer_;
    mutable platform::Rect clipRect_{};
};

}  // namespace KV_CLIENT_NS
