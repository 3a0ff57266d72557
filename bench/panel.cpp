// The game screen of the busy map with the in-game panel open on the bag, shown as a grid of
// 10 worn items and 40 bag items: one game-screen tick and paint plus the panel's tick and paint,
// as a share ("budget_%") of a 16.7 ms frame; and the panel's own paint alone, in microseconds.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "GameScreenScene.h"
#include "gfx/mResources.h"
#include "panel/Panel.h"

namespace {
using namespace S1;
using benchsupport::Scene;
using benchsupport::scene;

constexpr int kBodyItems = 10, kBagItems = 40;

Panel& openBag() {
    static Panel* panel = [] {
        scene();
        Char& me = Char::myCharz();
        me.arrItemBody.clear();
        me.arrItemBag.clear();
        for (int k = 0; k < kBodyItems; ++k) {
            Item it;
            it.templateId = 6;
            it.quantity = 1;
            it.itemOption.push_back(ItemOption{0, 5});
            me.arrItemBody.emplace_back(it);
        }
        for (int k = 0; k < kBagItems; ++k) {
            Item it;
            it.templateId = 6;
            it.quantity = 1 + k * 37;
            me.arrItemBag.emplace_back(it);
        }
        T1::load();
        Panel::WIDTH_PANEL = 176;
        GameCanvas::panel = std::make_unique<Panel>();
        Panel& p = *GameCanvas::panel;
        p.lastTabIndex[Panel::TYPE_MAIN] = Panel::MAIN_BAG;
        p.setTypeMain();
        p.show();
        for (int i = 0; i < 25; ++i) p.update();
        p.selected = kBodyItems + 3;
        return &p;
    }();
    return *panel;
}

void BM_GameScreenWithBagPanel(benchmark::State& state) {
    Scene& s = scene();
    Panel& panel = openBag();
    GameScr& scr = GameScr::gI();
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        s.topUp();
        ++GameCanvas::gameTick;
        scr.update();
        panel.update();
        scr.paint(*s.g);
        s.g->reset();
        panel.paint(*s.g);
        s.g->reset();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (state.iterations() > 0)
        state.counters["budget_%"] = seconds / static_cast<double>(state.iterations()) / 0.0167 * 100.0;
    // KAVIRA_BENCH_SHOT=file.png saves the last frame, to look at what was measured.
    if (const char* shot = std::getenv("KAVIRA_BENCH_SHOT")) s.screen.host->renderer().savePng(shot);
    state.counters["cells"] = static_cast<double>(panel.currentListLength);
}
BENCHMARK(BM_GameScreenWithBagPanel)->Unit(benchmark::kMicrosecond);

void BM_PanelPaint(benchmark::State& state) {
    Scene& s = scene();
    Panel& panel = openBag();
    for (auto _ : state) {
        panel.paint(*s.g);
        s.g->reset();
    }
    state.counters["cells"] = static_cast<double>(panel.currentListLength);
}
BENCHMARK(BM_PanelPaint)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
