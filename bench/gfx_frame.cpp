// One frame of the drawing surface at zoom 2 on the headless renderer: 1,000 tile-sized
// region draws with mixed transforms and 200 short strings, beside the same number of plain
// renderer copies. Times are per frame; the counter is the rendered-text cache's hit rate.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <memory>
#include <string>
#include <vector>

#include "ZoomTwoScreen.h"
#include "app/GameCanvas.h"
#include "app/Main.h"
#include "gfx/ScaleGUI.h"
#include "gfx/mFont.h"
#include "gfx/mGraphics.h"
#include "platform/Font.h"
#include "platform/Host.h"

namespace {
using namespace S1;

constexpr int kTiles = 1000;
constexpr int kStrings = 200;
constexpr int kTile = 24;  // logical pixels

struct Scene {
    benchsupport::ZoomTwoScreen screen;
    std::unique_ptr<mGraphics>& g = screen.g;
    ImagePtr sheet;
    std::vector<std::string> words;

    Scene() {
        mFont::init();
        sheet = GameCanvas::loadImage("/img/Big0.png");
        for (int i = 0; i < kStrings; ++i) words.push_back(fmt::format("Lính {} HP {}", i % 40, 100 + i));
    }
    ~Scene() {
        g.reset();
        sheet.reset();
        mFont::clearAll();
        mGraphics::cachedTextures.clear();
        Main::engine = nullptr;
    }
};

Scene& scene() {
    static Scene s;
    return s;
}

void surfaceFrame(Scene& s, int changing, int frameNo) {
    mGraphics& g = *s.g;
    g.reset();
    for (int i = 0; i < kTiles; ++i) {
        const int cell = i % 100;
        g.drawRegion(s.sheet, (cell % 10) * kTile, (cell / 10) * kTile, kTile, kTile, i % 8, (i * 7) % 490,
                     (i * 13) % 280, mGraphics::TOP | mGraphics::LEFT);
    }
    for (int i = 0; i < kStrings; ++i) {
        const std::string& text = i < changing
                                      ? fmt::format("{} {}", s.words[static_cast<size_t>(i)], frameNo)
                                      : s.words[static_cast<size_t>(i)];
        mFont::tahoma_7->drawString(g, text, (i * 37) % 450, (i * 11) % 280, mFont::LEFT);
    }
}

// The whole frame through mGraphics and mFont. Argument: 1 = mirrored textures cached.
void BM_SurfaceFrame(benchmark::State& state) {
    Scene& s = scene();
    mGraphics::cacheTurnedTextures = state.range(0) != 0;
    surfaceFrame(s, 0, 0);  // warm: textures turned and text rendered once
    mGraphics::textCache.resetCounters();
    for (auto _ : state) surfaceFrame(s, 0, 0);
    const double lookups = static_cast<double>(mGraphics::textCache.hits() + mGraphics::textCache.misses());
    state.counters["text_hit_rate"] =
        lookups > 0 ? static_cast<double>(mGraphics::textCache.hits()) / lookups : 0;
    mGraphics::cacheTurnedTextures = true;
}
BENCHMARK(BM_SurfaceFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// A typical frame: most text unchanged, 20 strings (numbers that tick) new every frame.
void BM_SurfaceFrameChangingText(benchmark::State& state) {
    Scene& s = scene();
    surfaceFrame(s, 20, 0);
    mGraphics::textCache.resetCounters();
    int frameNo = 1;
    for (auto _ : state) surfaceFrame(s, 20, frameNo++);
    const double lookups = static_cast<double>(mGraphics::textCache.hits() + mGraphics::textCache.misses());
    state.counters["text_hit_rate"] =
        lookups > 0 ? static_cast<double>(mGraphics::textCache.hits()) / lookups : 0;
}
BENCHMARK(BM_SurfaceFrameChangingText)->Unit(benchmark::kMicrosecond);

// The baseline: the same number of plain copies of the same sizes straight on the renderer.
void BM_PlainRenderCopy(benchmark::State& state) {
    Scene& s = scene();
    platform::Renderer& r = s.screen.host->renderer();
    std::vector<platform::TexturePtr> texts;
    for (int i = 0; i < kStrings; ++i)
        texts.push_back(mFont::tahoma_7->myFont->render(r, s.words[static_cast<size_t>(i)],
                                                        platform::Color{0, 0, 0, 255}));
    const int t = kTile * 2;
    for (auto _ : state) {
        for (int i = 0; i < kTiles; ++i) {
            const int cell = i % 100;
            const platform::Rect src{(cell % 10) * t, (cell / 10) * t, t, t};
            r.copy(*s.sheet->texture, &src,
                   platform::FRect{static_cast<float>(((i * 7) % 490) * 2),
                                   static_cast<float>(((i * 13) % 280) * 2), static_cast<float>(t),
                                   static_cast<float>(t)});
        }
        for (int i = 0; i < kStrings; ++i) {
            const auto& tex = texts[static_cast<size_t>(i)];
            r.copy(*tex, nullptr,
                   platform::FRect{static_cast<float>(((i * 37) % 450) * 2),
                                   static_cast<float>(((i * 11) % 280) * 2), static_cast<float>(tex->width()),
                                   static_cast<float>(tex->height())});
        }
    }
}
BENCHMARK(BM_PlainRenderCopy)->Unit(benchmark::kMicrosecond);

// Only the tiles, by transform: what a flipped or turned copy costs against a plain one.
void BM_RegionByTransform(benchmark::State& state) {
    Scene& s = scene();
    // -1: all eight in turn; -2: 4 in 5 plain, some mirrored, a few turned, interleaved;
    // -3: all eight in runs of ten draws (a character's parts, a row of tiles)
    const int transform = static_cast<int>(state.range(0));
    auto pick = [transform](int i) {
        if (transform == -1) return i % 8;
        if (transform == -3) return (i / 10) % 8;
        if (transform == -2) {
            const int k = (i * 37) % 20;
            return k < 16 ? 0 : k < 19 ? 2 : 5;
        }
        return transform;
    };
    mGraphics::cacheTurnedTextures = state.range(1) != 0;
    mGraphics& g = *s.g;
    g.reset();
    for (auto _ : state)
        for (int i = 0; i < kTiles; ++i) {
            const int cell = i % 100;
            g.drawRegion(s.sheet, (cell % 10) * kTile, (cell / 10) * kTile, kTile, kTile, pick(i),
                         (i * 7) % 490, (i * 13) % 280, 0);
        }
    mGraphics::cacheTurnedTextures = true;
}
BENCHMARK(BM_RegionByTransform)
    ->Args({-1, 1})
    ->Args({-1, 0})
    ->Args({-2, 1})
    ->Args({-2, 0})
    ->Args({-3, 1})
    ->Args({-3, 0})
    ->Args({0, 1})
    ->Args({2, 1})
    ->Args({2, 0})
    ->Args({3, 1})
    ->Args({3, 0})
    ->Args({5, 1})
    ->Args({5, 0})
    ->Unit(benchmark::kMicrosecond);

// Plain copies alternating between n copies of the sheet: what a change of texture costs.
void BM_TextureSwitch(benchmark::State& state) {
    Scene& s = scene();
    platform::Renderer& r = s.screen.host->renderer();
    const auto px = s.sheet->pixels();
    std::vector<platform::TexturePtr> sheets;
    for (int k = 0; k < state.range(0); ++k)
        sheets.push_back(r.textureFromArgb(px.data(), s.sheet->w, s.sheet->h));
    const int t = kTile * 2;
    for (auto _ : state)
        for (int i = 0; i < kTiles; ++i) {
            const int cell = i % 100;
            const platform::Rect src{(cell % 10) * t, (cell / 10) * t, t, t};
            r.copy(*sheets[static_cast<size_t>(i) % sheets.size()], &src,
                   platform::FRect{static_cast<float>(((i * 7) % 490) * 2),
                                   static_cast<float>(((i * 13) % 280) * 2), static_cast<float>(t),
                                   static_cast<float>(t)});
        }
}
BENCHMARK(BM_TextureSwitch)->Arg(1)->Arg(2)->Arg(8)->Unit(benchmark::kMicrosecond);

// Only the strings: through mFont, and as plain copies of the same rendered textures.
void BM_Strings(benchmark::State& state) {
    Scene& s = scene();
    mGraphics& g = *s.g;
    g.reset();
    platform::Renderer& r = s.screen.host->renderer();
    std::vector<platform::TexturePtr> texts;
    for (int i = 0; i < kStrings; ++i)
        texts.push_back(mFont::tahoma_7->myFont->render(r, s.words[static_cast<size_t>(i)],
                                                        platform::Color{0, 0, 0, 255}));
    for (auto _ : state) {
        for (int i = 0; i < kStrings; ++i) {
            if (state.range(0)) {
                mFont::tahoma_7->drawString(g, s.words[static_cast<size_t>(i)], (i * 37) % 450,
                                            (i * 11) % 280, mFont::LEFT);
            } else {
                const auto& tex = texts[static_cast<size_t>(i)];
                r.copy(*tex, nullptr,
                       platform::FRect{static_cast<float>(((i * 37) % 450) * 2),
                                       static_cast<float>(((i * 11) % 280) * 2),
                                       static_cast<float>(tex->width()), static_cast<float>(tex->height())});
            }
        }
    }
}
BENCHMARK(BM_Strings)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
