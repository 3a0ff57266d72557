// The magic bean tree of the home maps against the live world, without sockets: beans ripen on
// the world clock up to the tree's maximum, the harvest puts them into the bag, gold grows the
// tree a level (beans held back meanwhile), the menu names its lines' requests, and a tree away
// from the player's home answers nothing.
#include <gtest/gtest.h>

#include "server/ByteReader.h"
#include "server/ByteWriter.h"
#include "server/GameServer.h"
#include "server/LiveWorld.h"

using kvserver::ByteReader;
using kvserver::ByteWriter;
using kvserver::Message;

namespace {

// Decoded form of one -34/0 message, with the fields in the order state() reads them. While the
// tree grows, seconds counts down to the new level; otherwise it counts down to the next bean.
struct TreeState {
    std::string name;
    int level = 0, beans = 0, maxBeans = 0;
    bool growing = false;
    int seconds = 0;
};

// Requests go in through live->request() and the answers land in received, which the helpers
// decode afterwards. live is built from *world, so world is declared first and is destroyed after
// it.
class LiveMagicTreeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        auto w = kvserver::World::load(kvserver::GameServer::defaultWorldDir(), error);
        ASSERT_TRUE(w) << error;
        world = std::make_unique<kvserver::World>(std::move(*w));
        live = std::make_unique<kvserver::LiveWorld>(*world, nullptr);
    }
    // Player 1 of that gender standing beside the tree (x 620) in that map.
    void enter(int mapId, int gender = 0) {
        kvserver::CharacterRecord c;
        c.id = 1;
        c.name = "Player1";
        c.gender = gender;
        c.mapId = mapId;
        c.x = 600;
        c.y = 240;
        out = std::make_shared<kvserver::LiveOutlet>([this](const Message& m) {
            received.push_back(m);
            return true;
        });
        live->enter(1, c, out);
        // The messages of the arrival are dropped, so a test sees just what its own requests
        // bring.
        received.clear();
    }
    // The tests send 1 to harvest, 2 to ask for the state and 3 to pay for the next level.
    void tree(int type) {
        ByteWriter w;
        w.writeByte(type);
        live->request(1, Message{-34, w.bytes()});
    }
    // The last tree state (-34/0) received, forgetting everything received.
    std::optional<TreeState> state() {
        std::optional<TreeState> s;
        for (const Message& m : received) {
            // Command -34 also carries the menu (first byte 1) and the beans of a harvest (first
            // byte 2), so the kind is checked before decoding.
            if (m.command != -34 || m.payload.empty() || m.payload[0] != 0) continue;
            ByteReader r(m.payload);
            r.readByte();
            TreeState t;
            t.name = r.readUTF();
            t.level = r.readByte();
            t.beans = r.readShort();
            t.maxBeans = r.readShort();
            t.growing = r.readByte() != 0;
            t.seconds = r.readInt();
            s = t;
        }
        // Because everything is dropped here, lastInfo() and any loop over received must run
        // before state().
        received.clear();
        return s;
    }
    int beansInBag() const {
        int n = 0;
        for (const auto& slot : live->bagOf(1))
            if (slot && slot->templateId == kvserver::LiveWorld::kBeanItem) n += slot->quantity;
        return n;
    }
    // Empty when no -25 message came. It leaves received as it is, so an older notice can still be
    // found unless the test clears first.
    std::string lastInfo() const {
        std::string text;
        for (const Message& m : received)
            if (m.command == -25) text = ByteReader(m.payload).readUTF();
        return text;
    }

    std::unique_ptr<kvserver::World> world;
    std::unique_ptr<kvserver::LiveWorld> live;
    std::shared_ptr<kvserver::LiveOutlet> out;
    std::vector<Message> received;
};

TEST_F(LiveMagicTreeTest, BeansRipenOnTheClockUpToTheMaximum) {
    enter(21);
    tree(2);
    auto s = state();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->name, "Đậu thần cấp 1");
    EXPECT_EQ(s->level, 1);
    EXPECT_EQ(s->maxBeans, 5);
    EXPECT_FALSE(s->growing);
    // Level 1 ripens a bean every 20 s; the countdown names the next one, 0 once full.
    struct Case {
        int64_t advanceMs;
        int beans, seconds;
    };
    // The advances add up: the fourth case stands at 65 s, which is 3 beans at 20 s each and 5 s
    // of the fourth, leaving 15. At 265 s time alone would give 13 beans, but the tree stops at 5.
    const Case cases[] = {{0, 0, 20}, {19000, 0, 1}, {1000, 1, 20}, {45000, 3, 15}, {200000, 5, 0}};
    for (const Case& c : cases) {
        live->advance(c.advanceMs);
        tree(2);
        s = state();
        ASSERT_TRUE(s);
        EXPECT_EQ(s->beans, c.beans) << "after +" << c.advanceMs << " ms";
        EXPECT_EQ(s->seconds, c.seconds) << "after +" << c.advanceMs << " ms";
    }
}

