// 50 characters animated and drawn at zoom 2 (1024 x 600): from the default skeleton (animation
// clock, pose, mesh and triangle draw each frame) beside the same 50 from the classic head, leg
// and body pictures. "budget_%" is the time of one frame's 50 characters as a share of 16.7 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "ZoomTwoScreen.h"
#include "gfx/SmallImage.h"
#include "server/GameData.h"
#include "skeleton/CharSpine.h"
#include "skeleton/CharSpineManager.h"
#include "world/Char.h"
#include "world/GameScr.h"
#include "world/Part.h"

namespace {
using namespace S1;

constexpr int kChars = 50;

Part part(int type, int id) {
    Part p;
    p.type = type;
    const int base = type == Part::HEAD   ? kvserver::kHeadSmallImage
                     : type == Part::BODY ? kvserver::kBodySmallImage
                                          : kvserver::kLegSmallImage;
    for (int k = 0; k < Part::imageCount(type); ++k)
        p.pi.push_back(PartImage{static_cast<int16_t>(base + id), 0, 0});
    return p;
}

struct Crowd {
    benchsupport::ZoomTwoScreen screen;
    std::vector<std::unique_ptr<Char>> chars;
    long steps = 0;

    Crowd() {
        GameScr::parts = {part(Part::HEAD, 64), part(Part::BODY, 57), part(Part::LEG, 58)};
        GameScr::gI();  // the small-image drawer of the game screen
        CharSpineManager::LoadAllSkeletonsFromResources();
        CharSpineManager::stepClock = [this] { return steps; };
        for (int k = 0; k < kChars; ++k) {
            auto c = std::make_unique<Char>();
            c->charID = 100 + k;
            c->cx = 20 + (k % 25) * 20;
            c->cy = 120 + (k / 25) * 100;
            c->cdir = k % 2 ? 1 : -1;
            c->head = 0;
            c->body = 1;
            c->leg = 2;
            c->statusMe = k % 3 ? Char::A_RUN : Char::A_STAND;
            chars.push_back(std::move(c));
        }
    }
    ~Crowd() {
        chars.clear();
        CharSpineManager::resetState();
        GameScr::resetState();
        SmallImage::resetState();
        screen.g.reset();
        Main::engine = nullptr;
    }
    void wear(bool skeleton) {
        for (auto& c : chars) {
            if (skeleton)
                c->InitCharSpine(CharSpineManager::kDefaultSkeleton);
            else
                c->DestroyCharSpine();
        }
    }
};

void run(benchmark::State& state, bool skeleton) {
    Crowd crowd;
    crowd.wear(skeleton);
    double seconds = 0;
    int frame = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ++crowd.steps;  // one fixed step of game time per frame
        ++frame;
        for (auto& c : crowd.chars) {
            c->cf = c->statusMe == Char::A_RUN ? 2 + frame % 5 : frame % 2;
            c->paintCharBody(*crowd.screen.g, c->cx, c->cy, c->cdir, c->cf, true);
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (state.iterations() > 0)
        state.counters["budget_%"] = seconds / static_cast<double>(state.iterations()) / 0.0167 * 100.0;
    if (const char* shot = std::getenv("KAVIRA_BENCH_SHOT"); shot && skeleton)
        crowd.screen.host->renderer().savePng(shot);
    state.counters["chars"] = kChars;
}

// The runtime's share of the skeletal frame: animation choice, clock, pose and mesh of the 50,
// without the triangle draw (which the software renderer of the headless mode rasterises).
void BM_SkeletalCharactersWithoutDraw(benchmark::State& state) {
    Crowd crowd;
    crowd.wear(true);
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ++crowd.steps;
        for (auto& c : crowd.chars) {
            CharSpine& spine = *c->charSpine;
            spine.UpdateAnimation(*c, c->statusMe, false);
            spine.advanceClock();
            SpineRuntime& rt = *spine.skeletonAnimation;
            rt.state.apply(*rt.skeleton);
            rt.skeleton->updateWorldTransform();
            buildSkeletonMesh(*rt.skeleton,
                              {static_cast<float>(c->cx * 2), static_cast<float>(c->cy * 2), 0.5f, 0.5f},
                              rt.mesh);
            benchmark::DoNotOptimize(rt.mesh.batches.data());
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (state.iterations() > 0)
        state.counters["budget_%"] = seconds / static_cast<double>(state.iterations()) / 0.0167 * 100.0;
}

void BM_SkeletalCharacters(benchmark::State& state) {
    run(state, true);
}
void BM_ClassicCharacters(benchmark::State& state) {
    run(state, false);
}
BENCHMARK(BM_SkeletalCharacters)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SkeletalCharactersWithoutDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClassicCharacters)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
