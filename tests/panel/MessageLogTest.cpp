// The server's message log (92): every line joins the panel's chat log, newest first; world
// chat runs along the first message line at the top, private chat along the second, an
// announcement waits for the ticker and a pop-up waits for the player to dismiss it. The NPC's
// words with nothing to choose (32 without lines) wait in a pop-up too.
#include "panel/ChatTextField.h"
#include "panel/PanelFixture.h"
#include "world/ChatPopup.h"

namespace paneltest {
namespace {

using ::KV_CLIENT_NS::ChatPopup;
using ::KV_CLIENT_NS::ChatTextField;

// The log, message lines, ticker and pop-ups are shared state that outlives a test, so they are
// cleared both before and after each one.
class MessageLogTest : public PanelTest {
  protected:
    void SetUp() override {
        PanelTest::SetUp();
        clear();
    }
    void TearDown() override {
        clear();
        PanelTest::TearDown();
    }
    static void clear() {
        Panel::chatLog.clear();
        ChatTextField::gI().close();
        GameScr::info1.hide();
        GameScr::info2.hide();
        GameCanvas::messageServer.clear();
        GameCanvas::thongBaoTest.reset();
        // One test turns this off; it has to be on again for announcements to reach the ticker.
        GameScr::isPaintChatVip = true;
        ChatPopup::resetState();
    }
    // Builds the body of message 92. The order of the fields is fixed: kind, speaker's id,
    // speaker's name, text.
    static Payload line(int kind, int id, const std::string& name, const std::string& text) {
        return Payload().b(kind).i(id).t(name).t(text);
    }
    // Returns a fresh copy of the log's texts in stored order, so front() is the newest line.
    static std::vector<std::string> chatLog() {
        std::vector<std::string> lines;
        for (const auto& e : Panel::chatLog) lines.push_back(e.line);
        return lines;
    }
};

TEST_F(MessageLogTest, EachKindReachesItsPlace) {
    struct Case {
        const char* name;
        Payload payload;
        // One expectation per place a message can reach. The places a kind does not use are
        // checked too, so a line that also shows up elsewhere fails.
        std::string logged, info1, info2, announcement, popUp;
    };
    const Case cases[] = {
        {"world chat", line(0, 7, "Tabmot1", "chào cả nhà"), "[Thế giới] Tabmot1: chào cả nhà",
         "[Thế giới] Tabmot1: chào cả nhà", "", "", ""},
        {"private chat", line(1, 7, "Tabmot1", "riêng thôi"), "[Riêng] Tabmot1: riêng thôi", "",
         "[Riêng] Tabmot1: riêng thôi", "", ""},
        {"announcement", line(2, -1, "", "Cửa hàng mở cửa"), "[Thông báo] Cửa hàng mở cửa", "", "",
         "Cửa hàng mở cửa", ""},
        {"pop-up", line(3, -1, "", "Bảo trì lúc 12 giờ"), "[Thông báo] Bảo trì lúc 12 giờ", "", "", "",
         "Bảo trì lúc 12 giờ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear();
        deliver(92, c.payload);
        ASSERT_FALSE(chatLog().empty());
        EXPECT_EQ(chatLog().front(), c.logged);
        // The shown check comes first because front() on an empty list is undefined.
        EXPECT_EQ(GameScr::info1.isShown() ? GameScr::info1.lines.front() : "", c.info1);
        EXPECT_EQ(GameScr::info2.isShown() ? GameScr::info2.lines.front() : "", c.info2);
        EXPECT_EQ(GameCanvas::messageServer.empty() ? "" : GameCanvas::messageServer.front(), c.announcement);
        // The pop-up must exist exactly when the case expects one; being an assertion, it also
        // stops the test on a mismatch.
        ASSERT_EQ(static_cast<bool>(ChatPopup::serverChatPopUp), !c.popUp.empty());
        if (ChatPopup::serverChatPopUp) {
            EXPECT_EQ(ChatPopup::serverChatPopUp->lines.front(), c.popUp);
        }
    }
}

TEST_F(MessageLogTest, TheLogKeepsTheNewestLinesAndRefreshesTheOpenChatLog) {
    panel().setTypeMessage();
    panel().show();
    for (int i = 0; i < static_cast<int>(Panel::kChatLogLines) + 5; ++i)
        deliver(92, line(0, 1, "A", "dòng " + std::to_string(i)));
    ASSERT_EQ(chatLog().size(), Panel::kChatLogLines);
    // This number depends on the limit: change kChatLogLines and it must change too, while the
    // oldest kept line remains 5.
    EXPECT_EQ(chatLog().front(), "[Thế giới] A: dòng 54");
    EXPECT_EQ(chatLog().back(), "[Thế giới] A: dòng 5");
    // The world chat row takes index 0, so log line n stands at row n + 1.
    EXPECT_EQ(panel().currentListLength, static_cast<int>(Panel::kChatLogLines) + 1)
        << "the open log shows them under its world chat row";
    EXPECT_EQ(panel().rows().at(1), chatLog().front());
}

TEST_F(MessageLogTest, ChoosingARowOpensTheWorldLineOrAnswersThePrivateSpeaker) {
    // The private line sent with id 5 below therefore counts as the player's own.
    Char::myCharz().charID = 5;
    // Delivered oldest first but listed newest first: the world line lands on row 1, the own
    // private line on row 2 and this one on row 3.
    deliver(92, line(1, 9, "Banbe1", "ở đâu thế"));
    deliver(92, line(1, 5, "Bạn nói với Banbe1", "đây"));
    deliver(92, line(0, 9, "Banbe1", "chào"));
    struct Case {
        const char* name;
        int row;
        bool opens;
        std::string to;
    };
    const Case cases[] = {
        {"the world chat row", 0, true, ""},
        {"a world line", 1, false, ""},
        {"the own private line", 2, false, ""},
        {"a private line from another", 3, true, "Banbe1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Closed before each case, so a field left open by the previous row cannot pass for one
        // opened by this row.
        ChatTextField::gI().close();
        panel().setTypeMessage();
        panel().show();
        settle();
        panel().selected = c.row;
        panel().doFire();
        EXPECT_EQ(ChatTextField::gI().isShow, c.opens);
        if (c.opens) {
            EXPECT_EQ(ChatTextField::gI().to, c.to);
        }
        // Cleared after the row is chosen, so the count below covers just the chat line.
        main.sent.clear();
        if (!c.opens) continue;
        ChatTextField::gI().lastChatTime = 0;  // one line a second: the last one long ago
        ChatTextField::gI().tfChat.typeText("alo");
        ASSERT_EQ(ChatTextField::gI().tfChat.getText(), "alo");
        ChatTextField::gI().perform(ChatTextField::ACTION_SEND, {});
        ASSERT_EQ(main.sent.size(), 1u);
        // The addressee decides the command: -71 goes to world chat, -72 to the named player.
        EXPECT_EQ(main.sent[0].command, c.to.empty() ? -71 : -72);
    }
}

TEST_F(MessageLogTest, BadLinesAndHiddenNoticesChangeNothingVisible) {
    // Three ways to be refused: an unknown kind, a line without text and a message that is cut
    // short. None may leave a partial entry in the log.
    deliver(92, line(9, 1, "A", "kind nine"));
    deliver(92, line(0, 1, "A", ""));
    deliver(92, Payload().b(0).i(1).t("A"));  // ends before the text
    EXPECT_TRUE(chatLog().empty());
    EXPECT_FALSE(GameScr::info1.isShown());
    // The player hides server notices: the announcement is logged, not shown.
    GameScr::isPaintChatVip = false;
    deliver(92, line(2, -1, "", "ẩn"));
    EXPECT_TRUE(GameCanvas::messageServer.empty());
    EXPECT_EQ(chatLog().size(), 1u);
}

TEST_F(MessageLogTest, APopUpTakesTheInputUntilDismissed) {
    deliver(92, line(3, -1, "", "Đọc kỹ"));
    ASSERT_TRUE(ChatPopup::serverChatPopUp);
    // The press that comes with it is not taken as its answer.
    GameCanvas::keyPressed[5] = true;
    // True means the pop-up has taken the input for this tick, even when it does not yet act on
    // it.
    EXPECT_TRUE(ChatPopup::updateModal());
    EXPECT_TRUE(ChatPopup::serverChatPopUp);
    // Starts at 1 because the call above was the first tick. The bound of 20 ends the loop if the
    // pop-up never closes.
    int ticks = 1;
    while (ChatPopup::serverChatPopUp && ticks < 20) {
        // The fifth call, which dismisses the pop-up, still returns true, so the same tick's input
        // does not reach what lies beneath.
        EXPECT_TRUE(ChatPopup::updateModal());
        ++ticks;
    }
    EXPECT_EQ(ticks, 5) << "a held press answers it once it has stood a moment";
    // Were the key left pressed, the same press could also act on the screen below on the next
    // tick.
    EXPECT_FALSE(GameCanvas::keyPressed[5]) << "the fire key answered it and is used up";
    EXPECT_FALSE(ChatPopup::serverChatPopUp);
    // Nothing else waits: the input goes on to the dialogs and screens.
    EXPECT_FALSE(ChatPopup::updateModal());
}

TEST_F(MessageLogTest, NpcWordsWithNothingToChooseWaitInAPopUp) {
    // The NPC has to be in the list first: the message names it by number 3, and the pop-up takes
    // its avatar, 13, from it.
    GameScr::vNpc.push_back(std::make_unique<Npc>(3, 1, 300, 240, 3, 13));
    // The closing 0 is the number of menu lines; in the second message below it is 1, followed by
    // that line's caption.
    deliver(32, Payload().s(3).t("Hôm nay trời đẹp.").b(0));
    EXPECT_FALSE(GameCanvas::menu->showMenu);
    ASSERT_TRUE(ChatPopup::currChatPopup);
    EXPECT_EQ(ChatPopup::currChatPopup->lines.front(), "Hôm nay trời đẹp.");
    EXPECT_EQ(ChatPopup::currChatPopup->avatar, 13);
    // With lines the menu opens instead.
    ChatPopup::resetState();
    deliver(32, Payload().s(3).t("Chọn đi.").b(1).t("Cửa hàng"));
    EXPECT_TRUE(GameCanvas::menu->showMenu);
    // The reset removed the first pop-up, so this shows that the second message did not open
    // another.
    EXPECT_FALSE(ChatPopup::currChatPopup);
}

}  // namespace
}  // namespace paneltest
