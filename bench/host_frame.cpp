// One host frame as a player of both tabs runs it: both tabs logged in to the local server and
// standing in map 21 among a crowd of 30 other players who walk about, the active tab (tab 1)
// painting the map, tab 2 stepping and handling what it receives. Also the process's peak
// memory after 600 such frames. KAVIRA_BENCH_SHOT=file.png saves the last frame;
// KAVIRA_BENCH_PLAIN=1 draws it as it was drawn before the software fast paths (TwoTabLogin.h).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "CrowdPlayers.h"
#include "TwoTabLogin.h"
#include "world/Char.h"

namespace {

constexpr size_t kCrowd = 30;

struct TwoTabSession {
    benchsupport::TwoTabLogin tabs;
    benchsupport::CrowdPlayers<kCrowd> crowd;
    std::string error;
    std::atomic<bool> walking{true};
    std::thread walker;
    std::unique_ptr<platform::Host>& host = tabs.host;

    ~TwoTabSession() {
        walking = false;
        if (walker.joinable()) walker.join();
        tabs.host.reset();
        if (tabs.server) tabs.server->stop();
    }

    bool start() {
        if (!tabs.start("host", 40)) return fail(tabs.error);  // the tabs and the crowd in one zone
        if (!crowd.enter(tabs.server->port(), "Walker", kCrowd)) return fail(crowd.error());
        // Each walker takes a step every 100 ms, to and fro, around tab 1's character.
        const int x0 = S1::Char::myCharz().cx - 180, y = S1::Char::myCharz().cy;
        walker = std::thread([this, x0, y] {
            for (int step = 0; walking; ++step) {
                for (size_t k = 0; k < crowd.players.size(); ++k)
                    crowd.players[k]->move(x0 + static_cast<int>(k) * 12 + (step % 2) * 6, y);
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
        for (int i = 0; i < 60; ++i) host->frame();  // the crowd's arrivals are handled
        return true;
    }
    bool fail(std::string why) {
        error = std::move(why);
        return false;
    }
};

// One session for the whole process: each client copy has a single client object. It is ended
// by main before the process exits, while the clients' own state still exists.
std::unique_ptr<TwoTabSession>& sessionHolder() {
    static std::unique_ptr<TwoTabSession> s;
    return s;
}

TwoTabSession& session() {
    auto& s = sessionHolder();
    if (!s) {
        s = std::make_unique<TwoTabSession>();
        s->start();
    }
    return *s;
}

void reportScene(benchmark::State& state) {
    state.counters["tab1_chars"] = static_cast<double>(S1::GameScr::vCharInMap.size());
    state.counters["tab2_chars"] = static_cast<double>(benchsupport::tab2Characters());
    state.counters["tab1_mobs"] = static_cast<double>(S1::GameScr::vMob.size());
}

void BM_HostFrameBothTabs(benchmark::State& state) {
    TwoTabSession& s = session();
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        s.host->frame();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // The mean time of one frame as a share of 16.7 ms, in percent (the goal: at most 3).
    if (state.iterations() > 0)
        state.counters["budget_%"] = seconds / static_cast<double>(state.iterations()) / 0.0167 * 100.0;
    reportScene(state);
    if (const char* shot = std::getenv("KAVIRA_BENCH_SHOT")) s.host->saveScreenshot(shot);
}
BENCHMARK(BM_HostFrameBothTabs)->Unit(benchmark::kMicrosecond);

void BM_PeakMemory600Frames(benchmark::State& state) {
    TwoTabSession& s = session();
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    for (auto _ : state) {
        for (int i = 0; i < 600; ++i) s.host->frame();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    reportScene(state);
}
BENCHMARK(BM_PeakMemory600Frames)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sessionHolder().reset();
    return 0;
}
