// The server list's download view taking over from a login under way when the server has other
// resources than the stored ones, and handing back to the same login once the files are in.
#include "app/ClientHooks.h"
#include "app/ServerListScreen.h"
#include "login/LoginFixture.h"
#include "net/Controller.h"
#include "world/Char.h"
#include "world/GameScr.h"

namespace logintest {
namespace {

using namespace ::KV_CLIENT_NS;

// Plays the server's side of a resource update by handing hand-built messages to the Controller,
// then checks which screen is current and what the recording session was asked to send. A version
// that differs from the stored one moves a login under way to the server list's download view,
// where the login and the announcement after it are held. Finishing the download resumes both;
// leaving the view drops both. The stored version, the held state and the current screen are
// static, so the order of messages within a test matters.
class DownloadViewTest : public LoginTest {
  protected:
    void SetUp() override {
        LoginTest::SetUp();
        // One server entry is enough for the hub to build its column from.
        ServerListScreen::parseList("Kavira Tesk:127.0.0.1:31107:0,0,0", false);
        GameCanvas::serverScreen = std::make_shared<ServerListScreen>();
        // Stored version 3 is the baseline: an announced 3 counts as current, while 4, 9 and 10
        // count as new.
        Rms::saveRMSString("ResVersion", "3");
        // The hook writes straight to the flag, so a test can read from Char whether the overlay
        // is on.
        ClientHooks::setLoadingMap = [](bool on) { Char::isLoadingMap = on; };
    }
    void TearDown() override {
        // The hook and the static states outlive a test, so they are put back before the base
        // class tears down its own.
        ClientHooks::setLoadingMap = nullptr;
        ServerListScreen::resetState();
        Controller::resetState();
        GameScr::resetState();
        Char::isLoadingMap = false;
        LoginTest::TearDown();
    }
    // The message goes directly into the Controller's handler, with no socket or queue between, so
    // its effects can be checked on the next line.
    static void deliver(int command, std::vector<int8_t> payload) {
        Message m(static_cast<int8_t>(command), std::move(payload));
        Controller::gI().onMessage(m);
    }
    // Layout is the step byte followed by the value as 32 bits, high byte first: step 0 with
    // version 4 gives 0, 0, 0, 0, 4.
    static std::vector<int8_t> resourceStep(int step, int32_t value) {
        return {static_cast<int8_t>(step), static_cast<int8_t>(value >> 24), static_cast<int8_t>(value >> 16),
                static_cast<int8_t>(value >> 8), static_cast<int8_t>(value)};
    }
    // Layout is step 2, a 16-bit name length, the name, a 32-bit 1 and one content byte, 7. The
    // high length byte is fixed at 0, so names must stay below 256 bytes.
    static std::vector<int8_t> file(const std::string& name) {
        std::vector<int8_t> p{2, 0, static_cast<int8_t>(name.size())};
        for (char c : name) p.push_back(static_cast<int8_t>(c));
        for (int8_t b : {0, 0, 0, 1, 7}) p.push_back(b);
        return p;
    }
    // A login typed into the kept login screen, with "remember" on.
    std::shared_ptr<LoginScr> typedLogin() {
        auto scr = std::make_shared<LoginScr>();
        GameCanvas::loginScr = scr;
        scr->switchToMe();
        scr->tfUser->setText("hero01");
        scr->tfPass->setText("secret1");
        // With this on, the account should end up in the store, which lets a test see when the
        // login really goes on.
        scr->isCheck = true;
        scr->perform(2001, std::any{});
        // No connection here: the login's "server off" box gives way to the overlay it shows
        // when connected.
        GameCanvas::endDlg();
        GameCanvas::startWaitDlg();
        return scr;
    }
    // Looks for a one-byte -74 request whose value is the given number, read in base ten. It
    // searches everything recorded so far, so clear main.sent first when only later requests
    // count.
    bool asked(const std::string& payloadHex) const {
        for (const auto& m : sentWith(-74))
            if (m.payload.size() == 1 && m.payload[0] == std::stoi(payloadHex)) return true;
        return false;
    }
};

TEST_F(DownloadViewTest, NewResourcesMidLoginShowTheViewThenTheSameLoginGoesOn) {
    const auto login = typedLogin();
    ASSERT_EQ(sentWith(-29).size(), 1u) << "the login went out";
    ASSERT_TRUE(Char::isLoadingMap) << "under the loading overlay";

    // 4 differs from the stored 3, and that alone opens the view.
    deliver(-74, resourceStep(0, 4));
    EXPECT_EQ(GameCanvas::currentScreen, GameCanvas::serverScreen.get()) << "the hub takes over";
    EXPECT_TRUE(ServerListScreen::isDownloadView);
    EXPECT_TRUE(ServerListScreen::isLoginHeld);
    EXPECT_EQ(GameCanvas::loginScr, login) << "the login screen is kept, not dropped";
    EXPECT_FALSE(Char::isLoadingMap) << "the view is not covered by the overlay";
    EXPECT_TRUE(LoginScr::isLoggingIn) << "so the automatic login starts no other";
    EXPECT_FALSE(asked("1")) << "the files are not asked for at once";

    // The announcement that follows the login waits for the download.
    deliver(-28, {4, 1, 1, 1, 1, 0});
    EXPECT_TRUE(Controller::heldAnnouncement);
    EXPECT_TRUE(sentWith(-87).empty()) << "no game data asked yet";
    EXPECT_FALSE(Rms::loadRMSString("acc")) << "the account is remembered only once the login goes on";

    // Switching to the hub again (as its own commands do) keeps the held login screen.
    GameCanvas::serverScreen->switchToMe();
    EXPECT_EQ(GameCanvas::loginScr, login);

    // Only update calls advance the wait, so the loop stands in for that many ticks of the hub
    // being shown.
    for (int i = 0; i < ServerListScreen::kDownloadAutoStartTicks; ++i) GameCanvas::serverScreen->update();
    EXPECT_TRUE(asked("1")) << "the view asks for the files by itself after a moment";
    EXPECT_TRUE(ServerListScreen::isGetData);

    // Step 1 carries a 16-bit file count, here 2, so each file that arrives is worth 50 percent.
    deliver(-74, {1, 0, 2});
    EXPECT_TRUE(asked("2"));
    deliver(-74, file("a.png"));
    EXPECT_EQ(ServerListScreen::downloadPercent(), 50);
    deliver(-74, file("b.png"));
    EXPECT_EQ(ServerListScreen::downloadPercent(), 100);
    // Step 3 closes the download. Its version, 4, becomes the stored one, and the held login and
    // announcement are let go.
    deliver(-74, resourceStep(3, 4));

    EXPECT_FALSE(ServerListScreen::isDownloadView);
    EXPECT_EQ(GameCanvas::currentScreen, login.get()) << "back on the login screen";
    EXPECT_TRUE(Char::isLoadingMap) << "under its overlay again";
    EXPECT_FALSE(Controller::heldAnnouncement);
    EXPECT_EQ(GameScr::vsData, 1) << "the kept announcement was applied";
    EXPECT_EQ(sentWith(-87).size(), 1u) << "and the game data asked for";
    EXPECT_EQ(Rms::loadRMSString("acc").value_or(""), "hero01") << "the remember choice was not lost";
    EXPECT_EQ(Rms::loadRMSString("ResVersion").value_or(""), "4");
    // The count covers the whole test, so a login sent again on resuming would make it 2.
    EXPECT_EQ(sentWith(-29).size(), 1u) << "the same login went on: none sent again";
}

// Both ways out must end in the same state, so each runs through the same checks after its own
// leave call.
TEST_F(DownloadViewTest, TheViewIsLeftByItsCommandOrALostDataConnection) {
    struct Case {
        const char* name;
        void (*leave)();
    };
    const Case cases[] = {
        {"cancel command",
         [] { GameCanvas::serverScreen->perform(ServerListScreen::ACTION_CANCEL_DOWNLOAD, {}); }},
        {"the data connection lost (cancel)", [] { GameCanvas::serverScreen->cancel(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recording is shared by both rounds, and the checks for absent messages would
        // otherwise see the first round's traffic.
        main.sent.clear();
        typedLogin();
        deliver(-74, resourceStep(0, 4));
        deliver(-28, {4, 1, 1, 1, 1, 0});
        ASSERT_TRUE(ServerListScreen::isDownloadView);
        c.leave();
        EXPECT_FALSE(ServerListScreen::isDownloadView);
        EXPECT_FALSE(ServerListScreen::isLoginHeld);
        EXPECT_FALSE(Controller::heldAnnouncement);
        EXPECT_FALSE(GameCanvas::loginScr) << "the dropped login's screen goes with it";
        EXPECT_EQ(GameCanvas::currentScreen, GameCanvas::serverScreen.get());
        // A download that still ends later leaves the hub where it is.
        deliver(-74, resourceStep(3, 4));
        EXPECT_EQ(GameCanvas::currentScreen, GameCanvas::serverScreen.get());
        EXPECT_TRUE(sentWith(-87).empty());
        EXPECT_EQ(GameCanvas::serverScreen->cmd.front().idAction, 3) << "the hub's own column is back";
        // The next round announces version 4 again. With 4 left in the store it would count as
        // current and no view would open.
        Rms::saveRMSString("ResVersion", "3");
    }
}

TEST_F(DownloadViewTest, TheDownloadCommandAsksAtOnceAndCurrentResourcesShowNoView) {
    typedLogin();
    deliver(-74, resourceStep(0, 3));
    EXPECT_FALSE(ServerListScreen::isDownloadView) << "the stored version is the server's";
    EXPECT_EQ(GameCanvas::currentScreen, GameCanvas::loginScr.get());

    // 9 differs from the stored 3, so this time the view opens over the same login.
    deliver(-74, resourceStep(0, 9));
    ASSERT_TRUE(ServerListScreen::isDownloadView);
    ASSERT_FALSE(GameCanvas::serverScreen->cmd.empty());
    EXPECT_EQ(GameCanvas::serverScreen->cmd.front().caption, mResources::taidulieu);
    GameCanvas::serverScreen->perform(ServerListScreen::ACTION_DOWNLOAD, {});
    EXPECT_TRUE(asked("1"));
    // Forgets the first request, so that the check below can only find a second one. Neither
    // repeating the command nor the automatic start may send it.
    main.sent.clear();
    GameCanvas::serverScreen->perform(ServerListScreen::ACTION_DOWNLOAD, {});
    for (int i = 0; i < ServerListScreen::kDownloadAutoStartTicks; ++i) GameCanvas::serverScreen->update();
    EXPECT_FALSE(asked("1")) << "one request for the files per view";

    // A player in a map stays there: the files wait for the next login.
    ServerListScreen::cancelDownloadView();
    ClientHooks::isGameScrCurrent = [] { return true; };
    // Version 10 would open the view on its own merits; the hook's answer is what holds it back.
    deliver(-74, resourceStep(0, 10));
    EXPECT_FALSE(ServerListScreen::isDownloadView);
    // This class's TearDown clears only setLoadingMap, so the test takes its own hook out again.
    ClientHooks::isGameScrCurrent = nullptr;
}

}  // namespace
}  // namespace logintest
