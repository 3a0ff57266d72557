/*
 * Gives input tests a fresh set of canvas statics and turns the slot arrays into sets of indices.
 * A test presses or releases keys on the canvas, then compares whole sets, so an unexpected extra
 * slot fails as surely as a missing one. The state is static and shared by all tests in the
 * process, which is why it is reset both before and after each one.
 */
#pragma once
// A canvas state for input tests: no host, a 320 x 240 canvas, desktop slots, a screen that
// records the keys it receives.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "app/ClientHooks.h"
#include "app/GameCanvas.h"
#include "app/Main.h"
#include "app/mScreen.h"

namespace S1 {

class RecordingScreen : public mScreen {
  public:
    std::vector<int> keys;
    void keyPress(int keyCode) override { keys.push_back(keyCode); }
};

class InputTest : public ::testing::Test {
  protected:
    RecordingScreen screen;

    void SetUp() override {
        // Must come first, since a later reset could undo the values assigned below.
        GameCanvas::resetStatics();
        GameCanvas::w = 320;
        GameCanvas::h = 240;
        GameCanvas::hw = 160;
        GameCanvas::hh = 120;
        GameCanvas::isMoveNumberPad = true;
        Main::isPC = true;
        // Points at a member of the fixture, so it is valid only while this test's fixture exists.
        GameCanvas::currentScreen = &screen;
    }
    void TearDown() override {
        GameCanvas::resetStatics();
        Main::isPC = false;
    }

    static std::set<int> pressedSlots() {
        std::set<int> s;
        for (int i = 0; i < 30; ++i)
            if (GameCanvas::keyPressed[static_cast<size_t>(i)]) s.insert(i);
        return s;
    }
    static std::set<int> heldSlots() {
        std::set<int> s;
        for (int i = 0; i < 30; ++i)
            if (GameCanvas::keyHold[static_cast<size_t>(i)]) s.insert(i);
        return s;
    }
    static std::set<int> releasedSlots() {
        std::set<int> s;
        for (int i = 0; i < 30; ++i)
            if (GameCanvas::keyReleased[static_cast<size_t>(i)]) s.insert(i);
        return s;
    }
    static void clearAllSlots() {
        GameCanvas::keyPressed = {};
        GameCanvas::keyHold = {};
        GameCanvas::keyReleased = {};
    }
};

}  // namespace S1
