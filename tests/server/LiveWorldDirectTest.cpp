// The live world without sockets: players whose messages are recorded, requests given as
// messages and the clock stepped by hand.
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

class LiveWorldDirectTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        auto w = kvserver::World::load(kvserver::GameServer::defaultWorldDir(), error);
        ASSERT_TRUE(w) << error;
        world = std::make_unique<kvserver::World>(std::move(*w));
        live = std::make_unique<kvserver::LiveWorld>(*world, nullptr, options);
    }

    // A character of gender 0 standing in the village (map 0).
    void enter(uint64_t session, int x, bool takesMessages = true) {
        kvserver::CharacterRecord c;
        c.id = static_cast<int32_t>(session);
        c.name = "Player" + std::to_string(session);
        c.mapId = 0;
        c.x = x;
        c.y = 240;
        auto out = std::make_shared<kvserver::LiveOutlet>([this, session, takesMessages](const Message& m) {
            received[session].push_back(m);
            return takesMessages;
        });
        outlets[session] = out;
        live->enter(session, c, out);
    }

    void request(uint64_t session, int8_t command, const ByteWriter& w = {}) {
        live->request(session, Message{command, w.bytes()});
    }
    void attack(uint64_t session, int mob) {
        ByteWriter w;
        w.writeByte(mob);
        w.writeByte(1);
        request(session, 54, w);
    }
    void move(uint64_t session, int x) {
        ByteWriter w;
        w.writeByte(0);
        w.writeShort(x);
        w.writeShort(240);
        request(session, -7, w);
    }
    void pickUp(uint64_t session, int item) {
        ByteWriter w;
        w.writeShort(item);
        request(session, -20, w);
    }
    static std::vector<Message> only(const std::vector<Message>& all, int8_t command) {
        std::vector<Message> out;
        for (const Message& m : all)
            if (m.command == command) out.push_back(m);
        return out;
    }
    // The messages of one command that came, forgetting everything that came.
    std::vector<Message> take(uint64_t session, int8_t command) {
        std::vector<Message> out = only(received[session], command);
        received[session].clear();
        return out;
    }

    // Kills the village monster from session 1 and gives the id of its drop.
    int killVillageMonster() {
        const auto& punch = world->classes().at(0).skills.at(0).levels.at(0);
        for (int i = 0; i < 100; ++i) {
            attack(1, 0);
            auto died = take(1, -12);
            if (!died.empty()) {
                ByteReader r(died[0].payload);
                r.readUnsignedByte(), r.readLong(), r.readBool();
                EXPECT_EQ(r.readByte(), 1);
                return r.readShort();
            }
            live->advance(punch.coolDown);
        }
        ADD_FAILURE() << "the monster never died";
        return -1;
    }

    int villageRespawn() const {
        return world->mobTemplates().at(static_cast<size_t>(world->map(0)->mobs.at(0).templateId)).respawnMs;
    }

    kvserver::LiveOptions options;
    std::unique_ptr<kvserver::World> world;
    std::unique_ptr<kvserver::LiveWorld> live;
    std::map<uint64_t, std::shared_ptr<kvserver::LiveOutlet>> outlets;
    std::map<uint64_t, std::vector<Message>> received;
};

TEST_F(LiveWorldDirectTest, AClientThatTakesNothingIsTakenOutOfTheWorld) {
    enter(1, 480);
    enter(2, 500, false);  // its first write fails
    EXPECT_EQ(live->playersIn(0, 0), 2);
    EXPECT_TRUE(outlets[2]->broken());
    take(1, -5);
    ByteWriter chat;
    chat.writeUTF("còn ai không?");
    request(1, 44, chat);
    EXPECT_EQ(live->playersIn(0, 0), 1);
    auto left = take(1, -6);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(ByteReader(left[0].payload).readInt(), 2);
    EXPECT_FALSE(live->leave(2));  // already out
}

TEST_F(LiveWorldDirectTest, ADropIsTheKillersForAWhileAndVanishesWhenNobodyTakesIt) {
    const kvserver::MapMob& spawn = world->map(0)->mobs.at(0);
    enter(1, spawn.x);
    enter(2, spawn.x);
    int item = killVillageMonster();
    ASSERT_GE(item, 0);

    pickUp(2, item);  // refused while it is the killer's
    EXPECT_TRUE(take(2, -20).empty());
    move(1, 100);
    move(2, 100);
    live->advance(options.itemOwnerMs);
    move(2, spawn.x);
    pickUp(2, item);  // now anyone may
    EXPECT_EQ(take(2, -20).size(), 1u);
    EXPECT_EQ(take(1, -19).size(), 1u);

    // The respawned monster dies again; this drop is left lying until it vanishes.
    live->advance(villageRespawn());
    move(1, world->map(0)->mobs.at(0).x);
    int second = killVillageMonster();
    move(1, 100);  // away from the monster while the time passes
    move(2, 100);
    take(2, -21);
    live->advance(options.itemLifetimeMs - 100);
    EXPECT_TRUE(take(2, -21).empty());
    live->advance(100);
    auto gone = take(2, -21);
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_EQ(ByteReader(gone[0].payload).readShort(), second);
    move(1, spawn.x);
    take(1, -25);
    pickUp(1, second);
    EXPECT_TRUE(only(received[1], -20).empty());
    auto refused = take(1, -25);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(ByteReader(refused[0].payload).readUTF(), "Vật phẩm không còn ở đây");
}

}  // namespace
