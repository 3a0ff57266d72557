// The trade and clan messages as the server sends them, what the panel's trade panel and clan
// tab show of them, and the requests their rows send.
#include "app/MsgDlg.h"
#include "gfx/mResources.h"
#include "panel/ChatTextField.h"
#include "panel/PanelFixture.h"

namespace paneltest {
namespace {

using ::KV_CLIENT_NS::ChatTextField;
using ::KV_CLIENT_NS::ClanImage;
using ::KV_CLIENT_NS::ClanMessage;

// Member block A (with the current points) or B.
Payload member(int id, const std::string& name, int role, bool withCurrent = true) {
    // Fields are appended in the order they go on the wire, so moving or dropping one call shifts
    // every field after it and the member no longer reads back as the tests expect.
    Payload p;
    p.i(id).s(1).s(2).s(3).s(4).t(name).b(role).t("1.000").i(0).i(0).i(5);
    // This 6 is the value the own-clan test reads back as curClanPoint. The reply to the member
    // list request (-50) has no such field, so that test passes false.
    if (withCurrent) p.i(6);
    // 86400 seconds is exactly one day after the epoch, midnight UTC, so a conversion in a time
    // zone west of UTC would show the first of January instead.
    p.i(86400);  // joined on 2 January 1970
    return p;
}

// Builds a board message of type 0. The 100 is a time counted from a base rather than an absolute
// one: the own-clan test reads it back as 1000000100.
Payload chatMsg(int id, const std::string& who, const std::string& text) {
    return Payload().b(0).i(id).i(7).t(who).b(0).i(100).t(text).b(3);
}
// Builds a board message of type 1 with the amount received before the cap. Sending the same id
// again with other numbers updates the earlier request, which is how the board test fills one up.
Payload donateMsg(int id, int received, int cap) {
    return Payload().b(1).i(id).i(7).t("Lan").b(2).i(100).b(received).b(cap).b(1);
}

// Each test plays the server through deliver(), then checks the panel's rows and static lists, and
// reads the client's answers from main.sent.
class SocialTest : public PanelTest {
  protected:
    // The own character gets id 1, which the clan and ranking payloads reuse to mark the own
    // entry, and 5000 xu, which bounds the trade money. Player 77 stands in the map so that
    // messages carrying only his id can be shown with his name.
    void SetUp() override {
        PanelTest::SetUp();
        Char::myCharz().charID = 1;
        Char::myCharz().xu = 5000;
        auto other = std::make_unique<Char>();
        other->charID = 77;
        other->cName = "Tabhai2";
        // Ownership passes to the map's list here, so the fields are set first; afterwards `other`
        // is null.
        GameScr::vCharInMap.push_back(std::move(other));
        ChatTextField::resetInstance();
    }
    // The dialog and the chat line are globals that outlive the fixture, so they are cleared here,
    // before the base teardown, to keep one test's leftovers out of the next.
    void TearDown() override {
        GameCanvas::msgdlg.reset();
        ChatTextField::resetInstance();
        PanelTest::TearDown();
    }
    // Needs at least one request already sent, since back() on an empty container is undefined. It
    // only shows the newest request, so checks that nothing was sent compare main.sent.size()
    // instead.
    const Sent& last() const { return main.sent.back(); }
    // The payload of the last request without its first `skip` bytes.
    void type(const std::string& text) {
        // Answers a question the panel has put on the chat line, so a row that asks must be fired
        // first. The assertion leaves only this helper; the calling test runs on after a failure.
        ChatTextField& line = ChatTextField::gI();
        ASSERT_TRUE(line.isShow) << "the chat line asks";
        line.tfChat.setText(text);
        line.lastChatTime = 0;  // one line a second holds for the chat line, not for these tests
        line.perform(ChatTextField::ACTION_SEND, {});
    }
    // Returns the first row containing the text, or -1. Matching is by substring, so the text must
    // be specific enough not to hit an earlier row.
    int rowOf(const std::string& part) const {
        const auto& rows = GameCanvas::panel->rows();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].find(part) != std::string::npos) return static_cast<int>(i);
        return -1;
    }
    // Selects the row by its text and fires it as a key press would. With no such row the
    // assertion returns before doFire() can run on a selection of -1.
    void fire(const std::string& rowText) {
        Panel& p = *GameCanvas::panel;
        p.selected = rowOf(rowText);
        ASSERT_GE(p.selected, 0) << "no row " << rowText;
        p.doFire();
    }
    void chooseMenuLine(size_t line) {
        ASSERT_TRUE(GameCanvas::menu->showMenu);
        ASSERT_LT(line, GameCanvas::menu->menuItems.size());
        // The command is copied out because its action may open another menu and replace menuItems
        // while it is still running.
        Command c = GameCanvas::menu->menuItems[line];
        GameCanvas::menu->showMenu = false;  // choosing closes the menu
        c.performAction();
    }
};

