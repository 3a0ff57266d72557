// The live world over loopback: players of one map and zone see each other, monsters fight,
// die, drop and come back, items are picked up once, NPCs answer, waypoints lead on. The
// world clock is stepped by the tests, so every tick is theirs.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "LiveWorldClient.h"
#include "ServerFixture.h"
#include "server/ByteReader.h"
#include "server/World.h"

using kvserver::ByteReader;
using kvserver::Message;
using servertest::only;
using servertest::TestClient;
using servertest::WorldPlayer;

namespace {

// Runs a real server whose world clock stands still until a test moves it, so the tests can count
// attacks, cool-downs and respawns exactly. Players act over their own connections, while the
// clock and the world's inner state are reached directly through the server.
class LiveWorldTest : public servertest::ServerFixture {
  protected:
    // The clock option has to be set before the server starts. The test then loads its own copy of
    // the world from the server's default directory, so expected values come from the same data
    // and not from numbers written into the tests. A failed load ends the set-up with the loader's
    // error text.
    void SetUp() override {
        kvserver::ServerOptions options;
        options.manualWorldClock = true;
        startServer(options);
        std::string error;
        auto w = kvserver::World::load(kvserver::GameServer::defaultWorldDir(), error);
        ASSERT_TRUE(w) << error;
        world = std::make_unique<kvserver::World>(std::move(*w));
    }
    // Steps the server's world from the test's thread. Requests still on their way are not waited
    // for, so a test calls sync() first when a step has to see a player's last move.
    void advance(int64_t ms) { server->liveWorld()->advance(ms); }

    // Enters a player and walks it from its home map 21 into the village, map 0; gives the
    // village's map message.
    Message toVillage(WorldPlayer& p, const std::string& user, const std::string& name) {
        // The checks are EXPECT and not ASSERT because gtest's fatal assertions can only return
        // from void functions. A player that gets no map message is reported, and the caller
        // receives an empty Message.
        EXPECT_TRUE(p.enter(port, user, name, 0));
        EXPECT_TRUE(p.move(950, 240));
        EXPECT_TRUE(p.throughWaypoint());
        auto map = p.c.readUntil(-24);
        EXPECT_TRUE(map);
        if (!map) return {};
        EXPECT_EQ(map->payload.at(0), 0);
        return *map;
    }

    // The template id serves as an index into the template list. Because at() is used, an id or a
    // spawn that is not there throws instead of reading past the end.
    const kvserver::MobTemplate& villageMonster() {
        return world->mobTemplates().at(static_cast<size_t>(world->map(0)->mobs.at(0).templateId));
    }

