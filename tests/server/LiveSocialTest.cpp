// Friends, the ranking, clans and the trade of the live world over loopback, and the social
// store under them.
#include <gtest/gtest.h>

#include "LiveWorldClient.h"
#include "ServerFixture.h"
#include "server/ByteReader.h"
#include "server/ByteWriter.h"
#include "server/SocialStore.h"
#include "server/Welfare.h"
#include "support/Process.h"

using kvserver::ByteReader;
using kvserver::ByteWriter;
using kvserver::Message;
using kvserver::SocialStore;
using servertest::only;
using servertest::WorldPlayer;

namespace {

std::vector<uint8_t> text(const std::string& s) {
    ByteWriter w;
    w.writeUTF(s);
    return w.bytes();
}
// Builds a -86 payload whose fields depend on the action: 0 invites and 1 agrees, both with a
// player id; 2 offers a bag slot and an amount, where index -1 means gold; 3 cancels, 5 locks and
// 7 accepts, with nothing more.
std::vector<uint8_t> trade(int action, int32_t id = -1, int index = -1, int32_t amount = 0) {
    ByteWriter w;
    w.writeByte(action);
    if (action == 0 || action == 1) w.writeInt(id);
    if (action == 2) {
        w.writeByte(index);
        w.writeInt(amount);
    }
    if (action == 4) w.writeByte(index);
    return w.bytes();
}

// Holds the fields the tests look at; friendList reads past the others.
struct FriendRow {
    int32_t id;
    std::string name;
    bool online;
};
std::vector<FriendRow> friendList(const Message& m) {
    ByteReader r(m.payload);
    // EXPECT is used because ASSERT returns without a value and so cannot stand in a function that
    // returns a list.
    EXPECT_EQ(r.readByte(), 0);
    std::vector<FriendRow> out;
    for (int i = 0, n = r.readUnsignedByte(); i < n; ++i) {
        FriendRow f;
        f.id = r.readInt();
        for (int k = 0; k < 4; ++k) r.readShort();
        r.readUnsignedByte();
        f.name = r.readUTF();
        f.online = r.readBool();
        r.readUTF();
        out.push_back(f);
    }
    // Bytes left over would mean that the skipped fields above do not match what the server
    // writes.
    EXPECT_EQ(r.available(), 0u);
    return out;
}

// Two players of gender 0 share one world, each starting with five beans and 1000 gold. Both
// queues are emptied at the end of SetUp, so the tests see just what they cause.
class LiveSocialTest : public servertest::ServerFixture {
  protected:
    void SetUp() override {
        kvserver::ServerOptions options;
        options.manualWorldClock = true;
        startServer(options);
        ASSERT_TRUE(a.enter(server->port(), "socialone", "Socialmot", 0));
        ASSERT_TRUE(b.enter(server->port(), "socialtwo", "Socialhai", 0));
        a.sync();
        b.sync();
    }
    int64_t goldOf(const WorldPlayer& p) { return server->liveWorld()->goldOf(p.id); }
    // Adds up the stacks in all slots, so a test need not know where a trade puts the beans.
    int32_t held(const WorldPlayer& p, int templateId) {
        int32_t n = 0;
        for (const auto& s : server->liveWorld()->bagOf(p.id))
            if (s && s->templateId == templateId) n += s->quantity;
        return n;
    }
    // Both in a trade, invited by a.
    void startTrade() {
        a.c.send(-86, trade(0, b.id));
        a.sync();  // handled before b looks
        auto invited = only(b.sync(), -86);
        ASSERT_EQ(invited.size(), 1u);
        ByteReader r(invited[0].payload);
        EXPECT_EQ(r.readByte(), 0);
        EXPECT_EQ(r.readInt(), a.id);
        b.c.send(-86, trade(1, a.id));
        // b is synced first: once its agreement is handled, the opening message for a is queued as
        // well. The result is kept for the loop, because the messages it took would not come in a
        // second sync.
        const auto atB = b.sync();
        for (WorldPlayer* p : {&a, &b}) {
            auto opened = only(p == &b ? atB : p->sync(), -86);
            ASSERT_EQ(opened.size(), 1u);
            ByteReader o(opened[0].payload);
            EXPECT_EQ(o.readByte(), 1);
            // Each side is told the id of the other, not its own.
            EXPECT_EQ(o.readInt(), p == &a ? b.id : a.id);
        }
    }
    WorldPlayer a, b;
};

TEST_F(LiveSocialTest, AFriendIsListedWithItsPresence) {
    a.c.send(53, text("Socialhai"));
    auto lists = only(a.sync(), -80);
    ASSERT_EQ(lists.size(), 1u);
    auto rows = friendList(lists[0]);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "Socialhai");
    EXPECT_TRUE(rows[0].online);
    // Refused: oneself, an unknown name, a friend twice.
    for (const char* name : {"Socialmot", "Khongco", "Socialhai"}) {
        a.c.send(53, text(name));
        // No list comes back for any of the three, so a refusal cannot be taken for a changed
        // list.
        EXPECT_TRUE(only(a.sync(), -80).empty()) << name;
    }
    // b leaves: a hears it; b's friends hear nothing of a.
    b.c.close();
    Message off;
    // The server notices a closed connection in its own time, so a single sync could be too early.
    // The loop asks up to 20 times and stops at the first presence message.
    for (int i = 0; i < 20; ++i) {
        auto got = only(a.sync(), -80);
        if (!got.empty()) {
            off = got[0];
            break;
        }
    }
    ByteReader r(off.payload);
    // Sub 3 is a change of presence: the friend's id and whether it is on line.
    ASSERT_EQ(r.readByte(), 3);
    EXPECT_EQ(r.readInt(), b.id);
    EXPECT_FALSE(r.readBool());
    // The list still holds b, now off line.
    a.c.send(-80, {0});
    rows = friendList(only(a.sync(), -80).at(0));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_FALSE(rows[0].online);
    // Unfriended: -80/2 with the id.
    ByteWriter w;
    w.writeByte(2);
    w.writeInt(b.id);
    a.c.send(-80, w.bytes());
    auto removed = only(a.sync(), -80);
    ASSERT_EQ(removed.size(), 1u);
    // The server confirms with the same bytes it was sent, sub 2 and the id.
    EXPECT_EQ(removed[0].payload, w.bytes());
}

