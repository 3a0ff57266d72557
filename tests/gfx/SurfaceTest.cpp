/*
 * Draws small pictures, fills and lines through mGraphics on the headless surface and checks
 * single pixels and bounding boxes of the frame read back. The picture tests share a source whose
 * pixels all differ in colour, so a pixel found on the surface tells which source pixel it came
 * from; placed() gives the position expected for it. Other tests cover the colour cache, image
 * creation and the choice of zoom. Settings such as cacheTurnedTextures and isFlipping are static
 * and outlive a test, so tests that change them set them back.
 */
#include <gtest/gtest.h>

#include "SurfaceFixture.h"
#include "gfx/MotherCanvas.h"
#include "gfx/mGraphics.h"

namespace gfxtest {
namespace {

// An n x n picture in which every pixel has its own colour: red grows with x, green with y.
uint32_t cell(int x, int y) {
    // cell(1, 2) is red 90, green 140, blue 0x99, or 0x5A8C99. The fixed blue keeps each pixel
    // from being black, which litBox relies on. A channel fits its byte up to index 4 (40 + 50 * 4
    // = 240), so pictures may be at most 5 x 5.
    return static_cast<uint32_t>(((40 + 50 * x) << 16) | ((40 + 50 * y) << 8) | 0x99);
}

ImagePtr testPicture(int n) {
    std::vector<int> rgb(static_cast<size_t>(n) * n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) rgb[static_cast<size_t>(y) * n + x] = static_cast<int>(cell(x, y));
    return Image::createRGBImage(rgb, n, n);
}

// Where source pixel (sx, sy) of an n x n picture lands for each transform, as (dx, dy).
std::pair<int, int> placed(int transform, int sx, int sy, int n) {
    // With n = 4, source pixel (1, 0) lands at (2, 0) for transform 2, (0, 1) for 4, (3, 1) for 5,
    // (0, 2) for 6 and (3, 2) for 7. From 4 on the axes swap: the column comes from sy and the row
    // from sx.
    switch (transform) {
        case 1:
            return {sx, n - 1 - sy};  // flipped top to bottom
        case 2:
            return {n - 1 - sx, sy};  // mirrored
        case 3:
            return {n - 1 - sx, n - 1 - sy};  // turned 180
        case 4:
            return {sy, sx};  // turned 270 and mirrored: the transpose
        case 5:
            return {n - 1 - sy, sx};  // turned 90 clockwise
        case 6:
            return {sy, n - 1 - sx};  // turned 270
        case 7:
            return {n - 1 - sy, n - 1 - sx};  // turned 270 and flipped
        default:
            return {sx, sy};
    }
}

TEST_F(SurfaceTest, EveryTransformPlacesEveryPixel) {
    const int n = 4;
    ImagePtr pic = testPicture(n);
    ASSERT_TRUE(pic);
    // The same placement must hold with the turned-texture cache on and off.
    for (bool cached : {true, false}) {
        mGraphics::cacheTurnedTextures = cached;
        for (int t = 0; t < 8; ++t) {
            SCOPED_TRACE("transform " + std::to_string(t) + (cached ? " cached" : " flipped"));
            clear();
            g->drawRegion(pic, 0, 0, n, n, t, 20, 30, mGraphics::TOP | mGraphics::LEFT);
            auto px = frame();
            for (int sy = 0; sy < n; ++sy)
                for (int sx = 0; sx < n; ++sx) {
                    auto [dx, dy] = placed(t, sx, sy, n);
                    EXPECT_EQ(at(px, 20 + dx, 30 + dy), cell(sx, sy)) << "source " << sx << "," << sy;
                }
            // The loop above looks only inside the expected square; the box size shows that
            // nothing was drawn outside it.
            EXPECT_EQ(litBox(px).width(), n);
            EXPECT_EQ(litBox(px).height(), n);
        }
    }
    mGraphics::cacheTurnedTextures = true;
}

TEST_F(SurfaceTest, AnchorsPlaceThePicture) {
    // The sides are 4 and 3 so that an even and an odd size are both halved. Centred on (50, 40),
    // x is 50 - 4 / 2 = 48 and y is 40 - 3 / 2 = 39, the half pixel being dropped. Right and
    // bottom anchors subtract the full size, giving 46 and 37.
    ImagePtr pic = Image::createRGBImage(std::vector<int>(12, 0xFFFFFF), 4, 3);
    ASSERT_TRUE(pic);
    struct Case {
        int anchor, x0, y0;
    };
    using G = mGraphics;
    const Case cases[] = {
        {0, 50, 40},
        {G::TOP | G::LEFT, 50, 40},
        {G::TOP | G::HCENTER, 48, 40},
        {G::TOP | G::RIGHT, 46, 40},
        {G::VCENTER | G::LEFT, 50, 39},
        {G::VCENTER | G::HCENTER, 48, 39},
        {G::VCENTER | G::RIGHT, 46, 39},
        {G::BOTTOM | G::LEFT, 50, 37},
        {G::BOTTOM | G::HCENTER, 48, 37},
        {G::BOTTOM | G::RIGHT, 46, 37},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("anchor " + std::to_string(c.anchor));
        clear();
        g->drawImage(pic, 50, 40, c.anchor);
        Box b = litBox(frame());
        EXPECT_EQ(b.x0, c.x0);
        EXPECT_EQ(b.y0, c.y0);
        EXPECT_EQ(b.width(), 4);
        EXPECT_EQ(b.height(), 3);
    }
    // A null picture draws nothing.
    clear();
    g->drawImage(ImagePtr{}, 50, 40, 3);
    EXPECT_TRUE(litBox(frame()).empty());
}

TEST_F(SurfaceTest, ClippedRegionTakesTheMatchingSourcePart) {
    const int n = 4;
    ImagePtr pic = testPicture(n);
    struct Case {
        int transform, clipX, clipY, clipW, clipH;
    };
    // The picture lies at (20, 30); clips cut it on the left, on the right, on both sides, at the
    // top; turned pictures are cut where they show.
    const Case cases[] = {{0, 21, 0, 100, 100}, {2, 21, 0, 100, 100}, {2, 0, 0, 22, 100}, {2, 21, 0, 2, 100},
                          {0, 21, 31, 2, 2},    {1, 0, 31, 100, 100}, {3, 21, 31, 2, 2},  {1, 0, 0, 100, 32},
                          {5, 21, 0, 100, 100}, {4, 0, 31, 100, 2},   {6, 20, 30, 3, 1},  {7, 21, 31, 2, 2}};
    for (bool cached : {true, false}) {
        mGraphics::cacheTurnedTextures = cached;
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "transform " << c.transform << " clip " << c.clipX << "," << c.clipY << " "
                         << c.clipW << "x" << c.clipH << (cached ? " cached" : ""));
            clear();
            g->setClip(c.clipX, c.clipY, c.clipW, c.clipH);
            g->drawRegion(pic, 0, 0, n, n, c.transform, 20, 30, 0);
            g->isClip = false;
            auto px = frame();
            for (int sy = 0; sy < n; ++sy)
                for (int sx = 0; sx < n; ++sx) {
                    auto [dx, dy] = placed(c.transform, sx, sy, n);
                    const int X = 20 + dx, Y = 30 + dy;
                    // The far edges are exclusive: a clip at 21 with width 2 shows columns 21 and
                    // 22.
                    const bool inside =
                        X >= c.clipX && X < c.clipX + c.clipW && Y >= c.clipY && Y < c.clipY + c.clipH;
                    EXPECT_EQ(at(px, X, Y), inside ? cell(sx, sy) : 0u) << "at " << X << "," << Y;
                }
        }
    }
    mGraphics::cacheTurnedTextures = true;
}

