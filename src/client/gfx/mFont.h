#pragma once
// The game's fonts: a face, a size and a colour each, drawn and measured in logical pixels.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Font.h"

namespace KV_CLIENT_NS {

class mGraphics;

class mFont {
public:
    static constexpr int LEFT = 0;
    static constexpr int RIGHT = 1;
    static constexpr int CENTER = 2;

    mFont(int color, bool bold, int pixelHeight);

    // Draws `text` with its x at the left edge (LEFT), right edge (RIGHT) or centre (CENTER, or 3).
    void drawString(mGraphics& g, const std::string& text, int x, int y, int align) const;
    int getWidth(const std::string& text) const;
    int getHeight() const;

    static void init();

    static inline std::unique_ptr<mFont> tahoma_7;
    static inline std::unique_ptr<mFont> tahoma_7b_red;
    static inline std::unique_ptr<mFont> tahoma_7b_white;
    static inline std::unique_ptr<mFont> tahoma_7_white;
    static inline std::unique_ptr<mFont> tahoma_7_grey;
    static inline std::unique_ptr<mFont> tahoma_7_yellow;
    static inline std::unique_ptr<mFont> tahoma_8b;
    static inline std::unique_ptr<mFont> tahoma_7b_dark;
    static inline std::unique_ptr<mFont> tahoma_7b_green2;
    static inline std::unique_ptr<mFont> tahoma_7_green2;
    static inline std::unique_ptr<mFont> tahoma_7b_blue;

    // Wraps src into lines no wider than lineWidth (words kept whole where they fit; explicit
    // line breaks kept).
    std::vector<std::string> splitFontArray(const std::string& src, int lineWidth) const;

private:
    const platform::Font* face() const;
    int color_;
    bool bold_;
    int pixelHeight_;  // logical
};

}  // namespace KV_CLIENT_NS
