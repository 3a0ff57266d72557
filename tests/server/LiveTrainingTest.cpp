// What the automation layer plays against in the live world: the auto-training item that fights
// for the player under its item timer, monsters that come back super and the go-to-player
// request.
#include <gtest/gtest.h>

#include <map>

#include "server/ByteReader.h"
#include "server/ByteWriter.h"
#include "server/GameServer.h"
#include "server/LiveWorld.h"

using kvserver::ByteReader;
using kvserver::ByteWriter;
using kvserver::Message;

namespace {

// Runs a LiveWorld with no server or sockets: requests go in as messages, answers are recorded per
// session, and time passes only when a test calls advance.
class LiveTraining : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        auto w = kvserver::World::load(kvserver::GameServer::defaultWorldDir(), error);
        ASSERT_TRUE(w) << error;
        world = std::make_unique<kvserver::World>(std::move(*w));
        live = std::make_unique<kvserver::LiveWorld>(*world, nullptr, kvserver::LiveOptions{});
    }

    // Session number, character id and name belong together: session 1 becomes id 1 named Player1,
    // so tests can address one player by session, by id or by name.
    void enter(uint64_t session, int mapId, int x, int y) {
        kvserver::CharacterRecord c;
        c.id = static_cast<int32_t>(session);
        c.name = "Player" + std::to_string(session);
        c.mapId = mapId;
        c.x = x;
        c.y = y;
        // The outlet appends each message to the session's record and reports it as taken by
        // returning true.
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
    // The slot byte is -1, so the item is named by the template id that follows and a test need
    // not know where in the bag it lies.
    void useTemplate(uint64_t session, int templateId) {
        ByteWriter w;
        w.writeByte(0);   // use
        w.writeByte(1);   // from the bag
        w.writeByte(-1);  // by template
        w.writeShort(templateId);
        request(session, -43, w);
    }
    void move(uint64_t session, int x, int y) {
        ByteWriter w;
        w.writeByte(0);
        w.writeShort(x);
        w.writeShort(y);
        request(session, -7, w);
    }
    void pickUp(uint64_t session, int item) {
        ByteWriter w;
        w.writeShort(item);
        request(session, -20, w);
    }
    // Empties the session's whole record, other commands included, so a later call sees only what
    // came after this one.
    std::vector<Message> take(uint64_t session, int8_t command) {
        std::vector<Message> out;
        for (const Message& m : received[session])
            if (m.command == command) out.push_back(m);
        received[session].clear();
        return out;
    }
    // Reads the text of the -25 messages and leaves the record as it was; a caller that asks
    // repeatedly has to clear it in between.
    std::vector<std::string> infos(uint64_t session) {
        std::vector<std::string> out;
        for (const Message& m : received[session])
            if (m.command == -25) out.push_back(ByteReader(m.payload).readUTF());
        return out;
    }

    // Declared before live, so it is destroyed after the LiveWorld that was built on it.
    std::unique_ptr<kvserver::World> world;
    std::unique_ptr<kvserver::LiveWorld> live;
    std::map<uint64_t, std::shared_ptr<kvserver::LiveOutlet>> outlets;
    std::map<uint64_t, std::vector<Message>> received;
};