TEST_F(SurfaceTest, ClipKeepsTheTranslationItWasSetWith) {
    g->translate(10, 10);
    g->setClip(0, 0, 5, 5);  // the screen rectangle (10, 10, 5, 5)
    g->translate(3, 3);
    g->setColor(0xFFFFFF);
    // The translation is now 13, so the fill covers the screen from (0, 0) to (99, 99) and only
    // the clip limits what is lit. A clip that followed the second translate would start at 13
    // instead of 10.
    g->fillRect(-13, -13, 100, 100);
    Box b = litBox(frame());
    EXPECT_EQ(b.x0, 10);
    EXPECT_EQ(b.y0, 10);
    EXPECT_EQ(b.width(), 5);
    EXPECT_EQ(b.height(), 5);

    clear();
    ImagePtr pic = Image::createRGBImage(std::vector<int>(400, 0x00FF00), 20, 20);
    // Covers screen pixels 0 to 19 both ways, so a picture has to be cut to the same square as the
    // fill.
    g->drawImage(pic, -13, -13);
    b = litBox(frame());
    EXPECT_EQ(b.x0, 10);
    EXPECT_EQ(b.y0, 10);
    EXPECT_EQ(b.width(), 5);
    EXPECT_EQ(b.height(), 5);
    EXPECT_EQ(g->getTranslateX(), 13);
}

