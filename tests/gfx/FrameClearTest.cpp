// A frame's clear left to its first draw: rows that opaque full-width fills from the top cover
// are not cleared, the rest is; the pixels equal those of a frame cleared first.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "SurfaceFixture.h"

namespace gfxtest {
namespace {

// Draws one scene twice over the same leftovers, once after an immediate clear and once after a
// deferred one, and hands back each frame for comparison. The leftovers are red and green, so a
// row that is wrongly left uncleared shows up against the expected black.
class FrameClearTest : public SurfaceTest {
  protected:
    // Old pixels, then a frame drawn by `draw` after an immediate or a deferred clear.
    std::vector<uint32_t> drawn(bool deferred, const std::function<void()>& draw) {
        platform::Renderer& r = host->renderer();
        r.clear(platform::Color{200, 10, 10, 255});  // the previous frame's picture
        r.fillRect(platform::Rect{20, 20, 60, 40}, platform::Color{0, 250, 0, 255});
        if (deferred)
            r.beginFrame(platform::Color{0, 0, 0, 255});
        else
            r.clear(platform::Color{0, 0, 0, 255});
        draw();
        // Some scenes leave a clip set, which could otherwise carry over into the next call.
        r.setClip(nullptr);
        // A scene that draws nothing gives the deferred clear no draw to act on, yet its frame
        // must still come out black.
        if (deferred) r.endFrame();
        return frame();
    }
};

TEST_F(FrameClearTest, DeferredClearGivesTheSamePixels) {
    std::vector<uint32_t> noise(16 * 16);
    std::mt19937 rng(5);
    // Setting bit 30 keeps each alpha at 64 or more, so no noise pixel is fully transparent and
    // most let the ground below show through.
    for (uint32_t& p : noise) p = rng() | 0x40000000u;
    auto pic = host->renderer().textureFromArgb(noise.data(), 16, 16);
    ASSERT_TRUE(pic);
    platform::Renderer& r = host->renderer();
    std::vector<uint32_t> solid(200 * 30);
    for (uint32_t& p : solid) p = rng() | 0xFF000000u;
    auto band = r.textureFromArgb(solid.data(), 200, 30);
    ASSERT_TRUE(band && band->opaque());
    const platform::Color sky{90, 140, 230, 255}, half{0, 0, 0, 128};
    struct Case {
        const char* name;
        std::function<void()> draw;
    };
    const Case cases[] = {
        {"nothing drawn", [] {}},
        {"full bands",
         [&] {
             for (int y = 0; y < 120; y += 10) r.fillRect(platform::Rect{0, y, 200, 10}, sky);
             r.copy(*pic, nullptr, platform::FRect{30, 30, 16, 16});
         }},
        {"bands wider than the frame",
         [&] {
             r.fillRect(platform::Rect{-4, 0, 300, 50}, sky);
             r.fillRect(platform::Rect{0, 50, 210, 90}, sky);
         }},
        {"bands over part of the frame, then a copy",
         [&] {
             // Rows 0 to 49 are covered and rows 50 to 119 are not. The translucent copy at row 90
             // blends with what lies there, so those rows must be black before it is drawn, not
             // after.
             r.fillRect(platform::Rect{0, 0, 200, 30}, sky);
             r.fillRect(platform::Rect{0, 30, 200, 20}, sky);
             r.copy(*pic, nullptr, platform::FRect{100, 90, 16, 16});
         }},
        {"a gap between bands",
         [&] {
             r.fillRect(platform::Rect{0, 0, 200, 30}, sky);
             // Rows 30 to 39 stay open, so this band does not continue the run from the top and
             // the gap must come out black.
             r.fillRect(platform::Rect{0, 40, 200, 20}, sky);
         }},
        {"a band not from the left",
         [&] {
             r.fillRect(platform::Rect{1, 0, 199, 60}, sky);
         }},
        {"a half-transparent full fill",
         [&] {
             // Alpha 128 lets the ground through: over black the result is black, while the old
             // red of 200 would leave about 100.
             r.fillRect(platform::Rect{0, 0, 200, 120}, half);
         }},
        {"a band, then half-transparent",
         [&] {
             r.fillRect(platform::Rect{0, 0, 200, 60}, sky);
             r.fillRect(platform::Rect{0, 40, 200, 60}, half);
         }},
        {"a clipped full fill",
         [&] {
             const platform::Rect clip{10, 10, 50, 50};
             r.setClip(&clip);
             r.fillRect(platform::Rect{0, 0, 200, 120}, sky);
         }},
        {"a band, then a clip",
         [&] {
             r.fillRect(platform::Rect{0, 0, 200, 60}, sky);
             const platform::Rect clip{10, 10, 150, 90};
             r.setClip(&clip);
             // The clip spans only x 10 to 159 and y 10 to 99, but rows 60 to 119 need clearing
             // over the full width. A clear cut by this clip would leave old pixels at the sides
             // and the bottom.
             r.copy(*pic, nullptr, platform::FRect{5, 80, 16, 16});
         }},
        {"a band, an opaque full-width copy, a band",
         [&] {
             r.fillRect(platform::Rect{0, 0, 200, 40}, sky);
             // The copy fills rows 40 to 69 and joins the two bands: 40 + 30 + 50 rows make the
             // full 120.
             r.copy(*band, nullptr, platform::FRect{0, 40, 200, 30});
             r.fillRect(platform::Rect{0, 70, 200, 50}, sky);
         }},
        {"an opaque copy not across the frame",
         [&] {
             r.fillRect(platform::Rect{0, 0, 200, 40}, sky);
             // Shifted by one pixel, the copy leaves column 0 open in rows 40 to 69.
             r.copy(*band, nullptr, platform::FRect{1, 40, 200, 30});
             r.fillRect(platform::Rect{0, 70, 200, 50}, sky);
         }},
        {"an opaque copy below a gap",
         [&] {
             r.fillRect(platform::Rect{0, 0, 200, 40}, sky);
             r.copy(*band, nullptr, platform::FRect{0, 50, 200, 30});
         }},
        {"a copy first",
         [&] {
             r.copy(*pic, nullptr, platform::FRect{0, 0, 16, 16});
             r.fillRect(platform::Rect{0, 0, 200, 120}, sky);
         }},
    };
    // Each call repaints the whole surface before it draws, so the order in which the two
    // arguments are evaluated does not matter.
    for (const Case& k : cases) EXPECT_EQ(drawn(false, k.draw), drawn(true, k.draw)) << k.name;
}

TEST_F(FrameClearTest, ATextureReadBackClearsTheFrameFirst) {
    platform::Renderer& r = host->renderer();
    std::vector<uint32_t> px(64, 0xFF336699u);
    auto pic = r.textureFromArgb(px.data(), 8, 8);
    auto draw = [&] {
        r.fillRect(platform::Rect{0, 0, 200, 40}, platform::Color{1, 2, 3, 255});
        // Only rows 0 to 39 are painted when the texture is read in mid-frame. A clear done after
        // this point would wipe that first band.
        EXPECT_EQ(r.readTexture(*pic), px);
        r.fillRect(platform::Rect{0, 40, 200, 80}, platform::Color{4, 5, 6, 255});
    };
    EXPECT_EQ(drawn(false, draw), drawn(true, draw));
}

}  // namespace
}  // namespace gfxtest
