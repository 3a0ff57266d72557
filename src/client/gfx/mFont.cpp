/*
 * Measures, wraps and draws text with two kinds of font: atlas fonts, which copy glyph rectangles
 * out of a picture, and vector fonts, which hand the string to a platform face. init builds the
 * shared set for the current zoomLevel, so the zoom must be set before it and init run again after
 * a change. Vector text reaches the screen through paintOnce; an atlas font finds each glyph by
 * its position in the order string. Wrapping relies on the same widths that callers get from
 * getWidth. TextInfo scrolls a text too wide for its box.
 */
#include "gfx/mFont.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>

#include "app/GameCanvas.h"
#include "app/mSystem.h"
#include "gfx/Utf8.h"
#include "gfx/mGraphics.h"
#include "platform/Files.h"
#include "platform/Font.h"

namespace KV_CLIENT_NS {

// A character's position here is the number of its record in the glyph data, so inserting or
// moving one shifts the glyphs after it. The leading blank is record 0, which also stands in for
// unknown characters.
const char* const mFont::G1 =
    " 0123456789+-*='_?.,<>/"
    "[]{}!@#$%^&*():"
    "aáàảãạâấầẩẫậăắằẳẵặbcdđeéèẻẽẹêếềểễệfghiíìỉĩịjklmnoóòỏõọôốồổỗộơớờởỡợpqrstuúùủũụưứừửữựvxyýỳỷỹỵzwAÁÀẢÃẠĂẰẮẲẴ"
    "ẶÂẤẦẨẪẬBCDĐEÉÈẺẼẸÊẾỀỂỄỆFGHIÍÌỈĨỊJKLMNOÓÒỎÕỌÔỐỒỔỖỘƠỚỜỞỠỢPQRSTUÚÙỦŨỤƯỨỪỬỮỰVXYÝỲỶỸỴZW";
const char* const mFont::G2 = " 0123456789+-";
const char* const mFont::st1 =
    "áàảãạăắằẳẵặâấầẩẫậéèẻẽẹêếềểễệíìỉĩịóòỏõọôốồổỗộơớờởỡợúùủũụưứừửữựýỳỷỹỵđ"
    "ÁÀẢÃẠĂẮẰẲẴẶÂẤẦẨẪẬÉÈẺẼẸÊẾỀỂỄỆÍÌỈĨỊÓÒỎÕỌÔỐỒỔỖỘƠỚỜỞỠỢÚÙỦŨỤƯỨỪỬỮỰÝỲỶỸỴĐ";
const std::string mFont::st2 =
    "\xB8\xB5\xB6\xB7\xB9\xA8\xBE\xBB\xBC\xBD\xC6\xA9\xCA\xC7\xC8\xC9\xCB\xD0\xCC\xCE\xCF\xD1\xAA\xD5\xD2\xD3"
    "\xD4\xD6\xDD\xD7\xD8\xDC\xDE\xE3\xDF\xE1\xE2\xE4\xAB\xE8\xE5\xE6\xE7\xE9\xAC\xED\xEA\xEB\xEC\xEE\xF3\xEF"
    "\xF1\xF2\xF4\xAD\xF8\xF5\xF6\xF7\xF9\xFD\xFA\xFB\xFC\xFE\xAE"
    "\xB8\xB5\xB6\xB7\xB9\xA1\xBE\xBB\xBC\xBD\xC6\xA2\xCA\xC7\xC8\xC9\xCB\xD0\xCC\xCE\xCF\xD1\xA3\xD5\xD2\xD3"
    "\xD4\xD6\xDD\xD7\xD8\xDC\xDE\xE3\xDF\xE1\xE2\xE4\xA4\xE8\xE5\xE6\xE7\xE9\xA5\xED\xEA\xEB\xEC\xEE\xF3\xEF"
    "\xF1\xF2\xF4\xA6\xF8\xF5\xF6\xF7\xF9\xFD\xFA\xFB\xFC\xFE\xA7";

namespace {
// Vector faces by (face, zoom), opened once and shared by every font of that face.
std::map<std::pair<std::string, int>, std::shared_ptr<platform::Font>>& faces() {
    static std::map<std::pair<std::string, int>, std::shared_ptr<platform::Font>> table;
    return table;
}

// The key leaves out pixelSize, which works because faceName and facePixelSize both change at id
// 25: a face has one size per zoom. A second size for the same face would get the font opened
// first.
std::shared_ptr<platform::Font> openFace(const std::string& face, int zoom, int pixelSize) {
    auto key = std::make_pair(face, zoom);
    auto& table = faces();
    if (auto it = table.find(key); it != table.end()) return it->second;
    const std::string file = platform::files::resourcePath(fmt::format("FontSys/x{}/{}.ttf", zoom, face));
    std::shared_ptr<platform::Font> font;
    if (platform::files::exists(file)) font = platform::Font::open(file, pixelSize);
    if (!font) {
        // The default font goes into the table too, so a missing file is logged once until faces()
        // is cleared.
        mSystem::LogError("missing font FontSys/x" + std::to_string(zoom) + "/" + face);
        font = platform::Font::openDefault(pixelSize);
    }
    table.emplace(key, font);
    return font;
}

// Signed, high byte first: 01 2C gives 300 and FF FE gives -2. The caller checks that at + 1 is
// inside b.
int readBigEndian16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<int16_t>(static_cast<uint16_t>((b[at] << 8) | b[at + 1]));
}
}  // namespace