TEST_F(SurfaceTest, FillsAndOutlines) {
    g->setColor(0xFFFFFF);
    g->fillRect(5, 5, -3, 10);
    g->fillRect(5, 5, 10, -1);
    EXPECT_TRUE(litBox(frame()).empty()) << "a negative size draws nothing";

    g->drawRect(0, 0, 10, 10);
    auto px = frame();
    Box b = litBox(px);
    // An outline of size 10 includes both end coordinates, 0 and 10, hence 11 pixels a side. The
    // ring has 4 * 11 - 4 = 40 pixels, each corner being counted once.
    EXPECT_EQ(b.width(), 11);
    EXPECT_EQ(b.height(), 11);
    EXPECT_EQ(at(px, 10, 10), 0xFFFFFFu);
    EXPECT_EQ(at(px, 5, 5), 0u);
    EXPECT_EQ(count(px, 0xFFFFFF), 40);

    // The colour keeps its exact bytes; the half-opacity form blends over what is there.
    clear();
    g->setColor(0x123456);
    g->fillRect(0, 0, 2, 2);
    g->fillRect(10, 0, 2, 2, 0xFFFFFF, 90);
    px = frame();
    EXPECT_EQ(at(px, 0, 0), 0x123456u);
    const uint32_t half = at(px, 10, 0);
    // White at half strength over black lands near 128; the tolerance allows for how the half is
    // rounded.
    EXPECT_NEAR(static_cast<int>(half & 0xFF), 128, 2);

    // Straight lines cover both ends; a slanted one joins its ends.
    clear();
    g->setColor(0xFF0000);
    g->drawLine(20, 20, 30, 20);
    g->drawLine(40, 20, 40, 25);
    g->drawLine(50, 50, 60, 60);
    px = frame();
    EXPECT_EQ(at(px, 20, 20), 0xFF0000u);
    EXPECT_EQ(at(px, 30, 20), 0xFF0000u);
    EXPECT_EQ(at(px, 40, 25), 0xFF0000u);
    // The search window starts at 45, clear of the two straight lines, so only the slanted one is
    // measured.
    Box diag = boxOf(
        px, [](uint32_t c) { return c != 0; }, 45, 45, 70, 70);
    EXPECT_LE(std::abs(diag.x0 - 50), 1);
    EXPECT_LE(std::abs(diag.y1 - 60), 1);
    EXPECT_EQ(at(px, 55, 55), 0xFF0000u);
}

TEST_F(SurfaceTest, SolidColourCacheEmptiesWhenFull) {
    mGraphics::cachedTextures.clear();
    // 400 different colours, 0 to 399, leave one entry each and bring the cache exactly to its
    // limit.
    for (int i = 0; i < 400; ++i) {
        g->setColor(i);
        g->fillRect(0, 0, 1, 1);
    }
    EXPECT_EQ(mGraphics::cachedTextures.size(), 400u);
    // 0x000100 is 256, one of the colours cached by the loop.
    g->setColor(0x000100);
    g->fillRect(0, 0, 1, 1);  // already there: no change
    g->setColor(399);
    g->fillRect(0, 0, 1, 1);
    EXPECT_EQ(mGraphics::cachedTextures.size(), 400u);
    g->setColor(0xABCDEF);
    g->fillRect(0, 0, 1, 1);
    EXPECT_EQ(mGraphics::cachedTextures.size(), 1u) << "the 401st colour empties the cache first";

    // Textures as large as the screen are refused.
    auto big = host->renderer().createTexture(GameCanvas::w, GameCanvas::h);
    // At zoom 1 the canvas size equals the physical surface, so this texture is exactly as large
    // as the screen.
    mGraphics::cache("big", big);
    EXPECT_EQ(mGraphics::cachedTextures.count("big"), 0u);
}