TEST_F(SocialTest, AnInvitationIsAnsweredFromItsDialog) {
    // The message holds only action 0 and the id 77; the name in the dialog comes from the
    // character placed in the map by SetUp.
    deliver(-86, Payload().b(0).i(77));
    ASSERT_TRUE(GameCanvas::msgdlg);
    ASSERT_FALSE(GameCanvas::msgdlg->info.empty());
    EXPECT_NE(GameCanvas::msgdlg->text.find("Tabhai2"), std::string::npos);
    GameCanvas::msgdlg->left->performAction();
    EXPECT_EQ(last().command, -86);
    EXPECT_EQ(last().payload, "01 00 00 00 4D") << "accept: action 1 and the inviter";
    // The invitation is delivered again so that the right button is tried on a newly raised
    // dialog. Refusing goes out under its own command number, not as another -86.
    deliver(-86, Payload().b(0).i(77));
    GameCanvas::msgdlg->right->performAction();
    EXPECT_EQ(last().command, 50) << "refused";
}

TEST_F(SocialTest, TradeOffersBothWaysLockAndAccept) {
    Char::myCharz().arrItemBag = {item(5, 3), std::nullopt, item(9)};
    deliver(-86, Payload().b(1).i(77));
    Panel& p = panel();
    ASSERT_TRUE(p.isShow);
    ASSERT_EQ(p.type, Panel::TYPE_GIAODICH);
    EXPECT_EQ(p.tradePartnerId, 77);
    EXPECT_EQ(last().command, -79) << "the partner's menu is asked for";
    EXPECT_EQ(rowOf("Tabhai2: " + mResources::not_lock_trade_upper), 2) << "no offer yet";

    // The bag tab offers a stack: the whole of it, once.
    p.changeTab(1);
    p.perform(Panel::A_TRADE_OFFER, std::any(0));
    // Action 2, the slot in one byte, then the quantity 3 in four bytes: the full stack held in
    // slot 0.
    EXPECT_EQ(last().payload, "02 00 00 00 00 03");
    // Baseline for the refused offers below. It still holds for the bad money amounts, because
    // nothing is sent in between.
    const size_t before = main.sent.size();
    p.perform(Panel::A_TRADE_OFFER, std::any(0));
    EXPECT_EQ(main.sent.size(), before) << "a slot is offered once";
    p.perform(Panel::A_TRADE_OFFER, std::any(1));
    EXPECT_EQ(main.sent.size(), before) << "an empty slot is not offered";
    p.changeTab(0);
    EXPECT_GE(rowOf("#5 x3"), 1);

    // Money on the chat line: a bad amount, more than held, then 300.
    fire(mResources::input_money_to_trade);
    type("12a");
    EXPECT_EQ(main.sent.size(), before);
    // The row is fired again before each amount because type() asserts that the chat line is
    // shown.
    fire(mResources::input_money_to_trade);
    type("9000");
    EXPECT_EQ(main.sent.size(), before) << "more than the 5000 held";
    fire(mResources::input_money_to_trade);
    type("300");
    // The slot byte FF is -1, and 00 00 01 2C is 256 + 44 = 300.
    EXPECT_EQ(last().payload, "02 FF 00 00 01 2C") << "money: slot -1 and the amount";
    EXPECT_GE(rowOf(": 300 "), 0);

    // The partner's offer locks its side.
    Payload offer;
    // Action 6, money 1200 and two items. The first has id 9, quantity 1 and one option, whose
    // second number is the param 40; the second has id 7, quantity 2 and no options. The option
    // count must be right, or the second item is read from the wrong place.
    offer.b(6).i(1200).b(2).s(9).i(1).b(1).i(0).i(40).s(7).i(2).b(0);
    deliver(-86, offer);
    EXPECT_TRUE(p.isFriendLock);
    EXPECT_EQ(p.friendMoneyGD, 1200);
    ASSERT_EQ(p.vFriendGD.size(), 2u);
    EXPECT_EQ(p.vFriendGD[0].itemOption.at(0).param, 40);
    EXPECT_EQ(p.vFriendGD[1].quantity, 2);
    EXPECT_GE(rowOf("Tabhai2: " + mResources::locked_trade_upper), 0);
    EXPECT_GE(rowOf(": 1200 "), 0);

    fire(mResources::lock_trade);
    EXPECT_EQ(last().payload, "05");
    EXPECT_TRUE(p.isLock);
    EXPECT_LT(rowOf(mResources::input_money_to_trade), 0) << "a locked offer takes no more money";
    // fire() asserts that this row exists, so the step also checks that finishing is offered once
    // both sides are locked.
    fire("> " + mResources::done);
    EXPECT_EQ(last().payload, "07");

    // The end: the panel closes without a cancel of its own.
    const size_t sent = main.sent.size();
    p.timeShow = 0;
    deliver(-86, Payload().b(7));
    EXPECT_FALSE(p.isShow);
    EXPECT_EQ(main.sent.size(), sent);
}