TEST_F(LiveSocialTest, TheRankingListsBothCharacters) {
    ByteWriter w;
    w.writeUTF("Sức mạnh");
    w.writeByte(0);
    a.c.send(-96, w.bytes());
    auto got = only(a.sync(), -96);
    ASSERT_EQ(got.size(), 1u);
    ByteReader r(got[0].payload);
    EXPECT_EQ(r.readByte(), 0);
    EXPECT_EQ(r.readUTF(), "Top sức mạnh");
    ASSERT_EQ(r.readByte(), 2);
    std::vector<std::string> names;
    for (int i = 0; i < 2; ++i) {
        // Ranks count from 1, not from 0.
        EXPECT_EQ(r.readInt(), i + 1);
        r.readInt();
        for (int k = 0; k < 4; ++k) r.readShort();
        names.push_back(r.readUTF());
        r.readUTF();
        EXPECT_EQ(r.readUTF(), "Online");
    }
    // Both are new characters of the same gender, and the one that entered first is expected on
    // top.
    EXPECT_EQ(names, (std::vector<std::string>{"Socialmot", "Socialhai"}));
    EXPECT_EQ(r.available(), 0u);
}

TEST_F(LiveSocialTest, ATradeMovesItemsAndGoldBothWays) {
    startTrade();
    // a: 2 of its 5 beans and 300 gold; b: 100 gold. Too much is refused and changes nothing.
    a.c.send(-86, trade(2, -1, 0, 99));
    // Follows an offer of 99 beans out of 5, which is refused; 2 is accepted, so a refusal does
    // not close the trade.
    a.c.send(-86, trade(2, -1, 0, 2));
    // 5000 is more than the 1000 a owns. The offer of 300 after it is the one that stands.
    a.c.send(-86, trade(2, -1, -1, 5000));
    a.c.send(-86, trade(2, -1, -1, 300));
    // b puts in all its five beans besides the gold, so beans cross in both directions.
    b.c.send(-86, trade(2, -1, 0, 5));
    b.c.send(-86, trade(2, -1, -1, 100));
    b.c.send(-86, trade(7));  // accepting before either has locked does nothing
    b.sync();
    a.c.send(-86, trade(5));
    a.sync();
    auto offer = only(b.sync(), -86);
    ASSERT_EQ(offer.size(), 1u);
    ByteReader r(offer[0].payload);
    // Locking shows the offer to the partner: sub 6, the gold, the number of items, then template
    // and amount. It has 300 gold and 2 beans, with no trace of the refused amounts.
    EXPECT_EQ(r.readByte(), 6);
    EXPECT_EQ(r.readInt(), 300);
    ASSERT_EQ(r.readByte(), 1);
    EXPECT_EQ(r.readShort(), 6);
    EXPECT_EQ(r.readInt(), 2);
    b.c.send(-86, trade(5));
    b.sync();
    a.c.send(-86, trade(7));
    a.sync();
    EXPECT_EQ(held(a, 6), 5) << "one accept moves nothing";
    b.c.send(-86, trade(7));
    const auto atB = b.sync();
    for (WorldPlayer* p : {&a, &b}) {
        auto end = only(p == &b ? atB : p->sync(), -86);
        ASSERT_FALSE(end.empty());
        // Looks at the last trade message alone, because others may stand before it in the same
        // batch.
        EXPECT_EQ(end.back().payload, std::vector<uint8_t>{7});
    }
    // a gives 2 of its 5 beans and gets 5, which makes 8; b gives all 5 and gets 2.
    EXPECT_EQ(held(a, 6), 3 + 5);
    EXPECT_EQ(held(b, 6), 2);
    const int64_t start = 1000;  // what gender 0 starts with
    // a ends with 1000 - 300 + 100 = 800 and b with 1200, so the 2000 they had together are still
    // there.
    EXPECT_EQ(goldOf(a), start - 300 + 100);
    EXPECT_EQ(goldOf(b), start - 100 + 300);
}