const char* mFont::faceName(int id) {
    if ((id >= 1 && id <= 9) || id == 19) return "barmeneb";
    if (id >= 25) return "staccato";
    return "chelthm";
}

int mFont::facePixelSize(int id) {
    return id >= 25 ? 14 : 10;
}

// Builds an atlas font. If the glyph data is missing or cut short, fImages stays empty, so text
// has width 0 and nothing is drawn, but the object can still be called.
mFont::mFont(const std::string& order, const std::string& image, const std::string& pathData, int spaceAdd)
    : space(spaceAdd), strFont(utf8::decode(order)), pathImage(image) {
    for (size_t i = strFont.size(); i-- > 0;) index_.emplace_back(strFont[i], static_cast<int>(i));
    // The first position of a character is its glyph (the order lists a few signs twice).
    std::stable_sort(index_.begin(), index_.end(), [](auto& a, auto& b) { return a.first < b.first; });
    // glyphIndex does a binary search on this list, so it must be sorted with one entry per
    // character. G1 has * at positions 13 and 34, and the smaller one is kept.
    std::vector<std::pair<char32_t, int>> unique;
    for (auto& e : index_) {
        if (!unique.empty() && unique.back().first == e.first)
            unique.back().second = std::min(unique.back().second, e.second);
        else
            unique.push_back(e);
    }
    index_ = std::move(unique);
    if (mGraphics::zoomLevel == 1) imgFont = GameCanvas::loadImage(pathImage);
    const auto bytes = platform::files::readAll(platform::files::resourcePath("res" + pathData));
    if (!bytes || bytes->size() < 2) {
        mSystem::LogError("missing font data res" + pathData);
        return;
    }
    const int n = readBigEndian16(*bytes, 0);
    // Two bytes of count, then four shorts per glyph: x, y, width, height. A count of 2 needs 18
    // bytes; the test keeps the loop below inside the buffer.
    if (n < 0 || bytes->size() < 2 + static_cast<size_t>(n) * 8) {
        mSystem::LogError("font data res" + pathData + " is cut short");
        return;
    }
    fImages.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 4; ++k)
            fImages[static_cast<size_t>(i)][static_cast<size_t>(k)] =
                readBigEndian16(*bytes, 2 + static_cast<size_t>(i) * 8 + static_cast<size_t>(k) * 2);
    // The last record's height serves as the line height of the whole font.
    if (!fImages.empty()) height = fImages.back()[3];
    const int o = glyphIndex(U'o');
    wO = o >= 0 && o < n ? fImages[static_cast<size_t>(o)][2] : 0;
}

// Builds a vector font. The face is opened at its size times the zoom, so id 10 gets 20 pixels at
// zoom 2, and wO is kept in those physical pixels.
mFont::mFont(int fontId) : id(static_cast<int8_t>(fontId)), vector_(true) {
    const int zoom = mGraphics::zoomLevel > 0 ? mGraphics::zoomLevel : 1;
    myFont = openFace(faceName(fontId), zoom, facePixelSize(fontId) * zoom);
    if ((fontId >= 1 && fontId <= 9) || fontId == 19)
        yAdd = 1;
    else if (fontId >= 10 && fontId <= 18)
        yAdd = 2;
    if (fontId <= 24) {
        setColorByID(fontId);
    } else {
        color1 = bigColor(fontId);
        color2 = bigOutline(fontId);
    }
    if (myFont) wO = myFont->measure("o");
}

