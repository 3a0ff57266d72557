// One tick of every object in a busy map: 50 other characters walking to reported positions,
// the own character running, 30 patrolling monsters (some attacking), 20 items on the ground
// (some flying to a picker). The time per iteration is one tick, to set against a 16.7 ms frame.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "app/GameCanvas.h"
#include "net/ISession.h"
#include "net/Service.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "world/GameScr.h"
#include "world/TileMap.h"

using namespace S1;

namespace {

class DropSession : public ISession {
  public:
    void sendMessage(std::unique_ptr<Message>) override {}
};

void buildMap() {
    const int w = 60, h = 20;
    TileMap::setGrid(w, h, std::vector<int>(static_cast<size_t>(w * h), 0));
    for (int c = 0; c < w; ++c) TileMap::types[static_cast<size_t>(15 * w + c)] = 2;  // ground at y 360
    GameScr::resetAllvector();
    GameScr::gW = 480;
    GameScr::gH = 320;
    MobTemplate walker;
    walker.type = 1;
    walker.rangeMove = 60;
    walker.speed = 2;
    GameScr::mobTemplates = {walker};
    for (int id = 1; id <= 50; ++id) {
        auto c = std::make_unique<Char>();
        c->charID = id;
        c->cx = 40 + id * 25;
        c->cy = 360;
        c->cHP = c->cHPFull = 1000;
        GameScr::vCharInMap.push_back(std::move(c));
    }
    for (int k = 0; k < 30; ++k)
        GameScr::vMob.push_back(Mob::create(k, false, false, false, false, false, 0, 0, 500, 1, 500,
                                            static_cast<int16_t>(80 + k * 45), 360, Mob::MA_WALK, 0));
    Char& me = Char::myCharz();
    me.charID = 999;
    me.cx = me.cxSend = 300;
    me.cy = me.cySend = 360;
    me.cHP = me.cHPFull = 1000;
}

void BM_WorldTick(benchmark::State& state) {
    static DropSession dropped;
    char dir[] = "/tmp/kavira-bench-XXXXXX";
    if (!mkdtemp(dir)) {
        state.SkipWithError("no temp dir");
        return;
    }
    platform::files::setDataDir(std::string(dir) + "/data");
    platform::files::setConfigFile(std::string(dir) + "/kavira.conf");
    platform::setLogSink([](std::string_view) {});
    Service& service = Service::gI();
    service.mainSession = service.secondSession = service.session = &dropped;
    buildMap();
    Char& me = Char::myCharz();
    int64_t ticks = 0;
    int nextItem = 1;
    for (auto _ : state) {
        ++GameCanvas::gameTick;
        // Every tick some characters get a new position, as the server's moves arrive.
        for (int k = 0; k < 3; ++k) {
            Char& c = *GameScr::vCharInMap[static_cast<size_t>((ticks * 3 + k) % 50)];
            c.moveTo(c.cx + ((ticks / 50) % 2 == 0 ? 30 : -30), 360);
        }
        if (ticks % 10 == 0) {
            Mob& m = *GameScr::vMob[static_cast<size_t>(ticks / 10 % 30)];
            m.dame = 10;
            m.setAttack(&me);
        }
        // Keep 20 items on the ground; one of them flies to the own character now and then.
        while (GameScr::vItemMap.size() < 20) {
            GameScr::vItemMap.push_back(ItemMap::lying(-1, nextItem, 3, 100 + nextItem % 1200, 360, 0));
            ++nextItem;
        }
        if (ticks % 5 == 0) GameScr::vItemMap.front()->setPoint(me.cx, me.cy);
        me.updateKeyMove(false, (ticks / 100) % 2 == 0, false);
        me.updateKeyMove((ticks / 100) % 2 == 1, (ticks / 100) % 2 == 0, false);
        GameScr::updateWorld();
        me.cHP = me.cHPFull;
        if (GameScr::flyTexts.size() > 200) GameScr::flyTexts.clear();
        ++ticks;
    }
    state.SetItemsProcessed(ticks);
    platform::setLogSink({});
}
BENCHMARK(BM_WorldTick)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
