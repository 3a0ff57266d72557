#pragma once
// A picture the client draws: a renderer texture and its size in physical pixels.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gfx/Color.h"
#include "platform/Renderer.h"

namespace KV_CLIENT_NS {

class Image;
using ImagePtr = std::shared_ptr<Image>;

class Image {
  public:
    platform::TexturePtr texture;
    int w = 0;  // physical pixels
    int h = 0;
    Color colorBlend{0, 0, 0, 1};

    // A new image holds a 1 x 1 transparent texture until something replaces it.
    Image();

    int getWidth() const;  // logical: w / zoomLevel
    int getHeight() const;
    int getRealImageWidth() const { return w; }
    int getRealImageHeight() const { return h; }

    // A packaged resource by its resource name ("res/x2/mainImage/menuchat"; ".png" is added when
    // the name has no extension); null, with the error line, when it is missing.
    static ImagePtr createImage(const std::string& filename);
    // PNG or JPEG bytes; null (with a log line) when they are empty or not a picture.
    static ImagePtr createImage(const std::vector<int8_t>& bytes);
    // A slice of bytes; null when offset + length lies beyond the array.
    static ImagePtr createImage(const std::vector<int8_t>& bytes, int offset, int length);
    // An empty (transparent) 32-bit picture of that physical size.
    static ImagePtr createImage(int w, int h);
    // A w x h picture from 24-bit values (alpha 1); null when the array is too short.
    static ImagePtr createRGBImage(const std::vector<int>& rgb, int w, int h, bool processAlpha = false);
    // Copies the w x h sub-rectangle at (x, y) of src (physical pixels from the top left); with
    // transform 2 the columns are taken right to left.
    static ImagePtr __createImage(const Image* src, int x, int y, int w, int h, int transform);
    static ImagePtr __createImage(const ImagePtr& src, int x, int y, int w, int h, int transform) {
        return __createImage(src.get(), x, y, w, h, transform);
    }

    // Java-style read-back of ARGB values into rgbData, scanlength values per row.
    void getRGB(std::vector<int>& rgbData, int offset, int scanlength, int x, int y, int width,
                int height) const;
    // All pixels as ARGB8888 from the top left (empty when there is no texture).
    std::vector<uint32_t> pixels() const;
    // Replaces the pixels (w * h ARGB values).
    void setPixels(const std::vector<uint32_t>& argb);

    // The texture as transform 1-7 shows it (flipped, mirrored, turned), made once on first use:
    // a plain copy of it is far cheaper than a flipped or turned copy every frame.
    const platform::TexturePtr& turned(int transform) const;
    // Where the region (x0, y0, w, h) of the texture lies in turned(transform), as x, y, w, h.
    platform::Rect turnedRegion(int transform, int x0, int y0, int rw, int rh) const;
    void dropTurned() const { turnedTextures_ = {}; }

    static void update() {}  // per-step upkeep of the image loader; nothing is pending here

    // An image of an existing texture (null for a null texture).
    static ImagePtr wrap(platform::TexturePtr texture);
    explicit Image(platform::TexturePtr texture);

  private:
    mutable std::array<platform::TexturePtr, 8> turnedTextures_{};
};

}  // namespace KV_CLIENT_NS
