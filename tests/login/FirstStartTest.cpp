// A whole tab 1 client in a headless host: the first start shows the server grid without
// connecting; picking the server connects from the server list.
#include <gtest/gtest.h>

#include "app/GameCanvas.h"
#include "app/GameMidlet.h"
#include "app/Rms.h"
#include "app/ServerListScreen.h"
#include "app/ServerScr.h"
#include "app/SplashScr.h"
#include "gfx/mResources.h"
#include "net/Session_ME.h"
#include "platform/RecordKeys.h"
#include "support/HostFixture.h"

namespace {

class FirstStart : public testsupport::HostTest {
  protected:
    void SetUp() override {
        HostTest::SetUp();
        platform::record::Keys k;
        k.content.fill(7);
        k.integrity.fill(9);
        platform::record::setKeys(k);
        // Nobody listens here: a connection attempt fails at once.
        kavira::TabObject::ipServer = "Máy thử:127.0.0.1:1:0,0,0";
    }
    void TearDown() override {
        HostTest::TearDown();
        platform::record::setKeys(std::nullopt);
    }
};

TEST_F(FirstStart, ShowsTheServerGridInsteadOfConnecting) {
    startTab1();
    for (int i = 0; i < 200 && S1::SplashScr::splashScrStat < 30; ++i) host->frame();
    frames(100);
    EXPECT_EQ(S1::SplashScr::splashScrStat, 30) << "the splash screen gave way at its step 30";
    ASSERT_TRUE(S1::GameCanvas::serverScr);
    EXPECT_EQ(S1::GameCanvas::currentScreen, S1::GameCanvas::serverScr.get());
    EXPECT_FALSE(S1::Session_ME::gI().connecting.load());
    EXPECT_FALSE(S1::Session_ME::gI().isConnected());
    EXPECT_TRUE(S1::GameMidlet::IP.empty()) << "no server chosen yet";
    // The grid: the two group tabs, then the one server of the default list.
    const auto& grid = S1::GameCanvas::serverScr->vecServer;
    ASSERT_EQ(grid.size(), 3u);
    EXPECT_EQ(grid[2].caption, "Máy thử");
    EXPECT_EQ(grid[2].idAction, 100);

    // Picking it: the server list comes up, remembers the choice and connects by itself.
    S1::GameCanvas::serverScr->perform(100, {});
    EXPECT_EQ(S1::GameCanvas::currentScreen, S1::GameCanvas::serverScreen.get());
    EXPECT_EQ(S1::GameMidlet::IP, "127.0.0.1");
    EXPECT_EQ(S1::GameMidlet::PORT, 1);
    EXPECT_EQ(S1::Rms::loadRMSInt("svselect"), 0);
    int attempts = 0;
    for (int i = 0; i < 400 && attempts == 0; ++i) {
        host->frame();
        attempts = S1::ServerListScreen::countDieConnect;
    }
    EXPECT_GE(attempts, 1) << "the hub tried to connect";

    // It goes on trying; after the fifth failed attempt it offers another server instead.
    const auto offered = [] {
        return S1::GameCanvas::currentDialog && S1::GameCanvas::msgdlg &&
               S1::GameCanvas::msgdlg->text.rfind(S1::mResources::maychutathoacmatsong, 0) == 0;
    };
    for (int i = 0; i < 3000 && !offered(); ++i) host->frame();
    ASSERT_TRUE(offered()) << "attempts " << S1::ServerListScreen::countDieConnect << ", automatic "
                           << S1::ServerListScreen::isAutoConect << ", test " << S1::ServerListScreen::testConnect
                           << ", dialog " << (S1::GameCanvas::currentDialog != nullptr) << ", hub "
                           << (S1::GameCanvas::currentScreen == S1::GameCanvas::serverScreen.get());
    EXPECT_EQ(S1::ServerListScreen::countDieConnect, 5);
    // "Có" shows the server grid again.
    ASSERT_TRUE(S1::GameCanvas::msgdlg->left);
    S1::Command yes = *S1::GameCanvas::msgdlg->left;
    yes.performAction();
    EXPECT_EQ(S1::GameCanvas::currentDialog, nullptr);
    EXPECT_EQ(S1::GameCanvas::currentScreen, S1::GameCanvas::serverScr.get());
}

}  // namespace