Color mFont::setColorFont(int fontId) {
    if (fontId < 0 || fontId >= static_cast<int>(colorJava.size())) fontId = 0;
    return Color::fromRgb(colorJava[static_cast<size_t>(fontId)]);
}

void mFont::setColorByID(int fontId) {
    color1 = setColorFont(fontId);
    color2 = color1;
}

void mFont::setColor(int rgb) {
    color1 = Color::fromRgb(rgb);
}

// Fill colour for ids 25 and up; setTypePaint pairs it with bigOutline of the same id, so a new id
// needs a case in both or it comes out black with a white rim.
Color mFont::bigColor(int fontId) {
    switch (fontId) {
        case 25:
        case 30:
            return Color(1, 0, 0);
        case 26:
            return Color(1, 0.92157f, 0.01569f);
        case 27:
            return Color(0, 1, 0);
        case 28:
            return Color(1, 1, 1);
        case 29:
            return Color(0, 0.61328125f, 0.828125f);
        default:
            return Color(0, 0, 0);
    }
}

Color mFont::bigOutline(int fontId) {
    switch (fontId) {
        case 25:
        case 30:
            return Color(0.359375f, 0, 0);
        case 26:
            return Color(0.42578125f, 0.390625f, 0.00390625f);
        case 27:
            return Color(0, 0.1171875f, 0);
        case 28:
            return Color(0, 0, 0);
        case 29:
            return Color(0, 0.140625f, 0.1875f);
        default:
            return Color(1, 1, 1);  // black numbers get a white rim to stay readable
    }
}

void mFont::reloadImage() {
    if (!vector_ && mGraphics::zoomLevel == 1) imgFont = GameCanvas::loadImage(pathImage);
}

// Returns 0, the leading blank's record, for an unknown character. The result can lie past fImages
// when the data has fewer records than the order has signs, so callers compare it with the size.
int mFont::glyphIndex(char32_t c) const {
    auto it = std::lower_bound(index_.begin(), index_.end(), c,
                               [](const auto& e, char32_t v) { return e.first < v; });
    return it != index_.end() && it->first == c ? it->second : 0;
}

// space is added after the last glyph too: with space -1, widths 6 and 5 give 5 + 4 = 9. Glyphs
// without a record are skipped just as in drawAtlas, so measured and drawn widths agree.
int mFont::atlasWidth(const std::u32string& s) const {
    int w = 0;
    for (char32_t c : s) {
        const int i = glyphIndex(c);
        if (i < static_cast<int>(fImages.size())) w += fImages[static_cast<size_t>(i)][2] + space;
    }
    return w;
}

int mFont::getWidth(const std::string& s) const {
    if (s.empty()) return 0;
    if (!vector_) return atlasWidth(utf8::decode(s));
    return getWidthExactOf(s);
}

namespace {
// Upper limit for each cache. Wrapping measures the line again for each added character, so
// widthCache_ fills quickly: wrapping abc in a vector font stores a, ab and abc.
constexpr size_t kMaxMeasured = 4096;
}

// Called before each cache lookup. A zoom change empties both caches, since stored results depend
// on the zoom; a full cache is emptied alone and in one go.
void mFont::checkMeasureCache() const {
    if (measureZoom_ == mGraphics::zoomLevel && widthCache_.size() < kMaxMeasured &&
        splitCache_.size() < kMaxMeasured)
        return;
    if (measureZoom_ != mGraphics::zoomLevel || widthCache_.size() >= kMaxMeasured) widthCache_.clear();
    if (measureZoom_ != mGraphics::zoomLevel || splitCache_.size() >= kMaxMeasured) splitCache_.clear();
    measureZoom_ = mGraphics::zoomLevel;
}