TEST_F(LiveTraining, TheItemFightsForThePlayerUnderItsTimerAndGathersItsDrops) {
    const auto& village = world->map(0)->mobs.at(0);
    enter(1, 0, village.x, village.y);
    // The item has to be in the bag before it can be used. The record is then cleared, so the
    // timer message counted below comes from the use alone.
    ASSERT_EQ(live->give("Player1", 521, 1), "");
    received[1].clear();
    useTemplate(1, 521);
    auto timers = take(1, -106);
    ASSERT_EQ(timers.size(), 1u);
    ByteReader t(timers[0].payload);
    EXPECT_EQ(t.readShort(), 4387);
    // The timer's length in seconds; the test later lets it run out with 600 * 1000 milliseconds.
    EXPECT_EQ(t.readShort(), 600);
    // The client sends nothing more: the server strikes once a second until the monster dies.
    int drop = -1;
    // Each step is one second of world time, 60 at most. drop starts at -1 and turns into the
    // item's id at the first death, which ends the loop.
    for (int s = 0; s < 60 && drop < 0; ++s) {
        live->advance(1000);
        for (const Message& m : take(1, -12)) {
            ByteReader r(m.payload);
            // The fields ahead of the item list have to be read to reach it; the list is a count,
            // here one, followed by the item's id.
            r.readUnsignedByte(), r.readLong(), r.readBool();
            ASSERT_EQ(r.readByte(), 1);
            drop = r.readShort();
        }
    }
    ASSERT_GE(drop, 0) << "the monster never died";
    // Its own drop is gathered from the far end of the map while training runs.
    move(1, village.x - 400 > 0 ? village.x - 400 : village.x + 400, village.y);
    // The step above goes 400 to the left if that stays above zero, otherwise to the right: from x
    // 300 it would lead to 700, from x 600 to 200.
    received[1].clear();
    pickUp(1, drop);
    EXPECT_EQ(take(1, -20).size(), 1u) << "picked up from afar";

    // After the timer: no more strikes, and far items need walking to again.
    live->advance(600 * 1000);
    request(1, -16);  // up again where it fell, if the monster won meanwhile
    // Back on the monster's spot, so distance cannot be the reason for a lack of blows.
    move(1, village.x, village.y);
    received[1].clear();
    live->advance(30 * 1000);
    EXPECT_TRUE(take(1, -9).empty() && take(1, -12).empty()) << "training is over";
}

TEST_F(LiveTraining, EveryThirdRespawnOfTheFlyingDemonIsSuper) {
    // Map 2 holds a flying demon (template 2) as its monster 1.
    const auto& spawns = world->map(2)->mobs;
    ASSERT_GE(spawns.size(), 2u);
    ASSERT_EQ(spawns[1].templateId, 2);
    enter(1, 2, spawns[1].x, spawns[1].y);
    ASSERT_EQ(live->give("Player1", 521, 1), "");
    useTemplate(1, 521);
    received[1].clear();
    std::vector<std::pair<int, int64_t>> respawns;  // boss level, hp
    // Training kills the monster again and again without further requests. The loop ends at the
    // third respawn or after 900 simulated seconds, and the size check below tells the two apart.
    for (int s = 0; s < 900 && respawns.size() < 3; ++s) {
        live->advance(1000);
        for (const Message& m : received[1]) {
            if (m.command != -13) continue;
            ByteReader r(m.payload);
            // The first byte is the monster's index; respawns of the map's other monsters are
            // passed over.
            if (r.readUnsignedByte() != 1) continue;
            r.readByte();
            const int level = r.readByte();
            // The level is read in a statement of its own because C++ leaves the evaluation order
            // of call arguments open, and the two reads must follow the payload's order.
            respawns.emplace_back(level, r.readLong());
        }
        // Cleared after each second, or the next round would count the same respawn again.
        received[1].clear();
    }
    ASSERT_EQ(respawns.size(), 3u);
    // The template's HP is the yardstick: if it were 500, the first two respawns would carry 500
    // and the third 5000.
    const int64_t hp = world->mobTemplates().at(2).hp;
    EXPECT_EQ(respawns[0], std::make_pair(0, hp));
    EXPECT_EQ(respawns[1], std::make_pair(0, hp));
    EXPECT_EQ(respawns[2], std::make_pair(1, hp * 10)) << "the third comes back super, ten times as strong";
}

TEST_F(LiveTraining, GoToPlayerTakesThePlayerToTheOthersMapAndSpot) {
    enter(1, 0, 300, 240);
    enter(2, 1, 520, 240);
    received[1].clear();
    ByteWriter w;
    w.writeInt(2);
    request(1, 18, w);
    // Both players now stand in zone 0 of map 1, and the zone player 1 left is empty, so the
    // player was moved and not entered twice.
    EXPECT_EQ(live->playersIn(1, 0), 2);
    EXPECT_EQ(live->playersIn(0, 0), 0);
    EXPECT_EQ(take(1, -24).size(), 1u) << "the other's map comes";
    // Id 99 belongs to nobody and id 1 is the asking player; both get the same refusal.
    for (int32_t nobody : {99, 1}) {
        ByteWriter none;
        none.writeInt(nobody);
        request(1, 18, none);
        EXPECT_EQ(infos(1), (std::vector<std::string>{"Không tìm thấy người chơi"})) << nobody;
        // infos does not clear the record, so without this the second round would find two
        // refusals.
        received[1].clear();
    }
}

}  // namespace
