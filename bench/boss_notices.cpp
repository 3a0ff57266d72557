// The heads-up display of the extended messages at zoom 2 (1024 x 600): 5 boss appearance
// notices, 5 kill banners sliding, 10 item timers and a VIP chat line, updated and painted once
// per frame. "budget_%" is that time as a share of a 16.7 ms frame. Also the notice parser per
// text. KAVIRA_BENCH_SHOT=file.png saves the last frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "ZoomTwoScreen.h"
#include "app/mSystem.h"
#include "automation/BossBuilder.h"
#include "automation/ModFunc.h"
#include "automation/ShowBoss.h"
#include "gfx/mFont.h"
#include "world/ChatVip.h"
#include "world/ExtendedHud.h"
#include "world/ItemTime.h"
#include "world/TileMap.h"

namespace {
using namespace S1;

struct Scene {
    benchsupport::ZoomTwoScreen screen;
    int64_t clock = mSystem::currentTimeMillis();  // the clock the timers read too

    Scene() {
        mFont::init();
        ShowBoss::now = [this] { return clock; };
        TileMap::mapName = "Đồi hoa cúc";
        topUp();
    }
    ~Scene() { ExtendedHud::resetState(); }

    // Keeps 5 notices, 5 banners and 10 timers on screen: new ones replace those that ended.
    void topUp() {
        static const char* maps[] = {"Làng Aru", "Đồi hoa cúc", "Thung lũng tre", "Rừng nấm", "Rừng xương"};
        for (int i = static_cast<int>(ModFunc::activeBossNotif.size()); i < 5; ++i)
            ShowBoss::HandleChatVip("BOSS Kuro số " + std::to_string(i + 1) + " vừa xuất hiện tại " +
                                    maps[i] + " khu vực " + std::to_string(i));
        for (int i = static_cast<int>(ModFunc::killedBossNotif.size()); i < 5; ++i)
            ShowBoss::HandleChatVip("Người chơi " + std::to_string(i + 1) +
                                    " vừa tiêu diệt được Zarbon mọi người đều ngưỡng mộ");
        for (int i = static_cast<int>(ItemTime::vItemTime.size()); i < 10; ++i)
            ItemTime::addOrRestart(3000 + i, 30 + 17 * i, clock);
        if (ChatVip::lines.empty()) ChatVip::chatVip("Máy chủ: chào mừng các chiến binh đến với Kavira!");
    }
};

void BM_ExtendedHudFrame(benchmark::State& state) {
    static Scene s;
    mGraphics& g = *s.screen.g;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        s.clock = mSystem::currentTimeMillis();
        s.topUp();
        g.setColor(0x4080C0);
        g.fillRect(0, 0, GameCanvas::w, GameCanvas::h);
        ExtendedHud::update();
        ExtendedHud::paint(g);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (state.iterations() > 0)
        state.counters["budget_%"] = seconds / static_cast<double>(state.iterations()) / 0.0167 * 100.0;
    if (const char* shot = std::getenv("KAVIRA_BENCH_SHOT")) s.screen.host->renderer().savePng(shot);
}
BENCHMARK(BM_ExtendedHudFrame)->Unit(benchmark::kMicrosecond);

void BM_NoticeParser(benchmark::State& state) {
    const std::vector<std::string> texts = {
        "BOSS Kuro vừa xuất hiện tại Đồi hoa cúc khu vực 2",
        "An(Đạo Tôn) vừa tiêu diệt được Kuro mọi người đều ngưỡng mộ.",
        "An: Đã tiêu diệt được Zarbon",
        "Máy chủ sẽ bảo trì lúc 23 giờ",
    };
    size_t i = 0, parsed = 0;
    for (auto _ : state) {
        const std::string& t = texts[i++ % texts.size()];
        if (BossNoticeText::isAppearance(t))
            parsed += BossNoticeText::parseAppearance(t).has_value();
        else
            parsed += BossNoticeText::parseKill(t).has_value();
        benchmark::DoNotOptimize(parsed);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_NoticeParser)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
