// Tab 1's client against a small server of the test's own that misbehaves on purpose: it drops
// the connection while the login screen is current, leaves a login unanswered, hangs up on
// every connection soon after accepting it. The client must neither free a screen that is
// still in use (the build runs under AddressSanitizer) nor leave the player without a word.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "app/ChooseCharScr.h"
#include "app/GameMidlet.h"
#include "app/Rms.h"
#include "e2e_faults/FaultFixture.h"
#include "gfx/mGraphics.h"
#include "net/Controller.h"
#include "net/Session_ME2.h"
#include "platform/ImageFile.h"
#include "support/LoopbackServer.h"
#include "support/Process.h"

namespace {

using Clock = std::chrono::steady_clock;
using loopback::ServerConnection;

const std::vector<int8_t> kKey = {0x21, 0x43, 0x65};

class FakeServerFaults : public faults::ClientTest {
  protected:
    void TearDown() override {
        S1::Session_ME::gI().close();
        S1::Session_ME2::gI().close();
        ClientTest::TearDown();
    }

    // Takes a connection that is waiting, if one is, and answers its key request.
    std::unique_ptr<ServerConnection> acceptKeyed(int timeoutMillis = 1) {
        auto conn = server.accept(timeoutMillis);
        if (!conn) return nullptr;
        ++accepted;
        if (!conn->readRaw(3, 2000)) return nullptr;
        conn->sendKey(kKey);
        return conn;
    }
    // Starts the client on the fake server and runs it to the hub over a keyed connection.
    void reachHub() {
        startOn(server.port());
        ASSERT_TRUE(runUntil([&] { return (conn = acceptKeyed()) != nullptr; }, 10)) << "the client connects";
        connectedAt = Clock::now();
        ASSERT_TRUE(runUntil([] { return onHub(); }, 10)) << "the hub comes up";
    }
    // An end this long after the accept is a lost connection, not a failed connect.
    void waitPastFailWindow() { std::this_thread::sleep_until(connectedAt + std::chrono::milliseconds(700)); }

