// What the live world sends, read by the client's own dispatcher: every message is read to
// its end without a read error, and the ones the client applies land where they should.
#include "dispatch/DispatchFixture.h"
#include "server/GameServer.h"
#include "server/LiveMessages.h"
#include "server/ServerMessages.h"
#include "server/World.h"

namespace dispatchtest {
namespace {

// The world lists may hold objects or pointers to them.
template <typename T>
auto& obj(T& x) {
    // The condition asks whether *x compiles for T. Only the fitting branch is instantiated, so
    // plain objects and pointers can share the function, and either way the caller gets a
    // reference to the object itself.
    if constexpr (requires { *x; })
        return *x;
    else
        return x;
}

// Feeds messages built by the server's own functions to the client's dispatcher, then looks at the
// client's global state. No server or connection is involved.
class LiveWireTest : public DispatchTest {
  protected:
    void SetUp() override {
        // The base fixture is set up first, before the world data is loaded.
        DispatchTest::SetUp();
        std::string error;
        auto w = kvserver::World::load(kvserver::GameServer::defaultWorldDir(), error);
        ASSERT_TRUE(w) << error;
        world = std::make_unique<kvserver::World>(std::move(*w));
    }

    // Clears the log before delivering, so a read error found afterwards belongs to this command
    // and not to an earlier one.
    void feed(const kvserver::Message& m) {
        log.clear();
        // The client takes signed bytes; the bit patterns stay the same, so 0xFF arrives as -1.
        deliver(m.command, std::vector<int8_t>(m.payload.begin(), m.payload.end()));
        EXPECT_FALSE(logged("stopped at")) << "command " << int(m.command);
    }

    kvserver::LivePlayer player(int32_t id, const std::string& name, int x, int y) {
        kvserver::LivePlayer p;
        p.c.id = id;
        p.c.name = name;
        p.c.head = 64;
        p.c.body = 57;
        p.c.leg = 58;
        p.c.x = x;
        p.c.y = y;
        // HP differs from full HP, so a message that swapped the two would be noticed.
        p.hp = 250;
        p.hpFull = p.mpFull = p.mp = 300;
        p.damage = 30;
        p.speed = 5;
        return p;
    }

    std::unique_ptr<kvserver::World> world;
};

TEST_F(LiveWireTest, TheClientReadsTheLiveMapWithItsDeadMonstersAndItems) {
    const kvserver::GameMap& map = *world->map(1);
    kvserver::LiveZone zone;
    zone.map = &map;
    zone.id = 2;
    for (size_t i = 0; i < map.mobs.size(); ++i) {
        kvserver::LiveMob m;
        m.index = static_cast<int>(i);
        // spawn, like zone.map, points into the loaded world, which the fixture keeps alive for
        // the whole test.
        m.spawn = &map.mobs[i];
        m.tmpl = &world->mobTemplates().at(static_cast<size_t>(map.mobs[i].templateId));
        m.hp = m.maxHp = map.mobs[i].hp;
        // Only monster 1 is dead, and it keeps its full HP, so the client's status 0 can come only
        // from this flag.
        m.alive = i != 1;
        zone.mobs.push_back(m);
    }
    kvserver::GroundItem item;
    item.id = 7;
    item.templateId = 6;
    item.x = 300;
    item.y = 240;
    item.owner = 42;
    zone.items.push_back(item);

    feed(kvserver::livemsg::mapInfo(zone, 60, 240));
    feed(kvserver::msg::mapTemplate(map));  // the client had no tiles for it and asked
    EXPECT_EQ(TileMap::mapID, map.id);
    EXPECT_EQ(TileMap::zoneID, 2);
    // The size is asserted before the elements are touched, since the checks below index the list
    // directly.
    ASSERT_EQ(GameScr::vMob.size(), map.mobs.size());
    EXPECT_EQ(obj(GameScr::vMob[0]).status, 2);
    EXPECT_EQ(obj(GameScr::vMob[1]).status, 0);  // dead: gone until it respawns
    EXPECT_EQ(obj(GameScr::vMob[1]).maxHp, map.mobs[1].hp);
    ASSERT_EQ(GameScr::vItemMap.size(), 1u);
    EXPECT_EQ(obj(GameScr::vItemMap[0]).itemMapID, 7);
}

TEST_F(LiveWireTest, TheClientReadsPlayersStatsAndNpcTalk) {
    kvserver::LivePlayer me = player(1, "Anna01", 100, 240), other = player(2, "Bert01", 300, 240);
    feed(kvserver::livemsg::ownStats(me));
    EXPECT_EQ(Char::myCharz().cHPFull, 300);
    EXPECT_EQ(Char::myCharz().cHP, 250);
    EXPECT_EQ(Char::myCharz().cspeed, 5);

    feed(kvserver::livemsg::charEnter(other));
    Char* c = GameScr::findCharInMap(2);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->cName, "Bert01");
    EXPECT_EQ(c->cx, 300);
    EXPECT_EQ(c->cHPFull, 300);
    // A move sets the target the character walks to, so the test looks at xTo and not at cx.
    feed(kvserver::livemsg::charMove(2, 400, 230));
    EXPECT_EQ(c->xTo, 400);
    feed(kvserver::livemsg::charChat(2, "xin chào"));
    EXPECT_EQ(c->chat, "xin chào");