TEST_F(LiveSocialTest, CancelIsIdempotentAndLeavingCancels) {
    startTrade();
    a.c.send(-86, trade(3));
    // One cancel ends the trade for both sides, with one message to each.
    EXPECT_EQ(only(a.sync(), -86).size(), 1u);
    EXPECT_EQ(only(b.sync(), -86).size(), 1u);
    a.c.send(-86, trade(3));
    b.c.send(50);
    EXPECT_TRUE(only(a.sync(), -86).empty()) << "a second cancel sends nothing";
    EXPECT_TRUE(only(b.sync(), -86).empty());
    // A trade whose partner leaves the world ends for the one left.
    startTrade();
    // That a new trade opens at all shows the cancelled one holds neither player. This time a has
    // offered and locked before its partner goes.
    a.c.send(-86, trade(2, -1, 0, 5));
    a.c.send(-86, trade(5));
    a.sync();
    b.sync();
    b.c.close();
    std::vector<Message> ended;
    for (int i = 0; i < 20 && ended.empty(); ++i) ended = only(a.sync(), -86);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].payload, std::vector<uint8_t>{7});
    // The closing message is the same one a finished trade sends, so the bag has to show that the
    // beans stayed.
    EXPECT_EQ(held(a, 6), 5) << "nothing moved";
}

