// The special-skill kind: the tools row asks the server, whose answer (112 with the intrinsic
// master's lines) opens the panel on the own intrinsic and the lines; a line's "Chọn chỉ số"
// asks for the wanted value and starts the intrinsic roll. Also the aura switches of the options.
#include "panel/ChatTextField.h"
#include "panel/PanelFixture.h"

namespace paneltest {
namespace {

Payload withLines(const std::string& own) {
    Payload p;
    p.s(5000).t(own).b(2);
    p.s(5000).t("Tăng sức đánh +5% đến 10%");
    p.s(5000).t("Tăng HP +5% đến 15%");
    return p;
}

TEST_F(PanelTest, TheToolsRowAsksAndTheAnswerOpensTheRows) {
    Panel& p = panel();
    p.lastTabIndex[Panel::TYPE_MAIN] = Panel::MAIN_TOOL;
    p.setTypeMain();
    p.selected = 12;  // "Nội tại"
    p.doFire();
    ASSERT_FALSE(main.sent.empty());
    EXPECT_EQ(main.sent.back().command, 112);
    EXPECT_EQ(main.sent.back().payload, "00");
    EXPECT_EQ(p.type, Panel::TYPE_MAIN) << "the answer opens it";

    deliver(112, withLines(""));
    EXPECT_TRUE(p.isShow);
    ASSERT_EQ(p.type, Panel::TYPE_SPEACIALSKILL);
    EXPECT_EQ(p.rows(), (std::vector<std::string>{"Chưa có nội tại", "Tăng sức đánh +5% đến 10%",
                                                  "Tăng HP +5% đến 15%"}));
    // A roll's answer (no lines) keeps the lines and shows the new intrinsic.
    deliver(112, Payload().s(5000).t("Tăng HP +9%"));
    EXPECT_EQ(p.rows().size(), 3u);
    EXPECT_EQ(p.rows()[0], "Nội tại: Tăng HP +9%");
    EXPECT_EQ(Panel::spearcialImage, 5000);
}

TEST_F(PanelTest, ALinesChoiceAsksForTheValueAndStartsTheRoll) {
    deliver(112, withLines("Tăng HP +9%"));
    Panel& p = panel();
    ASSERT_EQ(p.type, Panel::TYPE_SPEACIALSKILL);
    p.selected = 0;  // the own intrinsic: nothing to choose
    p.doFire();
    EXPECT_FALSE(GameCanvas::menu->showMenu);
    p.selected = 2;
    p.doFire();
    ASSERT_TRUE(GameCanvas::menu->showMenu);
    ASSERT_EQ(GameCanvas::menu->menuItems.size(), 1u);
    EXPECT_EQ(GameCanvas::menu->menuItems[0].caption, "Chọn chỉ số");
    GameCanvas::menu->menuItems[0].performAction();
    ChatTextField& line = ChatTextField::gI();
    EXPECT_TRUE(line.isShow);
    EXPECT_EQ(line.tfChat.name, Panel::kTitleIntrinsic);
    EXPECT_EQ(ModFunc::GI().curSelectIntrinsic, "Tăng HP +5% đến 15%");

    struct Case {
        const char* typed;
        int param;
        const char* info;
    };
    const Case cases[] = {
        {"abc", -1, "Chỉ số đã nhập không hợp lệ"},
        {"0", -1, "Chỉ số đã nhập không hợp lệ"},
        {"16", -1, "Chỉ số đã chọn không đúng! (0)"},  // beyond the line's 15
        {"12", 12, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ModFunc::GI().curSelectIntrinsic = "Tăng HP +5% đến 15%";
        ModFunc::GI().paramIntrinsic = -1;
        InfoMe::gI().clear();
        line.tfChat.name = Panel::kTitleIntrinsic;
        p.onChatFromMe(c.typed, "");
        EXPECT_EQ(ModFunc::GI().paramIntrinsic, c.param);
        if (c.info) {
            bool told = false;
            for (const auto& l : InfoMe::gI().info) told = told || l.s == c.info;
            EXPECT_TRUE(told);
        }
    }
    EXPECT_EQ(ModFunc::GI().curSelectIntrinsic, "Tăng HP");
    EXPECT_TRUE(ModFunc::isAutoNoitai);
    ModFunc::GI().StopAutoIntrinsic();
}

TEST_F(PanelTest, TheAuraOptionsSwitchTheDrawingAtOnce) {
    Panel& p = panel();
    p.setTypeOption();
    Char::isPaintAura = Char::isPaintAura2 = false;
    for (auto [row, flag] : {std::pair{1, &Char::isPaintAura}, std::pair{2, &Char::isPaintAura2}}) {
        p.selected = row;
        p.doFire();
        EXPECT_TRUE(*flag) << "row " << row;
        EXPECT_EQ(Rms::loadRMSInt(row == 1 ? "isPaintAura" : "isPaintAura2"), 1);
        p.doFire();
        EXPECT_FALSE(*flag) << "row " << row;
    }
}

}  // namespace
}  // namespace paneltest
