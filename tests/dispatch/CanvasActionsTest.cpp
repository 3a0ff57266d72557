// The canvas's action ids answer with their requests; the transport screen asks for the arrival
// once; the reset to the server list leaves nothing of the game behind.
#include <any>
#include <string>
#include <vector>

#include "app/InputDlg.h"
#include "app/ServerListScreen.h"
#include "app/TransportScr.h"
#include "dispatch/DialogFixture.h"

namespace dispatchtest {
namespace {

class CanvasActionsTest : public DialogTest {
  protected:
    void act(int id, std::any p = {}) { GameCanvas::actions()->perform(id, std::move(p)); }
    // Creates the dialog when there is none, because an action such as 888361 takes its text from
    // it even if no dialog was opened before.
    void typeInInput(const std::string& text) {
        if (!GameCanvas::inputDlg) GameCanvas::inputDlg = std::make_unique<InputDlg>();
        GameCanvas::inputDlg->tfInput.setText(text);
    }
};

TEST_F(CanvasActionsTest, EachAnswerSendsItsRequest) {
    struct Case {
        int id;
        std::any p;
        std::string input;  // typed in the input dialog first
        std::vector<Sent> expect;
    };
    // The parameter holds the type its action takes: int 7 goes out as four bytes, int16_t 260 as
    // the two bytes 01 04. Typed codes are trimmed and parsed, so " 1234 " becomes 25 followed by
    // 00 00 04 D2, while 99999999999 does not fit 32 bits and sends nothing.
    const std::vector<Case> cases = {
        {8886, std::string("An"), "", {{53, "00 02 41 6E"}}},
        {8887, 7, "", {{76, "00 00 00 07"}}},
        {8888, 7, "", {{77, "00 00 00 07"}}},
        {8889, std::string("ok"), "", {{17, "00 02 6F 6B"}}},
        {88810, 9, "", {{37, "00 00 00 09"}}},
        {88811, {}, "", {{50, ""}}},
        {88819, int16_t{260}, "", {{27, "01 04"}}},
        {88818, int16_t{5}, "hi", {{88, "00 05 00 02 68 69"}}},
        {888361, {}, " 1234 ", {{-28, "25 00 00 04 D2"}}},
        {888391, {}, "77", {{-28, "29 00 00 00 4D"}}},
        {88837, {}, "12", {{-28, "27 00 00 00 0C"}}},
        // A code that is no number is not sent.
        {888361, {}, "12a", {}},
        {888391, {}, "99999999999", {}},
        {101023, std::vector<int8_t>{3, 4}, "", {{13, "03 04"}}},
        {888392, std::vector<int>{5, 1, 2}, "", {{22, "05 01 02"}}},
        {88829, {}, " Moi ", {{-28, "12 00 00 00 00 00 03 4D 6F 69"}}},
        {888396, {}, "", {}},
        {888394, {}, "", {}},
        {1001, {}, "", {}},
        {999, {}, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        main.sent.clear();
        // Set for every row, even to nothing, so that text from the row before cannot be sent.
        typeInInput(c.input);
        act(c.id, c.p);
        // Stops here on a wrong number of messages, since the loop below indexes both lists.
        ASSERT_EQ(main.sent.size(), c.expect.size());
        for (size_t i = 0; i < c.expect.size(); ++i) {
            EXPECT_EQ(main.sent[i].command, c.expect[i].command);
            EXPECT_EQ(main.sent[i].payload, c.expect[i].payload);
        }
    }
}

TEST_F(CanvasActionsTest, NoAndCloseAnswersCloseTheDialog) {
    for (int id : {888394, 888395, 888396, 1001, 101024, 8884}) {
        // A dialog is opened afresh for each id, so finding none afterwards shows that this action
        // closed it.
        GameCanvas::startOKDlg("?");
        act(id);
        EXPECT_EQ(GameCanvas::currentDialog, nullptr) << id;
    }
}

TEST_F(CanvasActionsTest, TheProtectionInputOpensWithItsAnswer) {
    act(88836);
    ASSERT_EQ(GameCanvas::currentDialog, GameCanvas::inputDlg.get());
    GameCanvas::inputDlg->tfInput.setText("4321");
    // A copy is performed, because the action closes the dialog that holds the command.
    Command ok = *GameCanvas::inputDlg->center;
    ok.performAction();
    ASSERT_EQ(main.sent.size(), 1u);
    // Hex 10E1 is 4321, sent under the same leading byte 25 as action 888361 above.
    EXPECT_EQ(main.sent[0].payload, "25 00 00 10 E1");
    EXPECT_EQ(GameCanvas::currentDialog, nullptr);
}

TEST_F(CanvasActionsTest, TransportAsksForTheArrivalOnceWhenPastTheMiddle) {
    Char::myCharz().luong = 5;
    deliver(-105, Payload().s(4).b(0));
    TransportScr& t = TransportScr::gI();
    ASSERT_EQ(GameCanvas::currentScreen, &t);
    EXPECT_EQ(t.maxTime, 4);
    ASSERT_TRUE(t.center);  // "faster" with gems
    EXPECT_EQ(t.center->caption, mResources::faster);
    // 450 steps of 13.3 ms make 6 seconds, past the full 4 seconds of the journey, and the arrival
    // is still asked for once.
    for (int i = 0; i < 75 * 6; ++i) {
        advance(1000.0 / 75);
        t.update();
    }
    ASSERT_EQ(main.sent.size(), 1u);
    EXPECT_EQ(main.sent[0].command, -105);
    EXPECT_TRUE(t.transNow);
    // Paying to go faster: the question, then yes.
    t.perform(1, {});
    ASSERT_EQ(GameCanvas::currentDialog, GameCanvas::msgdlg.get());
    t.perform(2, {});
    EXPECT_TRUE(t.isSpeed);
    // With the speed-up accepted the command is gone, so it cannot be chosen again on this
    // journey.
    EXPECT_FALSE(t.center);
    EXPECT_EQ(GameCanvas::currentDialog, nullptr);
    TransportScr::resetInstance();
    Char::myCharz().luong = 0;
}

// Fills the message lines, the timed message, the ticker queue, the server notice and the chat
// line first, so that finding them empty afterwards is the work of the reset.
TEST_F(CanvasActionsTest, ResetToTheServerListClearsTheGame) {
    GameScr::gI().switchToMe();
    GameScr::info1.addInfo("a");
    GameScr::info2.addInfo("b");
    GameScr::setTimedMessage(1, "t", 30);
    GameCanvas::messageServer.push_back("x");
    GameCanvas::startserverThongBao("y");
    ChatTextField::gI().startChat(&GameScr::gI(), "");
    Controller::isStopReadMessage = true;
    canvas->doResetToLoginScr(GameCanvas::serverScreen.get());
    EXPECT_EQ(GameCanvas::currentScreen, GameCanvas::serverScreen.get());
    EXPECT_FALSE(GameScr::info1.isShown() || GameScr::info2.isShown());
    EXPECT_TRUE(GameScr::textTime.empty());
    EXPECT_TRUE(GameCanvas::messageServer.empty());
    EXPECT_FALSE(GameCanvas::thongBaoTest);
    EXPECT_FALSE(ChatTextField::gI().isShow);
    EXPECT_FALSE(Controller::isStopReadMessage);
    EXPECT_EQ(ServerListScreen::testConnect, -1);
    EXPECT_TRUE(ServerListScreen::isAutoConect);
}

}  // namespace
}  // namespace dispatchtest
