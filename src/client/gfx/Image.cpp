#include "gfx/Image.h"

#include "app/Main.h"
#include "app/mSystem.h"
#include "gfx/mGraphics.h"
#include "platform/Files.h"
#include "platform/Host.h"

namespace KV_CLIENT_NS {

int Image::getWidth() const { return mGraphics::zoomLevel > 0 ? w / mGraphics::zoomLevel : 0; }
int Image::getHeight() const { return mGraphics::zoomLevel > 0 ? h / mGraphics::zoomLevel : 0; }

namespace {
ImagePtr wrap(platform::TexturePtr texture) {
    if (!texture) return nullptr;
    auto img = std::make_shared<Image>();
    img->w = texture->width();
    img->h = texture->height();
    img->texture = std::move(texture);
    return img;
}
}  // namespace

ImagePtr Image::createImage(const std::string& filename) {
    if (!Main::engine) return nullptr;
    std::string name = filename;
    if (name.find('.') == std::string::npos) name += ".png";
    auto img = wrap(Main::engine->renderer().loadTexture(platform::files::resourcePath(name)));
    if (!img) mSystem::LogError("NULL POINTER EXCEPTION AT Image __createImage " + filename);
    return img;
}

ImagePtr Image::createImage(const std::vector<int8_t>& bytes) {
    return createImage(bytes, 0, static_cast<int>(bytes.size()));
}

ImagePtr Image::createImage(const std::vector<int8_t>& bytes, int offset, int length) {
    if (offset < 0 || length < 0 || static_cast<size_t>(offset) + static_cast<size_t>(length) > bytes.size())
        return nullptr;
    if (bytes.empty() || length == 0 || !Main::engine) {
        mSystem::println("Create Image from byte array fail");
        return nullptr;
    }
    auto img = wrap(Main::engine->renderer().decodeImage(reinterpret_cast<const uint8_t*>(bytes.data()) + offset,
                                                       static_cast<size_t>(length)));
    if (!img) mSystem::println("Create Image from byte array fail");
    return img;
}

ImagePtr Image::createImage(int w, int h) {
    if (!Main::engine) return nullptr;
    return wrap(Main::engine->renderer().createTexture(w, h));
}

}  // namespace KV_CLIENT_NS
