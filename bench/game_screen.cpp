// One game-screen tick plus one paint at zoom 2 (1024 x 600) with a busy map in view: 50 other
// characters, 30 monsters, 20 items on the ground, 20 server effects and fly texts, all drawn
// from the generated part and monster pictures. "budget_%" is the time as a share of a
// 16.7 ms frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "GameScreenScene.h"

namespace {
using namespace S1;
using benchsupport::Scene;
using benchsupport::scene;

void BM_GameScreenFrame(benchmark::State& state) {
    Scene& s = scene();
    GameScr& scr = GameScr::gI();
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        s.topUp();
        ++GameCanvas::gameTick;
        scr.update();
        scr.paint(*s.g);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // The mean time of one frame as a share of 16.7 ms, in percent.
    if (state.iterations() > 0)
        state.counters["budget_%"] = seconds / static_cast<double>(state.iterations()) / 0.0167 * 100.0;
    // KAVIRA_BENCH_SHOT=file.png saves the last frame, to look at what was measured.
    if (const char* shot = std::getenv("KAVIRA_BENCH_SHOT")) s.screen.host->renderer().savePng(shot);
    state.counters["chars"] = static_cast<double>(GameScr::vCharInMap.size());
    state.counters["mobs"] = static_cast<double>(GameScr::vMob.size());
    state.counters["items"] = static_cast<double>(GameScr::vItemMap.size());
}
BENCHMARK(BM_GameScreenFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