TEST_F(LiveSocialTest, AnItemUsedAfterLockingSpoilsTheTrade) {
    startTrade();
    // a offers all five beans and locks, b locks with nothing offered. The beans then leave a's
    // bag while the offer still names them.
    a.c.send(-86, trade(2, -1, 0, 5));
    a.c.send(-86, trade(5));
    a.sync();
    b.c.send(-86, trade(5));
    b.sync();
    // a throws its beans away before the accepts.
    a.c.send(-43, {1, 1, 0});
    a.c.send(-86, trade(7));
    a.sync();
    // The second accept would carry out the exchange, so this is where the offer has to be held
    // against what the bag contains now.
    b.c.send(-86, trade(7));
    a.sync();
    b.sync();
    // b still has its own five. Had the locked offer been paid out, it would hold ten.
    EXPECT_EQ(held(b, 6), 5) << "b got nothing";
    EXPECT_EQ(goldOf(a), 1000);
    EXPECT_EQ(goldOf(b), 1000);
}

TEST_F(LiveSocialTest, AClanIsMadeFoundJoinedAndLeft) {
    ByteWriter make;
    make.writeByte(2);
    make.writeByte(0);
    make.writeUTF("Rồng Đỏ");
    a.c.send(-46, make.bytes());
    auto own = only(a.sync(), -53);
    ASSERT_FALSE(own.empty());
    // Several clan messages may come; the last one shows the state after the clan was made.
    ByteReader r(own.back().payload);
    const int32_t clanId = r.readInt();
    ASSERT_GT(clanId, 0);
    EXPECT_EQ(r.readUTF(), "Rồng Đỏ");
    // The search matches the text as it stands: "%" finds nothing.
    for (auto [query, found] : {std::pair{"rồng", 1}, std::pair{"%", 0}, std::pair{"", 1}}) {
        // "rồng" finds "Rồng Đỏ" without regard to case, and an empty text lists the clan too. "%"
        // is the wildcard of SQL's LIKE and would match everything if it reached the pattern
        // unescaped.
        b.c.send(-47, text(query));
        auto list = only(b.sync(), -47);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].payload.at(0), found) << query;
    }
    // b asks to join; a (the leader) gets the request on its board and accepts it.
    ByteWriter ask;
    ask.writeByte(2);
    ask.writeInt(clanId);
    b.c.send(-51, ask.bytes());
    b.sync();
    auto req = only(a.sync(), -51);
    ASSERT_EQ(req.size(), 1u);
    ByteReader q(req[0].payload);
    EXPECT_EQ(q.readByte(), 2);
    // The answer to a request names it by this message id, not by the player who asked.
    const int32_t messageId = q.readInt();
    EXPECT_EQ(q.readInt(), b.id);
    ByteWriter yes;
    yes.writeInt(messageId);
    // 0 accepts the request.
    yes.writeByte(0);
    a.c.send(-49, yes.bytes());
    a.sync();
    auto joined = only(b.sync(), -53);
    ASSERT_FALSE(joined.empty());
    ByteReader j(joined.back().payload);
    EXPECT_EQ(j.readInt(), clanId);
    // b leaves: its clan is gone for it, a's clan is one smaller.
    b.c.send(-55);
    auto left = only(b.sync(), -53);
    ASSERT_FALSE(left.empty());
    // A clan id of -1 stands for no clan.
    EXPECT_EQ(ByteReader(left.back().payload).readInt(), -1);
}

