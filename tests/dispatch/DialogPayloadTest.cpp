// The server's menus, dialogs, timed messages and small state values: each payload applied, and
// each answer the player gives sent back as its request.
#include <string>
#include <vector>

#include "app/InfoDlg.h"
#include "app/InputDlg.h"
#include "app/Rms.h"
#include "app/mSystem.h"
#include "dispatch/DialogFixture.h"
#include "world/ChatVip.h"
#include "net/SkillTemplates.h"
#include "platform/Files.h"

namespace dispatchtest {
namespace {

// Delivers server payloads to the client's dispatcher and checks the menu, dialog, timed message
// or character value they leave behind. Where the player can answer, the test runs the offered
// command itself and compares the request recorded on the main session byte by byte. The state is
// static and reset by the base fixture between tests, so inside one test the order of deliveries
// matters. Time moves with advance(), which is how expiry is reached without waiting.
class DialogPayloadTest : public DialogTest {
  protected:
    Menu& menu() { return *GameCanvas::menu; }
    // Copies the captions in menu order, so one comparison covers their number, text and order.
    std::vector<std::string> captions() {
        std::vector<std::string> out;
        for (const Command& c : menu().menuItems) out.push_back(c.caption);
        return out;
    }
    // Focus an NPC of template `id` standing in the map.
    void focusNpc(int id) {
        // The map's list owns the NPC and the focus is a raw pointer into it. A test that clears
        // vNpc must therefore clear npcFocus too, or the focus dangles.
        GameScr::vNpc.push_back(std::make_unique<Npc>(id, 1, 100, 100, id, 0));
        Char::myCharz().npcFocus = GameScr::vNpc.back().get();
    }
};

TEST_F(DialogPayloadTest, ServerMenuLinesAnswerWithTheirValues) {
    // The title comes first, then a one-byte line count, then a caption and a 16-bit value per
    // line. The second value, -3, travels as FF FD, and the answer returns those same two bytes
    // instead of the line's index.
    deliver(27, Payload().t("unused title").b(2).t("Một").s(7).t("Hai").s(-3));
    ASSERT_TRUE(menu().showMenu);
    EXPECT_TRUE(menu().disableClose);
    EXPECT_EQ(captions(), (std::vector<std::string>{"Một", "Hai"}));
    choose(menu().menuItems[1]);
    ASSERT_EQ(main.sent.size(), 1u);
    EXPECT_EQ(main.sent[0].command, 27);
    EXPECT_EQ(main.sent[0].payload, "FF FD");
}

TEST_F(DialogPayloadTest, ServerMenuWithoutCloseButtonStillClosesWithTheBackKey) {
    deliver(27, Payload().t("").b(1).t("Một").s(1));
    ASSERT_TRUE(menu().showMenu);
    // Slide the row up, then the back key (Escape, F2) closes it.
    for (int i = 0; i < 40 && menu().isScrolling(); ++i) menu().updateMenu();
    GameCanvas::keyPressed[13] = true;
    menu().updateMenuKey();
    // Closing takes several updates as well. The bound of 60 turns a menu that never closes into a
    // failed expectation below instead of an endless loop.
    for (int i = 0; i < 60 && menu().showMenu; ++i) menu().updateMenu();
    EXPECT_FALSE(menu().showMenu);
    // Closing with the back key is not a choice, so the server gets no request.
    EXPECT_TRUE(main.sent.empty());
}

TEST_F(DialogPayloadTest, ServerMenuOfNoLinesLeavesNothingOpen) {
    deliver(27, Payload().t("title").b(0));
    EXPECT_FALSE(menu().showMenu);
    EXPECT_EQ(GameCanvas::currentDialog, nullptr);
}

TEST_F(DialogPayloadTest, MenuListOfOneLineAnswersWithItsIndex) {
    // This message has no count and no values: the payload is the caption alone.
    deliver(57, Payload().t("Nhận quà"));
    ASSERT_TRUE(menu().showMenu);
    EXPECT_EQ(captions(), (std::vector<std::string>{"Nhận quà"}));
    choose(menu().menuItems[0]);
    ASSERT_EQ(main.sent.size(), 1u);
    EXPECT_EQ(main.sent[0].command, 22);
    EXPECT_EQ(main.sent[0].payload, "00 00 00");
}

TEST_F(DialogPayloadTest, NpcMenuCaptionsRunToTheEndOfThePayload) {
    struct Case {
        const char* name;
        // The tail {0, 9, 'a', 'b'} announces a text of 9 bytes and brings 2, and {0} is half of a
        // length. In both the captions read before the break must survive.
        std::vector<int8_t> tail;  // bytes after the whole captions
        bool npcInFocus;
        std::vector<std::string> expect;  // empty: no menu
    };
    const Case cases[] = {
        {"whole captions", {}, true, {"Mua", "Bán", "Nói chuyện"}},
        {"a caption cut short is dropped", {0, 9, 'a', 'b'}, true, {"Mua", "Bán", "Nói chuyện"}},
        {"a lone length byte is dropped", {0}, true, {"Mua", "Bán", "Nói chuyện"}},
        {"no NPC in focus: no menu", {}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so what the previous case left in the menu, the map and the
        // focus is undone by hand.
        menu().showMenu = false;
        menu().menuItems.clear();
        GameScr::vNpc.clear();
        Char::myCharz().npcFocus = nullptr;
        if (c.npcInFocus) focusNpc(12);
        // Held down before the delivery so that its release can be seen. The release is expected
        // in the case without a menu too.
        GameCanvas::keyHold[21] = true;
        Payload p = Payload().t("Mua").t("Bán").t("Nói chuyện");
        p.bytes.insert(p.bytes.end(), c.tail.begin(), c.tail.end());
        deliver(33, p);
        EXPECT_FALSE(GameCanvas::keyHold[21]);
        EXPECT_EQ(menu().showMenu, !c.expect.empty());
        if (!c.expect.empty()) {
            EXPECT_EQ(captions(), c.expect);
        }
        // The broken read is logged even though the menu still opens, so a log line is expected
        // exactly for the cases with a tail.
        EXPECT_EQ(logged("Loi OPEN_UI_MENU "), !c.tail.empty());
        log.clear();
    }
    // The third line answers the NPC in focus.
    focusNpc(12);
    deliver(33, Payload().t("Mua").t("Bán").t("Nói chuyện"));
    // Emptied so that the count below covers the choice alone.
    main.sent.clear();
    choose(menu().menuItems[2]);
    ASSERT_EQ(main.sent.size(), 1u);
    EXPECT_EQ(main.sent[0].command, 22);
    EXPECT_EQ(main.sent[0].payload, "0C 02 00");
}

TEST_F(DialogPayloadTest, InputDialogSendsTheTypedTextWithItsValue) {
    // The prompt is followed by a 16-bit value that the client has to hand back with the typed
    // text.
    deliver(88, Payload().t("Nhập mã quà tặng").s(300));
    ASSERT_TRUE(GameCanvas::inputDlg);
    ASSERT_EQ(GameCanvas::currentDialog, GameCanvas::inputDlg.get());
    EXPECT_EQ(GameCanvas::inputDlg->info.empty(), false);
    GameCanvas::inputDlg->tfInput.setText("abc");
    ASSERT_TRUE(GameCanvas::inputDlg->center);
    choose(*GameCanvas::inputDlg->center);
    ASSERT_EQ(main.sent.size(), 1u);
    EXPECT_EQ(main.sent[0].command, 88);
    // 300 is 0x012C, hence 01 2C. Then come the text's length, 00 03, and "abc" as 61 62 63.
    EXPECT_EQ(main.sent[0].payload, "01 2C 00 03 61 62 63");
    EXPECT_EQ(GameCanvas::currentDialog, nullptr);
}

TEST_F(DialogPayloadTest, YesNoQuestionSendsItsAnswerOnYesAndNothingOnNo) {
    deliver(-98, Payload().b(0).t("Bạn có muốn vào?").t("co"));
    ASSERT_EQ(GameCanvas::currentDialog, GameCanvas::msgdlg.get());
    EXPECT_EQ(GameCanvas::msgdlg->text, "Bạn có muốn vào?");
    ASSERT_TRUE(GameCanvas::msgdlg->left && GameCanvas::msgdlg->right);
    EXPECT_EQ(GameCanvas::msgdlg->left->caption, mResources::YES);
    EXPECT_EQ(GameCanvas::msgdlg->right->caption, mResources::NO);
    // Both commands are copied before either runs, because choosing No ends the dialog, and Yes is
    // still needed afterwards.
    const Command yes = *GameCanvas::msgdlg->left, no = *GameCanvas::msgdlg->right;
    choose(no);
    EXPECT_EQ(GameCanvas::currentDialog, nullptr);
    EXPECT_TRUE(main.sent.empty());
    choose(yes);
    ASSERT_EQ(main.sent.size(), 1u);
    EXPECT_EQ(main.sent[0].command, 17);
    // The answer is the payload's last text, "co", with its length in front: 00 02 63 6F. The
    // question and the button captions are not sent.
    EXPECT_EQ(main.sent[0].payload, "00 02 63 6F");
    // Another kind reads nothing more and opens nothing.
    GameCanvas::endDlg();
    deliver(-98, Payload().b(1).t("x").t("y"));
    EXPECT_EQ(GameCanvas::currentDialog, nullptr);
}

TEST_F(DialogPayloadTest, TimedMessagesAreAddedUpdatedAndRemoved) {
    auto texts = [] {
        std::vector<std::string> out;
        for (const auto& m : GameScr::textTime) out.push_back(m.text);
        return out;
    };
    // Each message is an id, a text and a duration in seconds. The id decides between adding and
    // updating.
    deliver(65, Payload().b(1).t("Sự kiện").s(60));
    deliver(65, Payload().b(2).t("Boss").s(5));
    EXPECT_EQ(texts(), (std::vector<std::string>{"Sự kiện", "Boss"}));
    deliver(65, Payload().b(1).t("Sự kiện mới").s(120));
    // Id 1 keeps its place at the front, so an update rewrites the entry and does not append a new
    // one.
    EXPECT_EQ(texts(), (std::vector<std::string>{"Sự kiện mới", "Boss"}));
    // A new id of no seconds would never expire: nothing is added.
    deliver(65, Payload().b(3).t("Mãi mãi").s(0));
    EXPECT_EQ(texts().size(), 2u);
    // For an id already shown, an empty text with no seconds takes the message away.
    deliver(65, Payload().b(1).t("").s(0));
    EXPECT_EQ(texts(), (std::vector<std::string>{"Boss"}));
    // The message goes by itself when its seconds are over.
    advance(5001);
    // "Boss" was given 5 seconds and the virtual clock has not moved since, so 5001 ms is just
    // past its end.
    GameScr::updateTimedMessages();
    EXPECT_TRUE(texts().empty());
}

TEST_F(DialogPayloadTest, SmallStateMessagesSetTheOwnValues) {
    Char& me = Char::myCharz();
    deliver(-69, Payload().s(1000));
    deliver(-68, Payload().s(640));
    deliver(-97, Payload().i(77));
    deliver(-41, Payload().b(2).t("Tân thủ").t("Cao thủ"));
    EXPECT_EQ(me.cMaxStamina, 1000);
    EXPECT_EQ(me.cStamina, 640);
    EXPECT_EQ(me.cNangdong, 77);
    EXPECT_EQ(GameScr::strLevel, (std::vector<std::string>{"Tân thủ", "Cao thủ"}));
    EXPECT_TRUE(logged("---   xong  level caption cmd : 2"));

    me.xu = 10;
    // The value is a change and not a new total: 10 + 250 = 260. The text form xuStr has to follow
    // the number.
    deliver(95, Payload().i(250));
    EXPECT_EQ(me.xu, 260);
    EXPECT_EQ(me.xuStr, "260");
    ASSERT_FALSE(GameScr::flyTexts.empty());
    EXPECT_EQ(GameScr::flyTexts.back().text, "+250");
    const size_t flies = GameScr::flyTexts.size();
    // A loss is applied, 260 - 60 = 200, but raises no flying text, so the count taken before
    // stays the same.
    deliver(95, Payload().i(-60));
    EXPECT_EQ(me.xu, 200);
    EXPECT_EQ(GameScr::flyTexts.size(), flies);

    std::optional<int64_t> power;
    // The hook writes to a local variable by reference. It stays installed until TearDown resets
    // it, so nothing may call it once this test body has returned.
    DialogHooks::selectedPlayerInfo = [&](int64_t p, const std::string&) { power = p; };
    InfoDlg::showWait();
    // The power is larger than 32 bits can hold, so a handler reading it as a 32-bit value would
    // fail here. The answer also has to take down the wait notice opened above.
    deliver(-79, Payload().i(5).l(123456789012).t("Siêu nhân"));
    EXPECT_EQ(power, 123456789012);
    EXPECT_FALSE(InfoDlg::isShow);

    GameCanvas::startOKDlg("x");
    deliver(-88, Payload());
    EXPECT_EQ(GameCanvas::currentDialog, nullptr);

    GameScr::typeTrade = 2;
    deliver(39, Payload());
    EXPECT_EQ(GameScr::typeTradeOrder, 2);
    EXPECT_TRUE(InfoDlg::isShow);
}

TEST_F(DialogPayloadTest, CooldownsSetTheTimeOfLastUseOfLongerSkills) {
    Skill longer, shorter, other;
    longer.skillId = shorter.skillId = 4;
    other.skillId = 9;
    longer.coolDown = 10000;
    shorter.coolDown = 500;
    other.coolDown = 10000;
    Char::myCharz().vSkill = {&longer, &shorter, &other};
    // The exact comparisons below need a clock that stands still between this reading and the
    // delivery.
    const int64_t now = mSystem::currentTimeMillis();
    deliver(-94, Payload().s(4).i(3000));
    // The message gives the time still to wait: 3000 of 10000 ms means 7000 ms have passed, so the
    // last use was at now - 7000.
    EXPECT_EQ(longer.lastTimeUseThisSkill, now - 7000);
    // It shares the skill id but has a cooldown of 500 ms. The same sum would put its last use at
    // now + 2500, a time still to come, so it stays at 0.
    EXPECT_EQ(shorter.lastTimeUseThisSkill, 0);
    EXPECT_EQ(other.lastTimeUseThisSkill, 0);
    // An empty payload is accepted and leaves the values as they were.
    deliver(-94, Payload());
    EXPECT_EQ(longer.lastTimeUseThisSkill, now - 7000);
    // The list holds pointers to skills on this function's stack, so it is emptied before they go
    // out of scope.
    Char::myCharz().vSkill.clear();
}

TEST_F(DialogPayloadTest, ClientTypeResetKeepsAccountsAndSettings) {
    for (const char* name : {"acc", "pass", "acc2", "pass2", "userAo0", "userAo21", "svselect", "serverchat"})
        Rms::saveRMSString(name, "kept");
    for (const char* name : {"KV_part", "KVmap", "ImageSource", "KVTempMap_5", "x1img7"})
        Rms::saveRMS(name, {1, 2});
    // The new type must end up both in Main::typeClient and in the "clienttype" record, and that
    // record has to be there after the others were wiped.
    deliver(-92, Payload().b(3));
    EXPECT_EQ(Main::typeClient, 3);
    for (const char* name : {"acc", "pass", "acc2", "pass2", "userAo0", "userAo21", "svselect", "serverchat"})
        EXPECT_TRUE(Rms::RMSExists(name)) << name;
    for (const char* name : {"KV_part", "KVmap", "ImageSource", "KVTempMap_5", "x1img7"})
        EXPECT_FALSE(Rms::RMSExists(name)) << name;
    EXPECT_EQ(Rms::loadRMSInt("clienttype"), 3);
    EXPECT_TRUE(Rms::RMSExists("lastZoomlevel"));
    ASSERT_EQ(GameCanvas::currentDialog, GameCanvas::msgdlg.get());
    EXPECT_EQ(GameCanvas::msgdlg->text, mResources::plsRestartGame);

    // With downloaded resources nothing goes and no dialog opens.
    GameCanvas::endDlg();
    // This record is what marks resources as downloaded. With it the wipe and the restart dialog
    // are skipped, yet the new client type is still saved.
    Rms::saveRMSString("ResVersion", "3");
    Rms::saveRMS("KV_part", {1});
    deliver(-92, Payload().b(4));
    EXPECT_TRUE(Rms::RMSExists("KV_part"));
    EXPECT_EQ(GameCanvas::currentDialog, nullptr);
    EXPECT_EQ(Rms::loadRMSInt("clienttype"), 4);
}

TEST_F(DialogPayloadTest, HighlightedChatRunsAlongTheStripUnlessServerNoticesAreHidden) {
    // ChatVip keeps static state that resetClient() does not name, so the test resets it before
    // and after.
    ChatVip::resetState();
    deliver(93, Payload().t("Boss xuất hiện"));
    deliver(93, Payload().t("Boss bị tiêu diệt"));
    EXPECT_EQ(ChatVip::lines.size(), 2u);
    EXPECT_TRUE(ChatVip::isPaintChatVip);
    // Two flags share a name: this one is the setting for server notices, and the one in ChatVip
    // tells whether the strip is being painted. A new line arriving with the setting off turns the
    // strip off.
    GameScr::isPaintChatVip = false;
    deliver(93, Payload().t("ẩn"));
    EXPECT_FALSE(ChatVip::isPaintChatVip) << "hidden with the server notices";
    GameScr::isPaintChatVip = true;
    ChatVip::resetState();
}

}  // namespace
}  // namespace dispatchtest
