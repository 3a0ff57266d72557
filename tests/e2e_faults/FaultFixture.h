#pragma once
// Tab 1's whole client in a headless host, pointed at one server of the test's choice, with
// helpers that run frames until the client reaches a state (bounded by wall-clock time, as the
// server side runs in real time) and look at what the player sees.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "app/GameCanvas.h"
#include "app/LoginScr.h"
#include "app/ServerListScreen.h"
#include "gfx/mResources.h"
#include "net/Session_ME.h"
#include "platform/RecordKeys.h"
#include "shared/TabObject.h"
#include "support/HostFixture.h"

namespace faults {

class ClientTest : public testsupport::HostTest {
  protected:
    void SetUp() override {
        HostTest::SetUp();
        platform::record::Keys k;
        k.content.fill(7);
        k.integrity.fill(9);
        platform::record::setKeys(k);
    }
    void TearDown() override {
        HostTest::TearDown();
        platform::record::setKeys(std::nullopt);
    }

    // Starts tab 1 with `port` on loopback as the one server of the list, chosen at once.
    void startOn(int port) {
        kavira::TabObject::ipServer = kavira::TabObject::serverList("Máy thử", "127.0.0.1", port);
        kavira::TabObject::serverGiven = kavira::TabObject::listGiven = true;
        startTab1();
    }

    // Runs frames until `done` holds; false after `seconds` of wall-clock time. `each` runs
    // after every frame (the test's server side). A frame is paced lightly so that the
    // client's virtual clock runs ahead of the wall clock by a bounded factor.
    bool runUntil(const std::function<bool()>& done, double seconds = 20,
                  const std::function<void()>& each = {}) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            host->frame();
            if (each) each();
            std::this_thread::sleep_for(std::chrono::milliseconds(frameSleepMillis));
        }
        return true;
    }
    void runFrames(int n, const std::function<void()>& each = {}) {
        for (int i = 0; i < n; ++i) {
            host->frame();
            if (each) each();
            std::this_thread::sleep_for(std::chrono::milliseconds(frameSleepMillis));
        }
    }
    // Wall-clock pause after each frame (a frame is 33 ms of the client's time).
    int frameSleepMillis = 2;

    static bool onHub() {
        return S1::GameCanvas::serverScreen &&
               S1::GameCanvas::currentScreen == S1::GameCanvas::serverScreen.get();
    }
    static bool onLoginScreen() {
        return S1::GameCanvas::loginScr && S1::GameCanvas::currentScreen == S1::GameCanvas::loginScr.get();
    }
    // The open dialog's text, or "" without one.
    static std::string dialogText() {
        using S1::GameCanvas;
        if (!GameCanvas::currentDialog || GameCanvas::currentDialog != GameCanvas::msgdlg.get()) return {};
        return GameCanvas::msgdlg->text;
    }
    // The player is told the server is gone (the OK dialog, or the hub's offer of another
    // server, which begins with the same text).
    static bool toldServerGone() { return dialogText().rfind(S1::mResources::maychutathoacmatsong, 0) == 0; }
    static bool overlayShown() { return S1::GameCanvas::isLoadingOverlayShown(); }

    // The hub's "change account": the login screen with the stored account.
    static void openLoginScreen() { S1::GameCanvas::serverScreen->perform(7, {}); }
    // Types an account into the login screen and presses its login command.
    static void logInAs(const std::string& user, const std::string& pass) {
        auto& scr = *S1::GameCanvas::loginScr;
        scr.tfUser->setText(user);
        scr.tfPass->setText(pass);
        scr.perform(2001, {});
    }
};

}  // namespace faults
