// The map's objects against the live world, without sockets. The magic bean tree: beans ripen on
// the world clock up to the tree's maximum, the harvest puts them into the bag, gold grows the
// tree a level (beans held back meanwhile), the menu names its lines' requests, and a tree away
// from the player's home answers nothing. The dungeon of map 8 with its stone, the summoned
// monster that strikes for its owner, and the typed-answer check.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "platform/ImageFile.h"

#include "server/ByteReader.h"
#include "server/ByteWriter.h"
#include "server/GameServer.h"
#include "server/LiveWorld.h"

using kvserver::ByteReader;
using kvserver::ByteWriter;
using kvserver::Message;

namespace {

// What state() reads from one tree message: after the kind byte come the name, a level byte, two
// shorts for the beans and their maximum, the growing byte and an int of seconds.
struct TreeState {
    std::string name;
    int level = 0, beans = 0, maxBeans = 0;
    bool growing = false;
    int seconds = 0;
};

// One player, session 1, faces a live world whose clock the tests move with advance(). Every
// message sent to the player is appended to received; enter() sets those of the arrival apart, and
// the helpers filter or decode the rest.
class LiveMapObjectsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        auto w = kvserver::World::load(kvserver::GameServer::defaultWorldDir(), error);
        ASSERT_TRUE(w) << error;
        world = std::make_unique<kvserver::World>(std::move(*w));
        live = std::make_unique<kvserver::LiveWorld>(*world, nullptr);
    }
    // Player 1 of that gender standing beside the tree (x 800) in that map.
    void enter(int mapId, int gender = 0, int x = 780) {
        kvserver::CharacterRecord c;
        c.id = 1;
        c.name = "Player1";
        c.gender = gender;
        c.mapId = mapId;
        c.x = x;
        c.y = 240;
        out = std::make_shared<kvserver::LiveOutlet>([this](const Message& m) {
            received.push_back(m);
            return true;
        });
        live->enter(1, c, out);
        // The dungeon's opening messages are sent during enter(), so they are kept here before
        // received is emptied for the test's own requests.
        arrival = received;
        received.clear();
    }
    void tree(int type) {
        ByteWriter w;
        w.writeByte(type);
        live->request(1, Message{-34, w.bytes()});
    }
    // The last tree state (-34/0) received, forgetting everything received.
    std::optional<TreeState> state() {
        std::optional<TreeState> s;
        for (const Message& m : received) {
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
        received.clear();
        return s;
    }
    int beansInBag() const {
        int n = 0;
        for (const auto& slot : live->bagOf(1))
            if (slot && slot->templateId == kvserver::LiveWorld::kBeanItem) n += slot->quantity;
        return n;
    }
    std::string lastInfo() const {
        std::string text;
        for (const Message& m : received)
            if (m.command == -25) text = ByteReader(m.payload).readUTF();
        return text;
    }

    // Unlike state(), this leaves received untouched, so a second call returns the same messages
    // again until the test clears it.
    std::vector<Message> take(int8_t command) const {
        std::vector<Message> out;
        for (const Message& m : received)
            if (m.command == command) out.push_back(m);
        return out;
    }
    void attack(int mob) {
        ByteWriter w;
        w.writeByte(mob);
        w.writeByte(1);
        live->request(1, Message{54, w.bytes()});
    }

    std::unique_ptr<kvserver::World> world;
    std::unique_ptr<kvserver::LiveWorld> live;
    std::shared_ptr<kvserver::LiveOutlet> out;
    std::vector<Message> received;
    std::vector<Message> arrival;  // what came with entering
};

TEST_F(LiveMapObjectsTest, BeansRipenOnTheClockUpToTheMaximum) {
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

TEST_F(LiveMapObjectsTest, TheHarvestPutsTheBeansIntoTheBagAndTheClockRunsAgain) {
    enter(21);
    const int before = beansInBag();
    tree(1);  // nothing ripe yet
    EXPECT_EQ(lastInfo(), "Cây chưa có hạt đậu nào");
    EXPECT_EQ(beansInBag(), before);
    // An empty string means success. Asking for 9 is no error; the harvest below then brings 5.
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
    auto s = state();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->beans, 0);
    EXPECT_EQ(s->seconds, 20) << "a full tree's clock starts again at the harvest";
    live->advance(20000);
    tree(2);
    EXPECT_EQ(state()->beans, 1);
}

