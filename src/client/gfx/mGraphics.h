#pragma once
// The drawing surface every paint(g) receives: integer logical coordinates scaled by the zoom,
// a current colour, a clip rectangle, an accumulated translation, anchored images and image
// regions drawn with one of eight flip/rotate transforms.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "gfx/Image.h"
#include "platform/Renderer.h"

namespace KV_CLIENT_NS {

class mGraphics {
public:
    static constexpr int HCENTER = 1;
    static constexpr int VCENTER = 2;
    static constexpr int LEFT = 4;
    static constexpr int RIGHT = 8;
    static constexpr int TOP = 16;
    static constexpr int BOTTOM = 32;

    static inline int zoomLevel = 1;
    static inline int addYWhenOpenKeyBoard = 0;
    static inline bool isFlipping = false;
    // One-pixel solid-colour textures by colour key; emptied whole past 400 entries.
    static inline std::unordered_map<std::string, platform::TexturePtr> cachedTextures;

    float r = 0, g = 0, b = 0, a = 1;
    int clipX = 0, clipY = 0, clipW = 0, clipH = 0;
    bool isClip = false;
    bool isTranslate = true;
    int translateX = 0, translateY = 0;
    int clipTX = 0, clipTY = 0;
    int currentBGColor = 0;

    mGraphics();

    void translate(int tx, int ty);
    int getTranslateX() const;
    int getTranslateY() const;
    void setClip(int x, int y, int w, int h);
    void reset();

    void setColor(int rgb);
    void setColor(int rgb, float alpha);

    void fillRect(int x, int y, int w, int h);
    void fillRect(int x, int y, int w, int h, int color, int alpha);
    void drawRect(int x, int y, int w, int h);

    void drawImage(const Image* image, int x, int y, int anchor);
    void drawImage(const Image* image, int x, int y) { drawImage(image, x, y, TOP | LEFT); }
    void drawImage(const ImagePtr& image, int x, int y, int anchor) { drawImage(image.get(), x, y, anchor); }
    void drawImage(const ImagePtr& image, int x, int y) { drawImage(image.get(), x, y, TOP | LEFT); }
    void drawRegion(const Image* image, int x0, int y0, int w0, int h0, int transform, int x, int y, int anchor);
    void drawRegion(const ImagePtr& image, int x0, int y0, int w0, int h0, int transform, int x, int y, int anchor) {
        drawRegion(image.get(), x0, y0, w0, h0, transform, x, y, anchor);
    }

    static int getImageWidth(const Image* image) { return image ? image->getWidth() : 0; }
    static int getImageHeight(const Image* image) { return image ? image->getHeight() : 0; }

    // The clip rectangle in force, in physical pixels, or null (for drawing helpers such as fonts).
    const platform::Rect* activeClip() const;
    platform::Renderer* renderer() const { return renderer_; }
    platform::Color currentColor() const;

private:
    void cache(const std::string& key, const platform::TexturePtr& texture);
    platform::Renderer* renderer_;
    mutable platform::Rect clipRect_{};
};

}  // namespace KV_CLIENT_NS
