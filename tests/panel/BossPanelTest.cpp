// The boss history in the panel: the list and one boss's history filled from the tracker, with
// the server's flags hiding the kill time and the killer, kept fresh in place while shown, a
// row opening its boss's history; and the route menu a chosen notice offers.
#include "automation/AutoXmap.h"
#include "automation/BossPanel.h"
#include "automation/ShowBoss.h"
#include "automation/XmapController.h"
#include "panel/PanelFixture.h"

namespace paneltest {
namespace {

using ::KV_CLIENT_NS::AutoXmap;
using ::KV_CLIENT_NS::BossManager;
using ::KV_CLIENT_NS::BossPanel;
using ::KV_CLIENT_NS::ShowBoss;
using ::KV_CLIENT_NS::XmapController;

// Fixture that puts the notice parser, the boss records and the panel hooks in a known state, and
// replaces the clock so that ages can be checked exactly.
class BossPanelTest : public PanelTest {
  protected:
    void SetUp() override {
        PanelTest::SetUp();
        ShowBoss::resetState();
        BossManager::resetState();
        // The lambda reads this fixture's clock through a captured pointer, so it must not be
        // called once the fixture is gone.
        ShowBoss::now = [this] { return clock; };
        BossPanel::install();
    }
    void TearDown() override {
        ShowBoss::resetState();
        BossManager::resetState();
        // These hooks are static on Panel and outlive the fixture; left set, they would still be
        // called by panel tests that run later in the same process.
        Panel::fillBossRows = nullptr;
        Panel::fillBossInfoRows = nullptr;
        Panel::onFireBossList = nullptr;
        AutoXmap::resetState();
        PanelTest::TearDown();
    }
    // Feeds one server notice through the real parser, so the records come from the text itself
    // and not from hand-made entries.
    void notice(const std::string& text) { ShowBoss::HandleChatVip(text); }
    // In milliseconds: adding 61'000 makes an age read as one minute. It stands still unless a
    // test moves it.
    int64_t clock = 1'700'000'000'000;
};

TEST_F(BossPanelTest, TheListShowsEveryBossLastSeenFirstAndKeepsUpWhileShown) {
    notice("BOSS Kuro vừa xuất hiện tại Làng Aru khu vực 2");
    notice("BOSS Zarbon vừa xuất hiện tại Đồi hoa cúc khu vực 0");
    // The words after the name are not part of it: the kill must still be matched to the record of
    // Kuro.
    notice("An vừa tiêu diệt được Kuro mọi người đều ngưỡng mộ");
    BossPanel::open();
    Panel& p = panel();
    ASSERT_TRUE(p.isShow);
    EXPECT_EQ(p.type, Panel::TYPE_BOSSLIST);
    EXPECT_EQ(p.ITEM_HEIGHT, 24);
    // A row reads name, number of appearances, place and zone, then alive or dead. The later kill
    // of Kuro neither raises its count nor moves it above Zarbon. All three notices carry the same
    // clock value, so the order has to follow arrival.
    EXPECT_EQ(p.rows(), (std::vector<std::string>{"Zarbon (1) - Đồi hoa cúc 0 - còn sống",
                                                  "Kuro (1) - Làng Aru 2 - đã chết"}));
    // A new appearance while the list is shown: the boss moves to the front, the selection stays.
    p.selected = 1;
    notice("BOSS Kuro vừa xuất hiện tại Làng Aru khu vực 3");
    ASSERT_EQ(p.rows().size(), 2u);
    EXPECT_EQ(p.rows()[0], "Kuro (2) - Làng Aru 3 - còn sống");
    // The selection is kept as a row index, not as a boss: row 1 was Kuro and is now Zarbon.
    EXPECT_EQ(p.selected, 1);
    EXPECT_EQ(p.currentListLength, 2);
}

TEST_F(BossPanelTest, ARowOpensItsHistoryWithTheServerFlagsDecidingWhatShows) {
    struct Case {
        bool showTime, showKiller;
        const char* killTime;  // nullptr: the time text of the kill
        const char* killer;
    };
    const Case cases[] = {
        {false, false, "Admin đã tắt CN", "Admin đã tắt CN"},
        {true, false, nullptr, "Admin đã tắt CN"},
        {false, true, "Admin đã tắt CN", "An"},
        {true, true, nullptr, "An"},
    };
    for (const Case& c : cases) {
        // Each pass starts without the records of the previous one. The flags are set after the
        // reset, so the pair under test holds whatever the reset does to them.
        BossManager::resetState();
        BossPanel::install();
        BossManager::showBossTimeEnd = c.showTime;
        BossManager::showBossPlayerKiller = c.showKiller;
        notice("BOSS Kuro vừa xuất hiện tại Làng Aru khu vực 2");
        // With the first appearance at T, the kill falls at T+90 s and the second appearance at
        // T+95 s, which is also when the panel is opened.
        clock += 90'000;
        notice("An vừa tiêu diệt được Kuro");
        clock += 5'000;
        notice("BOSS Kuro vừa xuất hiện tại Làng Aru khu vực 4");
        BossPanel::open();
        Panel& p = panel();
        p.selected = 0;
        p.doFire();
        ASSERT_EQ(p.type, Panel::TYPE_BOSSINFO);
        EXPECT_EQ(p.currentBossName, "Kuro");
        EXPECT_EQ(p.ITEM_HEIGHT, 50);
        ASSERT_EQ(p.currentListLength, 2);
        ASSERT_EQ(Panel::bossInfoRows.size(), 2u);
        // Records run newest first. The columns are place, time of appearance, time of kill and
        // killer.
        const auto& fresh = Panel::bossInfoRows[0];
        const auto& killed = Panel::bossInfoRows[1];
        EXPECT_EQ(fresh[0], "Làng Aru 4");
        // A switched-off flag hides its column even for a boss that is still alive, so the text
        // gives away nothing about the kill.
        EXPECT_EQ(fresh[2], c.showTime ? "chưa bị tiêu diệt" : "Admin đã tắt CN");
        EXPECT_EQ(fresh[3], c.showKiller ? "chưa có" : "Admin đã tắt CN");
        EXPECT_EQ(killed[0], "Làng Aru 2");
        // The age is 95 s and is cut down to whole minutes, giving 1m; the kill, 5 s old, is still
        // given in seconds.
        EXPECT_NE(killed[1].find("(1m trước)"), std::string::npos) << killed[1];
        if (c.killTime)
            EXPECT_EQ(killed[2], c.killTime);
        else
            EXPECT_NE(killed[2].find("(5s trước)"), std::string::npos) << killed[2];
        EXPECT_EQ(killed[3], c.killer);
        p.hideNow();
    }
}

TEST_F(BossPanelTest, AKillSeenAloneShowsItsKillerAndTheAgesMoveOnWhileShown) {
    BossManager::showBossTimeEnd = BossManager::showBossPlayerKiller = true;
    // A second wording of the kill notice, with the killer before a colon. No appearance came
    // first, so the kill has to create the record by itself.
    notice("An: Đã tiêu diệt được Cell");
    Panel& p = panel();
    p.setTypeShowBossInfo("Cell");
    p.show();
    ASSERT_EQ(Panel::bossInfoRows.size(), 1u);
    EXPECT_EQ(Panel::bossInfoRows[0][1], "?") << "no appearance was seen";
    EXPECT_EQ(Panel::bossInfoRows[0][3], "An");
    EXPECT_NE(Panel::bossInfoRows[0][2].find("(0s trước)"), std::string::npos);
    clock += 61'000;
    // The update rebuilds the rows of the open history: nothing is reopened, yet the age goes from
    // 0s to 1m.
    ShowBoss::UpdateNotifications();
    EXPECT_NE(Panel::bossInfoRows[0][2].find("(1m trước)"), std::string::npos) << Panel::bossInfoRows[0][2];
    // A boss with no records (or a list row past the end) opens nothing.
    p.setTypeListBosses();
    p.selected = 5;
    p.doFire();
    EXPECT_EQ(p.type, Panel::TYPE_BOSSLIST);
}

TEST_F(BossPanelTest, AChosenNoticeOffersTheRunToItsMapAndGoStartsIt) {
    // Stands in for the map lookup: one name gives 21, and -1 means the map is unknown.
    ShowBoss::findMapId = [](const std::string& name) { return name == "Làng Aru" ? 21 : -1; };
    notice("BOSS Kuro vừa xuất hiện tại Làng Aru khu vực 2");
    ASSERT_EQ(ModFunc::activeBossNotif.size(), 1u);
    ShowBoss::chooseNotice(ModFunc::activeBossNotif[0]);
    ASSERT_TRUE(GameCanvas::menu->showMenu);
    const auto& items = GameCanvas::menu->menuItems;
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].caption, "Đi tới\nMAP 21");
    EXPECT_EQ(items[1].caption, "Huỷ");
    EXPECT_FALSE(AutoXmap::IsXmapRunning);
    // The commands are copied out of the menu before they run, so an action that changes the item
    // list cannot pull away the command being performed.
    Command cancel = items[1];
    cancel.performAction();
    EXPECT_FALSE(AutoXmap::IsXmapRunning);
    Command go = items[0];
    go.performAction();
    EXPECT_TRUE(AutoXmap::IsXmapRunning);
    EXPECT_EQ(XmapController::IdMapEnd, 21);
    // A notice of a map the route finder does not know offers nothing.
    GameCanvas::menu->showMenu = false;
    notice("BOSS Kuro vừa xuất hiện tại Nơi lạ khu vực 2");
    // The newest notice is the last element; its map name gives -1 in the lookup above.
    ShowBoss::chooseNotice(ModFunc::activeBossNotif.back());
    EXPECT_FALSE(GameCanvas::menu->showMenu);
}

}  // namespace
}  // namespace paneltest
