// The automatic login of the settings panel against kavira-server: in the map with it switched
// on, the server stops and comes back on the same port; the client returns to the server list,
// reconnects by itself and logs in again with the account the automatic login remembered,
// once, and is back in the map.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/AutoLogin.h"
#include "app/ChooseCharScr.h"
#include "app/CreateCharScr.h"
#include "automation/ModFunc.h"
#include "e2e_faults/FaultFixture.h"
#include "e2e_login/ServerProcess.h"
#include "net/Session_ME2.h"
#include "panel/Panel.h"
#include "support/Process.h"
#include "world/GameScr.h"

namespace {

using S1::GameCanvas;

class AutoLoginE2E : public faults::ClientTest {
  protected:
    void SetUp() override {
        ClientTest::SetUp();
        frameSleepMillis = 15;
        dir = testsupport::tempDir("auto_login");
        server = std::make_unique<e2elogin::ServerProcess>(dir + "/server", dir + "/server.log");
        ASSERT_GT(server->port(), 0) << server->log();
        startOn(server->port());
        ASSERT_TRUE(runUntil([] { return onHub(); }, 30)) << "the hub comes up";
    }
    void TearDown() override {
        S1::ModFunc::StopAutoLogin();
        S1::Session_ME::gI().close();
        S1::Session_ME2::gI().close();
        if (server) server->stop();
        ClientTest::TearDown();
    }
    static bool inMap() { return GameCanvas::currentScreen == &S1::GameScr::gI() && !overlayShown(); }
    std::string dir;
    std::unique_ptr<e2elogin::ServerProcess> server;
};

TEST_F(AutoLoginE2E, BackInTheMapAfterTheServerComesBack) {
    openLoginScreen();
    logInAs("autolog", "secret1");
    ASSERT_TRUE(runUntil(
        [] {
            return GameCanvas::createCharScr && GameCanvas::currentScreen == GameCanvas::createCharScr.get();
        },
        60))
        << server->log();
    S1::CreateCharScr::tAddName->setText("Autolog1");
    GameCanvas::createCharScr->perform(8000, {});
    ASSERT_TRUE(runUntil(
        [] {
            return GameCanvas::chooseCharScr && GameCanvas::currentScreen == GameCanvas::chooseCharScr.get();
        },
        30));
    GameCanvas::chooseCharScr->focus = 0;
    GameCanvas::chooseCharScr->perform(1, {});
    ASSERT_TRUE(runUntil(inMap, 30)) << "the first map";

    // The settings panel's "Tự Động Đăng Nhập" row (tab 2, row 4).
    S1::Panel& panel = *GameCanvas::panel;
    panel.SetTypeModFunc();
    panel.show();
    runFrames(30);
    panel.changeTab(1);
    panel.selected = 3;
    panel.doFire();
    ASSERT_TRUE(S1::ModFunc::isAutoLogin);
    EXPECT_EQ(S1::AutoLogin::accAutoLogin, "autolog");
    panel.hideNow();

    const int port = server->port();
    EXPECT_EQ(server->stop(), 0);
    ASSERT_TRUE(runUntil([] { return onHub(); }, 15)) << "back on the server list";
    server = std::make_unique<e2elogin::ServerProcess>(
        dir + "/server", dir + "/server2.log", std::vector<std::string>{"--port", std::to_string(port)});
    ASSERT_EQ(server->port(), port) << server->log();
    ASSERT_TRUE(runUntil(
        [] {
            return GameCanvas::chooseCharScr && GameCanvas::currentScreen == GameCanvas::chooseCharScr.get();
        },
        60))
        << "logged in again by itself; dialog \"" << dialogText() << "\"\n"
        << server->log();
    const std::string log = server->log();
    const std::string login = "login \"autolog\"";
    const size_t first = log.find(login);
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(login, first + 1), std::string::npos) << "one login, not one per frame\n" << log;
}

}  // namespace