    std::unique_ptr<kvserver::World> world;
};

// The two fields of a "player appears" message, command -5, that the tests compare.
struct Entered {
    int32_t id;
    std::string name;
};

// Fields have no tags in the payload, so the ones in between must be read with their exact widths
// to arrive at the name. The comma operator keeps the reads in left-to-right order. What follows
// the name is left unread.
Entered readEnter(const Message& m) {
    ByteReader r(m.payload);
    Entered e;
    e.id = r.readInt();
    r.readInt();  // clan
    r.readByte(), r.readBool(), r.readByte(), r.readByte(), r.readByte(), r.readShort();
    e.name = r.readUTF();
    return e;
}

// Works for messages whose payload begins with the player's id as an int, as with -5, -6 and -8
// here. Order and duplicates are kept, so comparing with a one-element list also proves that the
// message came once.
std::vector<int32_t> idsOf(const std::vector<Message>& list) {
    std::vector<int32_t> out;
    for (const Message& m : list) out.push_back(ByteReader(m.payload).readInt());
    return out;
}

// The live parts of a map message: monsters' hp and state, and the items on the ground.
struct MapSeen {
    // The position in mobs is the monster's index in the map, the same index that attacks and hit
    // messages use. Each pair is hp first, then status. The -1 defaults differ from map 0 and zone
    // 0, which are real values.
    int mapId = -1, zone = -1;
    std::vector<std::pair<int64_t, int>> mobs;
    std::vector<int> items;
};

// Walks the entire map message in wire order, keeping the live values and reading past the rest.
// One field of the wrong width shifts all that come after it, so a change to the server's map
// message has to be made here at the same place.
MapSeen readMap(const Message& m) {
    ByteReader r(m.payload);
    MapSeen s;
    s.mapId = r.readUnsignedByte();
    r.readByte(), r.readByte(), r.readByte(), r.readByte(), r.readUTF();
    s.zone = r.readByte();
    r.readShort(), r.readShort();
    // Each list is preceded by its count, read once in the loop's initializer; a count of zero
    // skips the body.
    for (int i = 0, n = r.readByte(); i < n; ++i) {
        for (int k = 0; k < 4; ++k) r.readShort();
        r.readBool(), r.readBool(), r.readUTF();
    }
    for (int i = 0, n = r.readByte(); i < n; ++i) {
        for (int k = 0; k < 5; ++k) r.readBool();
        r.readByte(), r.readByte();
        int64_t hp = r.readLong();
        r.readByte(), r.readLong(), r.readShort(), r.readShort();
        int status = r.readByte();
        r.readByte(), r.readBool();
        s.mobs.emplace_back(hp, status);
    }
    for (int i = 0, n = r.readByte(); i < n; ++i)
        r.readByte(), r.readShort(), r.readShort(), r.readByte(), r.readShort();
    for (int i = 0, n = r.readByte(); i < n; ++i) {
        s.items.push_back(r.readShort());
        r.readShort(), r.readShort(), r.readShort(), r.readInt();
    }
    for (int i = 0, n = r.readShort(); i < n; ++i) r.readShort(), r.readShort(), r.readShort();  // background items
    // The layout of the pairs is not parsed here, so a count other than zero would leave the reads
    // after it out of step.
    EXPECT_EQ(r.readShort(), 0);  // key-value pairs
    r.readByte(), r.readByte(), r.readByte();
    // Nothing may be left over: this catches a field added to the message but not to this reader.
    EXPECT_EQ(r.available(), 0u);
    return s;
}

std::string textOf(const Message& m) {
    return ByteReader(m.payload).readUTF();
}

// The defaulted comparison covers id, x and y, which lets whole lists of moves be compared in one
// EXPECT_EQ.
struct MoveSeen {
    int32_t id;
    int x, y;
    bool operator==(const MoveSeen&) const = default;
};

// Keeps the order of arrival, so a comparison with an expected list checks the number and sequence
// of moves as well as their positions.
std::vector<MoveSeen> movesIn(const std::vector<Message>& all) {
    std::vector<MoveSeen> out;
    for (const Message& m : only(all, -7)) {
        ByteReader r(m.payload);
        MoveSeen s;
        s.id = r.readInt();
        s.x = r.readShort();
        s.y = r.readShort();
        out.push_back(s);
    }
    return out;
}

}  // namespace

TEST_F(LiveWorldTest, PlayersInOneMapAndZoneSeeEachOtherMoveAndChat) {
    WorldPlayer a, b, c;
    ASSERT_TRUE(a.enter(port, "anna01", "Anna01", 0));
    ASSERT_TRUE(b.enter(port, "bert01", "Bert01", 0));
    ASSERT_TRUE(c.enter(port, "cora01", "Cora01", 1));  // home map 22

    // The newcomer is shown who is there; those there are shown the newcomer.
    auto bSaw = only(b.arrival, -5);
    // Only a was in map 21 before b, and c starts in another map, so exactly one player is shown.
    ASSERT_EQ(bSaw.size(), 1u);
    EXPECT_EQ(readEnter(bSaw[0]).id, a.id);
    EXPECT_EQ(readEnter(bSaw[0]).name, "Anna01");
    auto aSaw = only(a.sync(), -5);
    ASSERT_EQ(aSaw.size(), 1u);
    EXPECT_EQ(readEnter(aSaw[0]).id, b.id);
    EXPECT_TRUE(only(c.arrival, -5).empty());

    ASSERT_TRUE(a.move(400, 230));
    ASSERT_TRUE(a.chat(" xin chào\n"));
    auto aGot = a.sync();  // the world has handled what a sent once a has its answer
    // The order of the two syncs matters. Once a has its answer, the move and chat have been
    // handled and passed on, so b's own sync is sure to come after them. Syncing b first could
    // miss them.
    auto bGot = b.sync();
    EXPECT_EQ(movesIn(bGot), (std::vector<MoveSeen>{{a.id, 400, 230}}));
    auto chats = only(bGot, 44);
    ASSERT_EQ(chats.size(), 1u);
    ByteReader cr(chats[0].payload);
    EXPECT_EQ(cr.readInt(), a.id);
    EXPECT_EQ(cr.readUTF(), "xin chào");   // trimmed, control characters gone
    EXPECT_TRUE(movesIn(aGot).empty());    // no echo of the own move
    EXPECT_EQ(only(aGot, 44).size(), 1u);  // the own chat bubble
    auto cGot = c.sync();
    EXPECT_TRUE(movesIn(cGot).empty());
    EXPECT_TRUE(only(cGot, 44).empty());

    // Another zone of the same map is another world.
    ASSERT_TRUE(b.changeZone(1));
    auto zoned = b.c.readUntil(-24);  // b's answer: the world has moved b
    ASSERT_TRUE(zoned);
    ByteReader zr(zoned->payload);
    zr.readUnsignedByte(), zr.readByte(), zr.readByte(), zr.readByte(), zr.readByte(), zr.readUTF();
    EXPECT_EQ(zr.readByte(), 1);
    EXPECT_EQ(idsOf(only(a.sync(), -6)), (std::vector<int32_t>{b.id}));
    ASSERT_TRUE(a.move(420, 240));
    // The result is not needed, but the wait is: without it, b's empty list might only mean that
    // the move had not been handled yet.
    a.sync();
    EXPECT_TRUE(movesIn(b.sync()).empty());
    // Counts are per map and zone, so a and b make one each, and c in map 22 is in neither.
    EXPECT_EQ(server->liveWorld()->playersIn(21, 0), 1);
    EXPECT_EQ(server->liveWorld()->playersIn(21, 1), 1);

    ASSERT_TRUE(b.changeZone(0));
    ASSERT_TRUE(b.c.readUntil(-24));
    EXPECT_EQ(idsOf(only(a.sync(), -5)), (std::vector<int32_t>{b.id}));

    // A player that disconnects leaves the map for the others.
    b.c.close();
    // Closing has no answer to wait for, so the test waits for the message itself; a sync() could
    // finish before the server notices the closed connection.
    auto gone = a.c.readUntil(-6);
    ASSERT_TRUE(gone);
    EXPECT_EQ(ByteReader(gone->payload).readInt(), b.id);
}

