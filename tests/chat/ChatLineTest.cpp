// The chat line: its send limit, delete and close, titles, the desktop keys, opening rules, and
// the game screen and the private and world receivers.
#include <string>
#include <vector>

#include "automation/ModFunc.h"
#include "dispatch/DialogFixture.h"
#include "panel/ChatReceivers.h"
#include "world/GameScr.h"
#include "world/GameScrHooks.h"

namespace dispatchtest {
namespace {

// Stands in for a chat receiver and keeps what the line hands over. Recipient and text are joined
// with a bar, so one comparison checks both; with no recipient the entry starts with the bar, as
// in "|ok". Cancels are counted apart, because not every way of closing the line reports one.
struct Receiver : IChatable {
    std::vector<std::string> lines;
    int cancels = 0;
    void onChatFromMe(const std::string& text, const std::string& to) override {
        lines.push_back(to + "|" + text);
    }
    void onCancelChat() override { ++cancels; }
};

// Drives the line through the same actions its buttons carry. Typing goes straight into the text
// field and past the line's own key handling, so the caption of the right button catches up only
// at the next update().
class ChatLineTest : public DialogTest {
  protected:
    // Fetches the instance on each call instead of keeping a reference, so the helpers still work
    // after resetInstance().
    ChatTextField& line() { return ChatTextField::gI(); }
    void type(const std::string& utf8) { line().tfChat.typeText(utf8); }
    std::string text() { return line().tfChat.getText(); }
    void send() { line().perform(ChatTextField::ACTION_SEND, {}); }
    void del() { line().perform(ChatTextField::ACTION_DELETE, {}); }
    Receiver rx;
};

// A send needs some text other than spaces and at least 1000 ms since the last accepted one. With
// the first send at time 0, the one at 999 is refused and the one at 1000 goes out.
TEST_F(ChatLineTest, OneLineASecondAndNeverAnEmptyOne) {
    line().startChat(&rx, "An");
    ASSERT_TRUE(line().isShow);
    send();  // empty: nothing, and the second is not used up
    EXPECT_TRUE(rx.lines.empty());
    // No time passes after the empty attempt, so this send works only because that attempt did not
    // start the wait.
    type("xin chào");
    send();
    EXPECT_EQ(rx.lines, (std::vector<std::string>{"An|xin chào"}));
    EXPECT_EQ(text(), "");
    EXPECT_TRUE(line().isShow);
    EXPECT_EQ(line().right->caption, mResources::CLOSE);
    type("lần hai");
    advance(999);
    send();
    EXPECT_EQ(rx.lines.size(), 1u);
    // A refused send keeps the text, so the player can send it again without retyping.
    EXPECT_EQ(text(), "lần hai");
    advance(1);
    send();
    EXPECT_EQ(rx.lines.back(), "An|lần hai");
    // The wait of five seconds rules out the time limit, leaving the spaces as the only reason for
    // the refusal.
    type("   ");
    advance(5000);
    send();
    EXPECT_EQ(rx.lines.size(), 2u);
}

// One action does two jobs: with text it removes the letter before the caret, and on an empty line
// it closes. A caret at the start of a non-empty text does neither.
TEST_F(ChatLineTest, DeleteTakesTheLetterBeforeTheCaretThenCloses) {
    line().startChat(&rx, "");
    EXPECT_EQ(line().right->caption, mResources::CLOSE);
    type("abc");
    line().update();  // typed text comes past the keys; the line looks at it every update
    EXPECT_EQ(line().right->caption, mResources::DELETE);
    // With the caret after "a" in "abc", the delete takes "a" and moves the caret back to 0.
    line().tfChat.caretPos = 1;
    del();
    EXPECT_EQ(text(), "bc");
    EXPECT_EQ(line().tfChat.caretPos, 0);
    del();  // nothing before the caret
    EXPECT_EQ(text(), "bc");
    line().tfChat.caretPos = 2;
    del();
    del();
    EXPECT_EQ(text(), "");
    // No update() is needed this time: the delete action sets the caption itself once the text is
    // gone.
    EXPECT_EQ(line().right->caption, mResources::CLOSE);
    // Emptying the text is not a cancel; only the next delete, on the empty line, reports one.
    EXPECT_EQ(rx.cancels, 0);
    del();
    EXPECT_FALSE(line().isShow);
    EXPECT_EQ(rx.cancels, 1);
    // A closed line must give up the keyboard focus, or later keys would still reach its field.
    EXPECT_NE(TField::currentTField, &line().tfChat);
}

// The automation layer borrows the line under its own titles. Cancelling must then restore title,
// field name and input type, or the next chat would open as a numbers-only field. A title that is
// not one of these two stays as it was.
TEST_F(ChatLineTest, TheAutomationTitlesGoBackToChatWhenCancelled) {
    for (const std::string& title : {ChatTextField::kTitleGameSpeed, ChatTextField::kTitleIncrease}) {
        line().strChat = title;
        line().tfChat.setIputType(TField::INPUT_TYPE_NUMERIC);
        line().startChat(&rx, "");
        del();
        EXPECT_EQ(line().strChat, "Chat");
        EXPECT_EQ(line().tfChat.name, "chat");
        EXPECT_EQ(line().tfChat.inputType, TField::INPUT_TYPE_ANY);
    }
    line().strChat = "Chat riêng ";
    line().startChat(&rx, "");
    del();
    EXPECT_EQ(line().strChat, "Chat riêng ");
}

// An open dialog blocks both forms of startChat. The form with a key also refuses a key the field
// can't type, and otherwise the key becomes the first letter of the text.
TEST_F(ChatLineTest, OpeningRules) {
    GameCanvas::startOKDlg("Thông báo");
    line().startChat(&rx, "");
    EXPECT_FALSE(line().isShow);
    line().startChat('a', &rx, "");
    EXPECT_FALSE(line().isShow);
    GameCanvas::endDlg();
    line().startChat(-5, &rx, "");  // a key the field does not type
    EXPECT_FALSE(line().isShow);
    line().startChat('h', &rx, "");
    EXPECT_TRUE(line().isShow);
    EXPECT_EQ(text(), "h");
    // close() drops the text but does not tell the receiver, unlike a delete on an empty line.
    line().close();
    EXPECT_FALSE(line().isShow);
    EXPECT_EQ(text(), "");
    EXPECT_EQ(rx.cancels, 0);
}

// The limit counts letters, not bytes or key presses. Each "ắ" takes several bytes in UTF-8, yet
// 80 of the 90 fit.
TEST_F(ChatLineTest, EightyLettersComposedOnesIncluded) {
    line().startChat(&rx, "");
    std::string many;
    for (int i = 0; i < 90; ++i) many += "ắ";
    type(many);
    EXPECT_EQ(line().tfChat.text.size(), 80u);
    line().tfChat.clearAllText();
    // The input mode is shared by the whole program, so it is saved here and put back at the end.
    // The checks in between are EXPECTs, which do not leave the test early.
    const bool telex = ModFunc::isVietnamese;
    ModFunc::isVietnamese = true;
    for (int i = 0; i < 79; ++i) type("x");
    // The "a" is letter 80 and fills the line. The "s" then comes at the limit but must still be
    // let through, because it changes that letter to "á" instead of adding one.
    type("as");  // "a" then the Telex tone: one letter
    EXPECT_EQ(line().tfChat.text.size(), 80u);
    EXPECT_EQ(line().tfChat.text.back(), U'á');
    type("b");
    EXPECT_EQ(line().tfChat.text.size(), 80u);
    ModFunc::isVietnamese = telex;
}

// On the desktop the line reads key slots in update(). It must clear the Enter slots even when
// nothing is sent, or the same press would act again on the next update.
TEST_F(ChatLineTest, DesktopKeysSendDeleteAndClose) {
    line().startChat(&rx, "");
    auto& kp = GameCanvas::keyPressed;
    kp[15] = kp[25] = true;  // Enter on an empty line
    line().update();
    EXPECT_TRUE(rx.lines.empty());
    EXPECT_FALSE(kp[15] || kp[25]);
    type("ok");
    kp[15] = kp[25] = true;
    line().update();
    EXPECT_EQ(rx.lines, (std::vector<std::string>{"|ok"}));
    type("ab");
    // Backspace: the field ignores the key code, the clear slot deletes one letter.
    line().keyPressed(-8);
    kp[14] = true;
    line().update();
    // One letter and not two: the key code and the slot belong to the same press, so only one of
    // them may delete.
    EXPECT_EQ(text(), "a");
    // Escape closes the line although "a" is still in it, and counts as a cancel.
    kp[13] = true;  // Escape
    line().update();
    EXPECT_FALSE(line().isShow);
    EXPECT_EQ(rx.cancels, 1);
}

// Adds the game screen as the receiver. say() hands it a text directly, past the line's send
// action, so several texts can follow each other without waiting out the send limit.
class GameScrChatTest : public ChatLineTest {
  protected:
    void SetUp() override {
        ChatLineTest::SetUp();
        GameScr::gI().switchToMe();
    }
    void say(const std::string& s) { GameScr::gI().onChatFromMe(s, ""); }
};

// Each text goes first to the modChat hook, and a true result ends its handling there. Welfare
// words come next: "phucloi" opens panel 0, "/napdau" panel 1, and "homthu" a notice. Only what is
// left over goes to the server as map chat.
TEST_F(GameScrChatTest, CommandsFirstThenWelfareWordsThenMapChat) {
    std::vector<std::string> commands;
    ChatHooks::modChat = [&](const std::string& t) {
        commands.push_back(t);
        return t == "ak";
    };
    std::vector<int> panels;
    ChatHooks::openWelfarePanel = [&](int p) { panels.push_back(p); };
    line().startChat(&GameScr::gI(), "");
    say("ak");
    say("phucloi");
    say("/napdau");
    EXPECT_TRUE(main.sent.empty());
    EXPECT_EQ(panels, (std::vector<int>{0, 1}));
    EXPECT_FALSE(line().isShow);
    say("homthu");
    ASSERT_EQ(GameCanvas::currentDialog, GameCanvas::msgdlg.get());
    EXPECT_EQ(GameCanvas::msgdlg->text, "Giao diện Hòm thư chưa được bật trong Player Settings.");
    GameCanvas::endDlg();
    say("chào cả nhà");
    // The hook saw all five texts, including those that turned out to be welfare words.
    EXPECT_EQ(commands, (std::vector<std::string>{"ak", "phucloi", "/napdau", "homthu", "chào cả nhà"}));
    ASSERT_EQ(main.sent.size(), 1u);
    EXPECT_EQ(main.sent[0].command, 44);
}

// The title decides where the text goes. Under the game speed title, "3" is passed to the hook
// rather than sent as chat, and the title then returns to "Chat" so that the next text is ordinary
// chat again.
TEST_F(GameScrChatTest, TheSpeedInputGoesToTheAutomationLayer) {
    std::string speed;
    ChatHooks::changeGameSpeed = [&](const std::string& t) { speed = t; };
    line().strChat = ChatTextField::kTitleGameSpeed;
    say("3");
    EXPECT_EQ(speed, "3");
    EXPECT_EQ(line().strChat, "Chat");
    EXPECT_TRUE(main.sent.empty());
}

// keyPressedz only stores the key; updateKey acts on it. The other letters go to the shortcut hook
// and leave the line closed.
TEST_F(GameScrChatTest, OnlyTheRKeyOpensTheLineOnTheDesktop) {
    GameScr& scr = GameScr::gI();
    std::vector<int> shortcuts;
    GameScrHooks::updateModKey = [&](int key) { shortcuts.push_back(key); };
    for (int key : {'a', 'x', 'q', 'm'}) {
        GameCanvas::keyPressedz(key);
        scr.updateKey();
        EXPECT_FALSE(line().isShow) << static_cast<char>(key);
    }
    EXPECT_EQ(shortcuts, (std::vector<int>{'a', 'x', 'q', 'm'}));
    GameCanvas::keyPressedz('r');
    scr.updateKey();
    EXPECT_TRUE(line().isShow);
    EXPECT_EQ(shortcuts.size(), 4u) << "\"r\" is no shortcut";
    // The hook refers to the local vector, so it is removed before that vector goes out of scope.
    GameScrHooks::updateModKey = nullptr;
    // The key that opens the line must not end up as its first letter.
    EXPECT_EQ(text(), "");
    // Keys now go to the line, not to the map.
    scr.keyPress(-3);
    EXPECT_EQ(line().right->caption, mResources::CLOSE);
    line().close();
    // Not over a dialog or a menu.
    GameCanvas::startOKDlg("x");
    scr.keyPress('r');
    scr.updateKey();
    EXPECT_FALSE(line().isShow);
}

// Both requests end in a text with a two-byte length. The private one puts the player's id before
// it in four bytes: 42 is 00 00 00 2A, then 00 02 and "hi" as 68 69. The world one has no
// recipient and starts with the length, 00 03 for "all".
TEST_F(GameScrChatTest, PrivateAndWorldReceiversSendTheirRequests) {
    PrivateChatReceiver::open(42, "Bạn");
    EXPECT_TRUE(line().isShow);
    EXPECT_EQ(line().to, "Bạn");
    type("hi");
    send();
    WorldChatReceiver::open();
    // Keeps the second send clear of the limit of one per second.
    advance(1000);
    type("all");
    send();
    ASSERT_EQ(main.sent.size(), 2u);
    EXPECT_EQ(main.sent[0].command, -72);
    EXPECT_EQ(main.sent[0].payload, "00 00 00 2A 00 02 68 69");
    EXPECT_EQ(main.sent[1].command, -71);
    EXPECT_EQ(main.sent[1].payload, "00 03 61 6C 6C");
    EXPECT_FALSE(GameScr::info2.isShown()) << "the server's echo shows the line, not the sender";
}

// The platform flag has to change before the instance is reset, so that the next gI() builds the
// line for touch. Taps are then fed through the pointer fields and take effect at the next update.
TEST_F(GameScrChatTest, TouchButtonsOpenSendDeleteAndClose) {
    Main::isPC = false;
    ChatTextField::resetInstance();
    GameScr& scr = GameScr::gI();
    auto tap = [](int x, int y) {
        GameCanvas::px = x;
        GameCanvas::py = y;
        GameCanvas::isPointerJustRelease = GameCanvas::isPointerClick = true;
    };
    // Aims at the middle of a button, using its current position and size.
    auto tapOn = [&](const Command& c) { tap(c.x + c.w / 2, c.y + c.h / 2); };
    int x, y, w, h;
    GameScr::chatButtonRect(x, y, w, h);
    tap(x + w / 2, y + h / 2);
    scr.updateKey();
    ASSERT_TRUE(line().isShow) << "the chat button opens the line";
    // The two buttons stand right of the field, inside the canvas.
    const Command& sendButton = *line().cmdChat;
    const Command& delButton = *line().cmdChat2;
    EXPECT_GE(sendButton.x, line().tfChat.x + line().tfChat.width);
    EXPECT_LE(delButton.x + delButton.w, GameCanvas::w);
    type("alo");
    line().update();
    EXPECT_EQ(delButton.caption, mResources::DELETE);
    tapOn(sendButton);
    line().update();
    ASSERT_EQ(main.sent.size(), 1u);
    EXPECT_EQ(main.sent[0].command, 44);
    EXPECT_FALSE(GameCanvas::isPointerJustRelease) << "the tap is used up";
    type("x");
    // The same button does both jobs: this tap removes "x" and leaves the line open, and the next
    // one finds it empty and closes it.
    tapOn(delButton);
    line().update();
    EXPECT_EQ(text(), "");
    EXPECT_TRUE(line().isShow);
    tapOn(delButton);
    line().update();
    EXPECT_FALSE(line().isShow) << "delete on an empty line closes it";
    // The desktop has no chat button: "r" opens the line there.
    Main::isPC = true;
    // The same spot that opened the line under touch, so only the platform flag can make the
    // difference.
    tap(x + w / 2, y + h / 2);
    EXPECT_FALSE(GameScr::isChatButtonTapped());
}

}  // namespace
}  // namespace dispatchtest
