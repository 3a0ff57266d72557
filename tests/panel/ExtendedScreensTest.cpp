// The screens and panel kinds the extended messages open, fed by the local server's own writers:
// the PK flag panel and its request, a consignment page in the consignment rows, the crack-ball
// wheel (picks, its round request, the prizes) and the radar cards (the list, one card replaced,
// the switch request).
#include "app/CrackBallScr.h"
#include "app/RadarScr.h"
#include "panel/ExtendedPanels.h"
#include "panel/PanelFixture.h"
#include "server/ExtendedMessages.h"
#include "world/ExtendedState.h"

namespace paneltest {
namespace {

namespace ext = kvserver::extmsg;
using ::KV_CLIENT_NS::CrackBallScr;
using ::KV_CLIENT_NS::ExtendedPanels;
using ::KV_CLIENT_NS::ExtendedState;
using ::KV_CLIENT_NS::RadarScr;

class ExtendedScreensTest : public PanelTest {
  protected:
    void SetUp() override {
        PanelTest::SetUp();
        ExtendedState::resetState();
        Char::myCharz().charID = 77;
        Char::myCharz().cFlag = 0;
    }
    void TearDown() override {
        CrackBallScr::resetInstance();
        RadarScr::resetInstance();
        ExtendedState::resetState();
        Char::myCharz().arrItemShop.clear();
        Char::myCharz().shopTabName.clear();
        PanelTest::TearDown();
    }
    void deliverServer(const kvserver::Message& m) {
        std::vector<int8_t> bytes(m.payload.begin(), m.payload.end());
        deliver(m.command, bytes);
    }
    std::vector<std::string> sentOf(int command) const {
        std::vector<std::string> out;
        for (const Sent& s : allSent())
            if (s.command == command) out.push_back(s.payload);
        return out;
    }
};

TEST_F(ExtendedScreensTest, TheFlagListOpensThePanelAndAChosenRowAsksToWearIt) {
    // The tools row asks the server for the list instead of opening an empty panel.
    Panel& p = panel();
    p.lastTabIndex[Panel::TYPE_MAIN] = Panel::MAIN_TOOL;
    p.setTypeMain();
    p.selected = 6;  // change_flag
    p.doFire();
    EXPECT_EQ(sentOf(-103), (std::vector<std::string>{"00 00"}));
    EXPECT_NE(p.type, Panel::TYPE_FLAG);

    deliverServer(ext::pkFlagList({{0, 2320}, {1, 2321}, {2, 2322}}));
    ASSERT_TRUE(p.isShow);
    ASSERT_EQ(p.type, Panel::TYPE_FLAG);
    EXPECT_EQ(p.rows(), (std::vector<std::string>{"» Không cờ", "Cờ đỏ", "Cờ xanh lá"}));
    deliverServer(ext::pkFlagDetail(1, {{0, 5}}));
    EXPECT_EQ(p.rows()[1], "Cờ đỏ: +5") << "no option names loaded: the value alone";
    p.selected = 2;
    p.doFire();
    EXPECT_EQ(sentOf(-103).back(), "01 02");
    // The server's answer: the own character wears it, the rows follow.
    deliverServer(ext::pkFlagOf(77, 2));
    EXPECT_EQ(Char::myCharz().cFlag, 2);
    EXPECT_EQ(p.rows()[2], "» Cờ xanh lá");
    EXPECT_EQ(p.rows()[0], "Không cờ");
    EXPECT_EQ(p.selected, 2);
}

TEST_F(ExtendedScreensTest, AConsignmentPageFillsTheConsignmentRowsOfItsTab) {
    ItemTemplate bean;
    bean.id = 6;
    bean.name = "Đậu thần";
    ItemTemplates::add(bean);
    deliverServer(ext::consignmentPage(0, 1, 3, {{4, 6, 5, 0, 250, 0, {}}, {9, 6, 1, 1, 7, 1, {{0, 3}}}}));
    Panel& p = panel();
    ASSERT_TRUE(p.isShow);
    ASSERT_EQ(p.type, Panel::TYPE_KIGUI);
    EXPECT_EQ(p.currentListLength, 2);
    EXPECT_EQ(p.kiguiPage, 1);
    ASSERT_EQ(p.kiguiPageCount.size(), 1u);
    EXPECT_EQ(p.kiguiPageCount[0], 3);
    const auto& rows = Char::myCharz().arrItemShop.at(0);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->itemId, 4);
    EXPECT_EQ(rows[0]->buyCoin, 250);
    EXPECT_FALSE(rows[0]->isMe);
    EXPECT_EQ(rows[1]->buyType, 1);
    EXPECT_EQ(rows[1]->buyGold, 7);
    EXPECT_TRUE(rows[1]->isMe) << "the player's own listing";
    ASSERT_EQ(rows[1]->itemOption.size(), 1u);
    // Past the last row the next page is asked for (tab 0, page 2).
    p.selected = 1;
    press(GameCanvas::isTouch ? 22 : 8);
    EXPECT_FALSE(sentOf(-100).empty());
    // A page of a second tab adds the tab; a tab beyond the bound is refused.
    deliverServer(ext::consignmentPage(1, 0, 1, {{5, 6, 1, 0, 10, 0, {}}}));
    EXPECT_EQ(Char::myCharz().arrItemShop.size(), 2u);
    EXPECT_EQ(p.currentTabIndex, 1);
    deliverServer(ext::consignmentPage(100, 0, 1, {{5, 6, 1, 0, 10, 0, {}}}));
    EXPECT_EQ(Char::myCharz().arrItemShop.size(), 2u);
    ItemTemplates::itemTemplates.clear();
}

TEST_F(ExtendedScreensTest, TheWheelOpensTakesPicksAsksForARoundAndShowsThePrizes) {
    deliverServer(ext::luckyRoundSetUp(1, 2000, 2, 5, 457));
    CrackBallScr& w = CrackBallScr::gI();
    ASSERT_EQ(GameCanvas::currentScreen.get(), &w);
    EXPECT_EQ(w.maxRounds, 2);
    EXPECT_EQ(w.price, 5);
    // Nothing picked: no round is asked for.
    w.perform(CrackBallScr::A_SPIN, {});
    EXPECT_TRUE(sentOf(-127).empty());
    // Keys 1 and 3 and a tap on ball 7 pick three balls; key 1 again drops the first.
    GameCanvas::keyPressed[1] = GameCanvas::keyPressed[3] = true;
    w.updateKey();
    int x = 0, y = 0;
    w.ballCentre(6, x, y);
    GameCanvas::px = x;
    GameCanvas::py = y;
    GameCanvas::isPointerJustRelease = GameCanvas::isPointerClick = true;
    w.updateKey();
    GameCanvas::isPointerJustRelease = GameCanvas::isPointerClick = false;
    EXPECT_EQ(w.pickedCount(), 3);
    GameCanvas::keyPressed[1] = true;
    w.updateKey();
    EXPECT_EQ(w.pickedCount(), 2);
    w.perform(CrackBallScr::A_SPIN, {});
    EXPECT_EQ(sentOf(-127), (std::vector<std::string>{"01 02"}));
    w.perform(CrackBallScr::A_SPIN, {});
    EXPECT_EQ(sentOf(-127).size(), 1u) << "one round at a time";
    deliverServer(ext::luckyRoundResult({2001, 2002}));
    EXPECT_EQ(w.prizes, (std::vector<int>{2001, 2002}));
    EXPECT_EQ(w.pickedCount(), 0);
    EXPECT_FALSE(w.waiting);
    // The second and last round; a third is refused here.
    w.toggle(0);
    w.perform(CrackBallScr::A_SPIN, {});
    deliverServer(ext::luckyRoundResult({2003}));
    w.toggle(0);
    w.perform(CrackBallScr::A_SPIN, {});
    EXPECT_EQ(sentOf(-127).size(), 2u);
    // Close: back to the game screen.
    w.perform(CrackBallScr::A_CLOSE, {});
    EXPECT_EQ(GameCanvas::currentScreen.get(), &GameScr::gI());
}

TEST_F(ExtendedScreensTest, TheRadarListsItsCardsReplacesOneAndAsksToSwitchTheChosen) {
    deliverServer(ext::radarList({{1, 2010, 3, 10, 0, 1, "Thẻ Kuro", "Sức đánh", {}},
                                  {2, 2011, 10, 10, 0, 2, "Thẻ Zarbon", "Máu", {{6, 100}}}}));
    RadarScr& r = RadarScr::gI();
    ASSERT_EQ(GameCanvas::currentScreen.get(), &r);
    ASSERT_TRUE(r.center);
    EXPECT_EQ(r.center->caption, "Dùng");
    GameCanvas::keyPressed[22] = true;
    r.updateKey();
    EXPECT_EQ(r.selected, 1);
    r.perform(RadarScr::A_USE, {});
    EXPECT_EQ(sentOf(127), (std::vector<std::string>{"01 00 02"}));
    deliverServer(ext::radarEntry({2, 2011, 10, 10, 1, 2, "Thẻ Zarbon", "Máu", {{6, 100}}}));
    ASSERT_EQ(ExtendedState::radar.size(), 2u);
    EXPECT_EQ(ExtendedState::radar[1].state, 1);
    EXPECT_EQ(r.center->caption, "Bỏ dùng");
    // A card not listed yet joins the list.
    deliverServer(ext::radarEntry({3, 2012, 0, 5, 0, 1, "Thẻ Ông Aru", "", {}}));
    EXPECT_EQ(ExtendedState::radar.size(), 3u);
    EXPECT_EQ(r.selected, 1);
    // A tap on the first row chooses it.
    GameCanvas::px = r.listX() + 5;
    GameCanvas::py = r.listY() + 5;
    GameCanvas::isPointerJustRelease = GameCanvas::isPointerClick = true;
    r.updateKey();
    GameCanvas::isPointerJustRelease = GameCanvas::isPointerClick = false;
    EXPECT_EQ(r.selected, 0);
}

}  // namespace
}  // namespace paneltest
