#pragma once
// The game's fonts: a face, a size class and a colour each, drawn and measured in logical
// pixels. At zoom 1 a font is a glyph atlas (a picture and a table of glyph rectangles); at
// zoom 2 and more it is a packaged vector face drawn through the surface's text drawing.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "gfx/Color.h"
#include "gfx/Image.h"

namespace platform {
class Font;
}

namespace KV_CLIENT_NS {

class mGraphics;
class mFont;
using mFontPtr = std::shared_ptr<mFont>;

class mFont {
  public:
    static constexpr int LEFT = 0;
    static constexpr int RIGHT = 1;
    static constexpr int CENTER = 2;
    // Kinds of floating combat numbers.
    static constexpr int RED = 0, YELLOW = 1, GREEN = 2, FATAL = 3, MISS = 4, ORANGE = 5, ADDMONEY = 6,
                         MISS_ME = 7, FATAL_ME = 8, HP = 9, MP = 10;

    // Text colour of fonts 0-24 by font id.
    static constexpr std::array<int, 31> colorJava{
        0x000000, 0xFF0000, 0x637DFF, 0xFFFFFF, 0xFFAA00, 0x532905, 0x005325, 0x00CC00,
        0x70B474, 0xFFEACC, 0x000000, 0x00FFFF, 0x005325, 0xFFFF00, 0x555555, 0xFF7777,
        0x0080FF, 0x84C729, 0xEFEBEF, 0x7A1125, 0xFFDF2F, 0xE44A55, 0x3EF0E3, 0x474747,
        0xF59C38, 0xFF0000, 0xFFAA00, 0x00CC00, 0xFFFFFF, 0x637DFF, 0xF59C38};
    // Glyph orders of the text fonts (G1) and the number fonts (G2).
    static const char* const G1;
    static const char* const G2;
    // The 134 precomposed Vietnamese letters (UTF-8: lower case, then upper case; each vowel's
    // five toned forms, then each modified vowel with its toned forms, then đ) and the same
    // letters in the one-byte TCVN3 encoding, where toned capitals share the small letters' codes.
    static const char* const st1;
    static const std::string st2;

    static inline int yAddFont = 0;

    int space = 0;
    ImagePtr imgFont;
    std::u32string strFont;
    std::vector<std::array<int, 4>> fImages;  // x, y, w, h per glyph
    std::shared_ptr<platform::Font> myFont;
    mutable int height = 0;  // measured on first use in vector mode
    int wO = 0;
    Color color1, color2;
    int8_t id = 0;
    int fstyle = 0;
    int yAdd = 0;
    std::string pathImage;

    // An atlas font: glyph order, atlas picture and data file (resource paths).
    mFont(const std::string& strFont, const std::string& pathImage, const std::string& pathData, int space);
    // A vector font for a font id.
    explicit mFont(int id);

    bool isVector() const { return vector_; }

    void drawString(mGraphics& g, const std::string& st, int x, int y, int align) const;
    // With font2's colour (or atlas) as a shadow.
    void drawString(mGraphics& g, const std::string& st, int x, int y, int align, const mFont* font2) const;
    void drawString(mGraphics& g, const std::string& st, int x, int y, int align,
                    const mFontPtr& font2) const {
        drawString(g, st, x, y, align, font2.get());
    }
    void drawStringBorder(mGraphics& g, const std::string& st, int x, int y, int align) const;
    void drawStringBorder(mGraphics& g, const std::string& st, int x, int y, int align,
                          const mFont* font2) const;
    void drawStringBorder(mGraphics& g, const std::string& st, int x, int y, int align,
                          const mFontPtr& font2) const {
        drawStringBorder(g, st, x, y, align, font2.get());
    }
    // Outlined in font's colour.
    void drawStringBd(mGraphics& g, const std::string& st, int x, int y, int align, const mFont* font) const;
    void drawStringBd(mGraphics& g, const std::string& st, int x, int y, int align,
                      const mFontPtr& font) const {
        drawStringBd(g, st, x, y, align, font.get());
    }
    // The vector draw; idFont >= 1 takes that font id's colour (fonts 0-24).
    void setTypePaint(mGraphics& g, const std::string& st, int x, int y, int align, int idFont) const;

