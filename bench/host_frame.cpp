// One host frame as a player of both tabs runs it: both tabs logged in to the local server and
// standing in map 21 among a crowd of 30 other players who walk about, the active tab (tab 1)
// painting the map, tab 2 stepping and handling what it receives. Also the process's peak
// memory after 600 such frames. KAVIRA_BENCH_SHOT=file.png saves the last frame.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "CrowdPlayers.h"
#include "app/GameCanvas.h"
#include "app/TabManager.h"
#include "platform/Files.h"
#include "platform/Host.h"
#include "platform/InputScript.h"
#include "platform/Log.h"
#include "platform/RecordKeys.h"
#include "server/GameServer.h"
#include "shared/TabObject.h"
#include "world/Char.h"
#include "world/GameScr.h"

namespace S1 {
void registerScene(platform::Host& host);
}
namespace S2 {
void registerScene(platform::Host& host);
}

namespace benchsupport {
bool tab2InGame();  // support/Tab2State_s2.cpp
size_t tab2Characters();
}  // namespace benchsupport

namespace {

constexpr size_t kCrowd = 30;

// Both tabs log in with an account of their own and enter the game (the login end-to-end
// run's script): tab 1 first, then tab 2 through the tab bar.
constexpr const char* kLoginScript =
    "200 tap 512 250\n225 text tabmot\n230 press Tab\n235 text matkhau1\n240 press Return\n"
    "520 text Tabmot1\n525 press Return\n700 press Return\n"
    "800 tap 170 20\n815 tap 500 340\n"
    "1010 tap 512 250\n1035 text tabhai\n1040 press Tab\n1045 text matkhau2\n1050 press Return\n"
    "1330 text Tabhai2\n1335 press Return\n1510 press Return\n"
    // Back to tab 1, which then paints.
    "1700 tap 170 20\n1715 tap 500 292\n";
constexpr int kLoginFrames = 1800;

struct TwoTabSession {
    std::string dir;
    std::unique_ptr<kvserver::GameServer> server;
    std::unique_ptr<platform::Host> host;
    benchsupport::CrowdPlayers<kCrowd> crowd;
    std::string error;
    std::atomic<bool> walking{true};
    std::thread walker;

    ~TwoTabSession() {
        walking = false;
        if (walker.joinable()) walker.join();
        host.reset();
        if (server) server->stop();
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }

    bool start() {
        platform::setLogLevel(platform::LogLevel::Info);  // tab 1's debug lines: see the dispatch benchmark
        dir = (std::filesystem::temp_directory_path() / ("kavira-bench-host-" + std::to_string(getpid())))
                  .string();
        std::filesystem::remove_all(dir);
        platform::files::setDataDir(dir + "/data");
        platform::files::setConfigFile(dir + "/kavira.conf");
        if (std::string e; !platform::record::loadKeys(e)) return fail(e);
        kvserver::ServerOptions options;
        options.dataDir = dir + "/server";
        options.maxConnectionsPerAddress = 0;
        options.newAccountsPerMinute = 0;
        options.live.maxPlayersPerZone = 40;  // the tabs and the crowd in one zone
        server = std::make_unique<kvserver::GameServer>(options);
        if (!server->start(0)) return fail(server->error());
        kavira::TabObject::ipServer = kavira::TabObject::serverList("Kavira", "127.0.0.1", server->port());
        kavira::TabObject::serverGiven = kavira::TabObject::listGiven = true;

        std::string scriptError;
        auto script = platform::InputScript::parse(kLoginScript, scriptError);
        if (!script) return fail(scriptError);
        platform::HostOptions o;
        o.headless = true;
        host = std::make_unique<platform::Host>(o, std::move(*script));
        S1::registerScene(*host);
        S2::registerScene(*host);
        if (!host->open()) return fail("cannot open the headless host");
        host->loadScene("Kvo1");
        // The script counts frames; the server answers in real time, so frames are paced.
        for (int i = 0; i < kLoginFrames; ++i) {
            host->frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
        if (S1::GameCanvas::currentScreen != &S1::GameScr::gI()) return fail("tab 1 is not in the game");
        if (!benchsupport::tab2InGame()) return fail("tab 2 is not in the game");

        if (!crowd.enter(server->port(), "Walker", kCrowd)) return fail(crowd.error());
        // Each walker takes a step every 100 ms, to and fro, around tab 1's character.
        const int x0 = S1::Char::myCharz().cx - 180, y = S1::Char::myCharz().cy;
        walker = std::thread([this, x0, y] {
            for (int step = 0; walking; ++step) {
                for (size_t k = 0; k < crowd.players.size(); ++k)
                    crowd.players[k]->move(x0 + static_cast<int>(k) * 12 + (step % 2) * 6, y);
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
        for (int i = 0; i < 60; ++i) host->frame();  // the crowd's arrivals are handled
        return true;
    }
    bool fail(std::string why) {
        error = std::move(why);
        return false;
    }
};

// One session for the whole process: each client copy has a single client object. It is ended
// by main before the process exits, while the clients' own state still exists.
std::unique_ptr<TwoTabSession>& sessionHolder() {
    static std::unique_ptr<TwoTabSession> s;
    return s;
}

TwoTabSession& session() {
    auto& s = sessionHolder();
    if (!s) {
        s = std::make_unique<TwoTabSession>();
        s->start();
    }
    return *s;
}

void reportScene(benchmark::State& state) {
    state.counters["tab1_chars"] = static_cast<double>(S1::GameScr::vCharInMap.size());
    state.counters["tab2_chars"] = static_cast<double>(benchsupport::tab2Characters());
    state.counters["tab1_mobs"] = static_cast<double>(S1::GameScr::vMob.size());
}

void BM_HostFrameBothTabs(benchmark::State& state) {
    TwoTabSession& s = session();
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    for (auto _ : state) s.host->frame();
    reportScene(state);
    if (const char* shot = std::getenv("KAVIRA_BENCH_SHOT")) s.host->saveScreenshot(shot);
}
BENCHMARK(BM_HostFrameBothTabs)->Unit(benchmark::kMicrosecond);

void BM_PeakMemory600Frames(benchmark::State& state) {
    TwoTabSession& s = session();
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    for (auto _ : state) {
        for (int i = 0; i < 600; ++i) s.host->frame();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    reportScene(state);
}
BENCHMARK(BM_PeakMemory600Frames)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sessionHolder().reset();
    return 0;
}
