// The boss tracker: notice texts to on-screen notices and the history, with its caps and time
// texts.
#include <gtest/gtest.h>

#include "app/GameCanvas.h"
#include "automation/BossBuilder.h"
#include "automation/ModFunc.h"
#include "automation/ShowBoss.h"
#include "gfx/mGraphics.h"
#include "world/TileMap.h"

namespace {
using namespace ::S1;

// Both ShowBoss and BossManager keep their state in statics, so it is cleared before and after
// each test and no notice or history record leaks into the next one. The tests send notice texts
// through HandleChatVip, then read the on-screen lists in ModFunc and the history in BossManager.
class BossTrackerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ShowBoss::resetState();
        BossManager::resetState();
        // The lambda reads the member through this at each call, so adding to clock moves the
        // tracker's time at once. It must not be called once the fixture object is gone.
        ShowBoss::now = [this] { return clock; };
        // Expected numbers further down rest on this width: a kill banner starts at x -400, one
        // full width to the left, and the pointer test presses at 395, close to the right edge.
        GameCanvas::w = 400;
        // A map's id is its index here, so "Đồi hoa cúc" is map 1. A name that is not in the list
        // gives -1.
        TileMap::mapNames = {"Làng Aru", "Đồi hoa cúc"};
    }
    void TearDown() override {
        ShowBoss::resetState();
        BossManager::resetState();
        TileMap::mapNames.clear();
    }
    // Milliseconds: one second is added as 1000, and 3725 * 1000 reads back as 1h2m.
    int64_t clock = 1'700'000'000'000;
};

// An appearance without a zone expects an empty string, while a kill has no zone and holds a null
// pointer. The kill branch must therefore not compare or print zone.
struct NoticeCase {
    const char* text;
    bool appearance;  // else a kill
    const char* boss;
    const char* mapOrPlayer;  // the map of an appearance, the killer of a kill
    const char* zone;
};

TEST_F(BossTrackerTest, NoticeTextsSplitIntoTheirParts) {
    // The rows cover both spellings of the prefix, outer spaces, an optional full stop and the
    // tails that have to be cut off. In the arrow row the name after the arrow is taken as the
    // boss and the one before it as the killer, so Kuro at the end of that text is not reported.
    const NoticeCase cases[] = {
        {"BOSS Kuro vừa xuất hiện tại Làng Aru khu vực 2", true, "Kuro", "Làng Aru", "2"},
        {"Boss Kuro Đen vừa xuất hiện tại Đồi hoa cúc khu vực 10", true, "Kuro Đen", "Đồi hoa cúc", "10"},
        {"  BOSS Số 1 vừa xuất hiện tại Làng Aru  ", true, "Số 1", "Làng Aru", ""},
        {"An vừa tiêu diệt được Kuro mọi người đều ngưỡng mộ", false, "Kuro", "An", nullptr},
        {"An vừa tiêu diệt được Kuro mọi người đều ngưỡng mộ.", false, "Kuro", "An", nullptr},
        {"An: Đã tiêu diệt được Kuro", false, "Kuro", "An", nullptr},
        {"An(Đạo Tôn) vừa tiêu diệt được Kuro", false, "Kuro", "An", nullptr},
        {"An -> Bình vừa tiêu diệt được Kuro", false, "Bình", "An", nullptr},
        {"An vừa tiêu diệt được Kuro Kill Liên Sát 5", false, "Kuro", "An", nullptr},
    };
    for (const NoticeCase& c : cases) {
        if (c.appearance) {
            auto a = BossNoticeText::parseAppearance(c.text);
            // The optional is dereferenced on the next lines, so an unparsed text has to end the
            // test here.
            ASSERT_TRUE(a) << c.text;
            EXPECT_EQ(a->boss, c.boss) << c.text;
            EXPECT_EQ(a->map, c.mapOrPlayer) << c.text;
            EXPECT_EQ(a->zone, c.zone) << c.text;
        } else {
            auto k = BossNoticeText::parseKill(c.text);
            ASSERT_TRUE(k) << c.text;
            EXPECT_EQ(k->boss, c.boss) << c.text;
            EXPECT_EQ(k->player, c.mapOrPlayer) << c.text;
        }
    }
}

