#pragma once
// A vector font face at one pixel size (SDL2_ttf), rendering UTF-8 text into textures.
#include <memory>
#include <string>

#include "platform/Renderer.h"

struct _TTF_Font;

namespace platform {

class Font {
public:
    // Opens the face file at the given pixel size; null when the file cannot be read.
    static std::unique_ptr<Font> open(const std::string& path, int pixelSize);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    int height() const;
    int lineSkip() const;
    int ascent() const;
    int measure(const std::string& utf8) const;  // width in pixels
    TexturePtr render(Renderer& renderer, const std::string& utf8, Color color) const;
    void setBold(bool bold);

private:
    explicit Font(_TTF_Font* font) : font_(font) {}
    _TTF_Font* font_;
};

}  // namespace platform
