// The atlas against the client's route finder: every link of its built-in graph is served by the
// shipped world (an exit signed with the target's name that holds the point the client walks to,
// or an NPC whose menu lines ride there), and routes the client's search finds are walked over
// loopback the way the client walks them, landing in each map of the route in turn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LiveWorldClient.h"
#include "ServerFixture.h"
#include "automation/XmapAlgorithm.h"
#include "automation/XmapController.h"
#include "automation/XmapData.h"
#include "gfx/Utf8.h"
#include "server/Atlas.h"
#include "server/ByteReader.h"
#include "server/World.h"

using kvserver::ByteReader;
using kvserver::Message;
using kvserver::NpcAnswer;
using S1::MapNext;
using S1::TypeMapNext;
using servertest::only;
using servertest::WorldPlayer;

namespace {

constexpr int kTile = 24;

const kvserver::World& shippedWorld() {
    static const kvserver::World world = [] {
        std::string error;
        auto w = kvserver::World::load(kvserver::GameServer::defaultWorldDir(), error);
        EXPECT_TRUE(w) << error;
        return w ? std::move(*w) : kvserver::World();
    }();
    return world;
}

// The exit the client takes to reach a map: the first whose sign matches the map's built-in name.
const kvserver::Waypoint* exitTo(const kvserver::GameMap& map, int to) {
    const std::string want = S1::utf8::lowerTrim(S1::XmapController::GetMapName(to));
    for (const auto& w : map.waypoints)
        if (S1::utf8::lowerTrim(w.name) == want) return &w;
    return nullptr;
}

// The line the client picks by its caption for a destination, or -1 when it goes by the row's
// line numbers (the client's caption rules).
int lineByCaption(const std::vector<std::string>& captions, int to) {
    auto has = [](const std::string& s, const char* part) { return s.find(part) != std::string::npos; };
    for (size_t i = 0; i < captions.size(); ++i) {
        const std::string c = S1::utf8::lowerTrim(captions[i]);
        if ((has(c, "võ thuật") && to == 129) || (has(c, "tương lai") && to >= 92 && to <= 103) ||
            (has(c, "morvane") && to >= 131 && to <= 133))
            return static_cast<int>(i);
        if (to >= 161 && to <= 164) return has(c, "thực vật") ? static_cast<int>(i) : -1;
    }
    return -1;
}

const kvserver::MapNpc* npcIn(const kvserver::GameMap& map, int templateId) {
    for (const auto& n : map.npcs)
        if (n.templateId == templateId) return &n;
    return nullptr;
}

// Follows the lines through the NPC's menus; the answer reached, or null when a line is missing
// or a line before the last is no further menu.
const NpcAnswer* answerOf(const kvserver::MapNpc& npc, const std::vector<int>& lines) {
    const std::vector<NpcAnswer>* answers = &npc.answers;
    const NpcAnswer* a = nullptr;
    for (size_t k = 0; k < lines.size(); ++k) {
        if (lines[k] < 0 || static_cast<size_t>(lines[k]) >= answers->size()) return nullptr;
        a = &(*answers)[static_cast<size_t>(lines[k])];
        if (k + 1 < lines.size()) {
            if (a->kind != NpcAnswer::Kind::Menu) return nullptr;
            answers = &a->answers;
        }
    }
    return a;
}

TEST(Atlas, EveryLinkOfTheRouteFindersGraphIsServed) {
    const kvserver::World& world = shippedWorld();
    int checked = 0;
    for (int gender = 0; gender < 3; ++gender)
        for (int task : {0, 31}) {
            S1::XmapData data;
            data.LoadLinkMapBase(gender, task);
            for (const auto& [from, nexts] : *data.MyLinkMaps)
                for (const MapNext& link : nexts) {
                    const std::string what = "gender " + std::to_string(gender) + ", task " +
                                             std::to_string(task) + ": " + std::to_string(from) + " -> " +
                                             std::to_string(link.MapID);
                    const kvserver::GameMap* map = world.map(from);
                    ASSERT_TRUE(map) << what << ": no map " << from;
                    ASSERT_TRUE(world.map(link.MapID)) << what << ": no map " << link.MapID;
                    ++checked;
                    if (link.Type == TypeMapNext::AutoWaypoint) {
                        const kvserver::Waypoint* w = exitTo(*map, link.MapID);
                        ASSERT_TRUE(w) << what << ": no exit signed \""
                                       << S1::XmapController::GetMapName(link.MapID) << "\"";
                        EXPECT_EQ(w->toMap, link.MapID) << what;
                        const int x = kvserver::exitTargetX(*w, map->width * kTile);
                        EXPECT_TRUE(x >= w->minX && x <= w->maxX) << what << ": the client walks to x " << x;
                        continue;
                    }
                    ASSERT_EQ(link.Type, TypeMapNext::NpcMenu) << what;
                    ASSERT_GE(link.Info.size(), 2u) << what;
                    const kvserver::MapNpc* npc = npcIn(*map, link.Info[0]);
                    ASSERT_TRUE(npc) << what << ": no NPC " << link.Info[0];
                    std::vector<int> lines(link.Info.begin() + 1, link.Info.end());
                    if (const int byCaption = lineByCaption(npc->menu, link.MapID); byCaption >= 0)
                        lines = {byCaption};
                    const NpcAnswer* a = answerOf(*npc, lines);
                    ASSERT_TRUE(a) << what << ": the lines lead nowhere";
                    ASSERT_EQ(a->kind, NpcAnswer::Kind::Travel) << what;
                    const int to = a->toMap < 0 ? (gender <= 2 ? 24 + gender : 24) : a->toMap;
                    EXPECT_EQ(to, link.MapID) << what;
                    EXPECT_LE(a->needTask, task) << what << ": locked for this task";
                }
        }
    EXPECT_GT(checked, 0);
}

TEST(Atlas, TheDefaultWorldHoldsEveryMapTheGraphReaches) {
    const kvserver::World& world = shippedWorld();
    S1::XmapData data;
    data.LoadLinkMapBase(0, 31);
    for (int gender : {1, 2}) {
        S1::XmapData other;
        other.LoadLinkMapBase(gender, 31);
        for (auto& [from, nexts] : *other.MyLinkMaps)
            for (auto& n : nexts) data.LoadLinkMap(from, n.MapID, n.Type, n.Info);
    }
    for (const auto& [from, nexts] : *data.MyLinkMaps) {
        EXPECT_TRUE(world.map(from)) << from;
        for (const auto& n : nexts) EXPECT_TRUE(world.map(n.MapID)) << n.MapID;
    }
    EXPECT_GE(world.maps().size(), 113u);
    // Laid-out maps have ground under every exit and scenery along it.
    for (const auto& [id, map] : world.maps()) {
        EXPECT_FALSE(map.bgItems.empty()) << id;
        for (const auto& w : map.waypoints) {
            const int col = std::min(map.width - 1, kvserver::exitTargetX(w, map.width * kTile) / kTile);
            const int row = w.maxY / kTile;
            ASSERT_LT(row, map.height) << id;
            EXPECT_NE(map.tiles[static_cast<size_t>(row * map.width + col)], 0)
                << id << ": no ground at the exit";
        }
    }
    // A wandering NPC is listed in every map it walks between.
    for (int id : {27, 28, 29}) {
        const kvserver::MapNpc* n = npcIn(*world.map(id), 38);
        ASSERT_TRUE(n) << id;
        EXPECT_EQ(n->wander, (std::vector<int>{27, 28, 29}));
    }
}

class AtlasWalkTest : public servertest::ServerFixture {
  protected:
    void SetUp() override {
        kvserver::ServerOptions options;
        options.manualWorldClock = true;
        startServer(options);
    }
    kvserver::LiveWorld& live() { return *server->liveWorld(); }