TEST_F(BossTrackerTest, TextsThatDoNotSplitMakeNoNoticeAndNoRecord) {
    const char* ignored[] = {
        "Chào mừng đến máy chủ",
        "vừa tiêu diệt được",                     // no parts around the separator
        "tiêu diệt",                              // the word alone
        "An (Đạo Tôn) tiêu diệt",                 // nothing splits it
        "Sự kiện BOSS sắp xuất hiện",             // contains the words but not at the start
        "BOSS  vừa xuất hiện tại Làng Aru",       // no name
        "BOSS Kuro vừa xuất hiện tại khu vực 1",  // no map
        "BOSS",
        "",
    };
    // Nothing is cleared between the texts. One that does leave a notice or a record also fails
    // every text after it, so the first message printed names the real cause.
    for (const char* t : ignored) {
        ShowBoss::HandleChatVip(t);
        EXPECT_TRUE(ModFunc::activeBossNotif.empty()) << t;
        EXPECT_TRUE(ModFunc::killedBossNotif.empty()) << t;
        EXPECT_TRUE(BossManager::_dictBosses.empty()) << t;
    }
}

TEST_F(BossTrackerTest, AppearanceNoticesKeepTheNewestFiveWithTheirMap) {
    // With room for five, the sixth notice pushes out B1, which leaves B2 at the front and B6 at
    // the back.
    for (int i = 1; i <= 6; ++i)
        ShowBoss::HandleChatVip("BOSS B" + std::to_string(i) + " vừa xuất hiện tại Đồi hoa cúc khu vực 1");
    ASSERT_EQ(ModFunc::activeBossNotif.size(), 5u);
    EXPECT_EQ(ModFunc::activeBossNotif.front().nameBoss, "B2");
    EXPECT_EQ(ModFunc::activeBossNotif.back().nameBoss, "B6");
    EXPECT_EQ(ModFunc::activeBossNotif.back().mapID, 1);
    EXPECT_FALSE(ModFunc::activeBossNotif.back().isShowing);
    // An unknown map does not drop the notice. It is still added, with -1 in place of a map id.
    ShowBoss::HandleChatVip("BOSS X vừa xuất hiện tại Nơi lạ khu vực 1");
    EXPECT_EQ(ModFunc::activeBossNotif.back().mapID, -1);
}

TEST_F(BossTrackerTest, KillBannersStackSlideAndLeaveAfterTheirTime) {
    for (int i = 1; i <= 6; ++i)
        ShowBoss::HandleChatVip("P" + std::to_string(i) + " vừa tiêu diệt được Kuro");
    // A reference to the live list, so the checks below see each update. Elements may be read only
    // while the list is known to hold some.
    auto& kills = ModFunc::killedBossNotif;
    ASSERT_EQ(kills.size(), 5u);
    EXPECT_EQ(kills.front().playerKill, "P2");
    // Rows are ten pixels apart from 65 down, so the five banners stand at 65, 75, 85, 95 and 105.
    // The first one has row 65 although it was added second, so the rows close up when the oldest
    // banner is dropped.
    for (size_t i = 0; i < kills.size(); ++i) EXPECT_EQ(kills[i].yPos, 65 + 10 * static_cast<int>(i));
    EXPECT_EQ(kills[0].currentX, -400);
    // The zoom level is static and the fixture does not set it, so it is fixed before update calls
    // are counted.
    mGraphics::zoomLevel = 1;
    // The way from -400 to 100 is 500 pixels, and 60 updates are enough for it. Updates beyond the
    // arrival must leave the banner where it is while its time lasts.
    for (int i = 0; i < 60; ++i) ShowBoss::UpdateNotifications();
    EXPECT_EQ(kills[0].currentX, 100);  // slid in and stays
    // All banners were added at the same clock value, so this one step ends the time of all five
    // together.
    clock += ShowBoss::SHOW_TIME;
    // Leaving is a slide too and not a sudden removal: at least one banner must still be there
    // after 49 updates, and five more must clear the list.
    for (int i = 0; i < 49 && !kills.empty(); ++i) ShowBoss::UpdateNotifications();
    EXPECT_FALSE(kills.empty());
    for (int i = 0; i < 5; ++i) ShowBoss::UpdateNotifications();
    EXPECT_TRUE(kills.empty());
}