TEST(SocialStore, BoardKeepsTwentyAndLeadershipPasses) {
    // SQLite keeps a database of this name in memory, so the test leaves no file behind.
    auto store = SocialStore::open(":memory:");
    ASSERT_TRUE(store);
    auto clan = store->createClan("Bang", 1, 10, 100);
    ASSERT_TRUE(clan);
    EXPECT_FALSE(store->createClan("bang", 1, 11, 100)) << "names are told apart without case";
    EXPECT_FALSE(store->createClan("Khác", 1, 10, 100)) << "a leader is in one clan";
    ASSERT_TRUE(store->addMember(*clan, 11, 2, 101));
    // Player 12 joins at 102, after player 11 at 101. That difference decides who leads later.
    ASSERT_TRUE(store->addMember(*clan, 12, 2, 102));
    for (int i = 0; i < 25; ++i) {
        kvserver::BoardRecord b;
        b.text = "tin " + std::to_string(i);
        b.playerId = 10;
        store->addBoard(*clan, b);
    }
    auto board = store->board(*clan);
    // Texts 0 to 24 were added. The newest twenty stay, newest first, so "tin 24" is in front,
    // "tin 5" is last and 0 to 4 are gone.
    ASSERT_EQ(board.size(), 20u);
    EXPECT_EQ(board.front().text, "tin 24");
    EXPECT_EQ(board.back().text, "tin 5");
    // Removing the leader passes role 0 to player 11, who joined before player 12, instead of
    // leaving the clan without a leader.
    store->removeMember(10);
    auto members = store->members(*clan);
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0].characterId, 11);
    EXPECT_EQ(members[0].role, 0) << "the longest-standing member leads";
    store->removeMember(11);
    store->removeMember(12);
    EXPECT_FALSE(store->clan(*clan)) << "an empty clan is gone";
    // The board goes with the clan, so nothing is left under the old clan id.
    EXPECT_TRUE(store->board(*clan).empty());
}

TEST(SocialStore, EnemiesCountKillsAndFriendsSurviveReopening) {
    const std::string path = testsupport::tempDir("social") + "/social.sqlite";
    {
        auto store = SocialStore::open(path);
        ASSERT_TRUE(store);
        store->addKill(1, 2);
        store->addKill(1, 3);
        // Player 2 kills again after player 3, which raises its count to 2 and puts it back in
        // front of the list.
        store->addKill(1, 2);
        ASSERT_TRUE(store->addFriend(1, 2));
        EXPECT_FALSE(store->addFriend(1, 2));
    }
    // The first store was closed at the end of its block, so what is read here comes from the
    // file.
    auto store = SocialStore::open(path);
    ASSERT_TRUE(store);
    auto enemies = store->enemies(1);
    ASSERT_EQ(enemies.size(), 2u);
    EXPECT_EQ(enemies[0], (std::pair<int32_t, int>{2, 2})) << "the latest killer first, with its count";
    EXPECT_EQ(enemies[1], (std::pair<int32_t, int>{3, 1}));
    EXPECT_EQ(store->friends(1), (std::vector<int32_t>{2}));
    // The same entry seen from the other side: player 1 has player 2 as a friend, and friendOf(2)
    // tells who lists player 2.
    EXPECT_EQ(store->friendOf(2), (std::vector<int32_t>{1}));
    EXPECT_TRUE(store->removeEnemy(1, 3));
    EXPECT_EQ(store->enemies(1).size(), 1u);
}

}  // namespace

namespace {

TEST(WelfareStore, ClaimsCodesAndTopUpsSurviveARestart) {
    const std::string path = testsupport::tempDir("welfare") + "/welfare.sqlite";
    {
        kvserver::Welfare w;
        ASSERT_TRUE(w.persistTo(path));
        w.setTopUp(7, 50000);
        w.markClaimed(7, 31);
        // Written in small letters with spaces around it, yet found below as "KAVIRA": a code is
        // compared without case or outer spaces.
        w.markUsed(7, " kavira ");
    }
    kvserver::Welfare w;
    ASSERT_TRUE(w.persistTo(path));
    EXPECT_EQ(w.topUpOf(7), 50000);
    EXPECT_EQ(w.codeState(7, "KAVIRA", 0), kvserver::Welfare::CodeState::Used);
    // A code is used up per player: 7 has used it, 8 still may.
    EXPECT_EQ(w.codeState(8, "KAVIRA", 0), kvserver::Welfare::CodeState::Available);
    const kvserver::WelfareCard* card = w.findCard(3, 31);
    ASSERT_TRUE(card);
    // The first number in the braces is the player's id. The status is 2 for player 7, who claimed
    // card 31, and 0 for player 8, who did not.
    EXPECT_EQ(w.statusOf(*card, {7, 0, 0}), 2) << "claimed before the restart";
    EXPECT_EQ(w.statusOf(*card, {8, 0, 0}), 0);
}

}  // namespace
