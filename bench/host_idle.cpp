// Idle: both tabs logged in to the local server and standing in map 21 with nobody else about,
// frames paced at the host's frame rate as a realtime headless run paces them, tab 1 painting.
// Reports the frame thread's CPU time per frame (the figure to keep under 0.35 ms), with every
// frame painted and with the window hidden.
// KAVIRA_BENCH_SHOT=file.png saves the last frame.
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "TwoTabLogin.h"

namespace {

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// One session for the whole process: each client copy has a single client object. It is ended
// by main before the process exits, while the clients' own state still exists.
std::unique_ptr<benchsupport::TwoTabLogin>& sessionHolder() {
    static std::unique_ptr<benchsupport::TwoTabLogin> s;
    return s;
}

benchsupport::TwoTabLogin& session() {
    auto& s = sessionHolder();
    if (!s) {
        s = std::make_unique<benchsupport::TwoTabLogin>();
        if (s->start("idle", 40))
            for (int i = 0; i < 60; ++i) s->host->frame();  // what the login left to handle
    }
    return *s;
}

// Paces `iterations` frames at the host's frame rate and reports the frame thread's CPU per frame.
void runPacedFrames(benchmark::State& state, bool hidden) {
    benchsupport::TwoTabLogin& s = session();
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    s.host->setHidden(hidden);
    const auto period = std::chrono::duration<double>(s.host->frameSeconds());
    double cpu = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        const double c0 = threadCpuSeconds();
        s.host->frame();
        cpu += threadCpuSeconds() - c0;
        ++frames;
        // The rest of the frame's period is spent waiting, as the realtime host waits.
        state.PauseTiming();
        std::this_thread::sleep_until(
            begin + std::chrono::duration_cast<std::chrono::steady_clock::duration>(period));
        state.ResumeTiming();
    }
    s.host->setHidden(false);
    const double ms = frames > 0 ? cpu * 1000.0 / static_cast<double>(frames) : 0;
    state.counters["cpu_ms_per_frame"] = ms;
    state.counters["goal_share"] = ms / 0.35;  // at most 1 meets the goal
    state.counters["tab1_chars"] = static_cast<double>(S1::GameScr::vCharInMap.size());
    if (const char* shot = std::getenv("KAVIRA_BENCH_SHOT"); shot && !hidden) s.host->saveScreenshot(shot);
}

// Headless realtime: every frame painted.
void BM_IdleBothTabsCpuPerFrame(benchmark::State& state) {
    runPacedFrames(state, false);
}
BENCHMARK(BM_IdleBothTabsCpuPerFrame)->Iterations(150)->Unit(benchmark::kMicrosecond);

// The window hidden (or minimised): both tabs go on updating, nothing is painted.
void BM_IdleHiddenWindowCpuPerFrame(benchmark::State& state) {
    runPacedFrames(state, true);
}
BENCHMARK(BM_IdleHiddenWindowCpuPerFrame)->Iterations(150)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sessionHolder().reset();
    return 0;
}