TEST_F(LiveWorldTest, AMonsterFoughtToDeathDropsAnItemPickedUpOnceAndComesBack) {
    WorldPlayer a, b;
    toVillage(a, "fighter1", "Fighter1");
    toVillage(b, "watcher1", "Watcher1");
    const kvserver::MapMob& spawn = world->map(0)->mobs.at(0);
    const kvserver::MobTemplate& tmpl = villageMonster();
    const auto& punch = world->classes().at(0).skills.at(0).levels.at(0);
    // The skill's damage is a percentage of the class's, in whole numbers: 15 at 110 percent gives
    // 1650 / 100 = 16, with the remainder dropped. The expected hp below falls by this amount at
    // each hit.
    const int64_t damage = world->classes().at(0).damage * punch.damage / 100;

    ASSERT_TRUE(a.move(spawn.x, spawn.y));
    ASSERT_TRUE(a.selectSkill(0));
    int64_t hp = spawn.hp;
    int hits = 0;
    std::optional<Message> death;
    // The limit of 100 hits ends the loop if the monster does not die; the check for a death after
    // it then fails the test.
    while (!death && hits < 100) {
        ASSERT_TRUE(a.attackMobs({0}));
        ++hits;
        auto got = a.sync();
        for (const Message& m : only(got, -9)) {
            ByteReader r(m.payload);
            EXPECT_EQ(r.readUnsignedByte(), 0);
            hp -= damage;
            EXPECT_EQ(r.readLong(), hp);
            EXPECT_EQ(r.readLong(), damage);
        }
        // The blow that kills is announced by -12 instead of -9, so hp is not lowered for it
        // above.
        if (auto d = only(got, -12); !d.empty()) death = d[0];
        // An attack again before the skill has cooled down does nothing.
        ASSERT_TRUE(a.attackMobs({0}));
        EXPECT_TRUE(only(a.sync(), -9).empty());
        // Also runs after the killing blow, so at the end of the loop the clock stands coolDown +
        // 100 ms past the death. The respawn check below subtracts exactly that.
        advance(punch.coolDown + 100);
    }
    ASSERT_TRUE(death);
    // Division rounded up: with 100 hp and 12 damage, (100 + 11) / 12 = 9, since eight hits leave
    // 4 hp.
    EXPECT_EQ(hits, static_cast<int>((spawn.hp + damage - 1) / damage));
    ByteReader dr(death->payload);
    EXPECT_EQ(dr.readUnsignedByte(), 0);
    EXPECT_EQ(dr.readLong(), damage);
    dr.readBool();
    ASSERT_EQ(dr.readByte(), 1);
    int itemId = dr.readShort();
    EXPECT_EQ(dr.readShort(), tmpl.drops.at(0));
    int itemX = dr.readShort(), itemY = dr.readShort();
    EXPECT_EQ(dr.readInt(), a.id);  // the killer may pick it up first

    // The other player saw the skill, the hits and the death.
    auto watched = b.sync();
    // One skill message per counted hit shows that the attacks made during the cool-down were not
    // shown to others either. The -9 messages are one fewer because the last hit came as the
    // death.
    EXPECT_EQ(only(watched, 54).size(), static_cast<size_t>(hits));
    EXPECT_EQ(only(watched, -9).size(), static_cast<size_t>(hits - 1));
    ASSERT_EQ(only(watched, -12).size(), 1u);

    // A newcomer finds the monster gone and the item lying there.
    WorldPlayer late;
    MapSeen seen = readMap(toVillage(late, "latecome", "Latecome"));
    ASSERT_EQ(seen.mobs.size(), world->map(0)->mobs.size());
    // A dead monster keeps its place in the list with hp 0 and status 0, so the indexes of the
    // others do not shift.
    EXPECT_EQ(seen.mobs[0], (std::pair<int64_t, int>{0, 0}));  // gone
    EXPECT_EQ(seen.items, (std::vector<int>{itemId}));

    // Too far, not the owner, the owner, and then gone for everyone.
    struct Pick {
        WorldPlayer* who;
        int x;
        const char* refusal;  // nullptr: picked up
    };
    // The rows depend on their order: both refusals to b need the item still on the ground, and
    // the last two need a to have taken it. The clock is not stepped in between, so the killer's
    // claim does not run out while the rows are played.
    const Pick picks[] = {
        {&b, itemX + 200, "Hãy lại gần vật phẩm hơn"},
        {&b, itemX, "Vật phẩm này không phải của bạn"},
        {&a, itemX, nullptr},
        {&b, itemX, "Vật phẩm không còn ở đây"},
        {&a, itemX, "Vật phẩm không còn ở đây"},
    };
    for (const Pick& k : picks) {
        // The move is part of each case, as the distance is judged from where the player stands
        // when it asks.
        ASSERT_TRUE(k.who->move(k.x, itemY));
        ASSERT_TRUE(k.who->pickUp(itemId));
        auto got = k.who->sync();
        if (k.refusal) {
            auto infos = only(got, -25);
            ASSERT_EQ(infos.size(), 1u) << k.refusal;
            EXPECT_EQ(textOf(infos[0]), k.refusal);
            EXPECT_TRUE(only(got, -20).empty());
            continue;
        }
        auto picked = only(got, -20);
        ASSERT_EQ(picked.size(), 1u);
        EXPECT_EQ(ByteReader(picked[0].payload).readShort(), itemId);
        auto bags = only(got, -36);
        ASSERT_EQ(bags.size(), 1u);
        ByteReader br(bags[0].payload);
        EXPECT_EQ(br.readByte(), 0);
        EXPECT_EQ(br.readUnsignedByte(), world->bagSize());
        EXPECT_EQ(br.readShort(), tmpl.drops.at(0));  // a stack of beans grows by one
        EXPECT_EQ(br.readInt(), 6);
        // The taker is told with -20 and the others in the map with -19, which names the item and
        // who took it.
        auto others = only(b.sync(), -19);
        ASSERT_EQ(others.size(), 1u);
        ByteReader orr(others[0].payload);
        EXPECT_EQ(orr.readShort(), itemId);
        EXPECT_EQ(orr.readInt(), a.id);
    }
    auto bag = server->liveWorld()->bagOf(a.id);
    ASSERT_TRUE(bag.at(0));
    EXPECT_EQ(bag[0]->templateId, tmpl.drops.at(0));
    EXPECT_EQ(bag[0]->quantity, 6);

    // Back after its respawn time, counted from the death.
    advance(tmpl.respawnMs - punch.coolDown - 100 - 200);
    EXPECT_TRUE(only(a.sync(), -13).empty());
    advance(300);
    auto back = only(b.sync(), -13);
    ASSERT_EQ(back.size(), 1u);
    ByteReader rr(back[0].payload);
    EXPECT_EQ(rr.readUnsignedByte(), 0);
    rr.readByte(), rr.readByte();
    EXPECT_EQ(rr.readLong(), spawn.hp);
}