    // The map the next -24 puts the player in; -1 when none comes. The messages before it
    // are kept in seen.
    int arrival(WorldPlayer& p, int timeoutMs = 3000) {
        for (;;) {
            auto m = p.c.read(timeoutMs);
            if (!m) return -1;
            seen.push_back(*m);
            if (m->command == -24) return m->payload.at(0);
        }
    }

    // One hop the way the client's route finder makes it; the map it lands in.
    int hop(WorldPlayer& p, int from, const MapNext& link) {
        const kvserver::GameMap& map = *shippedWorld().map(from);
        seen.clear();
        if (link.Type == TypeMapNext::AutoWaypoint) {
            const kvserver::Waypoint* w = exitTo(map, link.MapID);
            if (!w) return -2;
            p.move(kvserver::exitTargetX(*w, map.width * kTile), w->maxY);
            p.throughWaypoint();
            return arrival(p);
        }
        const int npcId = link.Info.at(0);
        const kvserver::MapNpc* npc = npcIn(map, npcId);
        if (!npc) return -2;
        p.move(npc->x, npc->y - 1);
        p.openMenu(npcId);
        auto menu = p.c.readUntil(32, -1, 1000);
        if (!menu) return -3;  // the NPC is not here
        ByteReader r(menu->payload);
        r.readShort();
        r.readUTF();
        std::vector<std::string> captions;
        for (int i = 0, n = r.readByte(); i < n; ++i) captions.push_back(r.readUTF());
        if (const int line = lineByCaption(captions, link.MapID); line >= 0) {
            p.confirmMenu(npcId, line);
        } else {
            // All lines at once, as the client sends them.
            for (size_t k = 1; k < link.Info.size(); ++k) p.confirmMenu(npcId, link.Info[k]);
        }
        return arrival(p);
    }

