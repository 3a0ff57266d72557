// Messages dispatched per second for a mix seen while playing: other characters moving, monster
// hp changes and chat. The dispatcher alone: no sessions, no one-message-per-event pacing.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "net/Controller.h"
#include "net/ISession.h"
#include "net/Service.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "world/Char.h"
#include "world/GameScr.h"

using namespace S1;

namespace {

class DropSession : public ISession {
  public:
    void sendMessage(std::unique_ptr<Message>) override {}
};

struct Bytes {
    std::vector<int8_t> v;
    Bytes& b(int x) {
        v.push_back(static_cast<int8_t>(x));
        return *this;
    }
    Bytes& s(int x) { return b(x >> 8).b(x); }
    Bytes& i(int x) { return s(x >> 16).s(x); }
    Bytes& t(const std::string& text) {
        s(static_cast<int>(text.size()));
        for (char c : text) b(c);
        return *this;
    }
};

void BM_DispatchMix(benchmark::State& state) {
    static DropSession dropped;
    char dir[] = "/tmp/kavira-bench-XXXXXX";
    if (!mkdtemp(dir)) {
        state.SkipWithError("no temp dir");
        return;
    }
    platform::files::setDataDir(std::string(dir) + "/data");
    platform::files::setConfigFile(std::string(dir) + "/kavira.conf");
    // The dispatcher writes one debug line per message in tab 1; the mix measures the dispatch.
    platform::setLogSink([](std::string_view) {});
    Service& service = Service::gI();
    service.mainSession = service.secondSession = service.session = &dropped;
    GameScr::resetAllvector();
    for (int id = 1; id <= 20; ++id) {
        auto c = std::make_unique<Char>();
        c->charID = id;
        GameScr::vCharInMap.push_back(std::move(c));
    }
    for (int k = 0; k < 20; ++k) GameScr::vMob.push_back(std::make_unique<Mob>());

    // 6 moves, 3 monster hp changes, 1 chat in every 10 messages.
    struct Kind {
        int command;
        std::vector<int8_t> payload;
    };
    std::vector<Kind> mix;
    for (int k = 0; k < 6; ++k) mix.push_back({-7, Bytes().i(1 + k * 3).s(100 + k).s(200).v});
    for (int k = 0; k < 3; ++k) mix.push_back({45, Bytes().b(k).i(1000 - k).v});
    mix.push_back({44, Bytes().i(7).t("Có ai đi săn boss không?").v});

    Controller& c = Controller::gI();
    size_t n = 0;
    for (auto _ : state) {
        const Kind& k = mix[n++ % mix.size()];
        Message m(static_cast<int8_t>(k.command), k.payload);
        c.onMessage(m);
        if (GameScr::flyTexts.size() > 1000) GameScr::flyTexts.clear();  // the game screen ages them out
    }
    state.SetItemsProcessed(static_cast<int64_t>(n));
    platform::setLogSink({});
}
BENCHMARK(BM_DispatchMix);

}  // namespace

BENCHMARK_MAIN();