TEST_F(LiveWorldTest, MonstersAttackAPlayerNearThemUntilItDiesAndItRevives) {
    WorldPlayer a, b;
    toVillage(a, "victim01", "Victim01");
    toVillage(b, "witness1", "Witness1");
    const kvserver::MapMob& spawn = world->map(0)->mobs.at(0);
    const kvserver::MobTemplate& tmpl = villageMonster();
    const int64_t fullHp = world->classes().at(0).hp;

    // Far from it nothing happens.
    ASSERT_TRUE(a.move(spawn.x - tmpl.rangeMove - tmpl.attackRange - 100, spawn.y));
    a.sync();
    advance(5000);
    EXPECT_TRUE(only(a.sync(), -11).empty());

    // Near it the monster comes and attacks, once per attack delay.
    ASSERT_TRUE(a.move(spawn.x - tmpl.rangeMove, spawn.y));
    a.sync();
    // One delay is enough for the monster to walk up and strike once, and too short for a second
    // strike, hence exactly one hit below.
    advance(tmpl.attackDelayMs);
    auto hits = only(a.sync(), -11);
    ASSERT_EQ(hits.size(), 1u);
    ByteReader hr(hits[0].payload);
    EXPECT_EQ(hr.readUnsignedByte(), 0);
    EXPECT_EQ(hr.readLong(), fullHp - tmpl.damage);
    // The victim gets its new health with -11, and the others get -10, which also carries the
    // victim's id.
    auto seen = only(b.sync(), -10);
    ASSERT_EQ(seen.size(), 1u);
    ByteReader sr(seen[0].payload);
    EXPECT_EQ(sr.readUnsignedByte(), 0);
    EXPECT_EQ(sr.readInt(), a.id);
    EXPECT_EQ(sr.readLong(), fullHp - tmpl.damage);

    // Standing there it dies; a dead player is left alone.
    int64_t attacksToDie = (fullHp - tmpl.damage + tmpl.damage - 1) / tmpl.damage;
    // The ten extra delays give the monster time to strike a dead player, so the exact count below
    // would show it if it did.
    advance(attacksToDie * tmpl.attackDelayMs + 10 * tmpl.attackDelayMs);
    auto got = a.sync();
    EXPECT_EQ(static_cast<int64_t>(only(got, -11).size()), attacksToDie);
    auto died = only(got, -17);
    ASSERT_EQ(died.size(), 1u);
    EXPECT_EQ(idsOf(only(b.sync(), -8)), (std::vector<int32_t>{a.id}));
    auto view = server->liveWorld()->player(a.id);
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->dead);
    EXPECT_EQ(view->hp, 0);
    // The dead cannot walk or fight.
    ASSERT_TRUE(a.move(spawn.x, spawn.y));
    ASSERT_TRUE(a.attackMobs({0}));
    // Makes sure that both requests of the dead player have been handled before b is asked what it
    // saw.
    a.sync();
    auto still = b.sync();
    EXPECT_TRUE(movesIn(still).empty());
    EXPECT_TRUE(only(still, -9).empty());

    ASSERT_TRUE(a.revive());
    EXPECT_EQ(only(a.sync(), -16).size(), 1u);
    auto revived = only(b.sync(), 84);
    ASSERT_EQ(revived.size(), 1u);
    EXPECT_EQ(ByteReader(revived[0].payload).readInt(), a.id);
    view = server->liveWorld()->player(a.id);
    ASSERT_TRUE(view);
    EXPECT_FALSE(view->dead);
    EXPECT_EQ(view->hp, fullHp);
}

