#pragma once
// Both tabs logged in to a local server in this process and standing in the game: the start of
// the benchmarks that measure what a player of both tabs runs.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "app/GameCanvas.h"
#include "platform/Files.h"
#include "platform/Host.h"
#include "platform/InputScript.h"
#include "platform/Log.h"
#include "platform/RecordKeys.h"
#include "server/GameServer.h"
#include "shared/TabObject.h"
#include "world/GameScr.h"
#include "world/TileMap.h"

namespace S1 {
void registerScene(platform::Host& host);
}
namespace S2 {
void registerScene(platform::Host& host);
}

namespace benchsupport {

bool tab2InGame();  // support/Tab2State_s2.cpp
size_t tab2Characters();

// Both tabs log in with an account of their own and enter the game (the login end-to-end
// run's script): tab 1 first, then tab 2 through the tab bar, then back to tab 1, which paints.
inline constexpr const char* kTwoTabLoginScript =
    "200 tap 512 250\n225 text tabmot\n230 press Tab\n235 text matkhau1\n240 press Return\n"
    "520 text Tabmot1\n525 press Return\n700 press Return\n"
    "800 tap 170 20\n815 tap 500 340\n"
    "1010 tap 512 250\n1035 text tabhai\n1040 press Tab\n1045 text matkhau2\n1050 press Return\n"
    "1330 text Tabhai2\n1335 press Return\n1510 press Return\n"
    "1700 tap 170 20\n1715 tap 500 292\n";
inline constexpr int kTwoTabLoginFrames = 1800;

struct TwoTabLogin {
    std::string dir;
    std::unique_ptr<kvserver::GameServer> server;
    std::unique_ptr<platform::Host> host;
    std::string error;

    ~TwoTabLogin() {
        host.reset();
        if (server) server->stop();
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }

    // A headless host on the virtual clock; `maxPlayersPerZone` is the room in the tabs' zone.
    bool start(const std::string& name, int maxPlayersPerZone) {
        platform::setLogLevel(platform::LogLevel::Info);  // tab 1's debug lines: see the dispatch benchmark
        dir = (std::filesystem::temp_directory_path() /
               ("kavira-bench-" + name + "-" + std::to_string(getpid())))
                  .string();
        std::filesystem::remove_all(dir);
        platform::files::setDataDir(dir + "/data");
        platform::files::setConfigFile(dir + "/kavira.conf");
        if (std::string e; !platform::record::loadKeys(e)) return fail(e);
        kvserver::ServerOptions so;
        so.dataDir = dir + "/server";
        so.maxConnectionsPerAddress = 0;
        so.newAccountsPerMinute = 0;
        so.live.maxPlayersPerZone = maxPlayersPerZone;
        server = std::make_unique<kvserver::GameServer>(so);
        if (!server->start(0)) return fail(server->error());
        kavira::TabObject::ipServer = kavira::TabObject::serverList("Kavira", "127.0.0.1", server->port());
        kavira::TabObject::serverGiven = kavira::TabObject::listGiven = true;

        std::string scriptError;
        auto script = platform::InputScript::parse(kTwoTabLoginScript, scriptError);
        if (!script) return fail(scriptError);
        platform::HostOptions options;
        options.headless = true;
        host = std::make_unique<platform::Host>(options, std::move(*script));
        S1::registerScene(*host);
        S2::registerScene(*host);
        if (!host->open()) return fail("cannot open the headless host");
        host->loadScene("Kvo1");
        // The script counts frames; the server answers in real time, so frames are paced.
        for (int i = 0; i < kTwoTabLoginFrames; ++i) {
            host->frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
        if (S1::GameCanvas::currentScreen != &S1::GameScr::gI()) return fail("tab 1 is not in the game");
        if (!tab2InGame()) return fail("tab 2 is not in the game");
        // KAVIRA_BENCH_PLAIN=1: the renderer blends every draw itself and the scenery pictures
        // are drawn whole (the frame as it was drawn before those were made faster).
        if (std::getenv("KAVIRA_BENCH_PLAIN")) {
            host->renderer().setDirectBlending(false);
            S1::TileMap::cutScenery = false;
        }
        return true;
    }
    bool fail(std::string why) {
        error = std::move(why);
        return false;
    }
};

}  // namespace benchsupport