int mFont::getWidthExactOf(const std::string& s) const {
    if (s.empty()) return 0;
    if (!vector_) return atlasWidth(utf8::decode(s));
    if (!myFont) return 0;
    checkMeasureCache();
    if (auto it = widthCache_.find(s); it != widthCache_.end()) return it->second;
    const int zoom = mGraphics::zoomLevel > 0 ? mGraphics::zoomLevel : 1;
    // Whole-number division: 37 physical pixels at zoom 2 give 18.
    const int w = myFont->measure(s) / zoom;
    widthCache_.emplace(s, w);
    return w;
}

// An estimate of one o per code point; decoding first makes an accented letter count once, not
// once per byte. Multiplying before dividing loses less: wO 11, 5 characters and zoom 2 give 55 /
// 2 = 27, where 11 / 2 * 5 would give 25.
int mFont::getWidthNotExactOf(const std::string& s) const {
    const int zoom = vector_ && mGraphics::zoomLevel > 0 ? mGraphics::zoomLevel : 1;
    return wO * static_cast<int>(utf8::decode(s).size()) / zoom;
}

int mFont::getHeight() const {
    if (!vector_) return height;
    // A height below 1 means not measured yet. The stored value is in physical pixels: a measured
    // 24 is stored as 26 and returned as 13 at zoom 2.
    if (height < 1 && myFont) height = myFont->measureHeight("Adg") + 2;
    const int zoom = mGraphics::zoomLevel > 0 ? mGraphics::zoomLevel : 1;
    return height / zoom;
}

void mFont::drawAtlas(mGraphics& g, const std::u32string& s, int x, int y) const {
    if (!imgFont) return;
    const int texW = imgFont->getWidth(), texH = imgFont->getHeight();
    for (char32_t c : s) {
        const int i = glyphIndex(c);
        if (i >= static_cast<int>(fImages.size())) continue;
        const auto& r = fImages[static_cast<size_t>(i)];
        int sx = r[0], sy = r[1];
        // Glyphs below the atlas's height lie in its second column.
        if (r[1] + r[3] > texH) {
            // With a 128 x 256 atlas, a record at y = 260 with height 12 is read from x = 64, y =
            // 4; its own x isn't used.
            sy = r[1] - texH;
            sx = texW / 2;
        }
        g.drawRegion(imgFont.get(), sx, sy, r[2], r[3], 0, x, y, mGraphics::TOP | mGraphics::LEFT);
        x += r[2] + space;
    }
}

void mFont::drawString(mGraphics& g, const std::string& st, int x, int y, int align) const {
    if (st.empty()) return;
    if (vector_) {
        setTypePaint(g, st, x, y, align, 0);
        return;
    }
    const std::u32string s = utf8::decode(st);
    // x becomes the left edge: a centred text of width 15 moves 7 pixels left. For atlas fonts,
    // any align other than LEFT or RIGHT centres.
    if (align == RIGHT)
        x -= atlasWidth(s);
    else if (align != LEFT)
        x -= atlasWidth(s) >> 1;
    drawAtlas(g, s, x, y);
}

// Draws text over a shadow taken from font2. A vector font up to id 24 repeats its own glyphs one
// pixel lower in font2's colour; an atlas font uses font2's glyphs, once a pixel to the right and
// once a pixel down. The shadow goes first so that the text covers it.
void mFont::drawString(mGraphics& g, const std::string& st, int x, int y, int align,
                       const mFont* font2) const {
    if (st.empty()) return;
    if (vector_) {
        if (font2) setTypePaint(g, st, x, y + 1, align, font2->id);
        setTypePaint(g, st, x, y, align, 0);
        return;
    }
    if (GameCanvas::lowGraphic || !font2 || font2->vector_) {
        drawString(g, st, x, y, align);
        return;
    }
    const std::u32string s = utf8::decode(st);
    if (align == RIGHT)
        x -= atlasWidth(s);
    else if (align != LEFT)
        x -= atlasWidth(s) >> 1;
    if (!imgFont || !font2->imgFont) return;
    const int texH = imgFont->getHeight(), texW = imgFont->getWidth();
    const int texH2 = font2->imgFont->getHeight(), texW2 = font2->imgFont->getWidth();
    for (char32_t c : s) {
        const int i = glyphIndex(c);
        if (i >= static_cast<int>(fImages.size())) continue;
        const auto& r = fImages[static_cast<size_t>(i)];
        // font2 may have another order string, so the character is looked up again there. The
        // advance still comes from this font, which keeps shadow and text together.
        const int j = font2->glyphIndex(c);
        if (j < static_cast<int>(font2->fImages.size())) {
            const auto& r2 = font2->fImages[static_cast<size_t>(j)];
            int sx = r2[0], sy = r2[1];
            if (r2[1] + r2[3] > texH2) {
                sy = r2[1] - texH2;
                sx = texW2 / 2;
            }
            g.drawRegion(font2->imgFont.get(), sx, sy, r2[2], r2[3], 0, x + 1, y,
                         mGraphics::TOP | mGraphics::LEFT);
            g.drawRegion(font2->imgFont.get(), sx, sy, r2[2], r2[3], 0, x, y + 1,
                         mGraphics::TOP | mGraphics::LEFT);
        }
        int sx = r[0], sy = r[1];
        if (r[1] + r[3] > texH) {
            sy = r[1] - texH;
            sx = texW / 2;
        }
        g.drawRegion(imgFont.get(), sx, sy, r[2], r[3], 0, x, y, mGraphics::TOP | mGraphics::LEFT);
        x += r[2] + space;
    }
}

