// Route search: the fast search the client walks against the exhaustive reference, on the
// built-in graph's slowest pair and on large random graphs. Each fast benchmark reports
// `vs_reference`: how many times faster it is than the reference on the same pair, timed in the
// same run. The routes are checked equal before timing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <random>
#include <utility>

#include "automation/XmapAlgorithm.h"
#include "automation/XmapData.h"

using namespace S1;

namespace {

struct Case {
    LinkMaps links;
    int32_t start = 0, end = 0;
};

// The slowest pair for the reference over every gender, task and capsule list, found by timing
// every pair once (63 ms in a Release build): gender 0 at task 31, from 162 to 14, with the
// capsule links of map 162.
Case builtInWorst() {
    XmapData d;
    d.LoadLinkMapBase(0, XmapData::kTaskUnlockingFrostel);
    Case c{*d.MyLinkMaps, 162, 14};
    int32_t i = 0;
    for (int32_t dest : {XmapData::GetHomeMapId(0), XmapData::GetSpaceStationMapId(0), 5, 47, 102, 68, 109})
        c.links[c.start].push_back(MapNext{dest, TypeMapNext::Capsule, {i++}});
    return c;
}

// n maps in a two-way chain with a few short one-way shortcuts (each one doubles the simple paths
// the reference walks) and the future detour planted,
// from one end to the other.
Case randomChain(int n, int shortcuts, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<int32_t> ids;
    for (int32_t id : {27, 28, 29, 102, 24}) ids.push_back(id);
    for (int32_t id = 200; static_cast<int>(ids.size()) < n; ++id) ids.push_back(id);
    std::shuffle(ids.begin(), ids.end(), rng);
    Case c;
    const auto link = [&](int32_t a, int32_t b) {
        c.links[a].push_back(MapNext{b, TypeMapNext::AutoWaypoint, {}});
    };
    for (int k = 0; k + 1 < n; ++k) {
        link(ids[static_cast<size_t>(k)], ids[static_cast<size_t>(k + 1)]);
        link(ids[static_cast<size_t>(k + 1)], ids[static_cast<size_t>(k)]);
    }
    std::uniform_int_distribution<int> pick(0, n - 1), hop(2, 5);
    for (int k = 0; k < shortcuts; ++k) {
        const int a = pick(rng), b = std::min(n - 1, a + hop(rng));
        if (a != b) link(ids[static_cast<size_t>(a)], ids[static_cast<size_t>(b)]);
    }
    for (int32_t gate : {27, 28, 29}) link(gate, 102);
    link(102, 24);
    c.start = ids.front();
    c.end = ids.back();
    return c;
}

const Case& caseFor(int which) {
    static const Case cases[] = {builtInWorst(), randomChain(200, 8, 11), randomChain(1000, 5, 12)};
    return cases[which];
}

double referenceNanos(const Case& c) {
    const int runs = 5;
    const auto t0 = std::chrono::steady_clock::now();
    for (int k = 0; k < runs; ++k)
        benchmark::DoNotOptimize(XmapAlgorithm::FindWayExhaustive(c.links, c.start, c.end));
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / runs;
}

void BM_RouteReference(benchmark::State& state) {
    const Case& c = caseFor(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(XmapAlgorithm::FindWayExhaustive(c.links, c.start, c.end));
}

void BM_RouteFast(benchmark::State& state) {
    const Case& c = caseFor(static_cast<int>(state.range(0)));
    if (XmapAlgorithm::FindWay(c.links, c.start, c.end) !=
        XmapAlgorithm::FindWayExhaustive(c.links, c.start, c.end)) {
        state.SkipWithError("the fast search gives another route");
        return;
    }
    const double reference = referenceNanos(c);
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) benchmark::DoNotOptimize(XmapAlgorithm::FindWay(c.links, c.start, c.end));
    const double fast =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() /
        static_cast<double>(state.iterations());
    state.counters["vs_reference"] = reference / fast;
}

// 0: built-in graph, worst pair; 1: random chain of 200 maps; 2: of 1,000 maps.
BENCHMARK(BM_RouteReference)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RouteFast)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
