#include <gtest/gtest.h>

#include "SurfaceFixture.h"
#include "app/Command.h"
#include "gfx/Paint.h"
#include "gfx/mFont.h"
#include "gfx/mResources.h"

namespace gfxtest {
namespace {

class PaintTest : public SurfaceTest {
protected:
    void SetUp() override {
        open(640, 360, 2);
        mFont::init();
        Paint::loadbg();
        GameCanvas::isTouch = true;  // the desktop canvas is a touch canvas: commands draw themselves
        mResources::loadLanguague(0);
    }
};

TEST_F(PaintTest, FramesAndCaptionButtons) {
    clear();
    Paint::paintPopUp(*g, 10, 10, 150, 55);
    Paint::paintFrameSimple(*g, 170, 10, 100, 40);
    // Soft keys at the bottom corners, where the menu places its commands.
    const int keyY = GameCanvas::h - mScreen::cmdH + 1;
    Command left(mResources::SELECT, nullptr, 1, {}, 1, keyY), right(mResources::CLOSE, nullptr, 2, {}, GameCanvas::w - 77, keyY);
    right.isFocus = true;
    Paint().paintCmdBar(*g, &left, nullptr, &right);
    auto px = frame();
    host->renderer().savePng(std::string(KAVIRA_TEST_RES_DIR) + "/../gfx_paint.png");

    // The pop-up: dark rim, border colour, background inside.
    EXPECT_EQ(at(px, 20, 20), static_cast<uint32_t>(Paint::COLORDARK));
    EXPECT_EQ(at(px, 22, 22), static_cast<uint32_t>(Paint::COLORBORDER));
    EXPECT_EQ(at(px, 100, 60), static_cast<uint32_t>(Paint::COLORBACKGROUND));
    EXPECT_EQ(at(px, 340, 20), static_cast<uint32_t>(Paint::COLORDARK));
    EXPECT_EQ(at(px, 360, 40), static_cast<uint32_t>(Paint::COLORBACKGROUND));

    // Both soft keys are drawn at the bottom edge, 76 logical pixels wide, with dark captions.
    const int barY = keyY * 2;
    Box leftKey = boxOf(px, [](uint32_t c) { return c != 0; }, 0, barY, 320, 360);
    Box rightKey = boxOf(px, [](uint32_t c) { return c != 0; }, 320, barY, 640, 360);
    ASSERT_FALSE(leftKey.empty());
    ASSERT_FALSE(rightKey.empty());
    EXPECT_EQ(leftKey.x0, 2);
    EXPECT_EQ(leftKey.width(), 152);
    EXPECT_EQ(rightKey.x1, (GameCanvas::w - 1) * 2 - 1);
    auto dark = [](uint32_t c) { return ((c >> 16) & 0xFF) < 110 && ((c >> 8) & 0xFF) < 70 && (c & 0xFF) < 40; };
    EXPECT_FALSE(boxOf(px, dark, 40, barY + 8, 110, 360).empty()) << "the caption of the left key";
}

}  // namespace
}  // namespace gfxtest