void mFont::drawStringBorder(mGraphics& g, const std::string& st, int x, int y, int align) const {
    drawString(g, st, x, y, align);
}

void mFont::drawStringBorder(mGraphics& g, const std::string& st, int x, int y, int align,
                             const mFont* font2) const {
    if (!font2) {
        drawString(g, st, x, y, align);
        return;
    }
    drawStringBd(g, st, x, y, align, font2);
}

// Draws the rim first and the text over it. Vector fonts up to id 24 do both in one call; the
// others place eight copies one pixel away around the text. A null font gives plain text.
void mFont::drawStringBd(mGraphics& g, const std::string& st, int x, int y, int align,
                         const mFont* font) const {
    if (st.empty()) return;
    static constexpr int kAround[8][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1},
                                          {0, -1},  {0, 1},  {1, 0},  {-1, 0}};
    if (font && vector_ && id <= 24) {
        // The eight rim copies and the text are one cached picture.
        const Color rim = setColorFont(font->id >= 1 ? font->id : id);
        // The same x - 1 and y - yAdd as in setTypePaint, so text sits in the same place with or
        // without a rim.
        paintOnce(g, st, x - 1, y - yAdd, align, setColorFont(id), &rim);
        return;
    }
    if (font) {
        for (const auto& d : kAround) {
            if (vector_)
                setTypePaint(g, st, x + d[0], y + d[1], align, font->id);
            else
                font->drawString(g, st, x + d[0], y + d[1], align);
        }
    }
    drawString(g, st, x, y, align);
}

// The one place here where vector text is handed to mGraphics. align must be LEFT, RIGHT, CENTER
// or 3; with another value the caller's position is replaced by 0, 0.
void mFont::paintOnce(mGraphics& g, const std::string& st, int x, int y, int align, const Color& color,
                      const Color* rim) const {
    GUIStyle style;
    style.font = myFont.get();
    style.textColor = color;
    if (align == LEFT) {
        style.alignment = GUIStyle::UpperLeft;
    } else if (align == RIGHT) {
        style.alignment = GUIStyle::UpperRight;
        // The alignment itself is left to the style; x only shifts by the canvas width. At width
        // 320, x = 300 becomes -20 here and 140 for centred text.
        x -= GameCanvas::w;
    } else if (align == CENTER || align == 3) {
        style.alignment = GUIStyle::UpperCenter;
        x -= GameCanvas::w / 2;
    } else {
        x = y = 0;
    }
    if (rim)
        g.drawStringOutlined(st, x, y + yAddFont, style, *rim);
    else
        g.drawString(st, x, y + yAddFont, style);
}

// idFont picks another colour, not another face, and 0 means the font's own. From id 25 up it has
// no effect: rim and fill colours come from this font's id.
void mFont::setTypePaint(mGraphics& g, const std::string& st, int x, int y, int align, int idFont) const {
    if (st.empty()) return;
    if (id <= 24) {
        paintOnce(g, st, x - 1, y - yAdd, align, setColorFont(idFont >= 1 ? idFont : id));
        return;
    }
    // The offsets surround x - 1, the fill's place, rather than x. The fill is painted last or the
    // rim copies would cover it.
    static constexpr int kRim[8][2] = {{0, 0}, {-2, 0}, {-1, -1}, {-1, 1},
                                       {0, 1}, {0, -1}, {-2, -1}, {-2, 1}};
    const Color rim = bigOutline(id);
    for (const auto& d : kRim) paintOnce(g, st, x + d[0], y + d[1], align, rim);
    paintOnce(g, st, x - 1, y - yAdd, align, bigColor(id));
}