TEST_F(BossTrackerTest, HistoryKeepsFifteenRecordsPerBossNewestBossFirst) {
    // Zones run from 0 to 15, which makes sixteen records for room of fifteen. The one of zone 0
    // is dropped, so the history reads from "Làng Aru 15" at the front to "Làng Aru 1" at the
    // back.
    for (int i = 0; i < 16; ++i) {
        clock += 1000;
        ShowBoss::HandleChatVip("BOSS Kuro vừa xuất hiện tại Làng Aru khu vực " + std::to_string(i));
    }
    ShowBoss::HandleChatVip("Boss Zarbon vừa xuất hiện tại Đồi hoa cúc khu vực 3");
    ASSERT_EQ(BossManager::_dictBosses.size(), 2u);
    EXPECT_EQ(BossManager::_dictBosses[0].first, "Zarbon");
    // This refers to records inside the history itself. It is not used after the next notice,
    // which reorders the bosses.
    const auto& kuro = *BossManager::find("Kuro");
    ASSERT_EQ(kuro.size(), 15u);
    EXPECT_EQ(kuro.front().GetMapName(), "Làng Aru 15");
    EXPECT_EQ(kuro.back().GetMapName(), "Làng Aru 1");
    EXPECT_EQ(BossManager::find("Zarbon")->front().GetMapName(), "Đồi hoa cúc 3");
    // A new appearance of a boss already known moves its entry back to the front, ahead of Zarbon,
    // and does not add a second entry.
    ShowBoss::HandleChatVip("BOSS Kuro vừa xuất hiện tại Làng Aru khu vực 1");
    EXPECT_EQ(BossManager::_dictBosses[0].first, "Kuro");
}

// Two appearances and three kills: An's kill closes zone 2, the newest open record, and Bình's
// closes zone 1. Chi's finds none open and gets a new record at the front, which shifts the other
// two to places 1 and 2.
TEST_F(BossTrackerTest, EachKillBelongsToItsOwnAppearance) {
    ShowBoss::HandleChatVip("BOSS Kuro vừa xuất hiện tại Làng Aru khu vực 1");
    ShowBoss::HandleChatVip("BOSS Kuro vừa xuất hiện tại Làng Aru khu vực 2");
    ShowBoss::HandleChatVip("An vừa tiêu diệt được Kuro");
    ShowBoss::HandleChatVip("Bình vừa tiêu diệt được Kuro");
    ShowBoss::HandleChatVip("Chi vừa tiêu diệt được Kuro");
    const auto& kuro = *BossManager::find("Kuro");
    ASSERT_EQ(kuro.size(), 3u);
    EXPECT_EQ(kuro[0].GetPlayerKillName(), "Chi");  // no open appearance left: a record of its own
    EXPECT_FALSE(kuro[0]._StartTime);
    EXPECT_EQ(kuro[1].GetPlayerKillName(), "An");  // the newest appearance
    EXPECT_EQ(kuro[1].GetMapName(), "Làng Aru 2");
    EXPECT_EQ(kuro[2].GetPlayerKillName(), "Bình");
}