TEST_F(LiveWorldTest, WalkingIntoAWaypointLeadsIntoTheNextMap) {
    WorldPlayer stay, there, walker;
    ASSERT_TRUE(stay.enter(port, "stayer01", "Stayer01", 0));
    toVillage(there, "there001", "There001");
    ASSERT_TRUE(walker.enter(port, "walker01", "Walker01", 0));
    // Empties what stay has seen so far. The player now in the village started in this map too and
    // left it, so its -6 would otherwise stand beside the walker's in the check at the end.
    stay.sync();

    // Away from the waypoint nothing happens.
    ASSERT_TRUE(walker.move(500, 240));
    ASSERT_TRUE(walker.throughWaypoint());
    EXPECT_TRUE(only(walker.sync(), -24).empty());

    const kvserver::Waypoint& exit = world->map(21)->waypoints.at(0);
    // The far corner of the waypoint's area, so this also checks that its edges count as inside.
    ASSERT_TRUE(walker.move(exit.maxX, exit.maxY));
    ASSERT_TRUE(walker.throughWaypoint());
    auto got = walker.sync();
    auto maps = only(got, -24);
    ASSERT_EQ(maps.size(), 1u);
    MapSeen seen = readMap(maps[0]);
    EXPECT_EQ(seen.mapId, exit.toMap);
    EXPECT_EQ(seen.mobs.size(), world->map(exit.toMap)->mobs.size());
    ByteReader pr(maps[0].payload);
    // Reads past the fields before the map's name; after the name and the zone comes the position
    // where the player arrives, which must be the one the waypoint gives.
    pr.readUnsignedByte(), pr.readByte(), pr.readByte(), pr.readByte(), pr.readByte();
    EXPECT_EQ(pr.readUTF(), world->map(exit.toMap)->name);
    pr.readByte();
    EXPECT_EQ(pr.readShort(), exit.arriveX);
    EXPECT_EQ(pr.readShort(), exit.arriveY);
    // The one already there is shown, after the map.
    auto others = only(got, -5);
    ASSERT_EQ(others.size(), 1u);
    EXPECT_EQ(readEnter(others[0]).id, there.id);
    EXPECT_EQ(idsOf(only(there.sync(), -5)), (std::vector<int32_t>{walker.id}));
    EXPECT_EQ(idsOf(only(stay.sync(), -6)), (std::vector<int32_t>{walker.id}));

    auto view = server->liveWorld()->player(walker.id);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->mapId, exit.toMap);
}

