#pragma once
// The dispatcher and request recorder of the dispatch tests with a real canvas (320 x 240,
// touch, desktop), the texts loaded and a virtual clock, for the account service screens.
#include <gtest/gtest.h>

#include "app/GameCanvas.h"
#include "app/Main.h"
#include "dispatch/DispatchFixture.h"
#include "gfx/mResources.h"
#include "platform/Clock.h"
#include "services/GiftCodeScreen.h"
#include "services/PhucLoiPanel.h"

namespace S1 {

class ServicesTest : public dispatchtest::DispatchTest {
  protected:
    std::unique_ptr<GameCanvas> canvas;

    void SetUp() override {
        DispatchTest::SetUp();
        platform::clock::useVirtual(1'000'000);
        GameCanvas::resetStatics();
        Main::isPC = true;
        mResources::loadLanguague(0);
        canvas = std::make_unique<GameCanvas>();
        setCanvasSize(320, 240);
        GiftCodeScreen::resetInstance();
        PhucLoiPanel::resetState();
    }
    void TearDown() override {
        GiftCodeScreen::resetInstance();
        PhucLoiPanel::resetState();
        canvas.reset();
        GameCanvas::resetStatics();
        Main::isPC = false;
        DispatchTest::TearDown();
    }
    static void setCanvasSize(int w, int h) {
        GameCanvas::w = w;
        GameCanvas::h = h;
        GameCanvas::hw = w / 2;
        GameCanvas::hh = h / 2;
    }
    // A tap: pressed and released at one point, then one key step of the current screen.
    static void tap(int x, int y) {
        GameCanvas::pointerPressed(x, y);
        GameCanvas::currentScreen->updateKey();
        GameCanvas::pointerReleased(x, y);
        GameCanvas::currentScreen->updateKey();
        GameCanvas::clearAllPointerEvent();
    }
    std::vector<dispatchtest::Sent> takeSent() {
        std::vector<dispatchtest::Sent> s = allSent();
        main.sent.clear();
        second.sent.clear();
        return s;
    }
};

}  // namespace S1
