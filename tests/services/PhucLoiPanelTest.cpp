// The welfare panel: opening, payloads and card updates from the server, tabs, the claim guard,
// selection keys, the gift-code tab and the chat words that open it.
#include "app/MsgDlg.h"
#include "net/ItemTemplates.h"
#include "services/ServiceCommands.h"
#include "services/ServicesFixture.h"

namespace S1 {
namespace {

using dispatchtest::Payload;

// Exercises the welfare panel against messages such as a server would send. welfare and cardUpdate
// wrap JSON for command -76, and the gift-code tab talks over command 99. A payload is kept in the
// data store of its panel id, LevelGiftDataStore for 0 and NapDauDataStore for 1, and reaches the
// panel if that id is the open one. Opening the panel already sends a request, so tests that count
// later requests call takeSent first to empty the list. The JSON below gives tab 0 three cards
// with different statuses and leaves tab 2 without cards.
const char* kPayload = R"({"version":1,"currentPower":100,"currentRecharge":20000,"selectedTab":1,"tabs":[
    {"type":0,"cards":[{"id":7,"title":"Mốc 1","requiredPower":1000,"status":1},
                      {"id":8,"requiredPower":5000,"status":0},
                      {"id":9,"requiredPower":9000,"status":2}]},
    {"type":1,"cards":[{"id":21,"status":1}]},
    {"type":2,"cards":[]},
    {"type":3,"cards":[{"id":31,"status":1}]}]})";

Payload welfare(int panel, const std::string& json) {
    Payload p;
    p.b(4).b(panel).t(json);
    return p;
}

// Carries a single card, addressed by panel and tab; the card's own id in the JSON tells which one
// it replaces.
Payload cardUpdate(int panel, int tab, const std::string& json) {
    Payload p;
    p.b(5).b(panel).b(tab).t(json);
    return p;
}

class PhucLoiPanelTest : public ServicesTest {
  protected:
    // The panel is one reused instance, so the reference remains good when another panel id is
    // opened.
    PhucLoiPanel& open(int panel) {
        PhucLoiPanel::Open(panel);
        return *PhucLoiPanel::instance;
    }
    std::string dialogText() const {
        return GameCanvas::currentDialog && GameCanvas::msgdlg ? GameCanvas::msgdlg->text : "";
    }
    // Marks the key as pressed and runs one key update on the current screen, so the panel has to
    // be the current screen. Slot 2 is up and slot 8 is down.
    void press(int slot) {
        GameCanvas::keyPressed[static_cast<size_t>(slot)] = true;
        GameCanvas::currentScreen->updateKey();
    }
};

TEST_F(PhucLoiPanelTest, OpenAsksForThePanelAndLaysItOut) {
    PhucLoiPanel& p = open(0);
    EXPECT_EQ(GameCanvas::currentScreen.get(), &p);
    auto sent = takeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].command, -76);
    EXPECT_EQ(sent[0].payload, "06 00");
    EXPECT_EQ((std::vector<int>{p.x, p.y, p.w, p.h, p.listY, p.listH}),
              (std::vector<int>{6, 9, 308, 222, 92, 124}));
    EXPECT_EQ(p.selectedTab, 0);
    EXPECT_FALSE(p.payload);

    PhucLoiPanel& q = open(1);
    EXPECT_EQ(&q, &p) << "one panel, reused";
    // The second byte is the panel id. Panel 1 starts on tab 3, and its list begins 61 px below
    // the panel's top instead of 83.
    EXPECT_EQ(takeSent()[0].payload, "06 01");
    EXPECT_EQ(q.selectedTab, 3);
    EXPECT_EQ(q.listY, 9 + 61);
}

TEST_F(PhucLoiPanelTest, PayloadShowsItsTabOnceAndOtherPanelsAreOnlyStored) {
    PhucLoiPanel& p = open(0);
    deliver(-76, welfare(1, kPayload));
    EXPECT_TRUE(NapDauDataStore::Current);
    EXPECT_FALSE(p.payload) << "a payload for panel 1 leaves the open panel 0 as it was";
    // Valid JSON without tabs and text that cannot be parsed are both dropped, leaving the panel
    // without a payload.
    deliver(-76, welfare(0, R"({"version":1})"));
    EXPECT_FALSE(p.payload) << "no tabs: ignored";
    deliver(-76, welfare(0, "{broken"));
    EXPECT_FALSE(p.payload);
    deliver(-76, welfare(0, kPayload));
    ASSERT_TRUE(p.payload);
    EXPECT_TRUE(LevelGiftDataStore::Current);
    EXPECT_EQ(p.selectedTab, 1);
    // The count is that of the shown tab: one card on tab 1, three on tab 0.
    EXPECT_EQ(p.cardScroll.nITEM, 1);
    p.SelectTab(0);
    deliver(-76, welfare(0, kPayload));
    EXPECT_EQ(p.selectedTab, 0) << "the server's tab is shown only on the first payload";
    EXPECT_EQ(p.cardScroll.nITEM, 3);
}

