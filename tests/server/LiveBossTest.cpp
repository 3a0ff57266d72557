// Bosses in the live world and the extended messages the world sends by itself, with the clock
// stepped by hand and a world whose bosses are easy to beat.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "server/ByteReader.h"
#include "server/ByteWriter.h"
#include "server/ControlConsole.h"
#include "server/GameServer.h"
#include "server/LiveWorld.h"
#include "support/Process.h"

using kvserver::ByteReader;
using kvserver::ByteWriter;
using kvserver::Message;

namespace {

class LiveBossTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The default world with one weak boss that does not hit back.
        namespace fs = std::filesystem;
        const std::string dir = testsupport::tempDir("bosses") + "/world";
        fs::create_directories(dir);
        for (const auto& e : fs::directory_iterator(kvserver::GameServer::defaultWorldDir()))
            if (e.path().extension() == ".json")
                fs::copy_file(e.path(), dir + "/" + e.path().filename().string());
        std::ofstream(dir + "/bosses.json", std::ios::trunc)
            << R"({"bosses": [{"template": 1, "name": "Kuro", "maps": [1], "interval": 60, "firstSpawn": 5,
                   "hp": 30, "damage": 0, "head": 30, "body": 57, "leg": 58}]})";
        std::string error;
        auto w = kvserver::World::load(dir, error);
        ASSERT_TRUE(w) << error;
        world = std::make_unique<kvserver::World>(std::move(*w));
        live = std::make_unique<kvserver::LiveWorld>(*world, nullptr);
    }

    void enter(uint64_t session, int mapId, int x) {
        kvserver::CharacterRecord c;
        c.id = static_cast<int32_t>(session);
        c.name = "Player" + std::to_string(session);
        c.mapId = mapId;
        c.x = x;
        c.y = 240;
        auto out = std::make_shared<kvserver::LiveOutlet>([this, session](const Message& m) {
            received[session].push_back(m);
            return true;
        });
        outlets[session] = out;
        live->enter(session, c, out);
    }
    void request(uint64_t session, int8_t command, const ByteWriter& w = {}) {
        live->request(session, Message{command, w.bytes()});
    }
    std::vector<Message> take(uint64_t session, int8_t command) {
        std::vector<Message> out;
        for (const Message& m : received[session])
            if (m.command == command) out.push_back(m);
        received[session].clear();
        return out;
    }
    static std::vector<Message> only(const std::vector<Message>& all, int8_t command) {
        std::vector<Message> out;
        for (const Message& m : all)
            if (m.command == command) out.push_back(m);
        return out;
    }
    static std::string text(const Message& m) { return ByteReader(m.payload).readUTF(); }
    void attackChar(uint64_t session, int32_t charId) {
        ByteWriter w;
        w.writeInt(charId);
        w.writeByte(1);
        request(session, -60, w);
    }

    std::unique_ptr<kvserver::World> world;
    std::unique_ptr<kvserver::LiveWorld> live;
    std::map<uint64_t, std::shared_ptr<kvserver::LiveOutlet>> outlets;
    std::map<uint64_t, std::vector<Message>> received;
};

TEST_F(LiveBossTest, ABossAppearsIsAnnouncedFoughtAndKilledAndComesBack) {
    enter(1, 1, 180);  // beside where the boss appears in map 1
    enter(2, 0, 480);  // elsewhere
    const int bossX = world->map(1)->spawnX + 120;
    take(1, 0), take(2, 0);
    live->advance(4000);
    EXPECT_TRUE(live->bossesIn(1, 0).empty());
    live->advance(1200);
    ASSERT_EQ(live->bossesIn(1, 0).size(), 1u);
    const kvserver::LiveBoss boss = live->bossesIn(1, 0)[0];
    EXPECT_LT(boss.charId, 0);
    EXPECT_EQ(boss.x, bossX);

    // Everyone reads the appearance; the players of that zone see it enter as a character.
    auto notices1 = take(1, 93);
    auto notices2 = received[2];
    ASSERT_EQ(notices1.size(), 1u);
    const std::string appear = "BOSS Kuro vừa xuất hiện tại " + world->map(1)->name + " khu vực 0";
    EXPECT_EQ(text(notices1[0]), appear);
    ASSERT_EQ(take(2, 93).size(), 1u);
    received[1].clear();
    enter(3, 1, 100);
    bool seen = false;
    for (const Message& m : take(3, -5)) seen = seen || ByteReader(m.payload).readInt() == boss.charId;
    EXPECT_TRUE(seen) << "a player entering the zone later sees the boss";

    // The boss steps toward the nearest player; player 1 fights it until it falls.
    const auto& punch = world->classes().at(0).skills.at(0).levels.at(0);
    std::vector<Message> kills;
    for (int i = 0; i < 200 && kills.empty(); ++i) {
        attackChar(1, boss.charId);
        live->advance(punch.coolDown);
        for (const Message& m : received[2])
            if (m.command == 93) kills.push_back(m);
        received[2].clear();
    }
    ASSERT_EQ(kills.size(), 1u);
    EXPECT_EQ(text(kills[0]), "Player1 vừa tiêu diệt được Kuro mọi người đều ngưỡng mộ");
    EXPECT_TRUE(live->bossesIn(1, 0).empty());
    bool left = false;
    for (const Message& m : take(3, -6)) left = left || ByteReader(m.payload).readInt() == boss.charId;
    EXPECT_TRUE(left);

    // It comes back after its interval, and the console may call it at once only while it is away.
    kvserver::ControlConsole console(*live);
    live->advance(59000);
    EXPECT_TRUE(live->bossesIn(1, 0).empty());
    live->advance(2000);
    EXPECT_EQ(live->bossesIn(1, 0).size(), 1u);
    EXPECT_EQ(console.handle("boss 1 2 0"), "error: Kuro is already in the world");
}

