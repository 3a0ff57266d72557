// Talking to NPCs: every line of an NPC's menu answers the server with its index, and the big
// NPC message (-70) opens with one or two buttons, or waits while mass hunting runs.
#include "app/GameCanvas.h"
#include "app/Menu.h"
#include "gfx/mResources.h"
#include "world/GameScrHooks.h"
#include "world/WorldFixture.h"

namespace worldtest {
namespace {

using ::KV_CLIENT_NS::GameCanvas;
using ::KV_CLIENT_NS::GameScrHooks;
using ::KV_CLIENT_NS::NpcBigMessage;

// The own character and one NPC stand 30 apart on the same ground, so a menu or a big message has
// someone to come from. The tests feed raw server messages in through deliver() and judge the
// outcome by the open dialog, the menu or the answer sent.
class NpcTalkTest : public WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        GameCanvas::w = 480;
        GameCanvas::h = 320;
        ground(8, 0, 19);
        meAt(100, 192);
        GameScr::vNpc.push_back(std::make_unique<Npc>(0, 1, 130, 192, 0, 4));
    }
    // The closing 0 byte asks for the single-button form. The two-button form has 1 there and two
    // captions after it, so those tests build their payload by hand.
    static Payload bigMessage(const std::string& text) { return Payload().s(4).t(text).b(0); }
    // Gives the message only if the screen holds it and it is also the current dialog. A message
    // that is merely held back, or already closed, therefore comes out as null.
    static NpcBigMessage* shown() {
        NpcBigMessage* m = GameScr::gI().npcMessage.get();
        return m && GameCanvas::currentDialog == m ? m : nullptr;
    }
    // The fire key while a dialog is open, then the screen's tick.
    static void pressFire() {
        GameCanvas::keyPressed[25] = GameCanvas::keyPressed[5] = true;  // desktop or pad
        // The dialog must take the key before the screen ticks: once it has closed, the same tick
        // can open the next held message, so one press leads from "một" to "hai".
        if (GameCanvas::currentDialog) GameCanvas::currentDialog->update();
        GameScr::gI().update();
    }
};

TEST_F(NpcTalkTest, EveryMenuLineAnswersWithItsIndex) {
    for (int line : {0, 1, 2}) {
        SCOPED_TRACE(line);
        // Dropping what earlier rounds sent lets the check below demand exactly one answer for
        // this line.
        main.sent.clear();
        deliver(32, Payload().s(0).t("Chào cháu").b(3).t("Nói chuyện").t("Nhiệm vụ").t("Từ chối"));
        ASSERT_TRUE(GameCanvas::menu->showMenu);
        ASSERT_EQ(GameCanvas::menu->menuItems.size(), 3u);
        GameCanvas::menu->menuSelectedItem = line;
        GameCanvas::menu->performSelect();
        const auto answers = sentOf(32);
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].payload, "00 00 0" + std::to_string(line));
        // Closed by hand so that the showMenu check in the next round proves the new message
        // opened the menu.
        GameCanvas::menu->showMenu = false;
    }
}

TEST_F(NpcTalkTest, TheBigMessageOpensWithOneOrTwoButtonsAndAnyAnswerClosesIt) {
    deliver(-70, bigMessage("Hãy sang Làng Aru"));
    NpcBigMessage* m = shown();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->content().avatar, 4);
    EXPECT_EQ(m->content().text, "Hãy sang Làng Aru");
    ASSERT_TRUE(m->center);
    EXPECT_EQ(m->center->caption, ::KV_CLIENT_NS::mResources::OK);
    EXPECT_FALSE(m->left || m->right);
    pressFire();
    EXPECT_EQ(shown(), nullptr);
    // The screen lets go of the message when it closes, so m must not be used again until it is
    // fetched anew below.
    EXPECT_EQ(GameScr::gI().npcMessage, nullptr);

    // Each button needs a fresh message, since pressing either one closes the dialog.
    for (int button : {NpcBigMessage::kFirstButton, NpcBigMessage::kSecondButton}) {
        deliver(-70, Payload().s(4).t("Con có muốn đi không?").b(1).t("Đồng ý").t("Không"));
        m = shown();
        ASSERT_NE(m, nullptr);
        ASSERT_TRUE(m->left && m->right);
        EXPECT_EQ(m->left->caption, "Đồng ý");
        EXPECT_EQ(m->left->idAction, NpcBigMessage::kFirstButton);
        EXPECT_EQ(m->right->caption, "Không");
        EXPECT_EQ(m->right->idAction, NpcBigMessage::kSecondButton);
        (button == NpcBigMessage::kFirstButton ? *m->left : *m->right).performAction();
        EXPECT_EQ(shown(), nullptr);
    }
    // A message cut short opens nothing.
    deliver(-70, Payload().s(4).t("Hỏi").b(1).t("Đồng ý"));
    // The byte 1 calls for two captions but just one follows, so no half-filled dialog may appear.
    EXPECT_EQ(shown(), nullptr);
}

TEST_F(NpcTalkTest, MessagesWaitWhileMassHuntingRunsAndShowInTurnAfterwards) {
    bool hunting = true;
    int keptOn = 0;
    // Both hooks capture the locals by reference, so changing hunting later in the test changes
    // what the screen is told on its next tick.
    GameScrHooks::isMassHunting = [&] { return hunting; };
    GameScrHooks::keepMassHunting = [&] { ++keptOn; };
    deliver(-70, bigMessage("một"));
    deliver(-70, bigMessage("hai"));
    GameScr::gI().update();
    EXPECT_EQ(shown(), nullptr) << "hunting goes on undisturbed";
    EXPECT_EQ(keptOn, 2);
    EXPECT_EQ(GameScr::gI().heldNpcMessages.size(), 2u);

    hunting = false;
    GameScr::gI().update();
    // The first tick after the hunt opens the older of the two messages; the other stays held
    // until this one is answered.
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(shown()->content().text, "một");
    pressFire();
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(shown()->content().text, "hai");
    pressFire();
    EXPECT_EQ(shown(), nullptr);
    EXPECT_TRUE(GameScr::gI().heldNpcMessages.empty());

    // Held messages are bounded: the oldest give way.
    hunting = true;
    // With three messages too many, "0", "1" and "2" are pushed out, which leaves "3" at the front
    // and the count at its limit.
    for (size_t k = 0; k < GameScr::kHeldNpcMessages + 3; ++k) deliver(-70, bigMessage(std::to_string(k)));
    ASSERT_EQ(GameScr::gI().heldNpcMessages.size(), GameScr::kHeldNpcMessages);
    EXPECT_EQ(GameScr::gI().heldNpcMessages.front().text, "3");
}

}  // namespace
}  // namespace worldtest