std::vector<std::string> mFont::splitFontVector(const std::string& src, int lineWidth) const {
    checkMeasureCache();
    std::string key = std::to_string(lineWidth);
    // Without the separator, width 10 with text 05 and width 100 with text 5 would share the key
    // 1005.
    key += '\n';
    key += src;
    if (auto it = splitCache_.find(key); it != splitCache_.end()) return it->second;
    std::vector<std::string> lines = splitUncached(src, lineWidth);
    splitCache_.emplace(std::move(key), lines);
    return lines;
}

// Adds characters until the line is too wide, then cuts and goes back to the first character after
// the cut. With lineWidth 5 and characters 1 wide, "ab cdef" overflows at "ab cde": the blank is
// at 2, 3 characters go back, and the lines are "ab" and "cdef".
std::vector<std::string> mFont::splitUncached(const std::string& src, int lineWidth) const {
    std::vector<std::string> lines;
    const std::u32string s = utf8::decode(src);
    std::u32string line;
    auto width = [this](const std::u32string& l) {
        return vector_ ? getWidth(utf8::encode(l)) : atlasWidth(l);
    };
    auto blank = [](const std::u32string& l) {
        return std::all_of(l.begin(), l.end(),
                           [](char32_t c) { return c == U' ' || c == U'\t' || c == U'\r'; });
    };
    for (size_t i = 0; i < s.size(); ++i) {
        const char32_t c = s[i];
        // Codes 10 (line feed) and 8 (backspace) both end a line, even an empty one, so two in a
        // row leave an empty line.
        if (c == 10 || c == 8) {
            lines.push_back(utf8::encode(line));
            line.clear();
        } else {
            line.push_back(c);
            // The size test keeps a single character that is wider than the line; without it the
            // cut below would push an empty line and step back to the same character forever.
            if (width(line) > lineWidth && line.size() > 1) {
                const size_t k = line.rfind(U' ');
                if (k != std::u32string::npos) {
                    // Cut at the last blank, which is dropped; go on after it.
                    const size_t dropped = line.size() - k - 1;
                    lines.push_back(utf8::encode(line.substr(0, k)));
                    line.clear();
                    // i now stands on the dropped blank, and the loop's ++i moves past it. It
                    // can't fall below 0, as line is an unbroken run of s ending at i.
                    i -= dropped;
                } else {
                    // A word longer than the line: its last character begins the next line.
                    lines.push_back(utf8::encode(line.substr(0, line.size() - 1)));
                    line.clear();
                    --i;
                }
            }
        }
    }
    // A remainder of blanks is dropped, while blank lines ended by a break are kept.
    if (!line.empty() && !blank(line)) lines.push_back(utf8::encode(line));
    return lines;
}

std::vector<std::string> mFont::splitFontArray(const std::string& src, int lineWidth) const {
    return splitFontVector(src, lineWidth);
}

// Drops the shared fonts, then the faces and the cached text. faces() holds its own references, so
// resetting the fonts alone would leave the faces open. A new static font belongs in this list
// too.
void mFont::clearAll() {
    for (mFontPtr* f : {&gI,
                        &tahoma_7b_red,
                        &tahoma_7b_blue,
                        &tahoma_7b_white,
                        &tahoma_7b_yellow,
                        &tahoma_7b_yellowSmall,
                        &tahoma_7b_dark,
                        &tahoma_7b_green2,
                        &tahoma_7b_green,
                        &tahoma_7b_focus,
                        &tahoma_7b_unfocus,
                        &tahoma_7,
                        &tahoma_7_blue1,
                        &tahoma_7_blue1Small,
                        &tahoma_7_green2,
                        &tahoma_7_yellow,
                        &tahoma_7_grey,
                        &tahoma_7_red,
                        &tahoma_7_blue,
                        &tahoma_7_green,
                        &tahoma_7_white,
                        &tahoma_8b,
                        &number_yellow,
                        &number_red,
                        &number_green,
                        &number_gray,
                        &number_orange,
                        &tahoma_7_orange,
                        &bigNumber_red,
                        &bigNumber_yellow,
                        &bigNumber_green,
                        &bigNumber_While,
                        &bigNumber_blue,
                        &bigNumber_orange,
                        &bigNumber_black,
                        &nameFontRed,
                        &nameFontYellow,
                        &nameFontGreen,
                        &tahoma_7_greySmall,
                        &tahoma_7b_yellowSmall2,
                        &tahoma_7b_green2Small,
                        &tahoma_7_whiteSmall,
                        &tahoma_7b_greenSmall,
                        &tahoma_7b_pink})
        f->reset();
    faces().clear();
    mGraphics::textCache.clear();
}

