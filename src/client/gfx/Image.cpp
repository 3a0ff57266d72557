/*
 * Turns resource files, encoded bytes, pixel arrays and blank sizes into renderer textures held by
 * shared images. The factories return null on failure, including when there is no engine, so
 * callers must test the result. Slicing, flipping and turning run on the CPU: pixels() reads the
 * texture back, a new array is filled, and the renderer makes a texture from it. turned() caches
 * its results per transform, and turnedRegion() uses the same transform numbers to find a region
 * in them, so the two must change together.
 */
#include "gfx/Image.h"

#include <algorithm>

#include "app/Main.h"
#include "app/mSystem.h"
#include "gfx/mGraphics.h"
#include "platform/Files.h"
#include "platform/Host.h"

namespace KV_CLIENT_NS {
namespace {
// Null while Main::engine is unset, which is why the callers test it before they touch a texture.
platform::Renderer* renderer() {
    return Main::engine ? &Main::engine->renderer() : nullptr;
}

// Resource names are the client's own, but a name must never leave the resource folder.
bool isSafeResourceName(const std::string& name) {
    if (name.empty() || name.find('\0') != std::string::npos) return false;
    size_t start = 0;
    // The bound is inclusive so that the segment after a last slash is looked at too. Only a whole
    // segment equal to ".." is refused: "a/../b" fails, while "a..b" passes.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}
}  // namespace

// The size is 1 x 1 even when no renderer exists and the texture stays null.
Image::Image() {
    if (auto* r = renderer()) texture = r->createTexture(1, 1);
    w = h = 1;
}

// A null texture leaves w and h at 0; wrap() returns null instead of building such an image.
Image::Image(platform::TexturePtr t) : texture(std::move(t)) {
    if (texture) {
        w = texture->width();
        h = texture->height();
    }
}

// Integer division drops the remainder: 45 physical pixels at zoom 2 give 22. A zoom of zero or
// less yields 0 instead of a division by zero.
int Image::getWidth() const {
    return mGraphics::zoomLevel > 0 ? w / mGraphics::zoomLevel : 0;
}
int Image::getHeight() const {
    return mGraphics::zoomLevel > 0 ? h / mGraphics::zoomLevel : 0;
}

ImagePtr Image::wrap(platform::TexturePtr texture) {
    if (!texture) return nullptr;
    return std::make_shared<Image>(std::move(texture));
}

ImagePtr Image::createImage(const std::string& filename) {
    ImagePtr img;
    if (auto* r = renderer(); r && isSafeResourceName(filename)) {
        std::string name = filename;
        const size_t slash = name.rfind('/');
        // The search starts at the last slash, so a dot in a folder name does not count as an
        // extension: "res/v1.2/menu" still becomes "res/v1.2/menu.png".
        if (name.find('.', slash == std::string::npos ? 0 : slash) == std::string::npos) name += ".png";
        const std::string file = platform::files::resourcePath(name);
        if (platform::files::exists(file)) img = wrap(r->loadTexture(file));
    }
    // Callers expect misses (a small image then comes from the server, the tile loader stops at
    // the first missing picture): a debug line, not an error.
    if (!img) mSystem::println("NULL POINTER EXCEPTION AT Image __createImage " + filename);
    return img;
}

ImagePtr Image::createImage(const std::vector<int8_t>& bytes) {
    if (bytes.empty()) {
        mSystem::println("Create Image from byte array fail");
        return nullptr;
    }
    return createImage(bytes, 0, static_cast<int>(std::min<size_t>(bytes.size(), INT32_MAX)));
}

ImagePtr Image::createImage(const std::vector<int8_t>& bytes, int offset, int length) {
    // The signs are tested first because a negative int would turn into a huge size_t. Adding as
    // size_t keeps a large offset plus length from overflowing int.
    if (offset < 0 || length < 0 || static_cast<size_t>(offset) + static_cast<size_t>(length) > bytes.size())
        return nullptr;
    auto* r = renderer();
    ImagePtr img;
    if (length > 0 && r)
        img = wrap(r->decodeImage(reinterpret_cast<const uint8_t*>(bytes.data()) + offset,
                                  static_cast<size_t>(length)));
    if (!img) mSystem::println("Create Image from byte array fail");
    return img;
}

ImagePtr Image::createImage(int w, int h) {
    auto* r = renderer();
    // The product is taken in 64 bits so it cannot wrap before the comparison. The limit is
    // 67,108,864 pixels, so 8192 x 8192 is still accepted.
    if (!r || w <= 0 || h <= 0 || static_cast<int64_t>(w) * h > (int64_t{1} << 26)) return nullptr;
    return wrap(r->createTexture(w, h));
}

// Values are read row by row, and extra ones at the end are ignored. With processAlpha the top
// byte of each value becomes its alpha; otherwise every pixel is opaque. So 0x00FF8000 gives
// 0xFFFF8000 by default, but stays 0x00FF8000 with processAlpha.
ImagePtr Image::createRGBImage(const std::vector<int>& rgb, int w, int h, bool processAlpha) {
    auto* r = renderer();
    if (!r || w <= 0 || h <= 0 || static_cast<int64_t>(w) * h > static_cast<int64_t>(rgb.size()))
        return nullptr;
    std::vector<uint32_t> argb(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < argb.size(); ++i) {
        const uint32_t v = static_cast<uint32_t>(rgb[i]);
        // Channels go through the surface's colour rule (byte / 256) and back, which keeps them.
        const Color c = Color::fromRgb(static_cast<int>(v & 0xFFFFFF));
        uint32_t out = 0xFF000000u | (c.argb() & 0xFFFFFF);
        if (processAlpha) out = (v & 0xFF000000u) | (out & 0xFFFFFF);
        argb[i] = out;
    }
    return wrap(r->textureFromArgb(argb.data(), w, h));
}

std::vector<uint32_t> Image::pixels() const {
    auto* r = renderer();
    if (!r || !texture) return {};
    return r->readTexture(*texture);
}

void Image::setPixels(const std::vector<uint32_t>& argb) {
    // An array that is too short leaves the picture as it was; extra values are allowed.
    if (!texture || argb.size() < static_cast<size_t>(w) * h) return;
    texture->update(argb.data());
    // The cached turned textures were built from the old pixels. Code that changes the texture by
    // another route has to drop them as well.
    dropTurned();
}

void Image::getRGB(std::vector<int>& rgbData, int offset, int scanlength, int x, int y, int width,
                   int height) const {
    // A region that is empty or reaches outside the picture leaves rgbData untouched; it is not
    // clipped.
    if (width <= 0 || height <= 0 || offset < 0 || x < 0 || y < 0 || x + width > w || y + height > h) return;
    const std::vector<uint32_t> px = pixels();
    if (px.empty()) return;
    for (int j = 0; j < height; ++j) {
        for (int i = 0; i < width; ++i) {
            // With offset 10 and scanlength 8, column 3 of row 2 goes to 10 + 16 + 3 = 29.
            // Positions outside rgbData are skipped, as the array is never resized here.
            const int64_t at = int64_t{offset} + int64_t{j} * scanlength + i;
            if (at < 0 || at >= static_cast<int64_t>(rgbData.size())) continue;
            rgbData[static_cast<size_t>(at)] = static_cast<int>(px[static_cast<size_t>(y + j) * w + (x + i)]);
        }
    }
}

ImagePtr Image::__createImage(const Image* src, int x, int y, int w, int h, int transform) {
    auto* r = renderer();
    if (!src || !r || w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > src->w || y + h > src->h) return nullptr;
    const std::vector<uint32_t> px = src->pixels();
    if (px.empty()) return nullptr;
    std::vector<uint32_t> out(static_cast<size_t>(w) * h);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            // For x = 10 and w = 4, the mirrored copy reads columns 13, 12, 11, 10. Any transform
            // other than 2 copies straight.
            const int sx = transform == 2 ? x + w - 1 - i : x + i;
            out[static_cast<size_t>(j) * w + i] = px[static_cast<size_t>(y + j) * src->w + sx];
        }
    return wrap(r->textureFromArgb(out.data(), w, h));
}

// Returns a null texture for a transform outside 1 to 7 or when the pixels cannot be read. The
// result refers to the cache slot itself, so dropTurned() empties it; copy the pointer to keep the
// texture longer.
const platform::TexturePtr& Image::turned(int transform) const {
    static const platform::TexturePtr none;
    if (transform < 1 || transform > 7 || !texture) return none;
    platform::TexturePtr& slot = turnedTextures_[static_cast<size_t>(transform)];
    if (slot) return slot;
    auto* r = renderer();
    if (!r) return none;
    const std::vector<uint32_t> px = pixels();
    if (px.empty()) return none;
    // Transforms 4 to 7 exchange the axes, so a 3 x 2 picture becomes 2 x 3.
    const bool swap = transform >= 4;
    const int tw = swap ? h : w, th = swap ? w : h;
    std::vector<uint32_t> out(px.size());
    for (int sy = 0; sy < h; ++sy)
        for (int sx = 0; sx < w; ++sx) {
            // Each source pixel is sent to its target place. For transform 5 on a 3 x 2 picture,
            // the top right pixel (2, 0) goes to (1, 2), the bottom right, which is a clockwise
            // quarter turn.
            int dx = sx, dy = sy;
            switch (transform) {
                case 1:
                    dy = h - 1 - sy;
                    break;
                case 2:
                    dx = w - 1 - sx;
                    break;
                case 3:
                    dx = w - 1 - sx, dy = h - 1 - sy;
                    break;
                case 4:
                    dx = sy, dy = sx;
                    break;
                case 5:
                    dx = h - 1 - sy, dy = sx;
                    break;
                case 6:
                    dx = sy, dy = w - 1 - sx;
                    break;
                default:
                    dx = h - 1 - sy, dy = w - 1 - sx;
                    break;
            }
            out[static_cast<size_t>(dy) * tw + dx] = px[static_cast<size_t>(sy) * w + sx];
        }
    slot = r->textureFromArgb(out.data(), tw, th);
    return slot;
}

// A reversed axis subtracts both start and size, since the region's far edge becomes its near one.
// With w = 10, x0 = 2, rw = 3 and transform 2, columns 2 to 4 land on 7 to 5, so the region starts
// at 5. Other transform numbers return the region unchanged.
platform::Rect Image::turnedRegion(int transform, int x0, int y0, int rw, int rh) const {
    switch (transform) {
        case 1:
            return {x0, h - y0 - rh, rw, rh};
        case 2:
            return {w - x0 - rw, y0, rw, rh};
        case 3:
            return {w - x0 - rw, h - y0 - rh, rw, rh};
        case 4:
            return {y0, x0, rh, rw};
        case 5:
            return {h - y0 - rh, x0, rh, rw};
        case 6:
            return {y0, w - x0 - rw, rh, rw};
        case 7:
            return {h - y0 - rh, w - x0 - rw, rh, rw};
        default:
            return {x0, y0, rw, rh};
    }
}

}  // namespace KV_CLIENT_NS