TEST_F(LiveMapObjectsTest, GoldGrowsALevelWhileTheBeansWait) {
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
    // The refusal shows in the gold: a second charge would take it to gold - 1000.
    EXPECT_EQ(live->goldOf(1), gold - 500);
    live->advance(30000);
    tree(2);
    s = state();
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->growing);
    EXPECT_EQ(s->level, 2);
    EXPECT_EQ(s->maxBeans, 7);
    EXPECT_EQ(s->beans, 2) << "the beans it held stay";
    EXPECT_EQ(s->seconds, 18) << "level 2 ripens a bean every 18 s";
    // Level 2 costs 1000 gold; 500 are left.
    tree(3);
    EXPECT_EQ(lastInfo(), "Bạn không đủ vàng");
    EXPECT_EQ(live->goldOf(1), gold - 500);
}

TEST_F(LiveMapObjectsTest, TheTreeIsKeptInTheStoreAcrossAServerRestart) {
    const std::string file = ::testing::TempDir() + "/kavira_trees.sqlite";
    // A run that stopped at a failed ASSERT leaves its file behind, and the tree stored in it
    // would change the start of this one.
    std::remove(file.c_str());
    ASSERT_TRUE(live->openBagStore(file));
    enter(21);
    ASSERT_EQ(live->ripenTree("Player1", 3), "");
    tree(3);  // growing to level 2 for 30 s
    live->advance(10000);
    tree(2);
    ASSERT_TRUE(state()->growing);
    // Another server on the same store: the level still grows, 20 s left, with the beans kept.
    live = std::make_unique<kvserver::LiveWorld>(*world, nullptr);
    // The assignment above has destroyed the first server before the second opens the same file.
    ASSERT_TRUE(live->openBagStore(file));
    enter(21);
    tree(2);
    auto s = state();
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->growing);
    // 10 of the 30 s passed on the first server. The beans ripened before the payment are stored
    // beside the countdown.
    EXPECT_EQ(s->seconds, 20);
    EXPECT_EQ(s->beans, 3);
    live->advance(20000);
    tree(2);
    EXPECT_EQ(state()->level, 2);
    std::remove(file.c_str());
}

TEST_F(LiveMapObjectsTest, TheMenuNamesTheRequestOfEachLine) {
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
            std::string caption = r.readUTF();
            lines.emplace_back(caption, r.readByte());
        }
    }
    // Each number is a type that tree() can send: 1 for the harvest of the 3 beans ripened above,
    // 3 for the payment.
    const std::vector<std::pair<std::string, int>> expected = {{"Thu hoạch\n3 hạt", 1},
                                                               {"Nâng cấp\n500 vàng", 3}};
    EXPECT_EQ(lines, expected);
    EXPECT_TRUE(state()) << "the menu comes with the tree's state";
}

