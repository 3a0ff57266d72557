// The game-screen frame of game_screen.cpp (one tick plus one paint at zoom 2 over the busy map
// of GameScreenScene.h) with every overlay of the automation layer on: money and status lines,
// own and pet stats, the characters list (16 rows of the 50 in the map, then " ..."), lines to
// three bosses, the six on-screen buttons with their pointer step, and the filter list window
// with a dozen rows. The same frame without them runs first as the baseline. "budget_%" is the
// mean frame as a share of 16.7 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "GameScreenScene.h"
#include "automation/ModFunc.h"
#include "world/GameScrHooks.h"

namespace {
using namespace S1;
using benchsupport::Scene;
using benchsupport::scene;

constexpr int kBosses = 3;

// The scene, made once; the pet the own-stats overlay reads is made first, so that it outlives
// the scene at exit (the scene's end clears it).
Scene& overlayScene() {
    Char::myPetz();
    return scene();
}

double frameSeconds(benchmark::State& state, bool overlays) {
    Scene& s = overlayScene();
    GameScr& scr = GameScr::gI();
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        s.topUp();
        ++GameCanvas::gameTick;
        if (overlays) ModFunc::GI().UpdateTouch();
        scr.update();
        scr.paint(*s.g);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    return seconds;
}

void report(benchmark::State& state, double seconds) {
    if (state.iterations() > 0)
        state.counters["budget_%"] = seconds / static_cast<double>(state.iterations()) / 0.0167 * 100.0;
}

void BM_GameScreenFrameBaseline(benchmark::State& state) {
    overlayScene();
    GameScrHooks::paintFeatureOverlay = nullptr;
    report(state, frameSeconds(state, false));
}
BENCHMARK(BM_GameScreenFrameBaseline)->Unit(benchmark::kMicrosecond);

void BM_GameScreenFrameEveryOverlay(benchmark::State& state) {
    Scene& s = overlayScene();
    GameCanvas::currentScreen = &GameScr::gI();
    ModFunc& mod = ModFunc::GI();
    mod.showInfoMe = true;
    mod.showCharsInMap = true;
    mod.lineToBoss = true;
    mod.isShowButton = true;
    mod.maxPhale = 8;  // the crystal lines too
    mod.currPhale = 3;
    ModFunc::isShowFilterList = true;
    ModFunc::listFilterItems.clear();
    for (int k = 0; k < 12; ++k)
        ModFunc::listFilterItems.push_back(ItemAutoFilter{k, 300 + k, "Vật phẩm lọc " + std::to_string(k)});
    for (int k = 0; k < kBosses; ++k)
        GameScr::vCharInMap[static_cast<size_t>(k * 7)]->cTypePk = Char::PK_TUDO;
    Char::myCharz().charFocus = GameScr::vCharInMap[0].get();  // a boss: its state lines too
    GameScr::vCharInMap[0]->protectEff = GameScr::vCharInMap[0]->isFreez = true;
    GameScrHooks::paintFeatureOverlay = [](mGraphics& g) { ModFunc::GI().Paint(g); };

    report(state, frameSeconds(state, true));
    state.counters["listed"] = static_cast<double>(mod.charsInMap.size());
    if (const char* shot = std::getenv("KAVIRA_BENCH_SHOT")) s.screen.host->renderer().savePng(shot);

    GameScrHooks::paintFeatureOverlay = nullptr;
    for (int k = 0; k < kBosses; ++k) GameScr::vCharInMap[static_cast<size_t>(k * 7)]->cTypePk = 0;
    GameScr::vCharInMap[0]->protectEff = GameScr::vCharInMap[0]->isFreez = false;
    Char::myCharz().charFocus = nullptr;
    ModFunc::listFilterItems.clear();
    ModFunc::resetInstance();
}
BENCHMARK(BM_GameScreenFrameEveryOverlay)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