void mFont::init() {
    clearAll();
    if (mGraphics::zoomLevel == 1) {
        auto atlas = [](const char* image, const char* data, int spaceAdd, int fontId,
                        const char* order = G1) {
            auto f = std::make_shared<mFont>(order, fmt::format("/myfont/{}.png", image),
                                             fmt::format("/myfont/{}", data), spaceAdd);
            // The atlas constructor takes no id. It matters when this font is passed as font2 to a
            // vector font, which takes its shadow or rim colour from the id.
            f->id = static_cast<int8_t>(fontId);
            return f;
        };
        tahoma_7b_red = atlas("tahoma_7b_red", "tahoma_7b", 0, 1);
        tahoma_7b_blue = atlas("tahoma_7b_blue", "tahoma_7b", 0, 2);
        tahoma_7b_white = atlas("tahoma_7b_white", "tahoma_7b", 0, 3);
        tahoma_7b_yellow = atlas("tahoma_7b_yellow", "tahoma_7b", 0, 4);
        tahoma_7b_yellowSmall = atlas("tahoma_7b_yellow", "tahoma_7b", 0, 4);
        tahoma_7b_dark = atlas("tahoma_7b_brown", "tahoma_7b", 0, 5);
        tahoma_7b_green2 = atlas("tahoma_7b_green2", "tahoma_7b", 0, 6);
        tahoma_7b_green = atlas("tahoma_7b_green", "tahoma_7b", 0, 7);
        tahoma_7b_focus = atlas("tahoma_7b_focus", "tahoma_7b", 0, 8);
        tahoma_7b_unfocus = atlas("tahoma_7b_unfocus", "tahoma_7b", 0, 9);
        tahoma_7 = atlas("tahoma_7", "tahoma_7", 0, 10);
        tahoma_7_blue1 = atlas("tahoma_7_blue1", "tahoma_7", 0, 11);
        // The same object under two names, so they share its state; tahoma_7b_yellowSmall above is
        // a separate object.
        tahoma_7_blue1Small = tahoma_7_blue1;
        tahoma_7_green2 = atlas("tahoma_7_green2", "tahoma_7", 0, 12);
        tahoma_7_yellow = atlas("tahoma_7_yellow", "tahoma_7", 0, 13);
        tahoma_7_grey = atlas("tahoma_7_grey", "tahoma_7", 0, 14);
        tahoma_7_red = atlas("tahoma_7_red", "tahoma_7", 0, 15);
        tahoma_7_blue = atlas("tahoma_7_blue", "tahoma_7", 0, 16);
        tahoma_7_green = atlas("tahoma_7_green", "tahoma_7", 0, 17);
        tahoma_7_white = atlas("tahoma_7_white", "tahoma_7", 0, 18);
        tahoma_8b = atlas("tahoma_8b", "tahoma_8b", -1, 19);
        // G2 covers the digits, the blank, + and -; other characters take up a blank's place.
        number_yellow = atlas("number_yellow", "number", 0, 20, G2);
        number_red = atlas("number_red", "number", 0, 21, G2);
        number_green = atlas("number_green", "number", 0, 22, G2);
        number_gray = atlas("number_gray", "number", 0, 23, G2);
        number_orange = atlas("number_orange", "number", 0, 24, G2);
        bigNumber_red = number_red;
        bigNumber_yellow = number_yellow;
        bigNumber_green = number_green;
        bigNumber_While = tahoma_7b_white;
        bigNumber_blue = tahoma_7_blue1;
        bigNumber_orange = number_orange;
        // The vector-only fonts have no atlas; they are drawn from the zoom-1 faces so that a
        // caller never meets a missing font.
        gI = std::make_shared<mFont>(0);
        tahoma_7_orange = std::make_shared<mFont>(24);
        bigNumber_black = std::make_shared<mFont>(31);
    } else {
        auto vec = [](int fontId) { return std::make_shared<mFont>(fontId); };
        gI = vec(0);
        tahoma_7b_red = vec(1);
        tahoma_7b_blue = vec(2);
        tahoma_7b_white = vec(3);
        tahoma_7b_yellow = vec(4);
        tahoma_7b_yellowSmall = vec(4);
        tahoma_7b_dark = vec(5);
        tahoma_7b_green2 = vec(6);
        tahoma_7b_green = vec(7);
        tahoma_7b_focus = vec(8);
        tahoma_7b_unfocus = vec(9);
        tahoma_7 = vec(10);
        tahoma_7_blue1 = vec(11);
        tahoma_7_blue1Small = tahoma_7_blue1;
        tahoma_7_green2 = vec(12);
        tahoma_7_yellow = vec(13);
        tahoma_7_grey = vec(14);
        tahoma_7_red = vec(15);
        tahoma_7_blue = vec(16);
        tahoma_7_green = vec(17);
        tahoma_7_white = vec(18);
        tahoma_8b = vec(19);
        number_yellow = vec(20);
        number_red = vec(21);
        number_green = vec(22);
        number_gray = vec(23);
        number_orange = vec(24);
        tahoma_7_orange = vec(24);
        bigNumber_red = vec(25);
        bigNumber_yellow = vec(26);
        bigNumber_green = vec(27);
        bigNumber_While = vec(28);
        bigNumber_blue = vec(29);
        bigNumber_orange = vec(30);
        bigNumber_black = vec(31);
    }
    // Second names for fonts made above, so this must follow both branches; earlier the pointers
    // would still be empty from clearAll.
    nameFontRed = tahoma_7b_red;
    nameFontYellow = tahoma_7_yellow;
    nameFontGreen = tahoma_7_green;
    tahoma_7_greySmall = tahoma_7_grey;
    tahoma_7b_yellowSmall2 = tahoma_7_yellow;
    tahoma_7b_green2Small = tahoma_7b_green2;
    tahoma_7_whiteSmall = tahoma_7_white;
    tahoma_7b_greenSmall = tahoma_7b_green;
    // paintOnce adds this to y, so vector text sits one pixel lower; atlas text isn't moved.
    yAddFont = 1;
}