TEST_F(LiveBossTest, TheConsoleCallsABossAndAttacksOnOtherCharactersChangeNothing) {
    enter(1, 2, 180);
    kvserver::ControlConsole console(*live);
    EXPECT_EQ(console.handle("boss 1 2 0"), "ok: boss 1 in map 2 zone 0");
    ASSERT_EQ(live->bossesIn(2, 0).size(), 1u);
    attackChar(1, 12345);  // no such character
    attackChar(1, 1);      // itself
    EXPECT_EQ(live->bossesIn(2, 0)[0].hp, 30);
}

TEST_F(LiveBossTest, EnteringBringsAutoPlayThePanelFlagsAndANoticeToOthers) {
    enter(1, 0, 480);
    auto autoPlay = only(received[1], -116);
    ASSERT_EQ(autoPlay.size(), 1u);
    EXPECT_EQ(autoPlay[0].payload, std::vector<uint8_t>{1});  // monsters live in the village
    auto store = only(received[1], -110);
    ASSERT_EQ(store.size(), 2u);
    EXPECT_EQ(store[0].payload, (std::vector<uint8_t>{0, 0, 0, 0x69, 0x94, 0, 2, 1, 1}));
    EXPECT_EQ(store[1].payload, (std::vector<uint8_t>{1, 0, 0, 0x69, 0x94}));
    received[1].clear();
    enter(2, 21, 300);
    EXPECT_EQ(only(received[2], -116).at(0).payload, std::vector<uint8_t>{0});  // no monsters at home
    auto ticked = only(received[1], 98);
    ASSERT_EQ(ticked.size(), 1u);
    EXPECT_EQ(text(ticked[0]), "Player2 vừa vào game");
}

TEST_F(LiveBossTest, ABeanStartsItsItemTimerAndNpcsSpeakNowAndThen) {
    // Beside the village monster until it hurts the player, so that a bean has work to do.
    enter(1, 0, 820);
    for (int i = 0; i < 100 && only(received[1], -11).empty(); ++i) live->advance(500);
    ASSERT_FALSE(only(received[1], -11).empty());
    received[1].clear();
    ByteWriter use;  // use (type 0), from the bag, slot 0: the starting beans
    use.writeByte(0), use.writeByte(1), use.writeByte(0);
    request(1, -43, use);
    const auto timers = only(received[1], -106);
    ASSERT_EQ(timers.size(), 1u);
    ByteReader r(timers[0].payload);
    EXPECT_EQ(r.readShort(), world->itemTemplates().at(6).iconId);
    EXPECT_EQ(r.readShort(), 30);

    received[1].clear();
    live->advance(21000);
    auto bubbles = only(received[1], 124);
    ASSERT_FALSE(bubbles.empty());
    ByteReader b(bubbles[0].payload);
    EXPECT_EQ(b.readShort(), 3);
    EXPECT_FALSE(b.readUTF().empty());
}

TEST_F(LiveBossTest, AnNpcLineOpensAnInputFormAndItsAnswerIsRead) {
    enter(1, 7, 300);
    ByteWriter open;
    open.writeShort(2);
    request(1, 33, open);
    ByteWriter line;
    line.writeShort(2), line.writeByte(2);
    received[1].clear();
    request(1, 32, line);
    auto forms = only(received[1], -125);
    ASSERT_EQ(forms.size(), 1u);
    ByteReader f(forms[0].payload);
    EXPECT_EQ(f.readUTF(), "Báo danh đi săn boss");
    EXPECT_EQ(f.readByte(), 2);
    ByteWriter answer;
    answer.writeByte(2), answer.writeUTF("Rồng Xanh"), answer.writeUTF("4");
    received[1].clear();
    request(1, -125, answer);
    auto said = only(received[1], 38);
    ASSERT_EQ(said.size(), 1u);
    ByteReader s(said[0].payload);
    EXPECT_EQ(s.readShort(), 2);
    EXPECT_EQ(s.readUTF(), "Ta đã ghi tên: Rồng Xanh, 4.");
    // A second answer finds no open form.
    received[1].clear();
    request(1, -125, answer);
    EXPECT_TRUE(only(received[1], 38).empty());
}

