// Half-transparent fills and blended copies made straight into the headless surface give the
// renderer's own bytes, whatever lies under them, and are cut by the clip and the surface's
// edges as it does.
#include <gtest/gtest.h>

#include <random>

#include "SurfaceFixture.h"

namespace gfxtest {
namespace {

class SoftBlendTest : public SurfaceTest {
  protected:
    // Random pixels, alpha included, copied onto the whole surface without blending.
    void paintNoise(uint32_t seed) {
        std::mt19937 rng(seed);
        std::vector<uint32_t> px(static_cast<size_t>(200) * 120);
        for (uint32_t& p : px) p = rng();
        auto t = host->renderer().textureFromArgb(px.data(), 200, 120);
        ASSERT_TRUE(t);
        t->setOpaque(true);
        host->renderer().setClip(nullptr);
        host->renderer().copy(*t, nullptr, platform::FRect{0, 0, 200, 120});
    }
    // The frame after `draw` on noise, drawn with the direct blend on or off.
    template <typename Draw>
    std::vector<uint32_t> drawn(bool direct, uint32_t seed, Draw draw) {
        host->renderer().setDirectBlending(direct);
        paintNoise(seed);
        draw();
        host->renderer().setClip(nullptr);
        host->renderer().setDirectBlending(true);
        return frame();
    }
};

TEST_F(SoftBlendTest, EveryAlphaOverAnyPixelGivesTheRenderersBytes) {
    const platform::Color colours[] = {{0, 0, 0, 0}, {255, 255, 255, 0}, {12, 200, 97, 0}, {255, 0, 128, 0}};
    uint32_t seed = 1;
    for (const platform::Color& base : colours) {
        for (int a = 0; a < 256; ++a) {
            platform::Color c = base;
            c.a = static_cast<uint8_t>(a);
            auto fill = [&] { host->renderer().fillRect(platform::Rect{3, 5, 150, 90}, c); };
            ++seed;
            const auto expected = drawn(false, seed, fill);
            const auto got = drawn(true, seed, fill);
            ASSERT_EQ(expected, got) << "colour " << int(c.r) << "," << int(c.g) << "," << int(c.b)
                                     << " alpha " << a;
        }
    }
}

TEST_F(SoftBlendTest, FillsAreCutLikeTheRenderersOwn) {
    struct Case {
        platform::Rect fill;
        bool clip;
        platform::Rect clipRect;
    };
    const Case cases[] = {
        {{-20, -10, 60, 40}, false, {}},  // over the top left corner
        {{180, 100, 60, 60}, false, {}},  // over the bottom right corner
        {{-5, 10, 400, 8}, false, {}},    // wider than the surface
        {{10, 10, 0, 30}, false, {}},     // no width: the renderer fills one column
        {{10, 10, -20, 30}, false, {}},   // negative width
        {{10, 10, 100, 100}, true, {40, 30, 50, 20}},
        {{10, 10, 100, 100}, true, {150, 100, 100, 100}},  // clip past the edge
        {{10, 10, 20, 20}, true, {100, 100, 10, 10}},      // clip elsewhere: nothing
    };
    uint32_t seed = 900;
    for (const Case& k : cases) {
        auto fill = [&] {
            if (k.clip) host->renderer().setClip(&k.clipRect);
            host->renderer().fillRect(k.fill, platform::Color{40, 90, 200, 128});
        };
        ++seed;
        EXPECT_EQ(drawn(false, seed, fill), drawn(true, seed, fill))
            << k.fill.x << "," << k.fill.y << " " << k.fill.w << "x" << k.fill.h << " clip " << k.clip;
    }
}

TEST_F(SoftBlendTest, CopiesGiveTheRenderersBytes) {
    // A picture whose alpha takes every value, with runs of 0 and 255 as sprites have.
    std::mt19937 rng(11);
    std::vector<uint32_t> px(static_cast<size_t>(37) * 29);
    for (size_t i = 0; i < px.size(); ++i) {
        const uint32_t kind = rng() % 4;
        const uint32_t a = kind == 0 ? 0 : kind == 1 ? 255 : rng() & 0xFF;
        px[i] = (a << 24) | (rng() & 0xFFFFFF);
    }
    auto pic = host->renderer().textureFromArgb(px.data(), 37, 29);
    ASSERT_TRUE(pic);
    ASSERT_FALSE(pic->opaque());
    struct Case {
        const char* name;
        platform::FRect dst;
        bool region;
        platform::Rect src;
        bool clip;
        platform::Rect clipRect;
    };
    const Case cases[] = {
        {"whole", {10, 20, 37, 29}, false, {}, false, {}},
        {"fractional place", {10.6f, 20.4f, 37, 29}, false, {}, false, {}},
        {"negative fractional place", {-3.5f, -7.25f, 37, 29}, false, {}, false, {}},
        {"over the bottom right", {180, 100, 37, 29}, false, {}, false, {}},
        {"wholly outside", {300, 10, 37, 29}, false, {}, false, {}},
        {"a region", {50, 50, 13, 9}, true, {5, 7, 13, 9}, false, {}},
        {"a region over the left edge", {-6, 50, 13, 9}, true, {20, 15, 13, 9}, false, {}},
        {"clipped", {40, 40, 37, 29}, false, {}, true, {50, 45, 20, 10}},
        {"clip elsewhere", {40, 40, 37, 29}, false, {}, true, {0, 0, 10, 10}},
        {"stretched (the renderer's own)", {40, 40, 74, 58}, false, {}, false, {}},
        {"mirrored (the renderer's own)", {80, 40, -37, 29}, false, {}, false, {}},
    };
    uint32_t seed = 400;
    for (const Case& k : cases) {
        auto copy = [&] {
            if (k.clip) host->renderer().setClip(&k.clipRect);
            host->renderer().copy(*pic, k.region ? &k.src : nullptr, k.dst);
        };
        ++seed;
        EXPECT_EQ(drawn(false, seed, copy), drawn(true, seed, copy)) << k.name;
    }
    // Modulated copies are the renderer's own, and equal too.
    pic->setAlphaMod(100);
    auto faded = [&] { host->renderer().copy(*pic, nullptr, platform::FRect{10, 10, 37, 29}); };
    EXPECT_EQ(drawn(false, 500, faded), drawn(true, 500, faded));
    pic->setAlphaMod(255);
    pic->setColorMod(200, 100, 50);
    EXPECT_EQ(drawn(false, 501, faded), drawn(true, 501, faded));
}

TEST_F(SoftBlendTest, DrawOrderWithQueuedCopiesStays) {
    // Copies the renderer still holds are drawn before a blended fill, and copies after it
    // land on the blended pixels.
    open(200, 120, 2);
    auto pic = host->renderer().createTexture(20, 20);
    std::vector<uint32_t> px(400, 0x80FF2010u);
    pic->update(px.data());
    auto scene = [&] {
        host->renderer().copy(*pic, nullptr, platform::FRect{10, 10, 20, 20});
        pic->setAlphaMod(90);  // drawn by the renderer, between the direct draws
        host->renderer().copy(*pic, nullptr, platform::FRect{12, 14, 20, 20});
        pic->setAlphaMod(255);
        g->setColor(0x000000, 0.5f);
        g->fillRect(0, 0, 40, 30);
        host->renderer().copy(*pic, nullptr, platform::FRect{30, 15, 20, 20});
        g->setClip(5, 5, 20, 20);
        g->fillRect(0, 0, 100, 100, 0x3080F0, 90);
        g->isClip = false;
    };
    EXPECT_EQ(drawn(false, 77, scene), drawn(true, 77, scene));
}

}  // namespace
}  // namespace gfxtest