TEST_F(LiveWorldTest, AnNpcNearbyAnswersWithItsMenuAndItsLines) {
    WorldPlayer a;
    ASSERT_TRUE(a.enter(port, "talker01", "Talker01", 0));
    const kvserver::MapNpc& npc = world->map(21)->npcs.at(0);
    const kvserver::NpcTemplate& t = world->npcTemplates().at(static_cast<size_t>(npc.templateId));

    ASSERT_TRUE(a.move(npc.x + 40, npc.y));
    ASSERT_TRUE(a.openMenu(npc.templateId));
    auto menus = only(a.sync(), 32);
    ASSERT_EQ(menus.size(), 1u);
    ByteReader r(menus[0].payload);
    EXPECT_EQ(r.readShort(), npc.templateId);
    EXPECT_EQ(r.readUTF(), t.greeting);
    std::vector<std::string> captions;
    for (int i = 0, n = r.readByte(); i < n; ++i) captions.push_back(r.readUTF());
    EXPECT_EQ(captions, (std::vector<std::string>{"Nói chuyện", "Nhiệm vụ", "Lời khuyên", "Giftcode", "Nạp tiền"}));
    EXPECT_EQ(r.readShort(), npc.avatar);  // for a client that has not got the NPC yet
    EXPECT_EQ(r.available(), 0u);

    // Line 0 says something over its head; the menu is then closed.
    ASSERT_TRUE(a.confirmMenu(npc.templateId, 0));
    ASSERT_TRUE(a.confirmMenu(npc.templateId, 1));
    auto got = a.sync();
    auto said = only(got, 38);
    ASSERT_EQ(said.size(), 1u);
    ByteReader sr(said[0].payload);
    EXPECT_EQ(sr.readShort(), npc.templateId);
    EXPECT_EQ(sr.readUTF(), t.answers.at(0).text);
    EXPECT_TRUE(only(got, -70).empty());

    // Line 2 opens a dialog box with the NPC's face.
    ASSERT_TRUE(a.openMenu(npc.templateId));
    ASSERT_TRUE(a.confirmMenu(npc.templateId, 2));
    auto dialogs = only(a.sync(), -70);
    ASSERT_EQ(dialogs.size(), 1u);
    ByteReader dr(dialogs[0].payload);
    EXPECT_EQ(dr.readShort(), npc.avatar);
    EXPECT_EQ(dr.readUTF(), t.answers.at(2).text);
    EXPECT_EQ(dr.readByte(), 0);

    // An NPC of another map gets no answer; one too far away says so.
    ASSERT_TRUE(a.openMenu(3));
    // Not even a refusal is sent, unlike for an NPC of this map that is too far away.
    EXPECT_TRUE(a.sync().empty());
    ASSERT_TRUE(a.move(npc.x + 400, npc.y));
    ASSERT_TRUE(a.openMenu(npc.templateId));
    auto far = a.sync();
    EXPECT_TRUE(only(far, 32).empty());
    ASSERT_EQ(only(far, -25).size(), 1u);
    EXPECT_EQ(textOf(only(far, -25)[0]), "Hãy lại gần hơn để nói chuyện");
}

