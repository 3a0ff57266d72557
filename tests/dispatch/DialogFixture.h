#pragma once
// The dispatcher's fixture with a canvas over it (320 x 240, desktop), so that the server's menus
// and dialogs open as they do in the game, on a virtual clock the test moves.
#include <memory>

#include "app/GameCanvas.h"
#include "app/Main.h"
#include "dispatch/DispatchFixture.h"
#include "gfx/mResources.h"
#include "net/DialogHooks.h"
#include "panel/ChatHooks.h"
#include "panel/ChatTextField.h"
#include "platform/Clock.h"

namespace dispatchtest {
inline namespace KV_CLIENT_NS {

class DialogTest : public DispatchTest {
  protected:
    void SetUp() override {
        DispatchTest::SetUp();
        platform::clock::useVirtual(5'000'000);
        GameCanvas::resetStatics();
        Main::isPC = true;
        mResources::loadLanguague(0);
        canvas = std::make_unique<GameCanvas>();
        GameCanvas::w = 320;
        GameCanvas::h = 240;
        GameCanvas::hw = 160;
        GameCanvas::hh = 120;
        ChatTextField::resetInstance();
        ChatHooks::reset();
        DialogHooks::reset();
    }
    void TearDown() override {
        ChatTextField::resetInstance();
        ChatHooks::reset();
        DialogHooks::reset();
        GameCanvas::currentScreen = nullptr;
        canvas.reset();
        GameCanvas::resetStatics();
        Main::isPC = false;
        DispatchTest::TearDown();
    }
    static void advance(double ms) { platform::clock::advanceVirtual(ms); }
    // Performs a command as the menu or dialog would.
    static void choose(const Command& c) {
        Command copy = c;
        copy.performAction();
    }
    std::unique_ptr<GameCanvas> canvas;
};

}  // namespace KV_CLIENT_NS
}  // namespace dispatchtest
