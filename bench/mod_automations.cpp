// The periodic automations of one tab: one ModFunc::Update with every automation switched on
// (a dead character, both chats, a two-entry auto-use list over a full bag, zone refresh, the
// lucky wheel on its map, boss focus among 16 characters, own attack, the ticker, discard, the
// intrinsic roll, the crystal upgrade and potential raising), in microseconds; and the requests
// each automation sends per second over 60 s of game-screen ticks under the virtual clock, with
// nobody answering (the worst case for the jobs that wait for answers). A rate above its limit
// fails the benchmark.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "automation/AutoJobs.h"
#include "automation/ModFunc.h"
#include "net/ISession.h"
#include "net/ItemTemplates.h"
#include "net/Service.h"
#include "net/SkillTemplates.h"
#include "platform/Clock.h"
#include "world/Char.h"
#include "world/ChatVip.h"
#include "world/GameScr.h"
#include "world/Mob.h"
#include "world/Npc.h"
#include "world/TileMap.h"

namespace {
using namespace S1;

class CountingSession : public ISession {
  public:
    void sendMessage(std::unique_ptr<Message>) override { ++sent; }
    long sent = 0;
};

void restartJobs();

struct Scene {
    CountingSession session;
    SkillTemplate tpl;
    Skill skill;

    Scene() {
        platform::clock::useVirtual(5'000'000);
        Service& s = Service::gI();
        s.mainSession = s.secondSession = s.session = &session;
        TileMap::mapID = 5;  // the crystal smith's island; the wheel's step then does nothing
        Char& me = Char::myCharz();
        me.charID = 7;
        me.cx = 100;
        me.cy = 200;
        me.cHP = 0;  // dead: the revive step sends
        me.cHPFull = me.cMP = me.cMPFull = 1000;
        me.xu = 2'000'000'000;
        me.arrItemBag.assign(40, std::nullopt);
        for (int i = 0; i < 40; ++i) {
            ItemTemplate t;
            t.id = static_cast<int16_t>(100 + i);
            t.iconID = static_cast<int16_t>(1000 + i);
            t.name = "Vật phẩm " + std::to_string(i);
            ItemTemplates::add(t);
            Item item;
            item.templateId = t.id;
            item.itemOption = {{47, i}, {107, 1}};
            me.arrItemBag[static_cast<size_t>(i)] = item;
        }
        tpl.id = 0;
        tpl.type = 1;
        skill.template_ = &tpl;
        skill.dx = 100;
        me.myskill = &skill;
        GameScr::vMob.push_back(
            Mob::create(1, false, false, false, false, false, 1, 0, 100, 1, 100, 150, 200, Mob::MA_WALK, 0));
        me.mobFocus = GameScr::vMob.back().get();
        for (int i = 0; i < 16; ++i) {
            auto c = std::make_unique<Char>();
            c->charID = i == 15 ? -100 : 1000 + i;
            c->cTypePk = i == 15 ? 5 : 0;
            c->cName = i == 15 ? "Kuro" : "Người " + std::to_string(i);
            GameScr::vCharInMap.push_back(std::move(c));
        }
        GameScr::vNpc.push_back(std::make_unique<Npc>(0, 0, 110, 200, 21, 0));

        ModFunc& m = ModFunc::GI();
        m.autoWakeUp = m.autoAttack = m.focusBoss = m.isUpdateZones = m.isAutoVQMM = m.isPeanPet = true;
        ModFunc::isAutoChat = ModFunc::isAutoChatTG = ModFunc::isAutoFilterItem = true;
        ModFunc::textAutoChat = "xin chào";
        ModFunc::textAutoChatTG = "mua bán";
        m.listItemAuto = {{1000, 100}, {1039, 139}};
        restartJobs();
        ModFunc::listFilterItems = {{1020, 120, "Vật phẩm 20"}};
        Char& pet = Char::myPetz();
        pet.cHPFull = pet.cMPFull = 1000;
        pet.cHP = pet.cMP = 100;  // hungry: the bean step runs (the bag holds no bean to eat)
        for (int i = 0; i < 5; ++i)
            ChatVip::AddNotifTichXanh("Người chơi có dấu tích xanh số " + std::to_string(i));
    }
};

Scene& scene() {
    static Scene s;
    return s;
}

// A game-screen tick is 20 ms of game time at time scale 1.5: 13.3 ms of the clock.
constexpr double kTickMs = 20.0 / 1.5;

void BM_ModFuncUpdateAllOn(benchmark::State& state) {
    Scene& s = scene();
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ModFunc::GI().Update();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        platform::clock::advanceVirtual(kTickMs);
    }
    state.counters["us_per_update"] =
        benchmark::Counter(seconds * 1e6 / static_cast<double>(state.iterations()));
    state.counters["requests"] = static_cast<double>(s.session.sent);
}
BENCHMARK(BM_ModFuncUpdateAllOn);

// The jobs of several steps started afresh (a long run before may have ended them).
void restartJobs() {
    ModFunc& m = ModFunc::GI();
    m.curSelectIntrinsic = "Tăng sức đánh +5 đến 10%";
    m.SetAutoIntrinsic(10);
    m.SetPhaLe(3, 7);
    m.StartAutoPhaLe();
    ModFunc::indexAutoPoint = 0;
    m.SetIncreasePoint("1000000");
}

// Argument: the map (5, the crystal smith's island; 45, the lucky wheel's).
void BM_RequestsPerSecondIn60s(benchmark::State& state) {
    scene();
    TileMap::mapID = static_cast<int>(state.range(0));
    for (auto _ : state) {
        restartJobs();
        ModFunc::GI().sentBy = {};
        const int ticks = static_cast<int>(60'000 / kTickMs);
        for (int i = 0; i < ticks; ++i) {
            ModFunc::GI().Update();
            platform::clock::advanceVirtual(kTickMs);
        }
    }
    const ModFunc::RequestCounts& c = ModFunc::GI().sentBy;
    // Each automation's count per second, against its limit.
    struct Row {
        const char* name;
        int count;
        double limit;  // requests a second
    };
    const Row rows[] = {
        {"chat", c.chat, 1.0 / 4},      {"world_chat", c.worldChat, 1.0 / 30},
        {"use_item", c.useItem, 2.0},  // once a second for each of the two entries
        {"zone_list", c.zoneList, 1.0}, {"wheel", c.wheel, 3.0},
        {"revive", c.revive, 1.0},      {"attack", c.attack, 1000.0 / 501},
        {"discard", c.filter, 2.0},     {"intrinsic", c.intrinsic, 2.0},
        {"crystal", c.phaLe, 2.0},      {"potential", c.potential, 1.0},
        {"beans", c.beans, 1.0 / 3},
    };
    for (const Row& r : rows) {
        const double perSecond = r.count / 60.0;
        state.counters[std::string(r.name) + "_per_s"] = perSecond;
        if (perSecond > r.limit + 1e-9)
            state.SkipWithError((std::string(r.name) + " above its limit").c_str());
    }
}
BENCHMARK(BM_RequestsPerSecondIn60s)->Arg(5)->Arg(45)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
