// Players fighting players and the auras of the live world, with the clock stepped by hand: a
// copy of the default world whose village (map 0) allows players' fights.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "server/Auras.h"
#include "server/ByteReader.h"
#include "server/ByteWriter.h"
#include "server/GameServer.h"
#include "server/LiveWorld.h"
#include "support/Process.h"

using kvserver::ByteReader;
using kvserver::ByteWriter;
using kvserver::Message;

namespace {

// Messages to each session are collected in received, and time passes only through advance(). The
// session number is also the character id, so attackChar(1, 2) means session 1 striking session 2.
class LivePvpAuraTest : public ::testing::Test {
  protected:
    // Works on a copy in a temporary directory, because the atlas is edited and the default world
    // must stay as it is. Only the .json files are copied.
    void SetUp() override {
        namespace fs = std::filesystem;
        const std::string dir = testsupport::tempDir("pvp") + "/world";
        fs::create_directories(dir);
        for (const auto& e : fs::directory_iterator(kvserver::GameServer::defaultWorldDir()))
            if (e.path().extension() == ".json")
                fs::copy_file(e.path(), dir + "/" + e.path().filename().string());
        std::ifstream in(dir + "/atlas.json");
        std::string atlas((std::istreambuf_iterator<char>(in)), {});
        in.close();
        const std::string village = R"({"id": 0, )";
        // The edit is made on the text, so it depends on the exact spelling and spacing of the
        // start of map 0's entry. If atlas.json is formatted differently, the assertion below
        // stops the setup.
        const size_t at = atlas.find(village);
        ASSERT_NE(at, std::string::npos);
        // Goes in right behind the id and its comma, and brings a comma of its own, so the entry
        // now starts with {"id": 0, "pvp": true, and the JSON stays valid.
        atlas.insert(at + village.size(), R"("pvp": true, )");
        // The stream is a temporary that closes at the end of this statement, so the whole file is
        // written before World::load reads it.
        std::ofstream(dir + "/atlas.json", std::ios::trunc) << atlas;
        std::string error;
        auto w = kvserver::World::load(dir, error);
        ASSERT_TRUE(w) << error;
        world = std::make_unique<kvserver::World>(std::move(*w));
        live = std::make_unique<kvserver::LiveWorld>(*world, nullptr);
    }

