// The effects of the extended messages, their guards against what a server may send, and the
// local server's writers read back by the client's handlers.
#include "app/ClientInput.h"
#include "app/ServerDataStore.h"
#include "app/mSystem.h"
#include "automation/BossBuilder.h"
#include "automation/ModFunc.h"
#include "dispatch/DispatchFixture.h"
#include "net/Controller2.h"
#include "server/DialogMessages.h"
#include "server/ExtendedMessages.h"
#include "world/ChatVip.h"
#include "world/ExtendedState.h"
#include "world/ItemTime.h"
#include "world/Mob.h"
#include "world/Npc.h"
#include "world/PetFollow.h"

namespace dispatchtest {
namespace {

// Sends extended messages through the dispatcher and checks the static client state, the replies
// and the error log. Payloads come from two sources: bytes written by hand, and the local server's
// own writers, which shows that both sides agree on a layout. The fixture fills the map with one
// of each target, so the ids in the tests point at something: the player is character 1, another
// character is 77, the NPC has template 5 and there is one mob.
class ExtendedMessagesTest : public DispatchTest {
  protected:
    void SetUp() override {
        DispatchTest::SetUp();
        // Set after the base SetUp, which clears the own character and the map.
        Char::myCharz().charID = 1;
        auto other = std::make_unique<Char>();
        other->charID = 77;
        GameScr::vCharInMap.push_back(std::move(other));
        GameScr::vNpc.push_back(std::make_unique<Npc>(0, 0, 100, 200, 5, 0));
        GameScr::vMob.push_back(
            Mob::create(0, false, false, false, false, false, 0, 0, 100, 1, 100, 40, 50, Mob::MA_WALK, 0));
    }
    void deliverServer(const kvserver::Message& m) {
        // Copies the server's payload into the signed bytes that the client's Message takes, then
        // follows the same path as a hand-written one.
        deliver(m.command, std::vector<int8_t>(m.payload.begin(), m.payload.end()));
    }
    // Handler failures are recognised by their log lines, so this covers everything delivered
    // since the log was last cleared.
    bool anyError() const { return logged("Controller2"); }
};

TEST_F(ExtendedMessagesTest, TrailingBytesAfterAFullPayloadAreIgnored) {
    // A newer server may add fields: the handler reads its own and the message is done.
    deliver(-106, Payload().s(10).s(30).b(1).b(2).b(3));
    deliver(124, Payload().s(5).t("xin chào").b(9));
    EXPECT_FALSE(anyError());
    ASSERT_EQ(ItemTime::vItemTime.size(), 1u);
    EXPECT_EQ(GameScr::vNpc[0]->chat, "xin chào");
}

TEST_F(ExtendedMessagesTest, ItemTimerForAnIconThatHasOneRestartsIt) {
    deliver(-106, Payload().s(10).s(30));
    deliver(-106, Payload().s(11).s(5));
    // Icon 10 comes a second time: its entry stays at index 0 and goes from 30 to 90 seconds, so
    // two timers remain for three messages.
    deliver(-106, Payload().s(10).s(90));
    ASSERT_EQ(ItemTime::vItemTime.size(), 2u);
    EXPECT_EQ(ItemTime::vItemTime[0].idIcon, 10);
    EXPECT_EQ(ItemTime::vItemTime[0].seconds, 90);
    EXPECT_TRUE(ItemTime::isExistItem(11));
    // Icon 11 has 5 seconds and goes at exactly start + 5000, so the end itself counts as over.
    // Icon 10 still has most of its 90 seconds.
    ItemTime::update(ItemTime::vItemTime[1].start + 5000);
    EXPECT_FALSE(ItemTime::isExistItem(11));
    EXPECT_TRUE(ItemTime::isExistItem(10));
}

TEST_F(ExtendedMessagesTest, TimedEffectsAreAddedRestartedAndRemoved) {
    // The first byte picks the action: 2 adds, 1 removes one effect and 0 removes them all. Then
    // come the character, the effect id and, further on, the seconds.
    deliver(-128, Payload().b(2).i(77).s(5).b(1).b(0).s(30).b(0));
    deliver(-128, Payload().b(2).i(77).s(6).b(1).b(0).s(30).b(0));
    // Effect 5 is already running on this character, so it restarts at 60 seconds and the list
    // stays at two.
    deliver(-128, Payload().b(2).i(77).s(5).b(1).b(0).s(60).b(0));
    ASSERT_NE(EffectCharTimes::of(77), nullptr);
    EXPECT_EQ(EffectCharTimes::of(77)->size(), 2u);
    EXPECT_EQ(EffectCharTimes::of(77)->at(0).seconds, 60);
    deliver(-128, Payload().b(1).i(77).s(6));
    EXPECT_EQ(EffectCharTimes::of(77)->size(), 1u);
    deliver(-128, Payload().b(0).i(77));
    // After the last removal the lookup gives null and not an empty list, so callers have to test
    // the pointer.
    EXPECT_EQ(EffectCharTimes::of(77), nullptr);
}

TEST_F(ExtendedMessagesTest, ChecksAreAnsweredAndAFirstCheckRecordsNoInterval) {
    deliver(-120, Payload());
    deliver(-121, Payload());
    ASSERT_EQ(main.sent.size(), 2u);
    EXPECT_EQ(main.sent[0].command, -120);
    EXPECT_EQ(main.sent[1].command, -121);
    // A first check has no earlier one to measure from, so the interval stays 0.
    EXPECT_EQ(Service::logController, 0);
    EXPECT_EQ(Service::logMap, 0);
    // Pretends that the previous check was 250 ms ago. The clock may move on before the delivery,
    // so 250 is a lower bound, and the upper bound catches a whole timestamp recorded as an
    // interval.
    Service::curCheckController = mSystem::currentTimeMillis() - 250;
    deliver(-120, Payload());
    EXPECT_GE(Service::logController, 250);
    EXPECT_LT(Service::logController, 60000);
}

TEST_F(ExtendedMessagesTest, ServerDataRoundTripsUnderItsOwnPrefix) {
    // A first byte of 0 stores: id, 16-bit length, then the bytes. A first byte of 1 asks for the
    // record and is the only one of the two that is answered.
    deliver(-110, Payload().b(0).i(7).s(3).raw({1, 2, 3}));
    deliver(-110, Payload().b(1).i(7));
    deliver(-110, Payload().b(1).i(8));  // never stored
    ASSERT_EQ(main.sent.size(), 2u);
    EXPECT_EQ(main.sent[0].command, -110);
    // The reply repeats the 1 and the id 00 00 00 07, then gives the length 00 03 and the bytes.
    EXPECT_EQ(main.sent[0].payload, "01 00 00 00 07 00 03 01 02 03");
    // For an id without a record the reply ends after the id, with no length. That is how the
    // server tells a missing record from an empty one.
    EXPECT_EQ(main.sent[1].payload, "01 00 00 00 08");
    // The record is one of the store's own, never a client record named "7".
    EXPECT_FALSE(Rms::loadRMS("7").has_value());
    EXPECT_TRUE(Rms::loadRMS(ServerDataStore::recordName(7)).has_value());
    EXPECT_EQ(ServerDataStore::recordName(7), "kvsd_7");
}

TEST_F(ExtendedMessagesTest, ServerDataIsCappedInSizeAndCount) {
    // One byte over the limit, the smallest size that has to be refused. It is dropped whole, not
    // cut to fit.
    std::vector<int8_t> big(ServerDataStore::kMaxBytes + 1, 5);
    Payload tooBig = Payload().b(0).i(1).s(static_cast<int>(big.size()));
    tooBig.bytes.insert(tooBig.bytes.end(), big.begin(), big.end());
    deliver(-110, tooBig);
    EXPECT_TRUE(ServerDataStore::ids().empty());
    // Fills the store to its limit with ids from 100 up, so that 999 below is the first id too
    // many.
    for (int id = 0; id < static_cast<int>(ServerDataStore::kMaxRecords); ++id)
        deliver(-110, Payload().b(0).i(100 + id).s(1).b(id));
    deliver(-110, Payload().b(0).i(999).s(1).b(1));
    EXPECT_EQ(ServerDataStore::ids().size(), ServerDataStore::kMaxRecords);
    EXPECT_FALSE(ServerDataStore::load(999).has_value());
    deliver(-110, Payload().b(0).i(100).s(1).b(42));  // a known id may still be rewritten
    EXPECT_EQ(ServerDataStore::load(100).value_or(std::vector<int8_t>{}), std::vector<int8_t>{42});
    // A length past the bytes that came is an error, not an allocation.
    log.clear();
    deliver(-110, Payload().b(0).i(5).s(30000).b(1));
    EXPECT_TRUE(logged("data length 30000 with 1 bytes left"));
}

TEST_F(ExtendedMessagesTest, InputFormSendsEveryFieldBack) {
    // After the title comes the number of fields, then a caption and a type byte for each.
    deliver(-125, Payload().t("Đổi tên").b(2).t("Tên").b(0).t("Số").b(1));
    ASSERT_TRUE(ClientInput::isOpen());
    ClientInput& form = *ClientInput::instance;
    ASSERT_EQ(form.fields.size(), 2u);
    form.keyPress('A');
    form.keyPress('n');
    form.keyPress(-2);  // the next field
    form.keyPress('7');
    form.perform(ClientInput::kActionOk, {});
    EXPECT_FALSE(ClientInput::isOpen());
    ASSERT_EQ(main.sent.size(), 1u);
    EXPECT_EQ(main.sent[0].command, -125);
    // Two fields, each a text with its length: 00 02 41 6E is "An" and 00 01 37 is "7". The number
    // travels as text too.
    EXPECT_EQ(main.sent[0].payload, "02 00 02 41 6E 00 01 37");
}

TEST_F(ExtendedMessagesTest, ValuesOfTheMapAndItsObjects) {
    deliver(-116, Payload().b(1));
    EXPECT_TRUE(GameScr::canAutoPlay);
    deliver(-116, Payload().b(0));
    EXPECT_FALSE(GameScr::canAutoPlay);
    deliver(-123, Payload().i(77).b(40));
    EXPECT_EQ(GameScr::findChar(77)->perCentMp, 40);
    deliver(123, Payload().i(77).s(300).s(150).b(0));
    EXPECT_EQ(GameScr::findChar(77)->cx, 300);
    EXPECT_EQ(GameScr::findChar(77)->cy, 150);
    // This message and the one after it differ in the first byte alone: 1 freezes the mob and 0
    // frees it.
    deliver(-124, Payload().b(1).b(3).b(0).b(1).i(77).b(0));
    EXPECT_TRUE(GameScr::vMob[0]->isFreez);
    deliver(-124, Payload().b(0).b(3).b(0).b(1).i(77).b(0));
    EXPECT_FALSE(GameScr::vMob[0]->isFreez);
    deliver(-103, Payload().b(2).i(77).b(4));
    EXPECT_EQ(GameScr::findChar(77)->cFlag, 4);
    // Character 1 is the player's own, set in SetUp, so the flag must land on myCharz() and not on
    // someone in the map list.
    deliver(125, Payload().b(1).i(1));
    EXPECT_TRUE(Char::myCharz().isFusion);
    deliver(31, Payload().i(77).b(1).s(10).b(3).b(2).b(0).b(9).s(32).s(32));
    ASSERT_NE(GameScr::findChar(77)->petFollow, nullptr);
    EXPECT_EQ(GameScr::findChar(77)->petFollow->frame, (std::vector<int>{0, 2}));  // 9 is past the image
    // With 0 after the character id the message ends there, and the follower is removed.
    deliver(31, Payload().i(77).b(0));
    EXPECT_EQ(GameScr::findChar(77)->petFollow, nullptr);
    EXPECT_FALSE(anyError());
}

TEST_F(ExtendedMessagesTest, VipChatFeedsTheLineAndTheBossTracker) {
    // One message has two effects: the whole sentence joins the running line, and the tracker cuts
    // the boss's name, "Kuro", out of it.
    deliver(93, Payload().t("BOSS Kuro vừa xuất hiện tại Làng Aru khu vực 2"));
    ASSERT_EQ(ChatVip::lines.size(), 1u);
    ASSERT_EQ(ModFunc::activeBossNotif.size(), 1u);
    EXPECT_EQ(ModFunc::activeBossNotif[0].nameBoss, "Kuro");
    ASSERT_NE(BossManager::find("Kuro"), nullptr);
    // Command 98 fills a list of its own, separate from the lines of command 93.
    deliver(98, Payload().t("Ánh"));
    EXPECT_EQ(ChatVip::listNotifTichXanh.size(), 1u);
}

// The local server writes each designed layout; the client reads it to its effect.
TEST_F(ExtendedMessagesTest, TheServersWritersAreReadToTheirEffect) {
    namespace ext = kvserver::extmsg;
    deliverServer(ext::effectAdd(77, 5, 1, 0, 30, 0));
    EXPECT_NE(EffectCharTimes::of(77), nullptr);
    // The set-up has to open the round and bring its price before a result is delivered.
    deliverServer(ext::luckyRoundSetUp(1, 10, 5, 1000, 20));
    EXPECT_TRUE(ExtendedState::luckyRound.open);
    EXPECT_EQ(ExtendedState::luckyRound.price, 1000);
    deliverServer(ext::luckyRoundResult({3, 4}));
    EXPECT_EQ(ExtendedState::luckyRound.result, (std::vector<int>{3, 4}));
    deliverServer(ext::hold(true, 3, 2, false, 1, 77));
    EXPECT_TRUE(GameScr::findChar(77)->sleepEff);
    deliverServer(ext::pkFlagList({{1, 300}, {2, 301}}));
    EXPECT_EQ(ExtendedState::pkFlags.size(), 2u);
    EXPECT_TRUE(ExtendedState::pkFlagPanelOpen);
    // One item with a nested list of one option, so the reader has to get through the inner count
    // to find the parameter 10.
    deliverServer(ext::consignmentPage(1, 0, 2, {{1, 457, 3, 0, 500, 0, {{5, 10}}}}));
    ASSERT_EQ(ExtendedState::consignItems.size(), 1u);
    EXPECT_EQ(ExtendedState::consignItems[0].templateId, 457);
    EXPECT_EQ(ExtendedState::consignItems[0].options[0].param, 10);
    deliverServer(ext::bossAction(1, 0, ext::BossMove{0, 250, 90}));
    EXPECT_EQ(GameScr::vMob[0]->x, 250);
    deliverServer(ext::radarList({{3, 10, 1, 5, 0, 1, "Ngọc", "một viên", {}}}));
    ASSERT_EQ(ExtendedState::radar.size(), 1u);
    EXPECT_EQ(ExtendedState::radar[0].name, "Ngọc");
    // The NPC is found by its template, 5 in SetUp, and not by its position in the list.
    deliverServer(ext::npcSpeech(5, "Chào"));
    EXPECT_EQ(GameScr::vNpc[0]->chat, "Chào");
    deliverServer(ext::autoPlay(true));
    EXPECT_TRUE(GameScr::canAutoPlay);
    deliverServer(ext::inputForm("Tên", {{"Tên mới", 0}}));
    EXPECT_TRUE(ClientInput::isOpen());
    // Data stored under this id is not just kept: its two bytes are applied at once as the two
    // boss panel switches.
    deliverServer(ext::storeData(ServerDataStore::kBossPanelFlagsId, {1, 1}));
    EXPECT_TRUE(BossManager::showBossTimeEnd);
    EXPECT_TRUE(BossManager::showBossPlayerKiller);
    deliverServer(kvserver::livemsg::itemTimer(30, 60));
    EXPECT_TRUE(ItemTime::isExistItem(30));
    // The log is not cleared in this test, so this one check covers each writer delivered above.
    EXPECT_FALSE(anyError());
}

}  // namespace
}  // namespace dispatchtest
