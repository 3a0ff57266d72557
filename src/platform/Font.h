#pragma once
// A vector font face at one pixel size (SDL2_ttf), rendering UTF-8 text into textures.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Renderer.h"

struct _TTF_Font;

namespace platform {

class Font {
public:
    // Opens the face file at the given pixel size; null when the file cannot be read.
    static std::unique_ptr<Font> open(const std::string& path, int pixelSize);
    // The host's default face (DejaVu Sans of the system) at that size; null when it is missing.
    static std::unique_ptr<Font> openDefault(int pixelSize);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    int height() const;
    int lineSkip() const;
    int ascent() const;
    int measure(const std::string& utf8) const;  // width in pixels
    int measureHeight(const std::string& utf8) const;
    int pixelSize() const { return pixelSize_; }
    // Distinct for every face opened in this process (keys of rendered-text caches).
    uint64_t id() const { return id_; }
    TexturePtr render(Renderer& renderer, const std::string& utf8, Color color) const;
    // The text in `color` over eight copies in `rim`, shifted by `step` pixels in every direction,
    // as one texture `step` pixels larger on each side: what drawing the nine copies in turn
    // gives, in one copy.
    TexturePtr renderOutlined(Renderer& renderer, const std::string& utf8, Color color, Color rim,
                              int step) const;
    void setBold(bool bold);

private:
    Font(_TTF_Font* font, int pixelSize) : font_(font), pixelSize_(pixelSize), id_(++nextId) {}
    _TTF_Font* font_;
    int pixelSize_;
    uint64_t id_;
    static inline std::atomic<uint64_t> nextId{0};
};

}  // namespace platform
