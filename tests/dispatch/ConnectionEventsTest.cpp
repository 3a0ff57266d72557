// The canvas acts on the sessions' connection events in its next update.
#include "dispatch/DispatchFixture.h"
#include "support/HostFixture.h"

namespace dispatchtest {
namespace {

// Raises Controller's connection callbacks by hand, lets the host run two frames, then checks
// which flags were cleared and which session got a packet. Both session pointers of the Service
// singleton lead to recorders owned by the fixture, so each introduction can be counted per
// session. isResume starts false so that a reset to login shows as a change.
class ConnectionEventsTest : public testsupport::HostTest {
  protected:
    void SetUp() override {
        HostTest::SetUp();
        startTab1();
        GameCanvas::isResume = false;
        Service& s = Service::gI();
        s.mainSession = s.session = &main;
        s.secondSession = &second;
        s.isSecondReady = [this] { return secondReady; };
        s.connectMainIfNeeded = [] {};
    }
    RecordingSession main, second;
    bool secondReady = false;
};

TEST_F(ConnectionEventsTest, ConnectedSessionsIntroduceTheClient) {
    Controller::gI().onConnectOK(true);
    frames(2);
    EXPECT_FALSE(Controller::isConnectOK);
    ASSERT_EQ(main.sent.size(), 1u);  // no package text: the client type only
    EXPECT_EQ(main.sent[0].command, -29);
    // Two hex digits are one byte, so this pins the first byte to 2 and leaves the rest open.
    EXPECT_EQ(main.sent[0].payload.substr(0, 2), "02");

    secondReady = true;
    Controller::gI().onConnectOK(false);
    frames(2);
    ASSERT_EQ(second.sent.size(), 1u);
    EXPECT_EQ(second.sent[0].command, -29);
    // The main count stays at the one packet from before, so the second session's introduction did
    // not go out through the main one.
    EXPECT_EQ(main.sent.size(), 1u);
}

TEST_F(ConnectionEventsTest, LostMainConnectionResetsToLogin) {
    // Raised beforehand to show that handling the disconnect also clears a pending connection
    // failure.
    Controller::isConnectionFail = true;
    Controller::gI().onDisconnected(true);
    ASSERT_TRUE(Controller::isDisconnected);
    frames(2);
    EXPECT_FALSE(Controller::isDisconnected);
    EXPECT_FALSE(Controller::isConnectionFail);
    EXPECT_TRUE(GameCanvas::isResume);
    EXPECT_FALSE(Char::isLoadingMap);
}

TEST_F(ConnectionEventsTest, EventsOfTheSecondSessionAloneChangeNothing) {
    Controller::gI().onDisconnected(false);
    Controller::gI().onConnectionFail(false);
    frames(2);
    EXPECT_FALSE(Controller::isDisconnected);
    EXPECT_FALSE(Controller::isConnectionFail);
    EXPECT_FALSE(GameCanvas::isResume);
}

}  // namespace
}  // namespace dispatchtest