TEST_F(LiveMapObjectsTest, ATreeAwayFromHomeIsNotThePlayers) {
    struct Case {
        int mapId, gender;
    };
    // The first case is a map that is no home of gender 0; the second is gender 0's home entered
    // by gender 1.
    for (const Case& c : {Case{0, 0}, Case{21, 1}}) {
        SetUp();
        enter(c.mapId, c.gender);
        tree(2);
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

TEST_F(LiveMapObjectsTest, TheDungeonRunsAgainstItsMonstersWithTheStoneByTheWayOut) {
    enter(8, 0, 300);
    // enter() moved the arrival's messages aside; they are put back because take() searches
    // received.
    received = arrival;
    auto begins = take(20);
    ASSERT_GE(begins.size(), 2u);
    ByteReader r(begins[0].payload);
    EXPECT_EQ(r.readByte(), 0);
    EXPECT_EQ(r.readByte(), 8);
    EXPECT_EQ(r.readUTF(), "Đồi nấm tím");
    EXPECT_EQ(r.readShort(), 300);
    // The count steers the loop below, where a monster's number is also its index in at[]; a
    // monster added to map 8 needs a place there.
    const int monsters = r.readShort();
    EXPECT_EQ(monsters, 2);
    auto stones = take(-81);
    ASSERT_EQ(stones.size(), 1u);
    EXPECT_EQ(stones[0].payload[0], 0) << "the stone stands while the run lasts";
    EXPECT_TRUE(live->dungeonOf(8, 0).running);
    // Every kill tells how many are left; the last wins the run and the stone goes.
    const std::pair<int, int> at[] = {{400, 240}, {650, 150}};  // where map 8's monsters stand
    {
        ByteWriter w;
        w.writeShort(0);  // the first skill of class 0
        live->request(1, Message{34, w.bytes()});
    }
    // Cleared once, before the first monster and not between the two, so the end of the run sent
    // with the last kill is still there for the checks after the loop.
    received.clear();
    for (int mob = 0; mob < monsters; ++mob) {
        ByteWriter move;
        move.writeByte(0);
        move.writeShort(at[mob].first);
        move.writeShort(at[mob].second);
        live->request(1, Message{-7, move.bytes()});
        bool dead = false;
        // At most 100 blows at 600 ms is 60 s of world time a monster, 120 s for both, which stays
        // below the 300 s after which the next test finds its run lost.
        for (int blow = 0; blow < 100 && !dead; ++blow) {
            attack(mob);
            live->advance(600);
            // All messages since the clear are scanned again after each blow, so the monster's
            // number must match: the first one's death must not count for the second.
            for (const Message& m : received) dead |= m.command == -12 && m.payload[0] == mob;
        }
        ASSERT_TRUE(dead) << "monster " << mob;
    }
    EXPECT_FALSE(live->dungeonOf(8, 0).running);
    bool won = false, stoneGone = false;
    for (const Message& m : received) {
        if (m.command == 20 && m.payload[0] == 2) {
            ByteReader e(m.payload);
            e.readByte();
            // && runs from left to right and stops at a false part, so the outcome byte is read
            // before the text, and the text just for a win.
            won = e.readByte() == 1 && e.readUTF() == "Đã vượt qua Đồi nấm tím";
        }
        stoneGone |= m.command == -81 && m.payload[0] == 1;
    }
    EXPECT_TRUE(won);
    EXPECT_TRUE(stoneGone);
}

TEST_F(LiveMapObjectsTest, ADungeonRunLostOnTimeTakesTheStoneAway) {
    enter(8, 1, 100);
    ASSERT_TRUE(live->dungeonOf(8, 0).running);
    received.clear();
    // Nobody strikes a blow, so this one step of the clock ends the run with the monsters
    // undefeated.
    live->advance(300 * 1000);
    EXPECT_FALSE(live->dungeonOf(8, 0).running);
    bool lost = false, stoneGone = false;
    for (const Message& m : received) {
        lost |= m.command == 20 && m.payload[0] == 2 && m.payload[1] == 0;
        stoneGone |= m.command == -81 && m.payload[0] == 1;
    }
    EXPECT_TRUE(lost);
    EXPECT_TRUE(stoneGone);
}

TEST_F(LiveMapObjectsTest, TheSummonedMonsterStrikesTheNearestMonsterThenGoes) {
    enter(1, 0, 300);  // the first monster of map 1 stands at x 300
    EXPECT_NE(live->summonFor("Player1", 99), "") << "no such monster template";
    ASSERT_EQ(live->summonFor("Player1", 0), "");
    auto summoned = take(-95);
    // The size of 1 also shows that the refused summons above sent no such message.
    ASSERT_EQ(summoned.size(), 1u);
    EXPECT_EQ(summoned[0].payload[0], 0);
    received.clear();
    live->advance(2000);
    auto strikes = take(-95);
    ASSERT_FALSE(strikes.empty());
    ByteReader r(strikes[0].payload);
    EXPECT_EQ(r.readByte(), 1);
    EXPECT_EQ(r.readByte(), 0) << "monster 0, the nearest";
    live->advance(60000);
    bool gone = false;
    // The whole payload is compared: the farewell is the single byte 3. By now 62 s have passed
    // since the summons.
    for (const Message& m : received) gone |= m.command == -95 && m.payload == std::vector<uint8_t>{3};
    EXPECT_TRUE(gone);
}

// The digits a check picture shows: three-by-five shapes drawn four pixels to a cell, four
// pixels in from the edge, a cell of sixteen pixels per digit.
std::string digitsOf(const platform::PixelImage& p) {
    // Indexed by the digit. Each shape is written row by row from the top, three cells a row, the
    // same order in which the loops below build theirs.
    static const char* shapes[10] = {
        "111101101101111", "010110010010111", "111001111100111", "111001111001111", "101101111001001",
        "111100111001111", "111100111101111", "111001010010010", "111101111101111", "111101111001111"};
    std::string out;
    // A digit fills 12 pixels, the last at 4 + i * 16 + 11. With a width of 52, say, the first
    // three digits end at 15, 31 and 47, and a fourth would end at 63, so the loop stops.
    for (int i = 0; 4 + i * 16 + 11 < p.width; ++i) {
        std::string shape;
        // One pixel stands for a whole cell, taken one in from its corner, and counts as filled
        // when its lowest colour byte is below 128. For the second digit's top right cell that is
        // x 4 + 16 + 8 + 1 = 29, y 5.
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                shape += (p.rgb(4 + i * 16 + col * 4 + 1, 4 + row * 4 + 1) & 255) < 128 ? '1' : '0';
        // An unknown shape adds no character, so a misread picture gives a text shorter than its
        // digits.
        for (int d = 0; d < 10; ++d)
            if (shape == shapes[d]) out += static_cast<char>('0' + d);
    }
    return out;
}

TEST_F(LiveMapObjectsTest, TheCheckTakesDigitsAndPassesOnTheRightAnswer) {
    enter(21);
    ASSERT_EQ(live->startCaptcha("Player1"), "");
    auto opened = take(-85);
    ASSERT_EQ(opened.size(), 1u);
    ByteReader r(opened[0].payload);
    EXPECT_EQ(r.readByte(), 0);
    const int32_t length = r.readInt();
    ASSERT_GT(length, 8);
    const std::string file = ::testing::TempDir() + "/kavira_check.png";
    {
        std::ofstream out(file, std::ios::binary);
        // The picture begins at byte 5, after the kind byte and the four bytes of the length.
        out.write(reinterpret_cast<const char*>(opened[0].payload.data() + 5), length);
    }
    auto picture = platform::readImageFile(file);
    ASSERT_TRUE(picture);
    const std::string answer = digitsOf(*picture);
    ASSERT_EQ(answer.size(), 3u) << "three digits in the picture";
    auto key = [&](char c) {
        ByteWriter w;
        w.writeShort(c);
        live->request(1, Message{-85, w.bytes()});
    };
    received.clear();
    key('x');
    EXPECT_TRUE(take(-85).empty()) << "not a digit";
    // A wrong answer starts over; the right one, digit by digit, shows what came and passes.
    const char wrong = answer[0] == '9' ? '0' : static_cast<char>(answer[0] + 1);
    // The digit after the right one, with 9 going to 0: for the answer 417 the keys are 5, 1, 7.
    // One wrong digit is enough to fail, and the notice is looked for after the third key.
    key(wrong);
    key(answer[1]);
    key(answer[2]);
    EXPECT_EQ(lastInfo(), "Sai mã xác nhận, hãy nhập lại");
    received.clear();
    key(answer[0]);
    auto typed = take(-85);
    ASSERT_EQ(typed.size(), 1u);
    ByteReader t(typed[0].payload);
    EXPECT_EQ(t.readByte(), 1);
    // Just the first digit comes back, so the wrong attempt has been forgotten.
    EXPECT_EQ(t.readUTF(), answer.substr(0, 1));
    key(answer[1]);
    key(answer[2]);
    EXPECT_EQ(lastInfo(), "Xác nhận thành công");
    // received still holds the echo of the first digit, so the closing message is looked for at
    // the end.
    EXPECT_EQ(take(-85).back().payload, std::vector<uint8_t>{2});
    received.clear();
    key('1');
    // Even a notice would fail this: once the check is passed, a key is ignored without a word.
    EXPECT_TRUE(received.empty()) << "no check open any more";
}

}  // namespace