TEST_F(BossTrackerTest, AKillOfABossNeverSeenMakesARecordWithoutAppearance) {
    ShowBoss::HandleChatVip("BOSS Kuro vừa xuất hiện tại Làng Aru khu vực 1");
    ShowBoss::HandleChatVip("An: Đã tiêu diệt được Zarbon");
    ASSERT_EQ(BossManager::_dictBosses.size(), 2u);
    // Only an appearance brings a boss to the front; a kill of an unknown one is appended, so Kuro
    // keeps place 0.
    EXPECT_EQ(BossManager::_dictBosses[1].first, "Zarbon");  // at the end
    const BossBuilder& r = BossManager::find("Zarbon")->front();
    EXPECT_EQ(r.GetPlayerKillName(), "An");
    EXPECT_EQ(r.GetAppearTimeInfo(), "");
    // The clock has not moved since the kill, so its age is 0s. Only this part is compared,
    // because the time of day before it is not fixed by the test.
    EXPECT_NE(r.GetEndTimeInfo().find("(0s trước)"), std::string::npos);
    // Kuro's record is still open and shows placeholder texts for the end and the killer, unlike
    // the missing appearance above, which is empty.
    EXPECT_EQ(BossManager::find("Kuro")->front().GetEndTimeInfo(), "chưa bị tiêu diệt");
    EXPECT_EQ(BossManager::find("Kuro")->front().GetPlayerKillName(), "chưa có");
}

// The two formats differ. The on-screen text keeps the seconds and leaves out zero minutes, so
// 3605 is "1h5s". The age drops the seconds from one minute on but keeps zero minutes after an
// hour, so 3605 is "1h0m".
TEST_F(BossTrackerTest, TimeTexts) {
    const struct {
        int64_t seconds;
        const char* onScreen;
        const char* age;
    } cases[] = {{0, "0s", "0s"},        {59, "59s", "59s"},       {60, "1m0s", "1m"},
                 {3600, "1h0s", "1h0m"}, {3725, "1h2m5s", "1h2m"}, {3605, "1h5s", "1h0m"}};
    for (const auto& c : cases) {
        EXPECT_EQ(ShowBoss::GetTimeString(c.seconds), c.onScreen) << c.seconds;
        EXPECT_EQ(BossBuilder::GetAge(c.seconds), c.age) << c.seconds;
    }
    const std::string info = BossBuilder::GetTimeInfo(clock, clock + 3725 * 1000);
    // The hour depends on the machine's time zone, so only the shape is checked: two characters,
    // "h:", two more, then the age from position 6.
    EXPECT_EQ(info.substr(2, 2), "h:");
    EXPECT_EQ(info.substr(6), " (1h2m trước)");
}

TEST_F(BossTrackerTest, ThePanelIsRefreshedOnlyForWhatItShows) {
    int lists = 0, histories = 0;
    int type = 27;
    // These hooks capture locals of the test body by reference. They must not be called after the
    // body ends, so TearDown has to run without using them.
    BossManager::isPanelShown = [] { return true; };
    BossManager::panelType = [&] { return type; };
    BossManager::currentBossName = [] { return std::string("Kuro"); };
    BossManager::setTabListBosses = [&] { ++lists; };
    BossManager::setTypeShowBossInfo = [&](const BossManager::Records&, const std::string&) { ++histories; };
    // Panel type 27 shows the boss list, so this appearance refreshes it once. Under type 28 the
    // panel shows the history of Kuro: the notice about Zarbon then refreshes nothing, and the
    // kill of Kuro refreshes the history once.
    ShowBoss::HandleChatVip("BOSS Kuro vừa xuất hiện tại Làng Aru khu vực 1");
    type = 28;
    ShowBoss::HandleChatVip("BOSS Zarbon vừa xuất hiện tại Làng Aru khu vực 1");
    ShowBoss::HandleChatVip("An vừa tiêu diệt được Kuro");
    EXPECT_EQ(lists, 1);
    EXPECT_EQ(histories, 1);
}

TEST_F(BossTrackerTest, ChoosingANoticeOffersTheRunToItsMap) {
    std::vector<std::pair<int, std::string>> runs;
    ShowBoss::routeToBossMap = [&](int map, const std::string& boss) { runs.emplace_back(map, boss); };
    ShowBoss::HandleChatVip("BOSS Kuro vừa xuất hiện tại Đồi hoa cúc khu vực 1");
    // The press at y 40 hits the single notice and starts the run with map id 1. The one at y 60
    // lies below it, returns false and must add no second run.
    EXPECT_TRUE(ShowBoss::onPointer(395, 40));
    EXPECT_FALSE(ShowBoss::onPointer(395, 60));
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0], (std::pair<int, std::string>{1, "Kuro"}));
}

}  // namespace
