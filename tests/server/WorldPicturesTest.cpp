// What the server sends about the look of the world: the tile type table and background items
// of the shipped world, and the icons and effect data served from the generated pictures.
#include <algorithm>
#include <functional>

#include "ServerFixture.h"
#include "TestClient.h"
#include "server/ByteReader.h"
#include "server/MapMessages.h"
#include "server/ServerMessages.h"

using kvserver::ByteReader;
using servertest::TestClient;

namespace {

class WorldPicturesTest : public servertest::ServerFixture {};

kvserver::World shippedWorld() {
    std::string error;
    auto w = kvserver::World::load(kvserver::GameServer::defaultWorldDir(), error);
    EXPECT_TRUE(w) << error;
    return w ? std::move(*w) : kvserver::World();
}

TEST_F(WorldPicturesTest, EveryMapHasATypeTableForItsTileSetAndKnownBackgroundItems) {
    const kvserver::World world = shippedWorld();
    ASSERT_GE(world.maps().size(), 5u);
    for (const auto& [id, map] : world.maps()) {
        EXPECT_GE(map.tileId, 1) << "map " << id;
        EXPECT_LE(static_cast<size_t>(map.tileId), world.tileSets().size()) << "map " << id;
        EXPECT_FALSE(map.bgItems.empty()) << "map " << id << " has no trees or rocks";
        // A map without exits is left with an NPC's ride (in its menu or a further one).
        std::function<bool(const std::vector<kvserver::NpcAnswer>&)> rides = [&](const auto& answers) {
            return std::any_of(answers.begin(), answers.end(), [&](const kvserver::NpcAnswer& a) {
                return a.kind == kvserver::NpcAnswer::Kind::Travel || rides(a.answers);
            });
        };
        const bool ride = std::any_of(map.npcs.begin(), map.npcs.end(),
                                      [&](const kvserver::MapNpc& n) { return rides(n.answers); });
        EXPECT_TRUE(!map.waypoints.empty() || ride) << "map " << id << " has no way out";
        for (const auto& w : map.waypoints) EXPECT_FALSE(w.name.empty()) << "map " << id;
    }
    // -82 reads back in its documented layout.
    const auto table = kvserver::msg::tileTypeTable(world);
    ByteReader r(table.payload);
    ASSERT_EQ(r.readByte(), static_cast<int>(world.tileSets().size()));
    const int entries = r.readByte();
    ASSERT_GE(entries, 1);
    EXPECT_EQ(r.readInt(), 2);  // the first entry of tile set 1: ground
    const int tiles = r.readByte();
    EXPECT_GE(tiles, 1);
    // The map info carries the background items as template id, column, row.
    const auto info = kvserver::msg::mapInfo(*world.map(0), 0, 10, 10);
    EXPECT_GT(info.payload.size(), 40u);
}

TEST_F(WorldPicturesTest, IconsAndEffectDataAreServedOnRequest) {
    TestClient c;
    ASSERT_TRUE(servertest::connectAndLogin(c, port, "pia", "pass123"));
    kvserver::ByteWriter icon;
    icon.writeInt(5);
    ASSERT_TRUE(c.send(-67, icon.take()));
    auto reply = c.readUntil(-67);
    ASSERT_TRUE(reply);
    ByteReader ir(reply->payload);
    EXPECT_EQ(ir.readInt(), 5);
    const int length = ir.readInt();
    EXPECT_GT(length, 8);
    EXPECT_EQ(ir.readUnsignedByte(), 0x89);  // a PNG

    kvserver::ByteWriter effect;
    effect.writeShort(1);
    ASSERT_TRUE(c.send(-66, effect.take()));
    auto data = c.readUntil(-66);
    ASSERT_TRUE(data);
    ByteReader er(data->payload);
    EXPECT_EQ(er.readShort(), 1);
    const int dataLength = er.readInt();
    ASSERT_GT(dataLength, 0);
    EXPECT_EQ(er.readByte(), 4);  // four image infos

    // An effect that does not exist gets no answer: the next reply is the one to the icon.
    kvserver::ByteWriter missing;
    missing.writeShort(99);
    ASSERT_TRUE(c.send(-66, missing.take()));
    kvserver::ByteWriter again;
    again.writeInt(6);
    ASSERT_TRUE(c.send(-67, again.take()));
    auto next = c.read();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->command, -67);
}

}  // namespace