    // Walks the client's route from the map the player stands in; the maps passed.
    std::vector<int> walk(WorldPlayer& p, int from, int to, int gender, int task) {
        S1::XmapData data;
        data.LoadLinkMapBase(gender, task);
        auto way = S1::XmapAlgorithm::FindWay(*data.MyLinkMaps, from, to);
        EXPECT_TRUE(way) << from << " -> " << to;
        std::vector<int> passed = {from};
        if (!way) return passed;
        for (size_t i = 0; i + 1 < way->size(); ++i) {
            const MapNext* link = nullptr;
            for (const MapNext& n : *data.GetMapNexts((*way)[i]))
                if (n.MapID == (*way)[i + 1]) {
                    link = &n;
                    break;
                }
            const int got = hop(p, (*way)[i], *link);
            passed.push_back(got);
            if (got != (*way)[i + 1]) {
                ADD_FAILURE() << "hop " << (*way)[i] << " -> " << (*way)[i + 1] << " landed in " << got;
                break;
            }
        }
        EXPECT_EQ(std::vector<int>(way->begin(), way->end()), passed);
        return passed;
    }

    std::vector<std::string> infos() const {
        std::vector<std::string> out;
        for (const Message& m : only(seen, -25)) {
            ByteReader r(m.payload);
            out.push_back(r.readUTF());
        }
        return out;
    }