TEST_F(SurfaceTest, ScaleFogAndBlend) {
    ImagePtr pic = testPicture(2);
    g->drawImageScale(pic, 10, 10, 8, 4, 0);
    auto px = frame();
    Box b = litBox(px);
    EXPECT_EQ(b.x0, 10);
    EXPECT_EQ(b.width(), 8);
    EXPECT_EQ(b.height(), 4);
    EXPECT_EQ(at(px, 10, 10), cell(0, 0));
    // Each source pixel becomes a block of 4 x 2, so the far corner (10 + 8 - 1, 10 + 4 - 1)
    // belongs to source pixel (1, 1).
    EXPECT_EQ(at(px, 17, 13), cell(1, 1));

    clear();
    g->drawImageScale(pic, 30, 10, 8, 4, 2);  // mirrored: it lies left of x
    px = frame();
    b = litBox(px);
    EXPECT_EQ(b.x0, 22);
    // The picture spans x 22 to 29, and its leftmost block shows the right source column.
    EXPECT_EQ(at(px, 22, 10), cell(1, 0));

    ImagePtr blended = mGraphics::blend(pic, 0.5f, 0xFFFFFF);
    ASSERT_TRUE(blended);
    auto bp = blended->pixels();
    ASSERT_EQ(bp.size(), 4u);
    const uint32_t c0 = cell(0, 0);
    // Halfway to white in whole numbers: red 40 becomes 40 + 215 / 2 = 147.
    EXPECT_EQ((bp[0] >> 16) & 0xFF, ((c0 >> 16) & 0xFF) + (255 - ((c0 >> 16) & 0xFF)) / 2);
    // Half of 255 is cut down to 127, or 0x7F, not rounded up to 128.
    EXPECT_EQ(mGraphics::blendColor(0.5f, 0x000000, 0xFF00FF), 0x7F007F);
    EXPECT_EQ(mGraphics::getIntByColor(mGraphics::setColorObj(0x12AB34)), 0x12AB34);
}

TEST_F(SurfaceTest, FlippedDrawTurnsOverAndFogKeepsPhysicalSize) {
    ImagePtr pic = testPicture(4);
    // Static, so it is lowered here to make the next call the start of a turn.
    mGraphics::isFlipping = false;
    g->drawImageFlipped(pic, 40, 20);
    auto px = frame();
    EXPECT_EQ(at(px, 40, 20), cell(0, 0)) << "the first call draws the picture as it is";
    for (int i = 0; i < 20; ++i) g->drawImageFlipped(pic, 40, 20);
    // Twenty more calls are enough to finish the turn, and the progress rests at exactly 1.
    EXPECT_FLOAT_EQ(g->flipProgress, 1.0f);
    // The calls above painted several stages of the turn over each other; without a clear they
    // would widen the box.
    clear();
    g->drawImageFlipped(pic, 40, 20);
    px = frame();
    Box b = litBox(px);
    EXPECT_EQ(b.x0, 36) << "fully turned, the mirrored picture lies left of x";
    // The mirrored picture fills x 36 to 39, so its first column is source column 3.
    EXPECT_EQ(at(px, 36, 20), cell(3, 0));
    mGraphics::isFlipping = false;

    clear();
    g->drawImageFog(pic, 10, 10, mGraphics::TOP | mGraphics::LEFT);
    b = litBox(frame());
    EXPECT_EQ(b.width(), 4);
}