    // Not on the client's map yet: made from the avatar; on it, the avatar is left unread.
    feed(kvserver::livemsg::npcMenu(0, "Chào cháu", {"Nói chuyện", "Từ chối"}, 4));
    Npc* npc = GameScr::findNPCInMap(0);
    ASSERT_TRUE(npc);
    EXPECT_EQ(npc->avatar, 4);
    EXPECT_EQ(npc->menu, (std::vector<std::string>{"Nói chuyện", "Từ chối"}));
    // The second menu is shorter than the first: a client that appended lines or kept old ones
    // would show more than one.
    feed(kvserver::livemsg::npcMenu(0, "Chào cháu", {"Nói chuyện"}, 4));
    EXPECT_EQ(npc->menu, (std::vector<std::string>{"Nói chuyện"}));
    feed(kvserver::livemsg::npcChat(0, "Đi về phía bên phải"));
    EXPECT_EQ(npc->chat, "Đi về phía bên phải");

    feed(kvserver::livemsg::charLeave(2));
    // Looked up afresh instead of through c, which may no longer point to a living object once the
    // character has left.
    EXPECT_FALSE(GameScr::findCharInMap(2));
}

TEST_F(LiveWireTest, EveryWorldUpdateReadsToItsEnd) {
    // Several messages below speak of character 2, so it has to enter the client's map before they
    // are fed.
    kvserver::LivePlayer other = player(2, "Bert01", 300, 240);
    kvserver::MapMob spawn;
    spawn.hp = 200;
    kvserver::LiveMob mob;
    mob.spawn = &spawn;
    mob.maxHp = 200;
    kvserver::GroundItem drop;
    drop.id = 3;
    drop.templateId = 6;
    // Four slots with one filled, so the bag message covers both a filled slot and empty ones.
    kvserver::Bag bag(4);
    bag[0] = kvserver::StarterItem{6, 5, "", "", {{4, 100}}};
    namespace lm = kvserver::livemsg;
    feed(lm::charEnter(other));
    // Fed in this order to one client, so each message meets the state left by those before it: a
    // death comes before its respawn or revival. Deaths are sent with and without drops, because
    // an empty list must be read to its end as well.
    const kvserver::Message all[] = {
        lm::charUseSkill(2, 0, {0, 1}),
        lm::mobHit(0, 150, 50),
        lm::mobHit(0, 149, 1),
        lm::mobDie(0, 50, {drop}),
        lm::mobDie(0, 50, {}),
        lm::mobRespawn(mob),
        lm::mobAttackMe(0, 240, 300),
        lm::mobAttackChar(0, 2, 240, 300),
        lm::meDie(100, 240, 0),
        lm::charWaitDie(2, 300, 240),
        lm::meRevive(),
        lm::charRevive(2, 300, 240),
        lm::itemRemoved(3),
        lm::pickedByMe(3, "Bạn nhặt được Đậu thần x1", 1, false),
        lm::pickedByOther(3, 2),
        lm::bag(bag),
        lm::npcDialog(4, "Hãy quay lại sau"),
        lm::zoneList({{0, 1, 12}, {1, 12, 12}}),
    };
    for (const kvserver::Message& m : all) feed(m);
}

}  // namespace
}  // namespace dispatchtest