void TextInfo::reset() {
    dx = 0;
    isBack = false;
}

// Centres a text that fits and scrolls one that doesn't. The state moves one step per call, after
// drawing, so the speed follows the paint rate. The text rests for 50 calls, slides left until it
// is gone, comes in from the right and rests again.
void TextInfo::paint(mGraphics& g, const std::string& str, int x, int y, int w, int h, const mFont& font) {
    const int width = font.getWidth(str);
    // The width is compared too, so a change of font that alters it starts the same text over.
    if (str != laststring || width != wStr) {
        laststring = str;
        wStr = width;
        dx = tx = 0;
        isBack = false;
    }
    g.setClip(x, y, w, h);
    if (wStr > w)
        font.drawString(g, str, x - dx, y, mFont::LEFT);
    else
        font.drawString(g, str, x + w / 2, y, mFont::CENTER);
    g.isClip = false;
    if (wStr <= w) return;
    if (!isBack) {
        if (++tx > 50) {
            ++dx;
            if (dx >= wStr) {
                // A negative dx draws to the right of x: with w = 100, dx = -70 puts the text's
                // start at x + 70, 30 pixels inside the right edge.
                dx = 30 - w;
                tx = 0;
                isBack = true;
            }
        }
    } else if (dx < 0) {
        // The steps grow as the text comes in: for w = 100, dx goes -70, -55, -33, 0.
        dx += (dx + w) / 2;
        if (dx > 0) dx = 0;
    } else if (++tx > 50) {
        tx = 0;
        isBack = false;
    }
}

}  // namespace KV_CLIENT_NS
