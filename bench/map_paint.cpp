// One frame of a 100 x 30 map at zoom 2 (1024 x 600): the background (sky and scenery), the
// background items and the visible tiles, beside the plain renderer copying the same number
// of tile pictures in the same run. Times are per frame; "tiles" is the tile count per frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "ZoomTwoScreen.h"
#include "app/GameCanvas.h"
#include "app/Main.h"
#include "gfx/ScaleGUI.h"
#include "gfx/mGraphics.h"
#include "net/myReader.h"
#include "platform/Host.h"
#include "world/GameScr.h"
#include "world/TileMap.h"

namespace {
using namespace S1;

constexpr int kCols = 100, kRows = 30;
constexpr int kW = 512, kH = 300;  // logical

struct Scene {
    benchsupport::ZoomTwoScreen screen;
    std::unique_ptr<mGraphics>& g = screen.g;
    int tiles = 0;

    Scene() {
        // Sky on the upper rows, grass and earth below, planks and flowers here and there.
        std::vector<int> cells(kCols * kRows, 0);
        for (int y = 0; y < kRows; ++y)
            for (int x = 0; x < kCols; ++x) {
                int& c = cells[static_cast<size_t>(y * kCols + x)];
                if (y == 14) c = 1;
                if (y > 14) c = 2;
                if (y == 13 && x % 7 == 3) c = 6;
                if (y == 10 && x % 20 < 6) c = 3;
            }
        TileMap::tileID = 1;
        TileMap::bgID = 1;
        TileMap::setGrid(kCols, kRows, cells);
        std::vector<int8_t> table{1, 2, 0, 0, 0, 2, 3, 1, 2, 3, 0, 0, 4, 0, 1, 3};
        myReader r(table);
        TileMap::readTileTypeTable(r);
        TileMap::loadMap(1);
        TileMap::loadMainTile();
        GameScr::cmx = 1200;
        GameScr::cmy = 14 * 24 - kH / 2;
        GameScr::gW = kW;
        GameScr::gH = kH;
        TileMap::setVisibleRange(GameScr::cmx, GameScr::cmy, kW, kH);
        for (int a = std::max(TileMap::gssx, 1); a < TileMap::gssxe && a < kCols - 1; ++a)
            for (int b = TileMap::gssy; b < TileMap::gssye; ++b)
                tiles += TileMap::maps[static_cast<size_t>(b * kCols + a)] != 0;
    }
    ~Scene() {
        g.reset();
        TileMap::resetState();
        mGraphics::cachedTextures.clear();
        Main::engine = nullptr;
    }
};

Scene& scene() {
    static Scene s;
    return s;
}

void BM_MapFrame(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        TileMap::paintBackground(*s.g, GameScr::cmx, GameScr::cmy, kW, kH);
        s.g->translate(-GameScr::cmx, -GameScr::cmy);
        TileMap::paintTilemap(*s.g);
        TileMap::paintOutTilemap(*s.g);
        s.g->translate(GameScr::cmx, GameScr::cmy);
    }
    state.counters["tiles"] = s.tiles;
}
BENCHMARK(BM_MapFrame)->Unit(benchmark::kMicrosecond);

// The tile pass alone, for the comparison with the plain copies below.
void BM_MapTilesOnly(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        s.g->translate(-GameScr::cmx, -GameScr::cmy);
        TileMap::paintTilemap(*s.g);
        s.g->translate(GameScr::cmx, GameScr::cmy);
    }
    state.counters["tiles"] = s.tiles;
}
BENCHMARK(BM_MapTilesOnly)->Unit(benchmark::kMicrosecond);

// The baseline: as many plain copies of 48 x 48 tile pictures straight on the renderer.
void BM_PlainTileCopies(benchmark::State& state) {
    Scene& s = scene();
    platform::Renderer& r = s.screen.host->renderer();
    std::vector<platform::TexturePtr> pictures;
    for (const ImagePtr& img : TileMap::imgTile)
        if (img) pictures.push_back(img->texture);
    if (pictures.empty()) {
        state.SkipWithError("no tile pictures");
        return;
    }
    for (auto _ : state) {
        for (int i = 0; i < s.tiles; ++i) {
            const auto& tex = pictures[static_cast<size_t>(i) % 2];
            r.copy(*tex, nullptr,
                   platform::FRect{static_cast<float>((i % 22) * 48), static_cast<float>((i / 22) % 13 * 48),
                                   48, 48});
        }
    }
    state.counters["tiles"] = s.tiles;
}
BENCHMARK(BM_PlainTileCopies)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