TEST_F(LiveWorldTest, BadRequestsAreRefusedWithoutHarmToOthers) {
    WorldPlayer a, b, home;
    toVillage(a, "badguy01", "Badguy01");
    toVillage(b, "goodguy1", "Goodguy1");
    const kvserver::MapMob& spawn = world->map(0)->mobs.at(0);
    // b stands at the monster and serves as the onlooker, and later as the proof that the world
    // still works. As the clock is not stepped in this test, the monster does not strike it
    // meanwhile.
    ASSERT_TRUE(b.move(spawn.x, spawn.y));
    b.sync();

    // The village's monster 0 from the home map, which has none, standing where it stands.
    ASSERT_TRUE(home.enter(port, "homebody", "Homebody", 0));
    ASSERT_TRUE(home.move(spawn.x, spawn.y));
    ASSERT_TRUE(home.attackMobs({0}));
    EXPECT_TRUE(only(home.sync(), -9).empty());
    EXPECT_TRUE(only(b.sync(), -9).empty());

    // act returning true does not mean that the world granted the request, since refused requests
    // are expected to give true as well. The verdict is read from the messages that follow.
    struct Case {
        const char* what;
        std::function<bool()> act;
        const char* info;  // the refusal shown, nullptr: none
    };
    // The rows share player a, so position carries over: the row with another class's skill does
    // not move and still stands 240 from the monster, where the row before it left a.
    const Case cases[] = {
        {"a monster index beyond the map's", [&] { return a.move(spawn.x, spawn.y) && a.attackMobs({9}); },
         nullptr},
        {"a monster out of reach", [&] { return a.move(spawn.x - 400, spawn.y) && a.attackMobs({0}); },
         nullptr},
        // Out of the punch's reach, in that of the energy blast, which needs more power.
        {"a skill not learnt yet",
         [&] { return a.move(spawn.x - 240, spawn.y) && a.selectSkill(1) && a.attackMobs({0}); }, nullptr},
        {"a skill of another class", [&] { return a.selectSkill(2) && a.attackMobs({0}); }, nullptr},
        {"an item that is not there", [&] { return a.pickUp(999); }, "Vật phẩm không còn ở đây"},
        {"a zone that does not exist", [&] { return a.changeZone(9); }, "Khu vực không tồn tại"},
        {"a menu line without its menu", [&] { return a.confirmMenu(3, 0); }, nullptr},
        {"a waypoint it does not stand in", [&] { return a.move(500, 240) && a.throughWaypoint(); }, nullptr},
        {"an empty chat", [&] { return a.chat(" \t "); }, nullptr},
        {"reviving while alive", [&] { return a.revive(); }, nullptr},
    };
    for (const Case& k : cases) {
        ASSERT_TRUE(k.act()) << k.what;
        auto got = a.sync();
        auto infos = only(got, -25);
        if (k.info) {
            ASSERT_EQ(infos.size(), 1u) << k.what;
            EXPECT_EQ(textOf(infos[0]), k.info) << k.what;
        } else {
            EXPECT_TRUE(infos.empty()) << k.what;
        }
        // Signs of a request that took effect: a hit, a death, a new map, a menu, speech, a chat
        // bubble or a revival. None may reach the one who asked.
        for (int8_t c : {-9, -12, -24, 32, 38, 44, -16})
            EXPECT_TRUE(only(got, c).empty()) << k.what << ": " << int(c);
        auto seen = b.sync();
        // Moves, -7, are not in this list because several rows walk a about legitimately, and b
        // may see that.
        for (int8_t c : {-9, -12, 44, 84, 54}) EXPECT_TRUE(only(seen, c).empty()) << k.what << ": " << int(c);
    }

    // A malformed world request closes that connection only.
    ASSERT_TRUE(a.c.send(54, {}));
    EXPECT_TRUE(a.c.waitClosed(3000));
    ASSERT_TRUE(b.selectSkill(0));
    ASSERT_TRUE(b.attackMobs({0}));
    EXPECT_EQ(only(b.sync(), -9).size(), 1u);
}

// Without a test stepping it, the world runs in real time.
class LiveWorldRealTimeTest : public servertest::ServerFixture {};

TEST_F(LiveWorldRealTimeTest, TheWorldTicksOnItsOwn) {
    WorldPlayer a;
    ASSERT_TRUE(a.enter(port, "realtime", "Realtime", 0));
    ASSERT_TRUE(a.move(950, 240));
    ASSERT_TRUE(a.throughWaypoint());
    ASSERT_TRUE(a.c.readUntil(-24));
    ASSERT_TRUE(a.move(820, 240));  // beside the village's monster
    // The attack can only come from the world's own ticks, as nothing here steps the clock; five
    // seconds is the limit for it to arrive.
    EXPECT_TRUE(a.c.readUntil(-11, -1, 5000));
}

