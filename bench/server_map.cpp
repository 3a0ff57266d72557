// The local server with a crowded map: 36 players in one zone of map 21, every one of them
// moving, each move seen by the 35 others. The server's threads are held to two cores (the
// clients read on the others); the figure is the messages delivered to the players per second
// of real time, counted where the players read them. vs_goal is that against 2 M/s.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CrowdPlayers.h"
#include "platform/Log.h"
#include "server/GameServer.h"

namespace {

constexpr int kPlayers = 36;
constexpr int kServerCores = 2;
constexpr int kRoundsInFlight = 32;  // moves of every player sent but not yet seen by all

struct Crowd {
    std::string dir;
    std::unique_ptr<kvserver::GameServer> server;
    benchsupport::CrowdPlayers<kPlayers> players;
    std::string error;
    int serverCores = 0;

    ~Crowd() {
        if (server) server->stop();  // the players see their connections end
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }
};

// The first kServerCores cores this process may use go to the server; the rest to the rest.
bool splitCores(cpu_set_t& server, cpu_set_t& rest) {
    cpu_set_t all;
    if (sched_getaffinity(0, sizeof all, &all) != 0) return false;
    CPU_ZERO(&server);
    CPU_ZERO(&rest);
    int taken = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (!CPU_ISSET(cpu, &all)) continue;
        if (taken < kServerCores) {
            CPU_SET(cpu, &server);
            ++taken;
        } else {
            CPU_SET(cpu, &rest);
        }
    }
    return taken == kServerCores && CPU_COUNT(&rest) > 0;
}

std::unique_ptr<Crowd> gather() {
    auto crowd = std::make_unique<Crowd>();
    platform::setLogLevel(platform::LogLevel::Warning);  // as kavira-server runs without --verbose
    crowd->dir =
        (std::filesystem::temp_directory_path() / ("kavira-bench-map-" + std::to_string(getpid()))).string();
    std::filesystem::remove_all(crowd->dir);
    kvserver::ServerOptions options;
    options.dataDir = crowd->dir;
    options.hashIterations = 1;  // the logins are set-up, not what is measured
    options.maxConnectionsPerAddress = 0;
    options.newAccountsPerMinute = 0;
    options.live.maxPlayersPerZone = kPlayers;

    cpu_set_t serverCores, rest;
    const bool split = splitCores(serverCores, rest);
    // Threads inherit the affinity of the thread that starts them: the server's threads
    // (listener, world clock, one per connection) all start from here or from the listener.
    if (split) sched_setaffinity(0, sizeof serverCores, &serverCores);
    crowd->server = std::make_unique<kvserver::GameServer>(options);
    const bool started = crowd->server->start(0);
    if (split) sched_setaffinity(0, sizeof rest, &rest);
    crowd->serverCores = split ? kServerCores : 0;
    if (!started) {
        crowd->error = crowd->server->error();
        return crowd;
    }
    if (!crowd->players.enter(crowd->server->port(), "Crowd", kPlayers))
        crowd->error = crowd->players.error();
    return crowd;
}

// Which players stopped seeing the others' moves.
void reportLost(const Crowd& crowd, int64_t rounds) {
    std::string counts;
    for (const auto& c : crowd.players.movesSeen) counts += fmt::format(" {}", c.load());
    std::fprintf(stderr, "after %lld rounds, moves seen per player:%s\n", static_cast<long long>(rounds),
                 counts.c_str());
}

void BM_CrowdedMapDeliveries(benchmark::State& state) {
    auto crowd = gather();
    if (!crowd->error.empty()) {
        state.SkipWithError(crowd->error.c_str());
        return;
    }
    if (crowd->serverCores == 0) state.SetLabel("not enough cores to hold the server to 2");
    constexpr int64_t kPerRound = int64_t{kPlayers} * (kPlayers - 1);
    const int64_t deliveredBefore = crowd->players.delivered.load();
    const int64_t movesBefore = crowd->players.moves.load();
    int64_t rounds = 0;
    auto seenRounds = [&] { return (crowd->players.moves.load() - movesBefore) / kPerRound; };
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // One round: every player steps one pixel, left and right in turn.
        const int x = 300 + static_cast<int>(rounds % 2);
        for (auto& p : crowd->players.players)
            if (!p->move(x, 288)) state.SkipWithError("a move could not be sent");
        ++rounds;
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (rounds - seenRounds() > kRoundsInFlight) {
            if (std::chrono::steady_clock::now() > give_up) {
                reportLost(*crowd, rounds);
                state.SkipWithError("moves were lost");
                break;
            }
            std::this_thread::yield();
        }
        if (state.error_occurred()) break;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (seenRounds() < rounds && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (seenRounds() < rounds) {
        reportLost(*crowd, rounds);
        state.SkipWithError("moves were lost");
    }
    const auto delivered = static_cast<double>(crowd->players.delivered.load() - deliveredBefore);
    state.counters["deliveries_per_s"] = delivered / seconds;
    state.counters["moves_in_per_s"] = static_cast<double>(rounds * kPlayers) / seconds;
    state.counters["vs_goal"] = delivered / seconds / 2e6;
    state.counters["server_cores"] = crowd->serverCores;
}
BENCHMARK(BM_CrowdedMapDeliveries)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