TEST_F(PhucLoiPanelTest, ClaimIsGuardedForFiveSecondsOrUntilTheCardUpdate) {
    PhucLoiPanel& p = open(0);
    deliver(-76, welfare(0, kPayload));
    p.SelectTab(0);
    takeSent();
    p.perform(2, {});
    auto sent = takeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].command, -76);
    // After 04 come panel 0, tab 0 and the card id 7 in four bytes.
    EXPECT_EQ(sent[0].payload, "04 00 00 00 00 00 07");
    // 4999 ms is still inside the guard and one more millisecond ends it, so the limit of 5000 is
    // exact.
    platform::clock::advanceVirtual(4999);
    p.perform(2, {});
    EXPECT_TRUE(takeSent().empty()) << "a second tap within 5 s sends nothing";
    platform::clock::advanceVirtual(1);
    p.perform(2, {});
    EXPECT_EQ(takeSent().size(), 1u) << "after 5 s it is sent again";

    // The update ends the guard at once and changes the card both in the open panel and in the
    // store.
    deliver(-76, cardUpdate(0, 0, R"({"id":7,"title":"Mốc 1","requiredPower":1000,"status":2})"));
    EXPECT_EQ(p.pendingCardId, -1);
    EXPECT_EQ(p.payload->GetTab(0)->cards[0].status, 2);
    EXPECT_EQ(LevelGiftDataStore::Current->GetTab(0)->cards[0].status, 2);
    // The guard is already gone here, so it is the card's status 2 that blocks the claim. The next
    // card is blocked by its status 0.
    p.perform(2, {});
    EXPECT_TRUE(takeSent().empty()) << "a claimed card sends nothing";
    p.selectedCard = 1;
    p.perform(2, {});
    EXPECT_TRUE(takeSent().empty()) << "a milestone not met sends nothing";
}

TEST_F(PhucLoiPanelTest, FirstTopUpPanelClaimsOnItsTab) {
    PhucLoiPanel& p = open(1);
    deliver(-76, welfare(1, kPayload));
    ASSERT_TRUE(p.payload);
    // The payload names tab 1, yet panel 1 stays on its own tab 3.
    EXPECT_EQ(p.selectedTab, 3);
    takeSent();
    p.perform(2, {});
    EXPECT_EQ(takeSent().at(0).payload, "04 01 03 00 00 00 1F");
    deliver(-76, cardUpdate(1, 3, R"({"id":31,"status":2})"));
    EXPECT_EQ(NapDauDataStore::Current->GetTab(3)->cards[0].status, 2);
    EXPECT_EQ(p.payload->GetTab(3)->cards[0].status, 2);
}

TEST_F(PhucLoiPanelTest, UpAndDownMoveCyclicallyAndAnEmptyTabIsSafe) {
    PhucLoiPanel& p = open(0);
    deliver(-76, welfare(0, kPayload));
    p.SelectTab(0);
    // Up from index 0 wraps to 2, and down from 2 wraps to 0.
    press(2);
    EXPECT_EQ(p.selectedCard, 2) << "up on the first card selects the last";
    press(8);
    EXPECT_EQ(p.selectedCard, 0);
    press(8);
    EXPECT_EQ(p.selectedCard, 1);
    EXPECT_FALSE(GameCanvas::keyPressed[8]) << "consumed";
    // With no cards there is nothing to wrap around, so the index has to stay 0. The claim and the
    // missing payload that follow have no result to check; they pass by returning.
    p.SelectTab(2);  // no cards
    press(2);
    press(8);
    EXPECT_EQ(p.selectedCard, 0);
    p.perform(2, {});
    PhucLoiPanel::OnPayload(0, std::nullopt);
}

TEST_F(PhucLoiPanelTest, TabBarAndCloseButton) {
    PhucLoiPanel& p = open(0);
    deliver(-76, welfare(0, kPayload));
    takeSent();
    // For a panel 308 px wide this gives (308 - 16) / 5 = 58 px a tab, so the first tap lands 5 px
    // into the fourth tab.
    const int tw = (p.w - 16) / 5;
    tap(p.x + 8 + 3 * tw + 5, p.y + 40);
    EXPECT_EQ(p.selectedTab, 3);
    // Five tabs of 58 px fill 290 of the 292 px, and this tap falls just past them; it still has
    // to select the last tab.
    tap(p.x + p.w - 10, p.y + 40);
    EXPECT_EQ(p.selectedTab, 4);
    auto sent = takeSent();
    // One request in total: picking tab 3 sends nothing, while the gift tab asks for its list.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].command, 99);
    EXPECT_EQ(sent[0].payload, "06 00");
    EXPECT_FALSE(PhucLoiPanel::giftCodesLoaded);
    tap(p.x + p.w - 15, p.y + 10);
    EXPECT_EQ(GameCanvas::currentScreen.get(), &GameScr::gI());
}