TEST_F(LiveMagicTreeTest, TheHarvestPutsTheBeansIntoTheBagAndTheClockRunsAgain) {
    enter(21);
    // Compared as a difference, so the test does not depend on the beans a new player starts with.
    const int before = beansInBag();
    tree(1);  // nothing ripe yet
    EXPECT_EQ(lastInfo(), "Cây chưa có hạt đậu nào");
    EXPECT_EQ(beansInBag(), before);
    ASSERT_EQ(live->ripenTree("Player1", 9), "");  // held to the maximum, 5
    received.clear();
    tree(1);
    EXPECT_EQ(beansInBag(), before + 5);
    EXPECT_EQ(lastInfo(), "Bạn vừa thu hoạch được 5 hạt Đậu thần");
    bool bagSent = false, flew = false;
    for (const Message& m : received) {
        bagSent |= m.command == -36;
        flew |= m.command == -34 && m.payload.size() == 3 && m.payload[0] == 2 && m.payload[2] == 5;
    }
    EXPECT_TRUE(bagSent);
    EXPECT_TRUE(flew) << "-34/2 with 5 beans";
    // No tree(2) precedes this, so the harvest itself must have sent the new state.
    auto s = state();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->beans, 0);
    EXPECT_EQ(s->seconds, 20) << "a full tree's clock starts again at the harvest";
    live->advance(20000);
    tree(2);
    EXPECT_EQ(state()->beans, 1);
}

TEST_F(LiveMagicTreeTest, GoldGrowsALevelWhileTheBeansWait) {
    enter(21);
    ASSERT_EQ(live->ripenTree("Player1", 2), "");
    received.clear();
    const int64_t gold = live->goldOf(1);
    tree(3);
    EXPECT_EQ(live->goldOf(1), gold - 500);
    auto s = state();
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->growing);
    EXPECT_EQ(s->seconds, 30);
    tree(1);  // no harvest while it grows
    EXPECT_EQ(lastInfo(), "Cây đang lớn, chưa thu hoạch được");
    received.clear();
    tree(3);  // a second payment while it grows is refused
    EXPECT_EQ(live->goldOf(1), gold - 500);
    live->advance(30000);
    tree(2);
    s = state();
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->growing);
    EXPECT_EQ(s->level, 2);
    EXPECT_EQ(s->maxBeans, 7);
    // Growing took 30 s, longer than the 20 s a level 1 bean needs, yet the count is still 2:
    // ripening stands still meanwhile, and the 18 s countdown starts whole at the new level.
    EXPECT_EQ(s->beans, 2) << "the beans it held stay";
    EXPECT_EQ(s->seconds, 18) << "level 2 ripens a bean every 18 s";
    // Level 2 costs 1000 gold; 500 are left.
    tree(3);
    // state() emptied received above, so this notice can come only from the payment just refused.
    EXPECT_EQ(lastInfo(), "Bạn không đủ vàng");
    EXPECT_EQ(live->goldOf(1), gold - 500);
}

TEST_F(LiveMagicTreeTest, TheMenuNamesTheRequestOfEachLine) {
    enter(21);
    ASSERT_EQ(live->ripenTree("Player1", 3), "");
    received.clear();
    ByteWriter w;
    w.writeShort(kvserver::LiveWorld::kMagicTreeNpc);
    live->request(1, Message{33, w.bytes()});
    std::vector<std::pair<std::string, int>> lines;
    for (const Message& m : received) {
        if (m.command != -34 || m.payload.empty() || m.payload[0] != 1) continue;
        ByteReader r(m.payload);
        r.readByte();
        for (int i = 0, n = r.readByte(); i < n; ++i) {
            // Read into a variable first: C++ does not fix the order in which call arguments are
            // evaluated, and the caption must leave the reader before its request byte.
            std::string caption = r.readUTF();
            lines.emplace_back(caption, r.readByte());
        }
    }
    const std::vector<std::pair<std::string, int>> expected = {{"Thu hoạch\n3 hạt", 1},
                                                               {"Nâng cấp\n500 vàng", 3}};
    EXPECT_EQ(lines, expected);
    EXPECT_TRUE(state()) << "the menu comes with the tree's state";
}

TEST_F(LiveMagicTreeTest, ATreeAwayFromHomeIsNotThePlayers) {
    struct Case {
        int mapId, gender;
    };
    for (const Case& c : {Case{0, 0}, Case{21, 1}}) {
        // A fresh world for each case, so player 1 enters it anew. SetUp() does not touch
        // received; enter() clears that.
        SetUp();
        enter(c.mapId, c.gender);
        tree(2);
        // state() also empties received, so the notice checked below is the answer to the harvest
        // request.
        EXPECT_FALSE(state()) << "map " << c.mapId << ", gender " << c.gender;
        tree(1);
        EXPECT_EQ(lastInfo(), "Cây đậu thần ở nhà của bạn") << "map " << c.mapId;
    }
    // Gender 1's home is map 22, where its tree answers.
    SetUp();
    enter(22, 1);
    tree(2);
    EXPECT_TRUE(state());
}

}  // namespace
