#pragma once
#include "gfx/mResources.h"
// A real canvas without a host (320 x 240, touch, desktop) for the widget tests, a screen that
// records its keys and soft keys, and a listener that records what it performs.
#include <gtest/gtest.h>

#include <any>
#include <vector>

#include "app/ClientHooks.h"
#include "app/GameCanvas.h"
#include "app/Main.h"
#include "app/mScreen.h"
#include "gfx/MotherCanvas.h"

namespace S1 {

struct Recorder : IActionListener {
    std::vector<int> actions;
    void perform(int idAction, std::any) override { actions.push_back(idAction); }
};

class RecordingScreen : public mScreen {
  public:
    std::vector<int> keys;
    Recorder softKeys;
    RecordingScreen() {
        center = std::make_unique<Command>("c", &softKeys, 25, std::any{});
        left = std::make_unique<Command>("l", &softKeys, 12, std::any{});
        right = std::make_unique<Command>("r", &softKeys, 13, std::any{});
        // Away from every dialog button.
        center->x = left->x = right->x = 0;
        center->y = left->y = right->y = 0;
    }
    void keyPress(int keyCode) override { keys.push_back(keyCode); }
};

class WidgetTest : public ::testing::Test {
  protected:
    std::unique_ptr<GameCanvas> canvas;
    RecordingScreen screen;

    void SetUp() override {
        GameCanvas::resetStatics();
        Main::isPC = true;
        mResources::loadLanguague(0);  // the splash screen loads the texts before any widget shows
        canvas = std::make_unique<GameCanvas>();
        setCanvasSize(320, 240);
        GameCanvas::currentScreen = &screen;
    }
    void TearDown() override {
        canvas.reset();
        GameCanvas::resetStatics();
        Main::isPC = false;
    }
    static void setCanvasSize(int w, int h) {
        GameCanvas::w = w;
        GameCanvas::h = h;
        GameCanvas::hw = w / 2;
        GameCanvas::hh = h / 2;
    }
    static void tap(int x, int y) {
        GameCanvas::pointerPressed(x, y);
        GameCanvas::pointerReleased(x, y);
    }
};

}  // namespace S1