TEST_F(SurfaceTest, ImagesFromBytesSlicesAndCopies) {
    // Input that cannot become a picture gives a null pointer: no bytes, bytes that are no image,
    // a slice of 6 from index 5 in an array of 10, a missing resource, and a path with ".." in it.
    EXPECT_FALSE(Image::createImage(std::vector<int8_t>{}));
    EXPECT_FALSE(Image::createImage(std::vector<int8_t>{1, 2, 3}));
    EXPECT_FALSE(Image::createImage(std::vector<int8_t>(10), 5, 6)) << "a slice beyond the array";
    EXPECT_FALSE(Image::createImage("res/x1/no/such/picture"));
    EXPECT_FALSE(Image::createImage("res/x1/../../etc/passwd"));
    ImagePtr logo = GameCanvas::loadImage("/logo/logotesk.png");
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->getWidth(), 160);

    auto bytes = platform::files::readAll(platform::files::resourcePath("res/x1/logo/logotesk.png"));
    ASSERT_TRUE(bytes);
    std::vector<int8_t> framed(bytes->size() + 7, 0);
    // The image sits between 3 zero bytes in front and 4 behind, so the decoder has to respect
    // both the start and the length of the slice.
    std::copy(bytes->begin(), bytes->end(), framed.begin() + 3);
    ImagePtr fromSlice = Image::createImage(framed, 3, static_cast<int>(bytes->size()));
    ASSERT_TRUE(fromSlice);
    EXPECT_EQ(fromSlice->w, logo->w);
    EXPECT_EQ(fromSlice->pixels(), logo->pixels());

    ImagePtr empty = Image::createImage(5, 4);
    ASSERT_TRUE(empty);
    // A new 5 x 4 picture starts fully transparent: 20 pixels of value 0, alpha included.
    EXPECT_EQ(empty->pixels(), std::vector<uint32_t>(20, 0));

    ImagePtr pic = testPicture(4);
    ImagePtr part = Image::__createImage(pic, 1, 1, 2, 2, 0);
    ImagePtr mirrored = Image::__createImage(pic, 1, 1, 2, 2, 2);
    ASSERT_TRUE(part && mirrored);
    EXPECT_EQ(part->pixels()[0] & 0xFFFFFF, cell(1, 1));
    // The region spans source columns 1 and 2, so mirroring puts column 2 first.
    EXPECT_EQ(mirrored->pixels()[0] & 0xFFFFFF, cell(2, 1));
    std::vector<int> rgb(4, 0);
    // Reads two pixels of row 3 from column 2 on, so entry 0 is source pixel (2, 3) and entry 1 is
    // (3, 3).
    pic->getRGB(rgb, 0, 2, 2, 3, 2, 1);
    EXPECT_EQ(static_cast<uint32_t>(rgb[1]) & 0xFFFFFF, cell(3, 3));
}

TEST_F(SurfaceTest, ZoomThreeScalesEverything) {
    // Replaces the 200 x 120 surface that SetUp opened at zoom 1.
    open(300, 150, 3);
    auto tex = host->renderer().createTexture(31, 6);
    Image img(tex);
    // Sizes are reported in logical units with the rest dropped: 31 / 3 gives 10.
    EXPECT_EQ(img.getWidth(), 10);
    EXPECT_EQ(img.getHeight(), 2);
    g->setColor(0xFFFFFF);
    g->translate(2, 1);
    g->fillRect(1, 1, 4, 2);
    Box b = litBox(frame());
    // Translation and position are added first, then scaled: (2 + 1) * 3 = 9 across and (1 + 1) *
    // 3 = 6 down. The size of 4 x 2 becomes 12 x 6.
    EXPECT_EQ(b.x0, 9);
    EXPECT_EQ(b.y0, 6);
    EXPECT_EQ(b.width(), 12);
    EXPECT_EQ(b.height(), 6);
    // The translation is given back in logical units, 2 and not 6.
    EXPECT_EQ(g->getTranslateX(), 2);
}

// A plain TEST, as zoomFor works from its arguments and needs no surface.
TEST(ZoomRule, EachBuildKind) {
    using K = MotherCanvas::BuildKind;
    struct Case {
        K kind;
        int w, h, current, zoom;
    };
    // The same size can give different zooms: 480 x 320 is 1 for Phone but 2 for IPod, and a Phone
    // whose current zoom is 2 stays at 2.
    const Case cases[] = {
        {K::Phone, 1280, 720, 1, 3},         {K::Phone, 800, 480, 1, 2},
        {K::Phone, 480, 320, 1, 1},          {K::Phone, 1920, 1080, 1, 4},
        {K::Phone, 480, 320, 2, 2},          {K::Desktop, 1024, 600, 1, 2},
        {K::Desktop, 720, 320, 1, 1},        {K::Desktop, 800, 600, 1, 2},
        {K::WindowsPhone, 800, 480, 1, 2},   {K::WindowsPhone, 1280, 720, 1, 3},
        {K::WindowsPhone, 1920, 1080, 1, 4}, {K::IPod, 480, 320, 1, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MotherCanvas::zoomFor(c.kind, c.w, c.h, c.current), c.zoom) << c.w << "x" << c.h;
}

}  // namespace
}  // namespace gfxtest
