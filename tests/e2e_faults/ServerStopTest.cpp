// Tab 1's client on kavira-server, which is stopped (SIGTERM) while the player is on the login
// screen, on the character selection, and in the first map. Both of the client's connections
// end at about the same moment; every time the player is told and is back on the server list.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/ChooseCharScr.h"
#include "app/CreateCharScr.h"
#include "e2e_faults/FaultFixture.h"
#include "e2e_login/ServerProcess.h"
#include "net/Session_ME2.h"
#include "support/Process.h"
#include "world/GameScr.h"

namespace {

using S1::GameCanvas;

class ServerStop : public faults::ClientTest {
  protected:
    void SetUp() override {
        ClientTest::SetUp();
        // Close to the wall clock: the server's downloads take real time, and the client gives
        // up on a login after 30 s of its own.
        frameSleepMillis = 15;
        const std::string dir = testsupport::tempDir("server_stop");
        server = std::make_unique<e2elogin::ServerProcess>(dir + "/server", dir + "/server.log");
        ASSERT_GT(server->port(), 0) << server->log();
        startOn(server->port());
        ASSERT_TRUE(runUntil([] { return onHub(); }, 30)) << "the hub comes up";
    }
    void TearDown() override {
        S1::Session_ME::gI().close();
        S1::Session_ME2::gI().close();
        if (server) server->stop();
        ClientTest::TearDown();
    }

    static bool onScreen(const S1::mScreen* s) { return s && GameCanvas::currentScreen == s; }
    // A new account and character, up to the character selection.
    void reachSelection(const std::string& user, const std::string& name) {
        openLoginScreen();
        logInAs(user, "secret1");
        ASSERT_TRUE(runUntil([] { return onScreen(GameCanvas::createCharScr.get()); }, 60))
            << "the creation screen; dialog \"" << dialogText() << "\"\n"
            << server->log();
        S1::CreateCharScr::tAddName->setText(name);
        GameCanvas::createCharScr->perform(8000, {});
        ASSERT_TRUE(runUntil([] { return onScreen(GameCanvas::chooseCharScr.get()); }, 30))
            << "the selection screen; dialog \"" << dialogText() << "\"";
    }
    // SIGTERM; then the player must be on the list with the message, and stay told.
    void stopServerAndExpectTheMessage() {
        EXPECT_EQ(server->stop(), 0) << "the server stops cleanly";
        ASSERT_TRUE(runUntil([] { return onHub() && toldServerGone(); }, 15))
            << "screen is the hub: " << onHub() << ", dialog \"" << dialogText() << "\"";
        EXPECT_FALSE(overlayShown());
        runFrames(100);
        EXPECT_TRUE(onHub());
        EXPECT_TRUE(toldServerGone()) << "the message stays until the player answers it";
    }

    std::unique_ptr<e2elogin::ServerProcess> server;
};

TEST_F(ServerStop, OnTheLoginScreen) {
    openLoginScreen();
    ASSERT_TRUE(onLoginScreen());
    runFrames(40);  // the secondary session, when named, is open by now
    stopServerAndExpectTheMessage();
}

TEST_F(ServerStop, OnTheCharacterSelection) {
    reachSelection("stopsel", "Stopsel1");
    stopServerAndExpectTheMessage();
}

TEST_F(ServerStop, InTheMap) {
    reachSelection("stopmap", "Stopmap1");
    GameCanvas::chooseCharScr->focus = 0;
    GameCanvas::chooseCharScr->perform(1, {});
    ASSERT_TRUE(runUntil([] { return onScreen(&S1::GameScr::gI()) && !overlayShown(); }, 30))
        << "the first map";
    runFrames(30);
    EXPECT_TRUE(S1::Session_ME2::gI().isConnected()) << "both connections are open when the server stops";
    stopServerAndExpectTheMessage();
}

}  // namespace