TEST_F(SocialTest, ClosingAnOpenTradeCancelsItAndUnknownActionsAreIgnored) {
    deliver(-86, Payload().b(1).i(77));
    Panel& p = panel();
    deliver(-86, Payload().b(8).i(1));
    EXPECT_EQ(p.type, Panel::TYPE_GIAODICH) << "action 8 is ignored";
    EXPECT_TRUE(p.isShow);
    p.timeShow = 0;
    // Closing while the trade is still open sends action 3, whereas the close on the server's
    // action 7 in the test above sends nothing.
    p.hideNow();
    EXPECT_EQ(last().command, -86);
    EXPECT_EQ(last().payload, "03");
}

TEST_F(SocialTest, OwnClanFillsTheClanTabAndMinusOneClearsIt) {
    Payload c;
    // The 2 before the 20 is the member count and also says how many member blocks follow; no
    // separate count precedes them. The 1 after the 20 is the own role.
    c.i(4).t("Rồng Đỏ").t("Mạnh").b(2).t("9.000").t("Lan").b(2).b(20).b(1).i(50).b(3);
    c.add(member(7, "Lan", 0)).add(member(1, "Tabmot1", 1));
    c.b(2).add(chatMsg(11, "Lan", "chào bang")).add(Payload().b(2).i(12).i(9).t("Khách").b(2).i(100));
    deliver(-53, c);
    ASSERT_TRUE(Panel::myClan);
    EXPECT_EQ(Panel::myClan->name, "Rồng Đỏ");
    // The header carries no leader id, so 7 has to come from the member blocks, where Lan has id 7
    // and role 0.
    EXPECT_EQ(Panel::myClan->leaderID, 7);
    EXPECT_EQ(Panel::myClan->level, 3);
    EXPECT_EQ(Panel::myRole, 1);
    EXPECT_EQ(Char::myCharz().clanID, 4);
    ASSERT_EQ(Panel::vMyMember.size(), 2u);
    EXPECT_EQ(Panel::vMyMember[1].curClanPoint, 6);
    EXPECT_EQ(Panel::vMyMember[0].joinTime, "02/01/1970");
    ASSERT_EQ(ClanMessage::vMessage.size(), 2u);
    EXPECT_EQ(ClanMessage::vMessage[0].id, 11) << "messages with the clan data are appended";
    EXPECT_EQ(ClanMessage::vMessage[0].time, 1000000100LL);
    EXPECT_EQ(ClanMessage::vMessage[1].option,
              (std::vector<std::string>{mResources::receive, mResources::CANCEL}));

    Panel& p = panel();
    // Set before setTypeMain() so that the panel opens on the clan tab, whose rows are read below.
    p.lastTabIndex[Panel::TYPE_MAIN] = Panel::MAIN_CLAN;
    p.setTypeMain();
    p.show();
    EXPECT_GE(rowOf("Rồng Đỏ"), 0);
    EXPECT_GE(rowOf("Lan: chào bang"), 0);
    // A join request: accepted from its row's menu.
    fire("Khách: ");
    chooseMenuLine(0);
    EXPECT_EQ(last().command, -49);
    // 0C is the message's id 12, not the applicant's player id 9, and the closing 00 goes with
    // accepting.
    EXPECT_EQ(last().payload, "00 00 00 0C 00");
    // Board chat and leaving.
    fire(mResources::chat_clan);
    type("xin chào");
    EXPECT_EQ(last().command, -51);
    // Only the leading type byte is compared; the text that follows is left unchecked.
    EXPECT_EQ(last().payload.substr(0, 2), "00");
    fire(mResources::leave);
    EXPECT_EQ(last().command, -55);

    // A clan id of -1 ends the message, with no further fields, and must clear the members and the
    // board as well as the clan itself.
    deliver(-53, Payload().i(-1));
    EXPECT_FALSE(Panel::myClan);
    EXPECT_TRUE(Panel::vMyMember.empty());
    EXPECT_TRUE(ClanMessage::vMessage.empty());
    EXPECT_EQ(Char::myCharz().clanID, -1);
    EXPECT_EQ(p.rows().at(0), mResources::not_join_clan);
}

