// The fast route search must return exactly the reference search's route, for every pair of maps
// of the built-in graph and on random graphs with the future detour planted.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "automation/XmapAlgorithm.h"
#include "automation/XmapData.h"

namespace {

using S1::LinkMaps;
using S1::MapNext;
using S1::TypeMapNext;
using S1::XmapAlgorithm;
using S1::XmapData;
using Way = XmapAlgorithm::Way;

std::string show(const std::optional<Way>& way) {
    if (!way) return "none";
    std::string s;
    for (int32_t id : *way) s += std::to_string(id) + " ";
    return s;
}

std::vector<int32_t> mapsOf(const LinkMaps& links) {
    std::set<int32_t> ids;
    for (const auto& [from, nexts] : links) {
        ids.insert(from);
        for (const MapNext& n : nexts) ids.insert(n.MapID);
    }
    return {ids.begin(), ids.end()};
}

LinkMaps builtIn(int gender, int task) {
    XmapData data;
    data.LoadLinkMapBase(gender, task);
    return *data.MyLinkMaps;
}

// What a capsule adds from the map it is used in.
void addCapsuleLinks(LinkMaps& links, int32_t from, int gender) {
    const int32_t dests[] = {
        XmapData::GetHomeMapId(gender), XmapData::GetSpaceStationMapId(gender), 5, 47, 102, 68, 109};
    int32_t i = 0;
    for (int32_t d : dests) links[from].push_back(MapNext{d, TypeMapNext::Capsule, {i++}});
}

// The reference search's route from start to every map at once: one depth-first walk over every
// simple path from start, in link order, keeping per map the first best path that ends there. A
// path ending at a map is exactly a path the reference search to that map would see (it stops at
// its destination, and a simple path passes it at most once), and both see them in the same order.
// Checked against the reference search itself below; it lets the test sweep every pair of the
// built-in graph in seconds instead of minutes.
std::map<int32_t, Way> referenceRoutesFrom(const LinkMaps& links, int32_t start) {
    struct Best {
        Way way;
        bool detour = false, found = false;
    };
    // Map ids of these graphs are small and non-negative: index arrays by id.
    int32_t maxId = start;
    for (const auto& [from, nexts] : links) {
        maxId = std::max(maxId, from);
        for (const MapNext& n : nexts) maxId = std::max(maxId, n.MapID);
    }
    std::vector<Best> best(static_cast<size_t>(maxId) + 1);
    std::vector<char> onPath(best.size(), 0);
    std::vector<const std::vector<MapNext>*> out(best.size(), nullptr);
    for (const auto& [from, nexts] : links) out[static_cast<size_t>(from)] = &nexts;
    Way path{start};
    onPath[static_cast<size_t>(start)] = 1;
    int detours = 0;  // how many (gate, 102, 24) runs the path holds, kept as it grows
    const auto visit = [&](auto&& self) -> void {
        const int32_t last = path.back();
        const bool detour = detours > 0;
        Best& b = best[static_cast<size_t>(last)];
        // The same order of preference as IsWayBetter: no detour first, then fewer maps.
        if (!b.found || (b.detour && !detour) || (b.detour == detour && path.size() < b.way.size())) {
            b.way = path;
            b.detour = detour;
            b.found = true;
        }
        const auto* nexts = out[static_cast<size_t>(last)];
        if (!nexts) return;
        for (const MapNext& n : *nexts) {
            char& on = onPath[static_cast<size_t>(n.MapID)];
            if (on) continue;
            const size_t k = path.size();
            const bool closes = n.MapID == XmapAlgorithm::kFutureReturnMap && k >= 2 &&
                                path[k - 1] == XmapAlgorithm::kFutureMap &&
                                XmapAlgorithm::IsFutureGate(path[k - 2]);
            path.push_back(n.MapID);
            on = 1;
            detours += closes;
            self(self);
            detours -= closes;
            on = 0;
            path.pop_back();
        }
    };
    visit(visit);
    std::map<int32_t, Way> routes;
    for (size_t id = 0; id < best.size(); ++id)
        if (best[id].found) routes.emplace(static_cast<int32_t>(id), std::move(best[id].way));
    return routes;
}

void expectSameRoutesFrom(const LinkMaps& links, int32_t start, const std::vector<int32_t>& dests,
                          const std::string& what) {
    const auto ref = referenceRoutesFrom(links, start);
    const S1::XmapRouter router(links);
    for (int32_t end : dests) {
        auto it = ref.find(end);
        const std::optional<Way> expected = it == ref.end() ? std::nullopt : std::optional<Way>(it->second);
        const auto fast = router.FindWay(start, end);
        if (expected == fast) continue;  // compare cheaply; print only a difference
        ASSERT_EQ(show(expected), show(fast)) << what << " from " << start << " to " << end;
    }
}

void expectSameRoutes(const LinkMaps& links, int32_t start, const std::vector<int32_t>& dests,
                      const std::string& what) {
    for (int32_t end : dests) {
        const auto ref = XmapAlgorithm::FindWayExhaustive(links, start, end);
        const auto fast = XmapAlgorithm::FindWay(links, start, end);
        if (ref == fast) continue;
        ASSERT_EQ(show(ref), show(fast)) << what << " from " << start << " to " << end;
    }
}

TEST(XmapSearch, FastEqualsReferenceOnEveryPairOfTheBuiltInGraph) {
    for (int gender = 0; gender <= 5; ++gender) {
        for (int task : {0, XmapData::kTaskUnlockingFrostel}) {
            const LinkMaps base = builtIn(gender, task);
            const auto maps = mapsOf(base);
            for (bool capsule : {false, true}) {
                for (int32_t start : maps) {
                    LinkMaps links = base;
                    if (capsule) addCapsuleLinks(links, start, gender);
                    expectSameRoutesFrom(links, start, maps,
                                         "gender " + std::to_string(gender) + " task " +
                                             std::to_string(task) + (capsule ? " capsule" : ""));
                }
            }
        }
    }
}

TEST(XmapSearch, BuiltInRoutesFollowTheRules) {
    const LinkMaps links = builtIn(0, 0);
    struct Case {
        int32_t start, end;
        const char* way;
    };
    const Case cases[] = {
        {7, 7, "7 "},            // already there
        {42, 3, "42 0 1 2 3 "},  // along a chain
        {3, 24, "3 2 24 "},      // the waypoint, not the future ride
        {27, 24, "27 3 2 24 "},  // a longer route beats the detour through 102
        {102, 24, "102 24 "},    // from the future map itself the ride back is no detour
        {0, 21, "0 21 "},        // home of gender 0
        {19, 109,
         "19 68 69 70 71 72 64 65 63 66 67 73 74 75 76 77 81 82 83 79 80 105 109 "},  // the long way round
                                                                                      // below task 31
        {24, 25, "24 25 "},  // NPC ride between space stations
    };
    for (const Case& c : cases)
        EXPECT_EQ(show(XmapAlgorithm::FindWay(links, c.start, c.end)), c.way) << c.start << " -> " << c.end;
    EXPECT_EQ(show(XmapAlgorithm::FindWay(builtIn(0, 31), 19, 109)), "19 109 ");
}

// ---- Random graphs ----

constexpr int32_t kPlanted[] = {27, 28, 29, 102, 24};

struct RandomGraphs {
    std::mt19937 rng;
    explicit RandomGraphs(unsigned seed) : rng(seed) {}

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

