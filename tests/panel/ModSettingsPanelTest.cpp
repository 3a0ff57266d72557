// The mod settings panel (kind 26): every row of its four tabs flips its switch, writes its
// record, says so on the information line and shows its new box; the rows with conditions
// (animated logo, server notices) and the start-up steps that read the records back.
#include <functional>

#include "app/Rms.h"
#include "panel/PanelFixture.h"
#include "world/GameScr.h"
#include "world/InfoMe.h"

namespace paneltest {
namespace {

using ::KV_CLIENT_NS::InfoMe;
using ::KV_CLIENT_NS::Rms;

// Drives the settings through the path a tap takes and reads back what changed. fire() opens the
// panel when needed, picks a tab and row and calls doFire(); the tests then compare the ModFunc
// switch, the Rms record, the last InfoMe line and the row text in Panel::modFuncRows. Switches,
// rows and hooks are largely static and outlive a test, so the hooks go in after the base set-up
// and are taken out before the base clean-up. The colour test at the end needs no panel and uses
// no fixture.
class ModSettingsPanel : public PanelTest {
  protected:
    void SetUp() override {
        PanelTest::SetUp();
        ModFunc::installHooks();
        // A static that outlives a test. The server notices test expects the first tap to turn it
        // false, so it has to start true.
        GameScr::isPaintChatVip = true;
    }
    void TearDown() override {
        GameScr::isPaintChatVip = true;
        // An installed hook left behind would also act in tests that fill modFuncRows by hand or
        // set their own onFireModFunc.
        Panel::onFireModFunc = nullptr;
        Panel::onBuildModFuncRows = nullptr;
        PanelTest::TearDown();
    }
    // Opens the settings on `tab` and fires `row` as a tap would.
    void fire(int tab, int row) {
        Panel& p = panel();
        // Reopens only when another kind is shown or the panel is hidden, so repeated taps act on
        // the same open panel. settle() ends the opening slide first, because a close asked for
        // during the slide is held back until it ends.
        if (p.type != Panel::TYPE_MODFUNC || !p.isShow) {
            p.SetTypeModFunc();
            p.show();
            settle();
        }
        if (p.currentTabIndex != tab) p.changeTab(tab);
        // Set after changeTab, since the panel keeps a selection per tab and a tab change could
        // replace this one.
        p.selected = row;
        p.doFire();
    }
    static std::string lastInfo() {
        // back() on an empty vector is undefined, hence the empty string when nothing has been
        // said yet.
        const auto& info = InfoMe::gI().info;
        return info.empty() ? std::string() : info.back().s;
    }
    const std::string& rowText(int tab, int row) const {
        // operator[] checks no bounds, so the tab and row must exist. The result refers into the
        // static list; read it again after each tap.
        return Panel::modFuncRows[static_cast<size_t>(tab)][static_cast<size_t>(row)];
    }
};

// One row: where it sits, its switch, its record (null: kept for the process only) and the
// words of its notice.
struct Row {
    int tab, row;
    // A function, not a stored value: it reads the live switch on every call, whether that is a
    // member of the instance or a static.
    std::function<bool()> flag;
    const char* record;
    // Starts with a space because it is joined straight onto the verb: "Đã bật" + " FPS cao".
    const char* words;
};

TEST_F(ModSettingsPanel, EveryRowFlipsItsSwitchWritesItsRecordAndSaysSo) {
    ModFunc& m = ModFunc::GI();
    // Twenty of the 23 rows. Rows 0, 1 and 10 of tab 2 (logo, animated logo, server notices)
    // follow other rules and have their own tests.
    const Row rows[] = {
        {0, 0, [&] { return m.isHighFps; }, "isHighFps", " FPS cao"},
        {0, 1, [&] { return m.isUpdateZones; }, nullptr, " cập nhật khu vực"},
        {0, 2, [&] { return m.showCharsInMap; }, nullptr, " hiển thị người chơi trong bản đồ"},
        {0, 3, [&] { return m.showInfoMe; }, nullptr, " hiển thị thông tin bản thân"},
        {0, 4, [&] { return m.isShowButton; }, nullptr, " hiển thị nút"},
        {1, 0, [&] { return m.isAutoPhaLe; }, nullptr, " tự động pha lê"},
        {1, 1, [&] { return m.isAutoVQMM; }, nullptr, " tự động vòng quay may mắn"},
        {1, 2, [&] { return m.autoWakeUp; }, "autoWakeUp", " Auto Hồi Sinh"},
        {1, 3, [] { return ModFunc::isAutoLogin; }, nullptr, " tự động đăng nhập"},
        {2, 2, [&] { return m.isInventory; }, "inventory", " hành trang lưới"},
        {2, 3, [] { return ModFunc::AnPlayer; }, "anplayer", " ẩn người"},
        {2, 4, [] { return ModFunc::AnQuai; }, "anquai", " ẩn quái"},
        {2, 5, [] { return ModFunc::AnNpc; }, "annpc", " ẩn NPC"},
        {2, 6, [] { return ModFunc::AnItem; }, "anitem", " ẩn item"},
        {2, 7, [] { return ModFunc::AnHieuUng; }, "anhieuung", " ẩn hiệu ứng"},
        {2, 8, [] { return ModFunc::AnCayCoiDa; }, "anbgitem", " ẩn cây cối, đá, ..."},
        {2, 9, [] { return ModFunc::AnPhuKienLung; }, "anbag", " ẩn phụ kiện đeo lưng"},
        {3, 0, [&] { return m.isIntroOff; }, "IntroOff", " intro"},
        {3, 1, [] { return ModFunc::GiamDungLuong; }, "background", " giảm dung lượng"},
        {3, 2, [] { return ModFunc::isEditButton; }, "editbutton", " chỉnh sửa nút"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string("row") + r.words);
        // Two passes cover both directions whatever the default is, and leave the switch as it was
        // found.
        for (int pass = 0; pass < 2; ++pass) {
            const bool before = r.flag();
            fire(r.tab, r.row);
            const bool now = r.flag();
            EXPECT_NE(now, before);
            EXPECT_EQ(lastInfo(), std::string("Đã ") + (now ? "bật" : "tắt") + r.words);
            if (r.record) {
                EXPECT_EQ(Rms::loadRMSInt(r.record), now ? 1 : 0);
            }
            // rfind with position 0 can match only at the start, so this is a prefix test on the
            // box.
            EXPECT_EQ(rowText(r.tab, r.row).rfind(now ? "[x]   " : "[  ]   ", 0), 0u)
                << rowText(r.tab, r.row);
            if (panel().isShow && !panel().isSlidingOut) {
                EXPECT_EQ(panel().selected, r.row) << "the row stays selected";
            }
            else
                panel().hideNow();  // the lucky-wheel row closes the panel; the next opens it
        }
    }
}

TEST_F(ModSettingsPanel, TabsHoldTheirRowsInTwentyFourPixelRows) {
    Panel& p = panel();
    p.SetTypeModFunc();
    p.show();
    settle();
    // Stops here on a wrong count, as the next check indexes the first tab.
    ASSERT_EQ(p.currentTabName.size(), 4u);
    EXPECT_EQ(p.currentTabName[0], (std::vector<std::string>{"Chức", "năng"}));
    const size_t counts[] = {5, 4, 11, 3};
    for (int tab = 0; tab < 4; ++tab) {
        p.changeTab(tab);
        EXPECT_EQ(p.currentListLength, static_cast<int>(counts[tab])) << tab;
        EXPECT_EQ(p.ITEM_HEIGHT, 24);
    }
    EXPECT_EQ(rowText(2, 3), "[  ]   Ẩn người");
    EXPECT_EQ(rowText(3, 2), "[  ]   Chỉnh sửa nút");
}

TEST_F(ModSettingsPanel, ServerNoticesRowKeepsTheOldFlagInItsRecord) {
    fire(2, 10);
    EXPECT_FALSE(GameScr::isPaintChatVip);
    EXPECT_EQ(Rms::loadRMSInt("serverchat"), 1) << "1: the notices are now hidden";
    EXPECT_EQ(lastInfo(), "Đã bật ẩn thông báo máy chủ");
    fire(2, 10);
    EXPECT_TRUE(GameScr::isPaintChatVip);
    EXPECT_EQ(Rms::loadRMSInt("serverchat"), 0);
}

TEST_F(ModSettingsPanel, AnimatedLogoWantsTheLogoFirst) {
    ModFunc::isLogo = false;
    ModFunc::isLogoGif = false;
    fire(2, 1);
    EXPECT_EQ(lastInfo(), "Vui lòng bật logo trước khi bật logo động");
    EXPECT_FALSE(ModFunc::isLogoGif);
    // -1 is the answer for a record that does not exist, so a refused tap must not write even a 0.
    EXPECT_EQ(Rms::loadRMSInt("logoGif"), -1) << "nothing saved";
    ModFunc::isLogo = true;
    // With the logo on, the first condition passes and this second one refuses the tap with its
    // own notice.
    ModFunc::ModNotLogoGif = true;
    fire(2, 1);
    EXPECT_EQ(lastInfo(), "Server Không có Logo GIF Bạn ơi");
    EXPECT_FALSE(ModFunc::isLogoGif);
}

TEST_F(ModSettingsPanel, LogoOffDropsTheAnimatedLogoToo) {
    ModFunc::isLogo = ModFunc::isLogoGif = true;
    fire(2, 0);
    EXPECT_FALSE(ModFunc::isLogo);
    EXPECT_FALSE(ModFunc::isLogoGif);
    EXPECT_EQ(Rms::loadRMSInt("logo"), 0);
    // Both records must go to 0; otherwise the next start would read the animated logo back as on.
    EXPECT_EQ(Rms::loadRMSInt("logoGif"), 0);
    EXPECT_EQ(lastInfo(), "Đã tắt hiển thị logo");
    EXPECT_EQ(rowText(2, 0), "[  ]   Ẩn / hiện Logo");
}

TEST_F(ModSettingsPanel, FirstStartWithNoRecordsThenTheSwitchesAsLeft) {
    ModFunc& m = ModFunc::GI();
    m.LoadGame();
    EXPECT_TRUE(m.isHighFps) << "60 frames a second by default";
    EXPECT_TRUE(m.isInventory);
    EXPECT_EQ(Rms::loadRMSInt("inventory"), 1);
    EXPECT_TRUE(ModFunc::isLogo);
    EXPECT_TRUE(ModFunc::isLogoGif);
    EXPECT_EQ(Rms::loadRMSInt("new logo"), 1);
    EXPECT_FALSE(ModFunc::AnPlayer || ModFunc::AnQuai || ModFunc::isEditButton || m.isIntroOff);
    // Left switched: hide players and monsters, edit mode, intro off, lighter background.
    fire(2, 3);
    fire(2, 4);
    fire(3, 0);
    fire(3, 1);
    fire(3, 2);
    fire(0, 0);  // 30 frames a second
    // Stands for a restart: the switches in memory go back to their defaults while the Rms records
    // stay. The check below proves the reset, so a later true can only come from LoadGame.
    ModFunc::resetInstance();
    EXPECT_FALSE(ModFunc::AnPlayer);
    ModFunc& again = ModFunc::GI();
    again.LoadGame();
    EXPECT_TRUE(ModFunc::AnPlayer);
    EXPECT_TRUE(ModFunc::AnQuai);
    // Never tapped, so it shows that loading does not switch on the neighbouring rows.
    EXPECT_FALSE(ModFunc::AnNpc);
    EXPECT_TRUE(again.isIntroOff);
    EXPECT_TRUE(ModFunc::GiamDungLuong);
    EXPECT_TRUE(ModFunc::isEditButton);
    EXPECT_FALSE(again.isHighFps);
}

TEST(ModColor, BackgroundColourText) {
    // Each part is scaled by 255 and rounded: 0.6 gives 153 (99), 0.8 gives 204 (CC), and 0.9
    // gives 229.5, which becomes 230 (E6).
    EXPECT_EQ(ModFunc::GetColor("0.6 0.8 0.9"), 0x99CCE6);
    EXPECT_EQ(ModFunc::GetColor("1 0 0"), 0xFF0000);
    EXPECT_EQ(ModFunc::GetColor("2 -1 x"), 0xFF0000) << "clamped; a malformed part reads 0";
    EXPECT_EQ(ModFunc::GetColor(""), 0);
}

}  // namespace
}  // namespace paneltest