TEST_F(SocialTest, MemberUpdatesCheckTheirIndex) {
    deliver(-53, Payload()
                     .i(4)
                     .t("B")
                     .t("")
                     .b(0)
                     .t("0")
                     .t("Lan")
                     .b(1)
                     .b(20)
                     .b(0)
                     .i(0)
                     .b(1)
                     .add(member(7, "Lan", 0))
                     .b(0));
    // `names` is the whole member list expected after the step, in order.
    struct Case {
        const char* name;
        Payload payload;
        std::vector<std::string> names;
    };
    // The cases share one list and build on each other, so their order matters: "Minh2" replaces
    // the id 8 added in the first case, and index 2 is off the list only while it holds two
    // members.
    const Case cases[] = {
        {"added", Payload().b(0).add(member(8, "Minh", 2)), {"Lan", "Minh"}},
        {"replaced in place by id", Payload().b(2).add(member(8, "Minh2", 1)), {"Lan", "Minh2"}},
        {"an index off the list removes nothing", Payload().b(1).b(2), {"Lan", "Minh2"}},
        {"a negative index removes nothing", Payload().b(1).b(-1), {"Lan", "Minh2"}},
        {"removed at its index", Payload().b(1).b(0), {"Minh2"}},
        {"an unknown action changes nothing", Payload().b(5).b(0), {"Minh2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        deliver(-52, c.payload);
        std::vector<std::string> names;
        for (const auto& m : Panel::vMyMember) names.push_back(m.name);
        EXPECT_EQ(names, c.names);
    }
    // One member, plus one added, minus one removed gives 1; the replacement and the ignored
    // messages must not be counted.
    EXPECT_EQ(Panel::myClan->currMember, 1);
}

TEST_F(SocialTest, BoardKeepsTwentyNewestFirstAndDropsFullDonations) {
    for (int i = 1; i <= 20; ++i) deliver(-51, chatMsg(i, "Lan", "tin " + std::to_string(i)));
    ASSERT_EQ(ClanMessage::vMessage.size(), 20u);
    EXPECT_EQ(ClanMessage::vMessage.front().id, 20) << "alone: at the top";
    EXPECT_EQ(ClanMessage::vMessage.back().id, 1);
    deliver(-51, chatMsg(21, "Lan", "tin 21"));
    ASSERT_EQ(ClanMessage::vMessage.size(), 20u);
    EXPECT_EQ(ClanMessage::vMessage.front().id, 21);
    EXPECT_EQ(ClanMessage::vMessage.back().id, 2) << "the 21st pushes the oldest off";
    // A message of a known id replaces its entry in place.
    deliver(-51, chatMsg(10, "Lan", "sửa"));
    ASSERT_EQ(ClanMessage::vMessage.size(), 20u);
    // With ids 21 down to 2 on the board, id n sits at index 21 - n, so id 10 is at 11 and has not
    // moved to the top.
    EXPECT_EQ(ClanMessage::vMessage[11].id, 10);
    EXPECT_EQ(ClanMessage::vMessage[11].chat, (std::vector<std::string>{"sửa"}));
    // A donation request: listed with its button, then dropped once full; a cap of 0 is never full.
    deliver(-51, donateMsg(30, 2, 5));
    EXPECT_EQ(ClanMessage::vMessage.front().id, 30);
    EXPECT_EQ(ClanMessage::vMessage.front().option, (std::vector<std::string>{mResources::donate}));
    deliver(-51, donateMsg(31, 0, 0));
    // Requests 30 and 31 each pushed an old message off, keeping the board at 20. Now 5 of 5 fills
    // request 30 and removes it, leaving 19.
    deliver(-51, donateMsg(30, 5, 5));
    ASSERT_EQ(ClanMessage::vMessage.size(), 19u) << "the full request left the board";
    for (const ClanMessage& m : ClanMessage::vMessage) EXPECT_NE(m.id, 30);
    EXPECT_EQ(ClanMessage::vMessage.front().id, 31);
}

TEST_F(SocialTest, SearchMembersEmblemsAndIds) {
    Panel& p = panel();
    p.lastTabIndex[Panel::TYPE_MAIN] = Panel::MAIN_CLAN;
    p.setTypeMain();
    p.show();
    // The search row asks for a name and sends it.
    fire("Tìm bang");
    type("Rồng");
    EXPECT_EQ(last().command, -47);
    Payload found;
    found.b(2);
    found.i(4).t("Rồng Đỏ").t("K").b(1).t("10").t("Lan").b(3).b(20).i(0);
    // A found clan starts like the own-clan data but ends with an int after the two member
    // numbers, with no role or members. The 1 and the 20 become the "(1/20)" in its row.
    found.i(5).t("Rồng Xanh").t("").b(2).t("5").t("Minh").b(1).b(20).i(0);
    deliver(-47, found);
    ASSERT_EQ(Panel::vClans.size(), 2u);
    EXPECT_EQ(Panel::vClans[1].leaderName, "Minh");
    EXPECT_GE(rowOf("Rồng Xanh (1/20) Minh"), 0);
    fire("Rồng Xanh");
    chooseMenuLine(1);
    EXPECT_EQ(last().command, -51);
    EXPECT_EQ(last().payload, "02 00 00 00 05") << "the join request names the clan";
    fire("Rồng Đỏ");
    chooseMenuLine(0);
    EXPECT_EQ(last().command, -50);
    // Uses the member block without current points; the extra int would not belong in this reply.
    deliver(-50, Payload().b(1).add(member(7, "Lan", 0, false)));
    ASSERT_EQ(Panel::vMember.size(), 1u);
    EXPECT_GE(rowOf("Lan - " + mResources::clan_leader), 0);
    deliver(-47, Payload().b(0));
    EXPECT_TRUE(Panel::vClans.empty()) << "n 0 empties the list";

    // Emblems: one already held keeps its entry and takes the new name and prices.
    deliver(-46, Payload().b(1).b(2).b(1).t("Rồng").i(0).i(0).b(2).t("Hổ").i(100).i(0));
    ASSERT_EQ(ClanImage::vClanImage.size(), 2u);
    // Emblem 2 is known from the previous message. The list shrinks from two to one, so it holds
    // just the emblems named by the latest message.
    deliver(-46, Payload().b(3).b(1).b(2).t("Hổ Vàng").i(50).i(1));
    ASSERT_EQ(ClanImage::vClanImage.size(), 1u);
    EXPECT_EQ(ClanImage::vClanImage[0].name, "Hổ Vàng");
    EXPECT_EQ(ClanImage::vClanImage[0].xu, 50);
    EXPECT_TRUE(Panel::isChooseEmblem);
    fire("Hổ Vàng");
    type("Bang Mới");
    EXPECT_EQ(last().command, -46);
    // Five characters are two hex bytes and the space between them: action 2 and emblem id 2.
    EXPECT_EQ(last().payload.substr(0, 5), "02 02") << "make a clan: the emblem and the name";

    // -61: the own clan id; another's, and -2 marks a copy.
    deliver(-61, Payload().i(1).i(9));
    EXPECT_EQ(Char::myCharz().clanID, 9);
    deliver(-61, Payload().i(77).i(-2));
    EXPECT_EQ(GameScr::findCharInMap(77)->clanID, -2);
    EXPECT_TRUE(GameScr::findCharInMap(77)->isCopy);
}

TEST_F(SocialTest, ClanInvitationAnswersWithItsClanAndCode) {
    deliver(-57, Payload().t("Lan mời bạn vào bang Rồng Đỏ").i(4).i(99));
    ASSERT_TRUE(GameCanvas::msgdlg);
    GameCanvas::msgdlg->left->performAction();
    EXPECT_EQ(last().command, -57);
    // Action 1, then the clan id 4 and the code 99 (hex 63) echoed from the invitation.
    EXPECT_EQ(last().payload, "01 00 00 00 04 00 00 00 63");
}

TEST_F(SocialTest, FriendAndRankingRowsSendTheirRequests) {
    Payload f;
    // The four shorts are body parts, numbered 1 to 4 so that reading head as 1 and leg as 4
    // proves their order.
    f.b(0).b(1).i(77).s(1).s(2).s(3).s(4).b(0).t("Tabhai2").b(1).t("100");
    deliver(-80, f);
    EXPECT_EQ(Panel::vFriend.at(0).head, 1);
    EXPECT_EQ(Panel::vFriend.at(0).leg, 4);
    // No tab is chosen first: delivering the friend list is enough to put its rows in the panel.
    fire("Tabhai2");
    chooseMenuLine(0);
    EXPECT_EQ(last().command, -86);
    EXPECT_EQ(last().payload, "00 00 00 00 4D") << "the trade invitation";
    fire("Tabhai2");
    chooseMenuLine(1);
    EXPECT_EQ(last().command, -80);
    EXPECT_EQ(last().payload, "02 00 00 00 4D") << "unfriend";

    Payload t;
    t.b(2).t("Top").b(2);
    t.i(1).i(1).s(1).s(2).s(3).s(4).t("Tabmot1").t("10").t("");
    t.i(2).i(77).s(1).s(2).s(3).s(4).t("Tabhai2").t("5").t("Online");
    deliver(-96, t);
    EXPECT_EQ(panel().topType, 2);
    ASSERT_EQ(Panel::vTop.size(), 2u);
    EXPECT_EQ(Panel::vTop[1].pId, 77);
    // Cleared first so that the check below can only see a menu opened by firing row 0, the own
    // entry with player id 1.
    GameCanvas::menu->showMenu = false;
    panel().selected = 0;
    panel().doFire();
    EXPECT_FALSE(GameCanvas::menu->showMenu) << "the own row offers nothing";
    fire("Tabhai2");
    chooseMenuLine(0);
    EXPECT_EQ(last().command, 53);
}

}  // namespace
}  // namespace paneltest
