// The game screen's overlays as a player sees them, in a headless window: the chat line with its
// title and soft keys, the announcement ticker, a message line and a timed message.
#include <gtest/gtest.h>

#include <string>

#include "app/GameCanvas.h"
#include "app/TransportScr.h"
#include "app/mSystem.h"
#include "automation/ModFunc.h"
#include "gfx/mResources.h"
#include "panel/ChatTextField.h"
#include "platform/ImageFile.h"
#include "support/HostFixture.h"
#include "world/Char.h"
#include "world/GameScr.h"

namespace {

using OverlayPicture = testsupport::HostTest;

// Queues the overlays, lets the headless game paint them, then reads the saved screenshot back and
// judges single pixels by colour.
TEST_F(OverlayPicture, GameScreenOverlaysArePainted) {
    startTab1();
    S1::GameScr& scr = S1::GameScr::gI();
    scr.switchToMe();
    S1::Char::isLoadingMap = false;
    S1::GameScr::info1.addInfo("Chào mừng đến Kavira");
    S1::GameScr::setTimedMessage(1, "Sự kiện kết thúc sau", 90);
    S1::GameCanvas::messageServer.push_back("Boss Xên xuất hiện tại Làng Aru");
    S1::ChatTextField& line = S1::ChatTextField::gI();
    line.startChat(&scr, "");
    ASSERT_TRUE(line.isShow);
    line.tfChat.typeText("xin chào cả nhà");
    for (int i = 0; i < 40; ++i) host->frame();
    const std::string file = testsupport::tempDir("chat_picture") + "/overlays.png";
    ASSERT_TRUE(host->saveScreenshot(file));
    auto shot = platform::readImageFile(file);
    ASSERT_TRUE(shot);
    // Positions are in canvas units and the screenshot has two pixels per unit in each direction,
    // so coordinates are multiplied by zoom before a pixel is read.
    const int zoom = 2, h = S1::GameCanvas::h;
    // The ticker's yellow letters in its strip at a quarter of the height.
    int yellow = 0;
    // With h = 240 the strip covers pixel rows 120 to 143.
    for (int y = (h / 4) * zoom; y < (h / 4 + 12) * zoom; ++y)
        for (int x = 0; x < shot->width; ++x) {
            const uint32_t c = shot->rgb(x, y);
            // The comparison adds 0 or 1. Pure yellow, 0xFFFF00, counts; white does not, because
            // its blue part is 255.
            yellow += ((c >> 16) & 255) > 200 && ((c >> 8) & 255) > 180 && (c & 255) < 100;
        }
    EXPECT_GT(yellow, 30) << file;
    // The chat line's field: white inside the box above the soft keys.
    const S1::TField& f = line.tfChat;
    const uint32_t inside = shot->rgb((f.x + f.width / 2) * zoom, (f.y + f.height / 2) * zoom);
    // The sampled point may fall on a typed letter, so a dark pixel with red below 100 is accepted
    // as well as white.
    EXPECT_TRUE(inside == 0xFFFFFF || ((inside >> 16) & 255) < 100) << std::hex << inside << " " << file;
    EXPECT_EQ(line.right->caption, S1::mResources::DELETE)
        << "the right soft key deletes while there is text";
}

}  // namespace

