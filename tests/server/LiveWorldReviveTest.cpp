// The live world without sockets, for what follows a fight: a player killed by the village
// monster goes back to town or gets up where it fell, and a drop is taken within the reach
// the client's pick-up key searches.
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

class LiveWorldReviveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        auto w = kvserver::World::load(kvserver::GameServer::defaultWorldDir(), error);
        ASSERT_TRUE(w) << error;
        world = std::make_unique<kvserver::World>(std::move(*w));
        live = std::make_unique<kvserver::LiveWorld>(*world, nullptr, kvserver::LiveOptions{});
    }

    // A character of gender 0 (home map 21) standing in the village, map 0.
    void enter(uint64_t session, int x) {
        kvserver::CharacterRecord c;
        c.id = static_cast<int32_t>(session);
        c.name = "Player" + std::to_string(session);
        c.mapId = 0;
        c.x = x;
        c.y = 240;
        live->enter(session, c, std::make_shared<kvserver::LiveOutlet>([this, session](const Message& m) {
                        received[session].push_back(m);
                        return true;
                    }));
    }
    void request(uint64_t session, int8_t command, const ByteWriter& w = {}) {
        live->request(session, Message{command, w.bytes()});
    }
    void move(uint64_t session, int x) {
        ByteWriter w;
        w.writeByte(0);
        w.writeShort(x);
        w.writeShort(240);
        request(session, -7, w);
    }
    std::vector<int8_t> commands(uint64_t session) {
        std::vector<int8_t> out;
        for (const Message& m : received[session]) out.push_back(m.command);
        received[session].clear();
        return out;
    }
    static bool has(const std::vector<int8_t>& list, int8_t command) {
        return std::find(list.begin(), list.end(), command) != list.end();
    }
    // Stands the player by the village monster until it is killed.
    void dieInTheVillage(uint64_t session) {
        enter(session, world->map(0)->mobs.at(0).x);
        for (int k = 0; k < 2000 && !live->player(static_cast<int32_t>(session))->dead; ++k)
            live->advance(100);
        ASSERT_TRUE(live->player(static_cast<int32_t>(session))->dead);
    }

    std::unique_ptr<kvserver::World> world;
    std::unique_ptr<kvserver::LiveWorld> live;
    std::map<uint64_t, std::vector<Message>> received;
};

TEST_F(LiveWorldReviveTest, BackToTownGetsUpAtTheHomeSpawnWithFullHealth) {
    enter(2, 480);  // a witness in the village
    dieInTheVillage(1);
    EXPECT_TRUE(has(commands(1), -17));
    commands(2);
    request(1, -15);
    // Revived, then the home map and the stats, in that order.
    const auto got = commands(1);
    const auto at = [&](int8_t c) { return std::find(got.begin(), got.end(), c) - got.begin(); };
    ASSERT_TRUE(has(got, -16) && has(got, -24) && has(got, -42));
    EXPECT_LT(at(-16), at(-24));
    EXPECT_LT(at(-24), at(-42));
    const kvserver::GameMap* home = world->map(world->genderStart(0)->homeMap);
    auto view = live->player(1);
    ASSERT_TRUE(view);
    EXPECT_FALSE(view->dead);
    EXPECT_EQ(view->mapId, home->id);
    EXPECT_EQ(view->x, home->spawnX);
    EXPECT_EQ(view->hp, world->classes().at(0).hp);
    EXPECT_TRUE(has(commands(2), -6)) << "the witness sees it leave the village";
    // Alive, asking again changes nothing.
    request(1, -15);
    request(1, -16);
    EXPECT_TRUE(commands(1).empty());
    EXPECT_EQ(live->player(1)->mapId, home->id);
}

TEST_F(LiveWorldReviveTest, ADropIsTakenFromAsFarAsThePickUpKeySearches) {
    const int mobX = world->map(0)->mobs.at(0).x;
    enter(1, mobX);
    // Hit the monster until it dies; its drop lies where it fell.
    int item = -1, itemX = 0;
    const auto& punch = world->classes().at(0).skills.at(0).levels.at(0);
    for (int k = 0; k < 200 && item < 0; ++k) {
        ByteWriter w;
        w.writeByte(0);
        w.writeByte(1);
        request(1, 54, w);
        for (const Message& m : received[1])
            if (m.command == -12) {
                ByteReader r(m.payload);
                r.readUnsignedByte(), r.readLong(), r.readBool(), r.readByte();
                item = r.readShort();
                r.readShort();
                itemX = r.readShort();
            }
        received[1].clear();
        live->advance(punch.coolDown);
    }
    ASSERT_GE(item, 0);
    ByteWriter pick;
    pick.writeShort(item);
    move(1, itemX + kvserver::LiveWorld::kPickUpReachX + 1);
    commands(1);
    request(1, -20, pick);
    EXPECT_FALSE(has(commands(1), -20)) << "just beyond the reach";
    move(1, itemX + kvserver::LiveWorld::kPickUpReachX);
    request(1, -20, pick);
    EXPECT_TRUE(has(commands(1), -20));
}

}  // namespace