    // The power defaults to 0; the aura test passes values around the threshold instead.
    void enter(uint64_t session, int mapId, int x, int64_t power = 0) {
        kvserver::CharacterRecord c;
        c.id = static_cast<int32_t>(session);
        c.name = "Player" + std::to_string(session);
        c.mapId = mapId;
        c.x = x;
        c.y = 240;
        c.power = power;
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
    void attackChar(uint64_t session, int32_t charId) {
        ByteWriter w;
        w.writeInt(charId);
        w.writeByte(1);
        request(session, -60, w);
    }
    // Empties the session's whole inbox, not just the messages it returns. Whatever else is needed
    // from the same inbox must be read first, for example with subs(), which removes nothing.
    std::vector<Message> take(uint64_t session, int8_t command) {
        std::vector<Message> out;
        for (const Message& m : received[session])
            if (m.command == command) out.push_back(m);
        received[session].clear();
        return out;
    }
    // The -30 sub-command messages of that number among what came, without their sub byte.
    std::vector<std::vector<uint8_t>> subs(uint64_t session, int sub) {
        std::vector<std::vector<uint8_t>> out;
        for (const Message& m : received[session])
            if (m.command == -30 && !m.payload.empty() && m.payload[0] == sub)
                out.emplace_back(m.payload.begin() + 1, m.payload.end());
        return out;
    }
    // The PK type and aura of a character block message (-5: after id, clan, level, invisible).
    static int pkTypeOf(const Message& enter) { return static_cast<int8_t>(enter.payload.at(10)); }
    // Walks through the whole message, because the strings and the counted list in it vary in
    // length and leave the aura without a fixed offset. Every skipped field must be read with its
    // proper width, or all later ones shift.
    static int auraOfEnter(const Message& m) {
        ByteReader r(m.payload);
        r.readInt(), r.readInt(), r.readByte(), r.readBool(), r.readByte(), r.readByte(), r.readByte();
        r.readShort(), r.readUTF(), r.readLong(), r.readLong(), r.readShort(), r.readShort();
        r.readByte(), r.readByte(), r.readShort(), r.readShort(), r.readShort(), r.readShort();
        // The count is read once, before the entries; each entry is a byte, two ints and a short,
        // 11 bytes in all.
        for (int i = 0, n = r.readByte(); i < n; ++i) r.readByte(), r.readInt(), r.readInt(), r.readShort();
        r.readUTF();
        r.readByte(), r.readByte(), r.readShort(), r.readByte(), r.readByte();
        return r.readShort();
    }
    // The blow used throughout: first class, first skill, first level. Tests advance the clock by
    // its coolDown after a blow, so that the next one is not held back.
    const kvserver::SkillLevel& punch() const { return world->classes().at(0).skills.at(0).levels.at(0); }

    std::unique_ptr<kvserver::World> world;
    std::unique_ptr<kvserver::LiveWorld> live;
    std::map<uint64_t, std::shared_ptr<kvserver::LiveOutlet>> outlets;
    std::map<uint64_t, std::vector<Message>> received;
};

// The mode reaches players in two ways: a player entering gets its own through sub-command 35, and
// the others read it from the character block in -5.
TEST_F(LivePvpAuraTest, InAFightingMapPlayersAreFreeForAllAndTheOthersSeeIt) {
    enter(1, 0, 480);
    auto own = subs(1, 35);
    ASSERT_EQ(own.size(), 1u) << "the player is told its own fight mode";
    ByteReader r(own[0]);
    EXPECT_EQ(r.readInt(), 1);
    EXPECT_EQ(r.readByte(), kvserver::LiveWorld::kPkFreeForAll);
    // Clears player 1's inbox, so that the single -5 expected next is the one for player 2.
    received[1].clear();
    enter(2, 0, 500);
    auto seen = take(1, -5);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(pkTypeOf(seen[0]), kvserver::LiveWorld::kPkFreeForAll);
    auto seenBy2 = take(2, -5);
    ASSERT_EQ(seenBy2.size(), 1u);
    EXPECT_EQ(pkTypeOf(seenBy2[0]), kvserver::LiveWorld::kPkFreeForAll);
    // In a map without fights the mode is the normal one, and nothing more is told.
    enter(3, 1, 480);
    // A player entering with the normal mode gets no sub-command 35 at all.
    EXPECT_TRUE(subs(3, 35).empty());
}

// Each row breaks one condition and keeps the others: the first pair stands 10 apart but in a map
// without fights, the second is in the fighting map but 100 apart, and in the third the attacker
// names itself.
TEST_F(LivePvpAuraTest, AttacksThatDoNothing) {
    struct Case {
        const char* what;
        int attackerMap, victimMap, attackerX, victimX;
        bool self;
    };
    const Case cases[] = {
        {"a map without fights", 1, 1, 100, 110, false},
        {"out of the punch's reach", 0, 0, 300, 400, false},
        {"oneself", 0, 0, 480, 500, true},
    };
    // Each row gets a new pair of ids, 10 and 11, then 12 and 13, then 14 and 15, so no state of
    // an earlier player is reused.
    uint64_t next = 10;
    for (const Case& c : cases) {
        const uint64_t a = next++, v = next++;
        enter(a, c.attackerMap, c.attackerX);
        enter(v, c.victimMap, c.victimX);
        received[a].clear(), received[v].clear();
        attackChar(a, static_cast<int32_t>(c.self ? a : v));
        live->advance(punch().coolDown);
        EXPECT_TRUE(take(v, 56).empty()) << c.what;
        EXPECT_TRUE(take(a, -60).empty()) << c.what;
        // Nobody was hit, so the second player still has the full HP of its class.
        EXPECT_EQ(live->player(static_cast<int32_t>(v))->hp, world->classes().at(0).hp) << c.what;
        // Both leave, so that the players of one row are not standing in the map when the next row
        // uses it.
        live->leave(a);
        live->leave(v);
    }
}

TEST_F(LivePvpAuraTest, BlowsTakeHpUntilTheVictimDiesAndTheKillerBecomesItsEnemy) {
    enter(1, 0, 480);
    enter(2, 0, 500);
    enter(3, 0, 520);  // looks on
    received[1].clear(), received[2].clear(), received[3].clear();
    const int64_t full = world->classes().at(0).hp;
    int64_t last = full;
    int blows = 0;
    // The limit of 50 keeps the loop from running forever if blows stop doing damage; the
    // assertion after it then reports the failure.
    for (; blows < 50 && !live->player(2)->dead; ++blows) {
        attackChar(1, 2);
        live->advance(punch().coolDown);
        // The blows are read from the onlooker's inbox. Taking there leaves the inboxes of 1 and 2
        // untouched, so their death messages are still present after the loop.
        auto hurt = take(3, 56);
        ASSERT_EQ(hurt.size(), 1u) << "blow " << blows;
        ByteReader h(hurt[0].payload);
        EXPECT_EQ(h.readInt(), 2);
        const int64_t hp = h.readLong();
        // The message carries the HP left and then the damage. Comparing with the last HP seen
        // ties the messages together, so a blow that was lost or counted twice would show.
        EXPECT_EQ(h.readLong(), last - hp) << "the damage is what the hp lost";
        EXPECT_LT(hp, last);
        last = hp;
    }
    ASSERT_TRUE(live->player(2)->dead) << "after " << blows << " blows";
    // Full HP divided by the damage, rounded up: with 100 HP and 12 damage, (100 + 11) / 12 gives
    // 9 blows, the last one taking the remaining 4.
    EXPECT_EQ(blows,
              static_cast<int>((full + world->classes().at(0).damage - 1) / world->classes().at(0).damage));
    // The victim learns of its death by another command (-17) than the other players do (-8).
    EXPECT_EQ(take(2, -17).size(), 1u) << "the victim dies";
    auto dying = take(1, -8);
    ASSERT_EQ(dying.size(), 1u) << "the others see it die";
    EXPECT_EQ(ByteReader(dying[0].payload).readInt(), 2);
    // Its enemy list names the killer.
    ByteWriter ask;
    ask.writeByte(0);
    request(2, -99, ask);
    auto list = take(2, -99);
    ASSERT_EQ(list.size(), 1u);
    ByteReader e(list[0].payload);
    // The answer repeats the 0 that was asked with, then gives the number of enemies, here one,
    // and then the entries.
    EXPECT_EQ(e.readByte(), 0);
    ASSERT_EQ(e.readByte(), 1);
    EXPECT_EQ(e.readInt(), 1);
    // Five shorts stand between the enemy's id and its name; they are read only to get past them.
    e.readShort(), e.readShort(), e.readShort(), e.readShort(), e.readShort();
    EXPECT_EQ(e.readUTF(), "Player1");
    // A dead player is hit no more.
    attackChar(1, 2);
    live->advance(punch().coolDown);
    EXPECT_TRUE(take(3, 56).empty());
    // Back in town it fights no more.
    request(2, -15);
    // The take of -99 emptied this inbox earlier, so a mode message found here was sent after
    // that, on the return to town.
    auto mode = subs(2, 35);
    ASSERT_EQ(mode.size(), 1u);
    ByteReader m(mode[0]);
    m.readInt();
    // Mode 0 replaces the free-for-all mode the player had in map 0.
    EXPECT_EQ(m.readByte(), 0);
}

// Two players stand one point of power apart, on either side of the threshold. Each sees the
// other's aura, or its absence, in the -5 block; then player 2 crosses the line by a kill.
TEST_F(LivePvpAuraTest, PowerEarnsAnAuraThatTheZoneSeesAtOnce) {
    enter(1, 1, 480, kvserver::kAuraPower);
    // One point short, so any gain of power from the kill is enough to cross.
    enter(2, 1, 500, kvserver::kAuraPower - 1);
    auto seen = take(1, -5);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(auraOfEnter(seen[0]), -1) << "below the power";
    auto seen2 = take(2, -5);
    ASSERT_EQ(seen2.size(), 1u);
    EXPECT_EQ(auraOfEnter(seen2[0]), kvserver::kPowerAura);
    // Player 2 kills the map's monster: the power it brings crosses the line.
    const kvserver::MapMob& spawn = world->map(1)->mobs.at(0);
    ByteWriter move;
    move.writeByte(0);
    move.writeShort(spawn.x);
    move.writeShort(spawn.y);
    // Moves player 2 onto the monster's spawn point, to bring it within the punch's reach.
    request(2, -7, move);
    // Ends at the monster's death, at the player's own death or after 100 blows. In the last two
    // cases no aura is earned and the assertion after the loop fails.
    for (int i = 0; i < 100 && !live->player(2)->dead; ++i) {
        ByteWriter hit;
        hit.writeByte(0);
        hit.writeByte(1);
        request(2, 54, hit);
        live->advance(punch().coolDown);
        bool died = false;
        // Looks through the inbox without take(), which would also throw away the sub-command 7
        // message that is checked for player 2 at the end.
        for (const Message& m : received[2]) died = died || m.command == -12;
        if (died) break;
    }
    auto rebuilt = subs(1, 7);
    // Exactly one, so crossing the threshold is announced once and the blows before it rebuild
    // nothing.
    ASSERT_EQ(rebuilt.size(), 1u) << "the zone sees the character again, with its aura";
    ByteReader r(rebuilt[0]);
    EXPECT_EQ(r.readInt(), 2);
    EXPECT_EQ(subs(2, 7).size(), 1u) << "and so does the player";
}

TEST_F(LivePvpAuraTest, TheNpcsOfTheZoneTellTheirAurasOnEntering) {
    enter(1, 21, 300);  // the home of gender 0, with its elder (template 0)
    auto auras = take(1, -23);
    ASSERT_EQ(auras.size(), 1u);
    ByteReader r(auras[0].payload);
    // One entry follows: the NPC's template and then its aura. A map without such NPCs sends no
    // message at all, rather than a count of 0.
    ASSERT_EQ(r.readUnsignedByte(), 1);
    EXPECT_EQ(r.readUnsignedByte(), 0);
    EXPECT_EQ(r.readShort(), kvserver::kNpcAura);
    enter(2, 1, 480);  // a map whose NPCs wear none
    EXPECT_TRUE(take(2, -23).empty());
}

// The message holds the template number, the number of states, and for each state its number, a
// frame count and the frames as shorts.
TEST_F(LivePvpAuraTest, AMonsterWithFramesOfItsOwnIsToldOnceOnEntering) {
    enter(1, 2, 60);  // map 2: two boars and a flying devil (template 2, with frames)
    auto frames = take(1, 11);
    ASSERT_EQ(frames.size(), 1u);
    ByteReader r(frames[0].payload);
    EXPECT_EQ(r.readUnsignedByte(), 2);
    // Rebuilt in the same shape as the template's own table, state number to frame list, so that
    // one comparison covers all of it.
    std::map<int, std::vector<int>> states;
    for (int i = 0, n = r.readUnsignedByte(); i < n; ++i) {
        const int state = r.readByte();
        for (int k = 0, m = r.readUnsignedByte(); k < m; ++k) states[state].push_back(r.readShort());
    }
    EXPECT_EQ(states, world->mobTemplates().at(2).frames);
    // The comparison above would also pass if the world data had been loaded wrongly, since both
    // sides come from it; this pins one state to fixed numbers.
    EXPECT_EQ(states.at(2), (std::vector<int>{1460, 1461}));
    enter(2, 1, 480);  // no such monster there
    EXPECT_TRUE(take(2, 11).empty());
}

// A player without an intrinsic still gets an answer: -1 and an empty text, followed by the list
// of lines.
TEST_F(LivePvpAuraTest, TheSpecialSkillPanelBringsTheMastersLines) {
    enter(1, 1, 480);
    received[1].clear();
    ByteWriter w;
    w.writeByte(0);
    request(1, 112, w);
    auto answer = take(1, 112);
    ASSERT_EQ(answer.size(), 1u);
    ByteReader r(answer[0].payload);
    EXPECT_EQ(r.readShort(), -1) << "no intrinsic yet";
    EXPECT_EQ(r.readUTF(), "");
    // Four lines follow, each a short and a text. Only the first is read, and its short is skipped
    // to get to the text.
    ASSERT_EQ(r.readUnsignedByte(), 4);
    r.readShort();
    EXPECT_EQ(r.readUTF(), "Tăng sức đánh +5% đến 10%");
}

}  // namespace