namespace {

TEST_F(OverlayPicture, TheLoadingOverlayShowsTheModLogoAboveTheCentre) {
    startTab1();
    S1::GameScr::gI().switchToMe();
    S1::Char::isLoadingMap = true;
    ASSERT_TRUE(S1::ModFunc::isLogo) << "the logo is on at a first start";
    if (S1::ModFunc::logos.empty()) S1::ModFunc::GI().LoadLogoGif();
    ASSERT_FALSE(S1::ModFunc::logos.empty());
    const std::string dir = testsupport::tempDir("loading_logo");
    // Counts the pixels that are not black in a rectangle given in screenshot pixels; the mask
    // keeps the 24 colour bits.
    auto lit = [](const platform::PixelImage& p, int x0, int y0, int w, int h) {
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) n += (p.rgb(x, y) & 0xFFFFFF) != 0;
        return n;
    };
    const int zoom = 2, hw = S1::GameCanvas::hw, hh = S1::GameCanvas::hh;
    const int logoH = S1::ModFunc::logos.front()->getHeight(), logoW = S1::ModFunc::logos.front()->getWidth();
    // The same box is measured with the logo on and then off, so that the flag is what makes the
    // difference.
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        S1::ModFunc::isLogo = on;
        for (int i = 0; i < 3; ++i) host->frame();
        const std::string file = dir + (on ? "/with_logo.png" : "/without_logo.png");
        ASSERT_TRUE(host->saveScreenshot(file));
        auto shot = platform::readImageFile(file);
        ASSERT_TRUE(shot);
        // The logo's box, centred on (hw, hh - 40), above the shuriken and the text.
        const int n = lit(*shot, (hw - logoW / 2) * zoom, (hh - 40 - logoH / 2) * zoom, logoW * zoom, logoH * zoom);
        // The limits are in canvas units while the box has four pixels per unit. For a 100 by 60
        // logo the box holds 24000 pixels: with the logo more than 6000 must be lit, without it
        // fewer than 750.
        if (on)
            EXPECT_GT(n, logoW * logoH) << file;
        else
            EXPECT_LT(n, logoW * logoH / 8) << "black where the logo was: " << file;
        EXPECT_GT(lit(*shot, (hw - 40) * zoom, (hh + 36) * zoom, 80 * zoom, 12 * zoom), 20) << "the text";
    }
    // Both flags are static and outlive this test, so they are put back for the tests that follow.
    S1::ModFunc::isLogo = true;
    S1::Char::isLoadingMap = false;
}

// The waits are measured on the game's own clock, and the loops rely on that clock moving on while
// frames run. Checking at 29 and at 31 seconds leaves a second on either side of the limit, so the
// length of one frame does not matter.
TEST_F(OverlayPicture, ALoadingOverlayOnTheGameScreenBreaksAfterThirtySeconds) {
    startTab1();
    S1::GameScr& scr = S1::GameScr::gI();
    scr.switchToMe();
    S1::Char::isLoadingMap = true;
    const int64_t start = S1::mSystem::currentTimeMillis();
    while (S1::mSystem::currentTimeMillis() - start < 29000) host->frame();
    EXPECT_TRUE(S1::Char::isLoadingMap) << "still waiting for the map";
    while (S1::mSystem::currentTimeMillis() - start < 31000) host->frame();
    EXPECT_FALSE(S1::Char::isLoadingMap) << "the overlay was broken";
    EXPECT_EQ(S1::GameCanvas::currentScreen, &scr);
}

}  // namespace

namespace {

TEST_F(OverlayPicture, TheTransportScreenShowsStarsAndTheShip) {
    startTab1();
    S1::TransportScr::gI().start(10, 0);
    for (int i = 0; i < 120; ++i) host->frame();
    const std::string file = testsupport::tempDir("transport_picture") + "/transport.png";
    ASSERT_TRUE(host->saveScreenshot(file));
    auto shot = platform::readImageFile(file);
    ASSERT_TRUE(shot);
    int stars = 0, sky = 0;
    for (int y = 0; y < shot->height; y += 2)
        for (int x = 0; x < shot->width; x += 2) {
            const uint32_t c = shot->rgb(x, y);
            stars += c == 0xE1DEDE || c == 0xE3E3E3;
            sky += c == 0x000000;
        }
    EXPECT_GT(stars, 40) << file;
    // Every second pixel is sampled both ways, a quarter of the picture. At 640 by 480 that makes
    // 76800 samples, of which more than 38400 must be black, so over half the picture is empty
    // sky.
    EXPECT_GT(sky, shot->width * shot->height / 8) << file;
    S1::TransportScr::resetInstance();
}

}  // namespace