TEST_F(LiveWorldTest, TheSameCharacterFromASecondConnectionTakesItsPlace) {
    WorldPlayer first, other;
    ASSERT_TRUE(first.enter(port, "twice001", "Twice001", 0));
    ASSERT_TRUE(other.enter(port, "other001", "Other001", 0));
    first.sync();
    ASSERT_TRUE(first.move(333, 240));
    // Position 333 must be in the world before the second login, because that login is expected to
    // find the character there.
    first.sync();
    // Clears the earlier arrivals and moves, so that the -5 and -6 read later stem from the change
    // of connection.
    other.sync();

    TestClient second;
    ASSERT_TRUE(servertest::connectAndLogin(second, port, "twice001", "pass123"));
    ASSERT_TRUE(second.notInMap(13));
    ASSERT_TRUE(second.readUntil(0));
    ASSERT_TRUE(second.selectChar(first.id));
    auto map = second.readUntil(-24);
    ASSERT_TRUE(map);
    ByteReader r(map->payload);
    // Seven fields come before the arrival position, the last of them the zone.
    r.readUnsignedByte(), r.readByte(), r.readByte(), r.readByte(), r.readByte(), r.readUTF(), r.readByte();
    EXPECT_EQ(r.readShort(), 333);  // where the first connection left it

    auto told = first.c.readUntil(-26);  // out of the world: its zone-list request has no answer
    ASSERT_TRUE(told);
    EXPECT_EQ(textOf(*told), "Nhân vật đã vào game từ nơi khác");
    auto seen = other.sync();
    // To the others the takeover looks like the same id leaving and appearing again, and the count
    // of two below shows that the character is not in the map twice.
    EXPECT_EQ(idsOf(only(seen, -6)), (std::vector<int32_t>{first.id}));
    EXPECT_EQ(idsOf(only(seen, -5)), (std::vector<int32_t>{first.id}));
    EXPECT_EQ(server->liveWorld()->playersIn(21, 0), 2);

    // The first connection's requests no longer move the character.
    ASSERT_TRUE(first.move(100, 240));
    first.c.close();
    ASSERT_TRUE(second.send(29));
    ASSERT_TRUE(second.readUntil(29));
    auto view = server->liveWorld()->player(first.id);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->x, 333);
}

TEST_F(LiveWorldRealTimeTest, ManyPlayersActAtOnceWhileTheWorldTicks) {
    constexpr int kPlayers = 8;
    std::vector<std::thread> threads;
    std::atomic<int> done{0};
    // i is captured by value because the loop changes it while the threads are running; the rest
    // is shared by reference and outlives them, as they are joined below.
    for (int i = 0; i < kPlayers; ++i)
        threads.emplace_back([&, i] {
            WorldPlayer p;
            // Starting at 10 keeps the number at two digits, so the names run from busy0010 to
            // busy0017 with equal length.
            std::string n = std::to_string(10 + i);
            if (!p.enter(port, "busy00" + n, "Busy00" + n, 0) || !p.move(950, 240) || !p.throughWaypoint() ||
                !p.c.readUntil(-24))
                return;
            for (int k = 0; k < 40; ++k) {
                // Spreads the players over x 760 to 879 around the monster: k = 20 and i = 3 give
                // (140 + 39) % 120 = 59, so 819. The item ids 0 to 2 make several players reach
                // for the same drops; a refused pick-up does not end the loop.
                if (!p.move(760 + (k * 7 + i * 13) % 120, 240) || !p.chat("đánh nào") || !p.attackMobs({0}) ||
                    !p.pickUp(k % 3))
                    return;
                // Every tenth round the player waits for the world and reads what has piled up, so
                // requests otherwise overlap freely between the threads.
                if (k % 10 == 0) p.sync();
            }
            p.sync();
            // Reached only by a player that got through all its steps; a failed one returns early
            // and shows as a lower count after the join.
            ++done;
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(done, kPlayers);
    WorldPlayer last;
    // A new player can still enter after the rush. It stands in the home map, where nobody else
    // moves and its own move is not echoed, so it must see no -7.
    ASSERT_TRUE(last.enter(port, "lastone1", "Lastone1", 0));
    ASSERT_TRUE(last.move(300, 240));
    EXPECT_TRUE(only(last.sync(), -7).empty());
    // The busy ones have gone; each left the village as its connection closed.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    // The server notices closed connections in its own time, so the count is polled until it
    // reaches zero or three seconds have passed. The steady clock keeps the limit free of changes
    // to the system time.
    while (server->liveWorld()->playersIn(0, 0) > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(server->liveWorld()->playersIn(0, 0), 0);
}