    // n map ids, the detour maps among them when asked.
    std::vector<int32_t> ids(int n, bool plant) {
        std::vector<int32_t> out;
        std::set<int32_t> used;
        if (plant)
            for (int32_t id : kPlanted)
                if (static_cast<int>(out.size()) < n) out.push_back(id), used.insert(id);
        while (static_cast<int>(out.size()) < n) {
            const int32_t id = 200 + pick(5000);
            if (used.insert(id).second) out.push_back(id);
        }
        std::shuffle(out.begin(), out.end(), rng);
        return out;
    }

    static void link(LinkMaps& g, int32_t a, int32_t b) {
        g[a].push_back(MapNext{b, TypeMapNext::AutoWaypoint, {}});
    }

    // Every ordered pair linked with probability p, links of a map in random order.
    LinkMaps dense(const std::vector<int32_t>& m, double p) {
        LinkMaps g;
        std::bernoulli_distribution coin(p);
        for (int32_t a : m)
            for (int32_t b : m)
                if (a != b && coin(rng)) link(g, a, b);
        for (auto& [from, nexts] : g) std::shuffle(nexts.begin(), nexts.end(), rng);
        return g;
    }

    // A long two-way chain with a few one-way shortcuts, short rings and repeated links.
    LinkMaps chain(const std::vector<int32_t>& m, int extras) {
        LinkMaps g;
        for (size_t i = 0; i + 1 < m.size(); ++i) {
            link(g, m[i], m[i + 1]);
            link(g, m[i + 1], m[i]);
        }
        const int n = static_cast<int>(m.size());
        for (int k = 0; k < extras; ++k) {
            const int a = pick(n), b = std::clamp(a + pick(9) - 4, 0, n - 1);
            if (a != b) link(g, m[static_cast<size_t>(a)], m[static_cast<size_t>(b)]);
        }
        for (auto& [from, nexts] : g) std::shuffle(nexts.begin(), nexts.end(), rng);
        return g;
    }

    // A ring, one way or both.
    LinkMaps ring(const std::vector<int32_t>& m, bool bothWays) {
        LinkMaps g;
        for (size_t i = 0; i < m.size(); ++i) {
            link(g, m[i], m[(i + 1) % m.size()]);
            if (bothWays) link(g, m[(i + 1) % m.size()], m[i]);
        }
        return g;
    }