    std::vector<Message> seen;
};

TEST_F(AtlasWalkTest, RoutesOfExitsAndNpcRidesLandWhereTheGraphSays) {
    WorldPlayer p;
    ASSERT_TRUE(p.enter(port, "walker01", "Walker01", 0));
    // Up the tower, by the nested lines of the temple's keeper, and back.
    walk(p, 21, 50, 0, 0);
    walk(p, 50, 45, 0, 0);
    // To the station, the balloon and the third planet's station.
    walk(p, 45, 139, 0, 0);
    walk(p, 139, 19, 0, 0);
    // Frostel is closed below task 31: the NPC says so and the player stays.
    const kvserver::GameMap& city = *shippedWorld().map(19);
    const kvserver::MapNpc& captain = *npcIn(city, 12);
    seen.clear();
    p.move(captain.x, captain.y - 1);
    p.openMenu(12);
    p.confirmMenu(12, 0);
    auto got = p.sync();
    seen = got;
    EXPECT_EQ(infos(), std::vector<std::string>{"Bạn chưa thể đến khu vực này"});
    EXPECT_TRUE(only(got, -24).empty());
    ASSERT_EQ(live().setTask("Walker01", 31), "");
    p.sync();
    // Open now: on through Frostel to Brummel's rift, then by the caption to Morvane.
    walk(p, 19, 80, 0, 31);
    walk(p, 80, 131, 0, 31);
}

TEST_F(AtlasWalkTest, TheTimeTravellerWandersAndIsFoundInTheNextMap) {
    WorldPlayer p;
    ASSERT_TRUE(p.enter(port, "walker02", "Walker02", 0));
    walk(p, 21, 3, 0, 0);
    // Nobody is in map 27: the traveller walks on to 28.
    live().advance(21000);
    MapNext into27{27, TypeMapNext::AutoWaypoint, {}};
    ASSERT_EQ(hop(p, 3, into27), 27);
    MapNext ride{102, TypeMapNext::NpcMenu, {38, 1}};
    EXPECT_EQ(hop(p, 27, ride), -3) << "the traveller is not in 27 any more";
    // The client's sweep goes on to 28, where it stands.
    MapNext into28{28, TypeMapNext::AutoWaypoint, {}};
    ASSERT_EQ(hop(p, 27, into28), 28);
    EXPECT_EQ(hop(p, 28, ride), 102);
    // It does not walk off while a player is in its map: back in 28 after the ride it stays.
    walk(p, 102, 24, 0, 0);
}

TEST_F(AtlasWalkTest, OtherRowsNestedLinesAndTheMarket) {
    WorldPlayer p;
    ASSERT_TRUE(p.enter(port, "walker03", "Walker03", 0));
    walk(p, 21, 149, 0, 0);  // the fisherman's "Ra khơi" menu, then its first line
    p.move(npcIn(*shippedWorld().map(149), 67)->x, 240);
    p.openMenu(67);
    p.confirmMenu(67, 0);
    ASSERT_EQ(arrival(p), 0);
    walk(p, 0, 122, 0, 0);
    walk(p, 122, 124, 0, 0);
    walk(p, 124, 122, 0, 0);
    p.move(npcIn(*shippedWorld().map(122), 49)->x, 240);
    p.openMenu(49);
    p.confirmMenu(49, 0);
    ASSERT_EQ(arrival(p), 0);
    walk(p, 0, 53, 0, 0);  // through 27 by the guide
    walk(p, 53, 84, 0, 0);
    walk(p, 84, 129, 0, 0);  // the market's way back to the own station, then by caption to the arena
}

TEST_F(AtlasWalkTest, CapsuleListsHomeStationAndTheWayBackAndOfflineAndLoadedMapsAreAnswered) {
    WorldPlayer p, q;
    ASSERT_TRUE(p.enter(port, "walker04", "Walker04", 0));
    ASSERT_TRUE(q.enter(port, "walker05", "Walker05", 0));
    walk(p, 21, 1, 0, 0);
    ASSERT_EQ(live().give("Walker04", 193, 2), "");
    p.sync();
    auto places = [&] {
        kvserver::ByteWriter w;
        w.writeByte(0);
        w.writeByte(1);
        w.writeByte(-1);
        w.writeShort(193);
        p.c.send(-43, w.bytes());
        auto list = only(p.sync(), -91);
        std::vector<std::string> names;
        if (list.size() != 1) return names;
        ByteReader r(list[0].payload);
        for (int i = 0, n = r.readByte(); i < n; ++i) {
            names.push_back(r.readUTF());
            r.readUTF();
        }
        return names;
    };
    auto first = places();
    ASSERT_GE(first.size(), 4u);
    EXPECT_EQ(first[0], "Về nhà");
    EXPECT_EQ(first[1], "Trạm tàu vũ trụ");
    // The station of the player's planet.
    p.c.send(-91, {1});
    ASSERT_EQ(arrival(p), 24);
    auto second = places();
    ASSERT_GE(second.size(), 3u);
    EXPECT_EQ(second[2], "Về chỗ cũ: " + shippedWorld().mapNames()[1]);
    p.c.send(-91, {2});
    ASSERT_EQ(arrival(p), 1);
    // -33 goes through the exit the player stands in, like -23.
    const kvserver::Waypoint* w = exitTo(*shippedWorld().map(1), 0);
    ASSERT_TRUE(w);
    p.move(kvserver::exitTargetX(*w, shippedWorld().map(1)->width * kTile), w->maxY);
    p.c.send(-33);
    ASSERT_EQ(arrival(p), 0);
    // -39 tells the player who else is in the map.
    walk(q, 21, 0, 0, 0);
    p.sync();
    p.c.send(-39);
    auto again = p.sync();
    EXPECT_FALSE(only(again, -5).empty());
}

}  // namespace