TEST_F(PhucLoiPanelTest, GiftTabListAndRedeem) {
    PhucLoiPanel& p = open(0);
    p.SelectTab(4);
    Payload list;
    list.b(6).b(0).b(3);
    // Each entry holds the code, an expired flag, a used flag and a number; USED and OLD set one
    // flag each.
    list.t("FREE").b(0).b(0).l(3600);
    list.t("USED").b(0).b(1).l(3600);
    list.t("OLD").b(1).b(0).l(0);
    deliver(99, list);
    EXPECT_TRUE(PhucLoiPanel::giftCodesLoaded);
    ASSERT_EQ(PhucLoiPanel::giftCodes.size(), 3u);
    EXPECT_TRUE(PhucLoiPanel::giftCodes[1].used);
    // Rows start 41 px below the top of the list area and are 29 px high, so the taps at 29 + 10
    // and 58 + 10 hit the second and third rows.
    const int rowsTop = p.listY + 41;
    tap(p.x + 40, rowsTop + 29 + 10);
    tap(p.x + 40, rowsTop + 58 + 10);
    EXPECT_EQ(p.giftInput->getText(), "") << "used and expired codes are not picked";
    tap(p.x + 40, rowsTop + 10);
    EXPECT_EQ(p.giftInput->getText(), "FREE");
    takeSent();
    tap(p.x + p.w - 60, p.listY + 10);  // "Đổi mã"
    auto sent = takeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].command, 99);
    EXPECT_EQ(sent[0].payload, "06 01 00 04 46 52 45 45");

    p.giftInput->setText("   ");
    // The same action that claims a card on other tabs redeems the typed code on this one.
    p.perform(2, {});
    EXPECT_TRUE(takeSent().empty());
    EXPECT_EQ(dialogText(), "Vui lòng nhập Giftcode");
}

TEST_F(PhucLoiPanelTest, RedeemResultListsTheFirstThreeRewards) {
    // Registering item 12 gives it a name to show; 999 and 70000 are not registered here and
    // appear as # and the id.
    ItemTemplate t;
    t.id = 12;
    t.name = "Đậu thần";
    ItemTemplates::add(t);
    PhucLoiPanel& p = open(0);
    p.giftInput->setText("X");
    takeSent();
    Payload r;
    // After the count of 5 come pairs of item id and amount. The text stops after three pairs,
    // though two more for item 12 follow.
    r.b(6).b(1).b(5).i(12).i(3).i(999).i(1).i(70000).i(2).i(12).i(4).i(12).i(5);
    deliver(99, r);
    EXPECT_EQ(dialogText(), "Đã nhận: Đậu thần x3, #999 x1, #70000 x2");
    EXPECT_EQ(p.giftInput->getText(), "");
    EXPECT_EQ(takeSent().at(0).payload, "06 00") << "the list is asked again";
    // A success without rewards has nothing to list and gets a general text; the next message
    // brings its own text, which is shown as it came.
    deliver(99, Payload().b(6).b(1).b(0));
    EXPECT_EQ(dialogText(), "Đổi Giftcode thành công");
    deliver(99, Payload().b(8).t("Mã đã được sử dụng"));
    EXPECT_EQ(dialogText(), "Mã đã được sử dụng");
    // The templates are shared by the whole program, so the entry is removed before other tests
    // run.
    ItemTemplates::itemTemplates.clear();
}

TEST_F(PhucLoiPanelTest, ChatWordsAndModActionsOpenThePanels) {
    // The slash is optional and outer blanks are ignored, but a blank inside the word is not.
    // Unhandled words must not create a panel, shown as -1.
    const struct {
        const char* text;
        bool handled;
        int panel;
    } rows[] = {{"phucloi", true, 0},    {"/phucloi", true, 0}, {" napdau ", true, 1}, {"/napdau", true, 1},
                {"phuc loi", false, -1}, {"hello", false, -1},  {"/", false, -1}};
    for (const auto& r : rows) {
        // Dropping the instance each time proves that this word, not an earlier one, opened the
        // panel.
        PhucLoiPanel::resetState();
        EXPECT_EQ(ServiceCommands::handleChatCommand(r.text), r.handled) << r.text;
        if (r.panel >= 0) {
            ASSERT_TRUE(PhucLoiPanel::instance) << r.text;
            EXPECT_EQ(PhucLoiPanel::instance->panelId, r.panel) << r.text;
            EXPECT_EQ(GameCanvas::currentScreen.get(), PhucLoiPanel::instance.get());
        } else {
            EXPECT_FALSE(PhucLoiPanel::instance) << r.text;
        }
    }
    for (const char* word : {"mail", "/homthu"}) {
        // Without this the second word could pass on the dialog left by the first.
        GameCanvas::currentDialog = nullptr;
        EXPECT_TRUE(ServiceCommands::handleChatCommand(word));
        EXPECT_EQ(dialogText(), "Giao diện Hòm thư chưa được bật trong Player Settings.");
    }
    EXPECT_TRUE(ServiceCommands::performModAction(740104));
    EXPECT_EQ(PhucLoiPanel::instance->panelId, 1);
    EXPECT_FALSE(ServiceCommands::performModAction(740106));
}

}  // namespace
}  // namespace S1
