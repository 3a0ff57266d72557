// One host frame with both tabs' clients stepping and the active one painting its splash screen,
// and the process's peak memory after 600 headless frames with both tabs running.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "app/TabManager.h"
#include "platform/Host.h"

namespace S1 {
void registerScene(platform::Host& host);
}
namespace S2 {
void registerScene(platform::Host& host);
}

namespace {

std::unique_ptr<platform::Host> bothTabsRunning() {
    platform::HostOptions o;
    o.headless = true;
    auto host = std::make_unique<platform::Host>(o);
    S1::registerScene(*host);
    S2::registerScene(*host);
    if (!host->open()) return nullptr;
    host->loadScene("Kvo1");
    for (int i = 0; i < 20; ++i) host->frame();
    S1::TabManager::Instance().selectTab(1);  // tab 2 starts; both step from now on
    for (int i = 0; i < 20; ++i) host->frame();
    return host;
}

// One host for the whole process: each client copy has a single client object.
platform::Host* sharedHost() {
    static std::unique_ptr<platform::Host> host = bothTabsRunning();
    return host.get();
}

void BM_HostFrameBothTabs(benchmark::State& state) {
    platform::Host* host = sharedHost();
    if (!host) {
        state.SkipWithError("cannot open the headless host");
        return;
    }
    for (auto _ : state) host->frame();
}
BENCHMARK(BM_HostFrameBothTabs)->Unit(benchmark::kMicrosecond);

void BM_PeakMemory600Frames(benchmark::State& state) {
    platform::Host* host = sharedHost();
    if (!host) {
        state.SkipWithError("cannot open the headless host");
        return;
    }
    for (auto _ : state) {
        for (int i = 0; i < 600; ++i) host->frame();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_PeakMemory600Frames)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