    loopback::LoopbackServer server;
    std::unique_ptr<ServerConnection> conn;
    Clock::time_point connectedAt;
    int accepted = 0;
};

TEST_F(FakeServerFaults, DroppedConnectionOnTheLoginScreenReturnsToTheListWithTheMessage) {
    reachHub();
    openLoginScreen();
    ASSERT_TRUE(onLoginScreen());
    waitPastFailWindow();
    conn->drop();
    // The reset drops the kept login screen while it is still current: it must outlive the switch.
    ASSERT_TRUE(runUntil([] { return onHub() && toldServerGone(); }, 10))
        << "dialog \"" << dialogText() << "\"";
    EXPECT_EQ(dialogText(), S1::mResources::maychutathoacmatsong);
    EXPECT_EQ(S1::GameCanvas::loginScr, nullptr) << "the hub let go of the login screen";
    // The message stays until the player answers it.
    runFrames(200);
    EXPECT_TRUE(toldServerGone());
}

TEST_F(FakeServerFaults, ReconnectsToAServerOnAPortAboveTheSignedRange) {
    ASSERT_GT(server.port(), 32767) << "loopback ports of the system's free range";
    reachHub();
    EXPECT_EQ(S1::GameMidlet::PORT, server.port()) << "the port stays positive after the connection";
    // Lost on the hub: it reconnects by itself, to the same port.
    waitPastFailWindow();
    conn->drop();
    std::unique_ptr<ServerConnection> again;
    ASSERT_TRUE(runUntil([&] { return (again = acceptKeyed()) != nullptr; }, 15))
        << "no second connection; port " << S1::GameMidlet::PORT;
    EXPECT_EQ(S1::Session_ME::gI().port, server.port());
    EXPECT_TRUE(runUntil([] { return onHub() && S1::ServerListScreen::testConnect == 2; }, 10));
}

TEST_F(FakeServerFaults, ALoginNeverAnsweredEndsOnTheListWithTheMessage) {
    reachHub();
    openLoginScreen();
    logInAs("newhero", "secret1");
    const auto login = conn->readFrame(3000);
    ASSERT_TRUE(login) << "the login reached the server";
    EXPECT_EQ(login->command, -29);
    EXPECT_TRUE(overlayShown()) << "the client waits for the answer";
    // No answer: after 30 s of the client's time it gives up, back on the list.
    ASSERT_TRUE(runUntil([] { return onHub() && toldServerGone(); }, 30))
        << "overlay " << overlayShown() << ", dialog \"" << dialogText() << "\"";
    EXPECT_FALSE(overlayShown()) << "\"Vui lòng chờ\" is gone";
    EXPECT_EQ(S1::Rms::loadRMSString(S1::LoginScr::accRecord()).value_or(""), "")
        << "an account the server never accepted is not remembered";
    runFrames(200);
    EXPECT_TRUE(toldServerGone()) << "the hub's own attempts do not cover the message";
}

TEST_F(FakeServerFaults, AServerThatHangsUpAtOnceEndsInTheOfferOfAnotherServer) {
    reachHub();
    // From now on every connection is ended 300 ms after it is accepted (after its key).
    std::vector<std::pair<std::unique_ptr<ServerConnection>, Clock::time_point>> open;
    const auto serve = [&] {
        if (auto c = acceptKeyed()) open.emplace_back(std::move(c), Clock::now());
        for (auto& [c, at] : open)
            if (c && Clock::now() - at > std::chrono::milliseconds(300)) {
                c->drop();
                c.reset();
            }
    };
    waitPastFailWindow();
    conn->drop();
    ASSERT_TRUE(runUntil([] { return onHub() && toldServerGone(); }, 40, serve))
        << accepted << " connections, attempts " << S1::ServerListScreen::countDieConnect;
    EXPECT_LE(accepted, 1 + 6) << "the first connection, then the hub's budget of attempts";
    // It stays at that: no more attempts while the offer is open.
    const int before = accepted;
    runFrames(400, serve);
    EXPECT_EQ(accepted, before);
    EXPECT_TRUE(toldServerGone());
}

TEST_F(FakeServerFaults, BothSessionsEndingInOneTickIsALostConnection) {
    reachHub();
    // The selection screen stands for any screen past the login.
    S1::GameCanvas::chooseCharScr->switchToMe();
    waitPastFailWindow();
    // What the two sessions report when the server stops: the primary's end, then the
    // secondary's, both before the canvas's next tick.
    S1::Controller::gI().onDisconnected(true);
    S1::Controller::gI().onDisconnected(false);
    ASSERT_TRUE(runUntil([] { return onHub() && toldServerGone(); }, 5))
        << "screen is the hub: " << onHub() << ", dialog \"" << dialogText() << "\"";
}

TEST_F(FakeServerFaults, ALoginWhileTheServerIsUnreachableSaysWhyAndRemembersNothing) {
    startOn(1);  // nobody listens there
    // The start-up connection fails: the list comes up with the message; the player closes it.
    ASSERT_TRUE(runUntil([] { return onHub() && toldServerGone(); }, 20))
        << "dialog \"" << dialogText() << "\"";
    S1::GameCanvas::gI()->perform(8882, {});
    ASSERT_EQ(S1::GameCanvas::currentDialog, nullptr);
    openLoginScreen();
    runFrames(30);  // a moment later, as a player would
    logInAs("newhero", "secret1");
    ASSERT_TRUE(runUntil([] { return onHub() && toldServerGone(); }, 10))
        << "screen is the hub: " << onHub() << ", login " << onLoginScreen() << ", dialog \"" << dialogText()
        << "\" reset " << S1::GameCanvas::gI()->resetToLoginScr << " connecting "
        << S1::Session_ME::gI().connecting.load();
    EXPECT_FALSE(overlayShown());
    EXPECT_EQ(S1::Rms::loadRMSString(S1::LoginScr::accRecord()).value_or(""), "");
    EXPECT_EQ(S1::Rms::loadRMSString(S1::LoginScr::passRecord()).value_or(""), "");
}

// Dark pixels of a field's box: its text (the caret's colour left out).
int letterPixels(const platform::PixelImage& shot, const S1::TField& f) {
    const int z = S1::mGraphics::zoomLevel;
    int n = 0;
    // Inside the frame, left of the clear button.
    for (int y = (f.y + 6) * z; y < (f.y + f.height - 4) * z; ++y)
        for (int x = (f.x + 6) * z; x < (f.x + f.width - 30) * z; ++x) {
            const uint32_t c = shot.rgb(x, y);
            const int sum = int((c >> 16) & 255) + int((c >> 8) & 255) + int(c & 255);
            if (sum < 300 && c != 0x7A1125) ++n;
        }
    return n;
}

TEST_F(FakeServerFaults, ChangeAccountShowsTheRememberedAccountInItsFields) {
    reachHub();
    S1::Rms::saveRMSString(S1::LoginScr::accRecord(), "rememberedhero");
    S1::Rms::saveRMSString(S1::LoginScr::passRecord(), "secret12");
    openLoginScreen();  // "Đổi tài khoản"
    ASSERT_TRUE(onLoginScreen());
    auto& scr = *S1::GameCanvas::loginScr;
    ASSERT_EQ(scr.tfUser->getText(), "rememberedhero");
    ASSERT_EQ(scr.tfPass->getText(), "secret12");
    runFrames(3);
    const std::string file = testsupport::tempDir("fields") + "/login.png";
    ASSERT_TRUE(host->saveScreenshot(file));
    const auto shot = platform::readImageFile(file);
    ASSERT_TRUE(shot);
    EXPECT_GT(letterPixels(*shot, *scr.tfUser), 40) << "the user name is drawn in its field";
    EXPECT_GT(letterPixels(*shot, *scr.tfPass), 20) << "the masked password is drawn in its field";
}

}  // namespace