TEST_F(LiveBossTest, FlagsWheelRoundsRadarCardsAndConsignmentPagesAreAnswered) {
    enter(1, 1, 180);
    enter(2, 1, 300);  // in the same zone: sees the flag
    take(1, 0), take(2, 0);
    auto bytes = [](std::initializer_list<int> values) {
        ByteWriter w;
        for (int v : values) w.writeByte(v);
        return w;
    };
    // Flags: the list with the own flag's details; wearing one is told to the zone.
    request(1, -103, bytes({0, 0}));
    auto flags = take(1, -103);
    ASSERT_EQ(flags.size(), 2u);
    ByteReader list(flags[0].payload);
    EXPECT_EQ(list.readByte(), 0);
    EXPECT_EQ(list.readByte(), 8);
    request(1, -103, bytes({1, 3}));
    auto seen = take(2, -103);
    ASSERT_EQ(seen.size(), 1u);
    ByteReader of(seen[0].payload);
    EXPECT_EQ(of.readByte(), 2);
    EXPECT_EQ(of.readInt(), 1);
    EXPECT_EQ(of.readByte(), 3);
    for (int bad : {8, -1}) {
        request(1, -103, bytes({1, bad}));
        EXPECT_TRUE(take(2, -103).empty()) << bad;
    }
    // The wheel: one round a second, 1 to 7 balls.
    struct Round {
        int count;
        int64_t after;  // ms of world time before the request
        size_t prizes;  // 0: refused
    };
    const Round rounds[] = {{2, 0, 2}, {2, 500, 0}, {7, 600, 7}, {0, 1000, 0}, {8, 1000, 0}, {1, 0, 1}};
    take(1, -127);
    for (const Round& r : rounds) {
        live->advance(r.after);
        request(1, -127, bytes({0, r.count}));
        auto answer = take(1, -127);
        if (r.prizes == 0) {
            EXPECT_TRUE(answer.empty()) << r.count;
            continue;
        }
        ASSERT_EQ(answer.size(), 1u) << r.count;
        ByteReader a(answer[0].payload);
        EXPECT_EQ(a.readByte(), 0);
        EXPECT_EQ(static_cast<size_t>(a.readByte()), r.prizes);
    }
    // Radar: the list, then a card switched on and off; an unknown card is refused.
    ByteWriter all;
    all.writeByte(0);
    request(1, 127, all);
    auto cards = take(1, 127);
    ASSERT_EQ(cards.size(), 1u);
    ByteReader c(cards[0].payload);
    EXPECT_EQ(c.readByte(), 0);
    EXPECT_EQ(c.readShort(), 3);
    for (int expectState : {1, 0}) {
        ByteWriter one;
        one.writeByte(1);
        one.writeShort(2);
        request(1, 127, one);
        auto answer = take(1, 127);
        ASSERT_EQ(answer.size(), 1u);
        ByteReader e(answer[0].payload);
        EXPECT_EQ(e.readByte(), 1);
        EXPECT_EQ(e.readShort(), 2);
        e.readShort(), e.readShort(), e.readShort();
        EXPECT_EQ(e.readByte(), expectState);
    }
    ByteWriter unknown;
    unknown.writeByte(1);
    unknown.writeShort(99);
    request(1, 127, unknown);
    EXPECT_TRUE(take(1, 127).empty());
    // Consignment: page 1 of 2 holds the last three listings; a page past the end is refused.
    request(1, -100, bytes({4, 0, 1}));
    auto page = take(1, -100);
    ASSERT_EQ(page.size(), 1u);
    ByteReader pg(page[0].payload);
    EXPECT_EQ(pg.readByte(), 0);
    EXPECT_EQ(pg.readByte(), 1);
    EXPECT_EQ(pg.readByte(), 2);
    EXPECT_EQ(pg.readUnsignedByte(), 3);
    request(1, -100, bytes({4, 0, 2}));
    EXPECT_TRUE(take(1, -100).empty());
}

TEST_F(LiveBossTest, NpcLinesOpenTheWheelTheRadarAndTheConsignment) {
    enter(1, 7, 300);
    struct Line {
        int line;
        int8_t command;
        int firstByte;  // the kind of the answer: the wheel's set-up, the whole radar list, tab 0
    };
    for (const Line& l : {Line{3, -127, 1}, Line{4, 127, 0}, Line{5, -100, 0}}) {
        ByteWriter open;
        open.writeShort(2);
        request(1, 33, open);
        ByteWriter line;
        line.writeShort(2), line.writeByte(l.line);
        received[1].clear();
        request(1, 32, line);
        auto answer = only(received[1], l.command);
        ASSERT_EQ(answer.size(), 1u) << l.line;
        EXPECT_EQ(ByteReader(answer[0].payload).readByte(), l.firstByte) << l.line;
    }
}

}  // namespace
