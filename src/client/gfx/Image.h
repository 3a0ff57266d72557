#pragma once
// A picture the client draws: a renderer texture and its size in physical pixels.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Renderer.h"

namespace KV_CLIENT_NS {

class Image {
public:
    platform::TexturePtr texture;
    int w = 0;  // physical pixels
    int h = 0;

    int getWidth() const;   // logical: w / zoomLevel
    int getHeight() const;
    int getRealImageWidth() const { return w; }
    int getRealImageHeight() const { return h; }

    // A packaged resource by client path ("/mainImage/x.png"); null when it is missing.
    static std::shared_ptr<Image> createImage(const std::string& filename);
    // PNG or JPEG bytes; null (with a log line) when they are empty or not a picture.
    static std::shared_ptr<Image> createImage(const std::vector<int8_t>& bytes);
    static std::shared_ptr<Image> createImage(const std::vector<int8_t>& bytes, int offset, int length);
    static std::shared_ptr<Image> createImage(int w, int h);

    static void update() {}  // per-step upkeep of the image loader; nothing is pending here
};

using ImagePtr = std::shared_ptr<Image>;

}  // namespace KV_CLIENT_NS
