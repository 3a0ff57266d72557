/*
 * Checks text measuring, wrapping and drawing at zoom 1, where fonts such as tahoma_7 cut glyphs
 * from an atlas picture, and at zoom 2, where they are vector fonts whose rendered strings are
 * cached. The fonts are static members of mFont built for the open surface, so a test that wants
 * zoom 2 opens a new surface and initialises the fonts again before using them. Drawing takes
 * unscaled coordinates, while the frames read back are in device pixels, so expected positions are
 * multiplied by the zoom. TextInfo and the shared text cache also keep static state, which their
 * tests reset first.
 */
#include <gtest/gtest.h>

#include "SurfaceFixture.h"
#include "gfx/mFont.h"

namespace gfxtest {
namespace {

class FontTest : public SurfaceTest {
  protected:
    // The order matters: init() chooses between atlas and vector fonts by the zoom of the surface
    // that open() has just set up. Font references should be taken after this call.
    void openFonts(int width, int height, int zoom) {
        open(width, height, zoom);
        mFont::init();
    }
    void SetUp() override { openFonts(400, 200, 1); }
};

// Loose limits, so that softened glyph edges still count as red ink.
bool reddish(uint32_t c) {
    const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    return r > 120 && g < 90 && b < 90;
}
// Needs green above 120 where reddish() needs it below 90, so no pixel passes both. White fails on
// its blue channel.
bool yellowish(uint32_t c) {
    const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    return r > 150 && g > 120 && b < 110;
}

TEST_F(FontTest, AtlasFontsAndAliases) {
    ASSERT_TRUE(mFont::tahoma_7);
    EXPECT_FALSE(mFont::tahoma_7->isVector());
    // Each glyph rectangle belongs to the character at the same index in strFont, so the two lists
    // must be equally long.
    EXPECT_EQ(mFont::tahoma_7->fImages.size(), 224u);
    EXPECT_EQ(mFont::tahoma_7->strFont.size(), 224u);
    EXPECT_TRUE(mFont::tahoma_7->imgFont);
    EXPECT_GT(mFont::tahoma_7->getHeight(), 8);
    EXPECT_EQ(mFont::number_red->fImages.size(), 13u);
    // The spacing is added to each glyph's width, so -1 moves the letters of this font one pixel
    // closer together.
    EXPECT_EQ(mFont::tahoma_8b->space, -1);

    // These compare the pointers themselves: an alias is the very same font object, not a copy
    // that looks like it.
    EXPECT_EQ(mFont::nameFontRed, mFont::tahoma_7b_red);
    EXPECT_EQ(mFont::nameFontYellow, mFont::tahoma_7_yellow);
    EXPECT_EQ(mFont::tahoma_7b_yellowSmall2, mFont::tahoma_7_yellow);
    EXPECT_EQ(mFont::tahoma_7_blue1Small, mFont::tahoma_7_blue1);
    EXPECT_NE(mFont::tahoma_7b_yellowSmall, mFont::tahoma_7b_yellow);
    EXPECT_EQ(mFont::bigNumber_red, mFont::number_red);
    EXPECT_EQ(mFont::bigNumber_While, mFont::tahoma_7b_white);
    EXPECT_EQ(mFont::bigNumber_blue, mFont::tahoma_7_blue1);
    // This name has no font behind it at all, unlike the ones below that fall back to a vector
    // font.
    EXPECT_FALSE(mFont::tahoma_7b_pink);
    // The fonts without an atlas are still there to draw with.
    ASSERT_TRUE(mFont::gI && mFont::tahoma_7_orange && mFont::bigNumber_black);
    EXPECT_TRUE(mFont::gI->isVector());
    EXPECT_EQ(mFont::yAddFont, 1);
}

// The two tables run in parallel: the letter at index i of st1, which is UTF-8, has its one-byte
// code at index i of st2. st1 must be decoded into whole characters first, as its byte positions
// would not line up with st2.
TEST(FontTables, VietnameseLettersAndTheirOneByteCodes) {
    const std::u32string letters = [] {
        std::u32string out;
        const std::string s = mFont::st1;
        for (size_t i = 0; i < s.size();) {
            const unsigned char c = static_cast<unsigned char>(s[i]);
            // The lead byte tells the length: below 0x80 is one byte, top bits 110 mean two,
            // anything else is taken as three. That covers characters up to U+FFFF.
            const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : 3;
            char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : (c & 0x0F);
            // Each following byte adds six bits. For á, the bytes C3 A1 give 3, then 3 * 64 + 33 =
            // 225, which is U+00E1.
            for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
            out.push_back(cp);
            i += n;
        }
        return out;
    }();
    ASSERT_EQ(letters.size(), 134u);
    ASSERT_EQ(mFont::st2.size(), 134u);
    // The letter must be in the table, because a failed find() would index far past the end of
    // st2. The cast keeps codes above 0x7F from turning negative where char is signed.
    auto code = [&](char32_t c) { return static_cast<unsigned char>(mFont::st2[letters.find(c)]); };
    EXPECT_EQ(code(U'\u00e1'), 0xB8);  // á
    // Capital Á has the code of its small letter, so case is lost there, whereas Đ and Ư have
    // codes of their own.
    EXPECT_EQ(code(U'\u00c1'), 0xB8);  // Á shares it
    EXPECT_EQ(code(U'\u0111'), 0xAE);  // đ
    EXPECT_EQ(code(U'\u0110'), 0xA7);  // Đ
    EXPECT_EQ(code(U'\u01b0'), 0xAD);  // ư
    EXPECT_EQ(code(U'\u01af'), 0xA6);  // Ư
    EXPECT_EQ(code(U'\u1ef5'), 0xFE);  // ỵ
    EXPECT_EQ(letters.back(), U'\u0110');
}

TEST_F(FontTest, WidthsOfAtlasText) {
    const mFont& f = *mFont::tahoma_7;
    EXPECT_EQ(f.getWidth(""), 0);
    EXPECT_EQ(f.getWidth("\u20ac"), f.getWidth(" ")) << "a character outside the glyph order is a space";
    EXPECT_EQ(f.getWidth("a\u20acb"), f.getWidth("a b"));
    EXPECT_EQ(f.getWidth("ab"), f.getWidth("a") + f.getWidth("b"));
    EXPECT_GT(f.getWidth("\u1eaa"), 0);  // an upper-case letter with two marks
    const mFont& bold8 = *mFont::tahoma_8b;
    // Element 2 of a glyph rectangle is its width. With the spacing of -1, a glyph 7 wide would
    // advance 6, so two of them would measure 12.
    EXPECT_EQ(bold8.getWidth("aa"),
              2 * (bold8.fImages[static_cast<size_t>(bold8.strFont.find(U'a'))][2] - 1));
    // The quick estimate multiplies the number of characters by one fixed width, wO, without
    // looking at the glyphs.
    EXPECT_EQ(f.getWidthNotExactOf("abc"), 3 * f.wO);

    clear();
    f.drawString(*g, "", 10, 10, mFont::LEFT);
    mFont::tahoma_7b_white->drawString(*g, "\u20ac\u20ac", 10, 10, mFont::LEFT);
    // Neither the empty string nor two unknown characters, drawn as spaces, may leave any ink.
    EXPECT_TRUE(litBox(frame()).empty());
}

TEST_F(FontTest, GlyphsBelowTheAtlasHeightComeFromItsSecondColumn) {
    // An 8 x 8 atlas: "A" in the left column at y 4, "B" listed at y 8 (below the picture), so
    // it is taken from the right column at x 4, y 0.
    mFont f(" AB", "/myfont/none.png", "/myfont/none", 0);
    // Zero is fully transparent, and the last argument of createRGBImage keeps it so; just the two
    // blocks filled below can show up in the frame.
    std::vector<int> rgb(64, 0);
    for (int y = 4; y < 8; ++y)
        for (int x = 0; x < 3; ++x) rgb[static_cast<size_t>(y * 8 + x)] = static_cast<int>(0xFFFF0000u);
    for (int y = 0; y < 4; ++y)
        for (int x = 4; x < 7; ++x) rgb[static_cast<size_t>(y * 8 + x)] = static_cast<int>(0xFF00FF00u);
    f.imgFont = Image::createRGBImage(rgb, 8, 8, true);
    // One rectangle of x, y, width and height for each character of " AB". B's y of 8 equals the
    // picture's height, so it wraps to y 8 - 8 = 0 in the column starting at half the width, x 4.
    f.fImages = {{0, 0, 2, 4}, {0, 4, 3, 4}, {0, 8, 3, 4}};
    EXPECT_EQ(f.getWidth("AB"), 6);
    clear();
    f.drawString(*g, "B", 10, 10, mFont::LEFT);
    auto px = frame();
    Box b = litBox(px);
    EXPECT_EQ(b.x0, 10);
    EXPECT_EQ(b.y0, 10);
    EXPECT_EQ(b.width(), 3);
    EXPECT_EQ(b.height(), 4);
    // Green proves the pixels came from the right column, as the left one holds nothing but red.
    EXPECT_EQ(at(px, 11, 12), 0x00FF00u);
    clear();
    f.drawString(*g, "A", 10, 10, mFont::RIGHT);
    px = frame();
    // With RIGHT, x is where the text ends: 10 less the width of 3 starts it at 7.
    EXPECT_EQ(litBox(px).x0, 7);
    EXPECT_EQ(at(px, 8, 12), 0xFF0000u);
}

TEST_F(FontTest, Wrapping) {
    const mFont& f = *mFont::tahoma_7;
    // Measured in the font's own "a", so the expected breaks hold whatever the glyph's width is.
    const int six = 6 * f.getWidth("a");
    using V = std::vector<std::string>;
    // Nine characters do not fit in the width of six, so the line breaks at the space, and the
    // space itself is dropped.
    EXPECT_EQ(f.splitFontVector("aaaa aaaa", six), (V{"aaaa", "aaaa"}));
    EXPECT_EQ(f.splitFontArray("aaaa aaaa", six), (V{"aaaa", "aaaa"}));
    const V split = f.splitFontVector("aaaaaaaaaaaaaaaaaaaa", six);
    std::string joined;
    for (const auto& l : split) {
        EXPECT_LE(f.getWidth(l), six);
        joined += l;
    }
    // A word with no space is cut wherever the width runs out, without losing a letter: 20 letters
    // at six a line make 6, 6, 6 and 2.
    EXPECT_EQ(joined, "aaaaaaaaaaaaaaaaaaaa");
    EXPECT_EQ(split.size(), 4u);
    // A newline at the very end adds no empty line, while one in the middle of the text does, as
    // the next check shows.
    EXPECT_EQ(f.splitFontVector("ab\n", 1000), (V{"ab"}));
    EXPECT_EQ(f.splitFontVector("ab\n\ncd", 1000), (V{"ab", "", "cd"}));
    // The character \b breaks a line just as \n does.
    EXPECT_EQ(f.splitFontVector("ab\bcd", 1000), (V{"ab", "cd"}));
    // Text of nothing but spaces yields no lines, so callers must be ready for an empty list.
    EXPECT_EQ(f.splitFontVector("   ", 1000), V{});
    EXPECT_EQ(f.splitFontVector("", 1000), V{});
    // One character wider than the line still makes progress.
    EXPECT_EQ(f.splitFontVector("WW", 1), (V{"W", "W"}));
    // Vietnamese text wraps by characters, not bytes.
    const V vi = f.splitFontVector("\u0111\u1ea5t \u0111\u1ea5t", f.getWidth("\u0111\u1ea5t") + 1);
    EXPECT_EQ(vi, (V{"\u0111\u1ea5t", "\u0111\u1ea5t"}));
}

// Draws the tab caption and the digits in the number fonts; returns the frame.
std::vector<uint32_t> drawSample(SurfaceTest& t, mGraphics& g, platform::Host& host) {
    // This dark grey is neither reddish nor yellowish, so the colour searches find ink and not
    // background.
    host.renderer().clear(platform::Color{40, 40, 48, 255});
    // The three samples sit 30 apart vertically, which lets the caller search a separate band for
    // each number font.
    mFont::tahoma_7b_red->drawString(g, "B\u1ea1n \u0111ang \u1edf tab: 1", 10, 10, mFont::LEFT);
    mFont::number_yellow->drawString(g, "0123456789", 10, 40, mFont::LEFT);
    mFont::bigNumber_yellow->drawString(g, "-1234+", 10, 70, mFont::LEFT);
    (void)t;
    return {};
}

TEST_F(FontTest, ScreenshotOfTextAtZoomOneAndTwo) {
    for (int zoom : {1, 2}) {
        SCOPED_TRACE("zoom " + std::to_string(zoom));
        // The setup has already opened zoom 1. Doubling both sides here keeps the drawing area at
        // 400 by 200 units, so the same coordinates serve both rounds.
        if (zoom == 2) openFonts(800, 400, 2);
        drawSample(*this, *g, *host);
        auto px = frame();
        // Kept beside the build tree for a look.
        host->renderer().savePng(std::string(KAVIRA_TEST_RES_DIR) + "/../gfx_text_zoom" +
                                 std::to_string(zoom) + ".png");
        const int z = zoom;
        // Widths and heights are in unscaled units at either zoom, hence the factor z in the
        // checks below.
        const int lineW = mFont::tahoma_7b_red->getWidth("B\u1ea1n \u0111ang \u1edf tab: 1");
        const int lineH = mFont::tahoma_7b_red->getHeight();
        EXPECT_GT(lineW, 60);
        Box red = boxOf(px, reddish);
        ASSERT_FALSE(red.empty());
        EXPECT_NEAR(red.x0, 10 * z, 2 * z);
        EXPECT_NEAR(red.x1, (10 + lineW) * z, 3 * z);
        EXPECT_GE(red.y0, 8 * z);
        EXPECT_LE(red.y1, (10 + lineH + 2) * z);
        // Every word of the caption has ink: columns of text across the line's width.
        int inkedQuarters = 0;
        // Splits the caption into four equal columns: a width of 80 gives 10 to 30, 30 to 50 and
        // so on. Text that broke off halfway would leave a column without ink.
        for (int q = 0; q < 4; ++q)
            inkedQuarters +=
                !boxOf(px, reddish, (10 + q * lineW / 4) * z, 0, (10 + (q + 1) * lineW / 4) * z, 30 * z)
                     .empty();
        EXPECT_EQ(inkedQuarters, 4);
        const int digitsW = mFont::number_yellow->getWidth("0123456789");
        // The band from 35 to 60 holds the digits drawn at 40 and stops short of those drawn at
        // 70, which are in a yellowish font as well.
        Box digits = boxOf(px, yellowish, 0, 35 * z, 400 * z, 60 * z);
        ASSERT_FALSE(digits.empty());
        EXPECT_NEAR(digits.x0, 10 * z, 2 * z);
        EXPECT_NEAR(digits.x1, (10 + digitsW) * z, 3 * z);
        Box big = boxOf(px, yellowish, 0, 65 * z, 400 * z, 100 * z);
        EXPECT_FALSE(big.empty());
    }
}

TEST_F(FontTest, VectorModeAtZoomTwo) {
    openFonts(800, 400, 2);
    ASSERT_TRUE(mFont::tahoma_7->isVector());
    ASSERT_TRUE(mFont::tahoma_7->myFont);
    // At zoom 1 these two names are one font; in vector mode the big digits have a font of their
    // own.
    EXPECT_NE(mFont::bigNumber_red, mFont::number_red);
    EXPECT_EQ(mFont::bigNumber_black->id, 31);
    EXPECT_EQ(mFont::tahoma_7b_red->yAdd, 1);
    EXPECT_EQ(mFont::tahoma_7->yAdd, 2);
    EXPECT_EQ(mFont::number_red->yAdd, 0);
    EXPECT_EQ(mFont::tahoma_7->getWidth(""), 0);
    EXPECT_GT(mFont::tahoma_7->getHeight(), 8);
    EXPECT_LT(mFont::tahoma_7->getHeight(), 20);

    // CENTER puts the middle of the text on x.
    clear();
    const std::string s = "MMMMMM";
    mFont::tahoma_7b_white->drawString(*g, s, 200, 50, mFont::CENTER);
    Box b = litBox(frame());
    ASSERT_FALSE(b.empty());
    // An x of 200 is device column 400 at zoom 2. The middle of the ink is expected 2 pixels left
    // of it, give or take 4.
    EXPECT_NEAR((b.x0 + b.x1) / 2, 400 - 2, 4);
    clear();
    mFont::tahoma_7b_white->drawString(*g, s, 200, 50, mFont::RIGHT);
    b = litBox(frame());
    EXPECT_NEAR(b.x1, 400 - 2, 4);

    // Outlined numbers carry their rim colour around the fill.
    clear();
    mFont::bigNumber_While->drawString(*g, "88", 100, 100, mFont::LEFT);
    auto px = frame();
    EXPECT_GT(count(px, 0xFFFFFF), 10);
    // Shadowed text: the shadow font's colour lies one pixel below.
    clear();
    mFont::tahoma_7b_white->drawString(*g, "I", 100, 20, mFont::LEFT, mFont::tahoma_7b_red);
    px = frame();
    EXPECT_FALSE(boxOf(px, reddish).empty());
    // y1 is the lower edge of the ink, so the red shadow must reach further down than the white
    // letter that covers most of it.
    EXPECT_GT(boxOf(px, reddish).y1, boxOf(px, [](uint32_t c) { return c == 0xFFFFFF; }).y1);
}

// A rimmed name is drawn as one cached picture; it must look as the nine copies drawn in turn
// do, over any background, at every alignment.
TEST_F(FontTest, RimmedTextAsOnePictureMatchesTheNineCopies) {
    openFonts(800, 400, 2);
    const mFont& text = *mFont::tahoma_7b_yellow;
    const mFont& rim = *mFont::tahoma_7;
    ASSERT_TRUE(text.isVector());
    // Blue, light grey and the cleared background meet at (200, 60), right by the place where the
    // name is drawn, so blending is compared over several colours at once.
    auto background = [&] {
        clear();
        g->setColor(0x3080C0);
        g->fillRect(0, 0, 200, 60);
        g->setColor(0xE0E0E0);
        g->fillRect(0, 60, 400, 140);
    };
    // The eight neighbouring positions, one unit away in each direction, where the rim copies go.
    static constexpr int kAround[8][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}, {0, -1}, {0, 1}, {1, 0}, {-1, 0}};
    for (const int align : {mFont::LEFT, mFont::CENTER, mFont::RIGHT}) {
        const std::string name = "Vashu Tr\u1ea7n 99";
        background();
        text.drawStringBd(*g, name, 200, 52, align, &rim);
        const std::vector<uint32_t> onePicture = frame();
        background();
        for (const auto& d : kAround) text.setTypePaint(*g, name, 200 + d[0], 52 + d[1], align, rim.id);
        // The ninth copy must come last, so that the letter's own colour lies on top of the rim
        // copies.
        text.setTypePaint(*g, name, 200, 52, align, 0);
        const std::vector<uint32_t> nineCopies = frame();
        ASSERT_EQ(onePicture.size(), nineCopies.size());
        // worst is the largest difference found in any single colour channel; up to 3 of 255 is
        // accepted for rounding when blending.
        int worst = 0, lit = 0;
        for (size_t i = 0; i < onePicture.size(); ++i) {
            for (int shift : {16, 8, 0}) {
                const int a = static_cast<int>((onePicture[i] >> shift) & 0xFF);
                const int b = static_cast<int>((nineCopies[i] >> shift) & 0xFF);
                worst = std::max(worst, std::abs(a - b));
            }
            // Counts pixels that match none of the three background colours. Without it, two
            // frames that both lack the name would agree and pass.
            if ((onePicture[i] & 0xFFFFFF) != 0 && (onePicture[i] & 0xFFFFFF) != 0x3080C0 &&
                (onePicture[i] & 0xFFFFFF) != 0xE0E0E0)
                ++lit;
        }
        EXPECT_LE(worst, 3) << "align " << align;
        EXPECT_GT(lit, 100) << "align " << align;
    }
}

TEST_F(FontTest, RenderedStringsComeFromTheCache) {
    openFonts(800, 400, 2);
    mGraphics::textCache.resetCounters();
    for (int frameNo = 0; frameNo < 3; ++frameNo) {
        mFont::tahoma_7->drawString(*g, "Xin ch\u00e0o", 10, 10, mFont::LEFT);
        mFont::tahoma_7b_red->drawString(*g, "Xin ch\u00e0o", 10, 30, mFont::LEFT);
    }
    // The font is part of the cache key: one text in two fonts makes two entries. Three rounds of
    // two draws are six lookups, of which the first two miss and the other four hit.
    EXPECT_EQ(mGraphics::textCache.misses(), 2u);
    EXPECT_EQ(mGraphics::textCache.hits(), 4u);

    platform::TextCache small(2);
    auto& font = *mFont::tahoma_7->myFont;
    small.get(host->renderer(), font, "a", {});
    small.get(host->renderer(), font, "b", {});
    // Asking for "a" again makes it the more recent of the two, so the cache, limited to two
    // entries, gives up "b" when "c" arrives.
    small.get(host->renderer(), font, "a", {});
    small.get(host->renderer(), font, "c", {});  // "b" was used least recently
    EXPECT_EQ(small.size(), 2u);
    // Clears the counts but keeps the entries, so the next two lookups reveal what survived.
    small.resetCounters();
    // "a" has to be asked for before "b": a miss on "b" evicts the least recently used entry,
    // which would otherwise be "a".
    small.get(host->renderer(), font, "a", {});
    small.get(host->renderer(), font, "b", {});
    EXPECT_EQ(small.hits(), 1u);
    EXPECT_EQ(small.misses(), 1u);
}

TEST_F(FontTest, TextInfoScrollsWideText) {
    // The scroll position is static and tied to the last string, so this makes the run start
    // afresh whatever was painted before.
    TextInfo::laststring.clear();
    const std::string s = "Một dòng chữ rất dài không vừa khung";
    const int w = 40;
    for (int i = 0; i < 51; ++i) TextInfo::paint(*g, s, 10, 10, w, 20, *mFont::tahoma_7);
    EXPECT_EQ(TextInfo::dx, 1);
    while (!TextInfo::isBack) TextInfo::paint(*g, s, 10, 10, w, 20, *mFont::tahoma_7);
    // The text scrolls left until dx is 30 - 40 = -10, and there isBack turns it round.
    EXPECT_EQ(TextInfo::dx, 30 - w);
    // Ten steps of one unit are enough to return from -10; the limit keeps the loop finite if dx
    // stops moving.
    for (int i = 0; i < 10 && TextInfo::dx < 0; ++i) TextInfo::paint(*g, s, 10, 10, w, 20, *mFont::tahoma_7);
    EXPECT_EQ(TextInfo::dx, 0);
    // A string that fits never scrolls.
    TextInfo::paint(*g, "ok", 10, 10, w, 20, *mFont::tahoma_7);
    for (int i = 0; i < 100; ++i) TextInfo::paint(*g, "ok", 10, 10, w, 20, *mFont::tahoma_7);
    EXPECT_EQ(TextInfo::dx, 0);
    // The clip set for the text's frame must be lifted again, or later drawing would be cut to it.
    EXPECT_FALSE(g->isClip);
}

}  // namespace
}  // namespace gfxtest