    int getWidth(const std::string& s) const;
    int getWidthExactOf(const std::string& s) const;
    int getWidthNotExactOf(const std::string& s) const;
    int getHeight() const;

    // Text wrapped into lines no wider than lineWidth.
    std::vector<std::string> splitFontArray(const std::string& src, int lineWidth) const;
    std::vector<std::string> splitFontVector(const std::string& src, int lineWidth) const;

    void setColor(int rgb);
    void setColorByID(int id);
    static Color setColorFont(int id);
    static Color bigColor(int id);  // fill colour of the outlined numbers (ids 25-31)
    static Color bigOutline(int id);
    void setHeight(int h) { height = h; }
    void reloadImage();

    // Creates every font of the current mode.
    static void init();
    // Drops every font (tests start over with another zoom).
    static void clearAll();

    static inline mFontPtr gI, tahoma_7b_red, tahoma_7b_blue, tahoma_7b_white, tahoma_7b_yellow,
        tahoma_7b_yellowSmall, tahoma_7b_dark, tahoma_7b_green2, tahoma_7b_green, tahoma_7b_focus,
        tahoma_7b_unfocus, tahoma_7, tahoma_7_blue1, tahoma_7_blue1Small, tahoma_7_green2, tahoma_7_yellow,
        tahoma_7_grey, tahoma_7_red, tahoma_7_blue, tahoma_7_green, tahoma_7_white, tahoma_8b, number_yellow,
        number_red, number_green, number_gray, number_orange, tahoma_7_orange, bigNumber_red,
        bigNumber_yellow, bigNumber_green, bigNumber_While, bigNumber_blue, bigNumber_orange, bigNumber_black;
    static inline mFontPtr nameFontRed, nameFontYellow, nameFontGreen, tahoma_7_greySmall,
        tahoma_7b_yellowSmall2, tahoma_7b_green2Small, tahoma_7_whiteSmall, tahoma_7b_greenSmall;
    static inline mFontPtr tahoma_7b_pink;  // declared, never created

    // The face name and pixel size (per zoom step) of a vector font id.
    static const char* faceName(int id);
    static int facePixelSize(int id);

  private:
    int glyphIndex(char32_t c) const;
    int atlasWidth(const std::u32string& s) const;
    void drawAtlas(mGraphics& g, const std::u32string& s, int x, int y) const;
    // One copy of the text; with a rim, the text over its rim as one picture.
    void paintOnce(mGraphics& g, const std::string& st, int x, int y, int align, const Color& color,
                   const Color* rim = nullptr) const;
    // Widths and line splits are pure functions of the text at one zoom level: measured once
    // and kept (a bounded table, emptied whole when full or when the zoom changes).
    void checkMeasureCache() const;
    std::vector<std::string> splitUncached(const std::string& src, int lineWidth) const;
    bool vector_ = false;
    std::vector<std::pair<char32_t, int>> index_;  // sorted glyph look-up
    mutable std::unordered_map<std::string, int> widthCache_;
    mutable std::unordered_map<std::string, std::vector<std::string>> splitCache_;
    mutable int measureZoom_ = 0;
};

// Scrolls a string too wide for its box, once per frame (chat bubbles, yes/no pop-ups).
class TextInfo {
  public:
    static inline int dx = 0, tx = 0, wStr = 0;
    static inline bool isBack = false;
    static inline std::string laststring;

    static void paint(mGraphics& g, const std::string& str, int x, int y, int w, int h, const mFont& font);
    static void reset();
};

}  // namespace KV_CLIENT_NS