    // The detour planted: gates lead into 102, 102 leads back to 24, and other ways around exist.
    LinkMaps detour(int n) {
        auto m = ids(n, true);
        LinkMaps g = dense(m, 0.25);
        for (int32_t gate : {27, 28, 29}) link(g, gate, 102);
        link(g, 102, 24);
        link(g, m[static_cast<size_t>(pick(n))], 102);
        for (auto& [from, nexts] : g) std::shuffle(nexts.begin(), nexts.end(), rng);
        return g;
    }
};

// Both the reference search and the all-destinations walk against the fast search.
void expectAllPairs(const LinkMaps& g, const std::string& what) {
    const auto maps = mapsOf(g);
    for (int32_t s : maps) {
        expectSameRoutes(g, s, maps, what);
        expectSameRoutesFrom(g, s, maps, what);
    }
}

TEST(XmapSearch, FastEqualsReferenceOnSmallDenseAndDetourGraphs) {
    RandomGraphs r(20261225);
    for (int round = 0; round < 1500; ++round) {
        const int n = 3 + r.pick(6);
        const LinkMaps g =
            round % 2 ? r.detour(std::max(n, 5)) : r.dense(r.ids(n, r.pick(2)), 0.2 + 0.1 * r.pick(6));
        expectAllPairs(g, "round " + std::to_string(round));
        if (HasFatalFailure()) return;
    }
}

TEST(XmapSearch, FastEqualsReferenceOnChainsAndRingsUpToAThousandMaps) {
    RandomGraphs r(7);
    for (int round = 0; round < 400; ++round) {
        // Shortcuts multiply the simple paths the reference walks: few of them on large graphs.
        const bool large = round >= 392;
        const int n = large ? 1000 : 5 + r.pick(40);
        const auto m = r.ids(n, r.pick(2));
        LinkMaps g;
        switch (round % 3) {
            case 0:
                g = r.chain(m, large ? 6 : n / 8);
                break;
            case 1:
                g = r.ring(m, r.pick(2));
                break;
            default:
                g = r.chain(m, 0);
                break;
        }
        const std::string what = "round " + std::to_string(round);
        if (n <= 20) {
            expectAllPairs(g, what);
        } else if (!large) {
            for (int32_t s : m) expectSameRoutesFrom(g, s, m, what);
        } else {
            std::vector<int32_t> ends;
            for (int k = 0; k < 60; ++k) ends.push_back(m[static_cast<size_t>(r.pick(n))]);
            ends.push_back(m.front());
            ends.push_back(m.back());
            for (int k = 0; k < 2; ++k)
                expectSameRoutesFrom(g, m[static_cast<size_t>(r.pick(n))], ends, what);
        }
        if (HasFatalFailure()) return;
    }
}

TEST(XmapSearch, DetourIsAvoidedEvenWhenTheOnlyOtherWayRepeatsTheFutureMap) {
    // 27 -> 102 -> 24 is the short way; 27 -> 102 -> 90 -> 102 -> 24 would avoid the detour only
    // by passing 102 twice, which no route may do, so the detour is taken.
    LinkMaps g;
    RandomGraphs::link(g, 27, 102);
    RandomGraphs::link(g, 102, 90);
    RandomGraphs::link(g, 90, 102);
    RandomGraphs::link(g, 102, 24);
    EXPECT_EQ(show(XmapAlgorithm::FindWayExhaustive(g, 27, 24)), "27 102 24 ");
    EXPECT_EQ(show(XmapAlgorithm::FindWay(g, 27, 24)), "27 102 24 ");
    // With a way into 102 that is not a gate, the longer detour-free route wins.
    RandomGraphs::link(g, 27, 91);
    RandomGraphs::link(g, 91, 102);
    EXPECT_EQ(show(XmapAlgorithm::FindWay(g, 27, 24)), "27 91 102 24 ");
    EXPECT_EQ(show(XmapAlgorithm::FindWayExhaustive(g, 27, 24)), "27 91 102 24 ");
}

TEST(XmapSearch, WayRules) {
    EXPECT_TRUE(XmapAlgorithm::IsWayGoFutureAndBack({5, 28, 102, 24, 25}));
    EXPECT_FALSE(XmapAlgorithm::IsWayGoFutureAndBack({30, 102, 24}));
    EXPECT_FALSE(XmapAlgorithm::IsWayGoFutureAndBack({27, 102, 92, 24}));
    EXPECT_TRUE(XmapAlgorithm::IsWayBetter({1, 2, 3, 4, 5}, {27, 102, 24}));
    EXPECT_FALSE(XmapAlgorithm::IsWayBetter({1, 2, 3}, {4, 5, 6}));  // equal: the first one stays
    EXPECT_EQ(show(XmapAlgorithm::GetBestWay({{1, 2, 3}, {4, 5}, {6, 7}})), "4 5 ");
    EXPECT_EQ(show(XmapAlgorithm::GetBestWay({})), "none");
}

}  // namespace
