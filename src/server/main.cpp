// kavira-server: the local game server as a program of its own.
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/SkeletonBundle.h"
#include "server/ControlConsole.h"
#include "server/GameServer.h"
#include "shared/DefaultServer.h"

namespace {

constexpr int kDefaultPort = kavira::kDefaultServerPort;

// The two limits come from a freshly constructed ServerOptions and the world directory from
// GameServer, so those parts of the text follow the code. The other defaults are written into the
// text and have to be changed by hand. The arguments must keep the order and types of the
// conversions: %d, %s, %zu, %d.
void printHelp() {
    const kvserver::ServerOptions defaults;
    std::printf(
        "Usage: kavira-server [options]\n"
        "Runs the local Kavira game server. An unknown account is created at its first login.\n"
        "\n"
        "  --address ADDR     listen on ADDR (default 127.0.0.1)\n"
        "  --port N           listen on port N (default %d; 0 picks a free port and prints it)\n"
        "  --data-dir DIR     keep accounts and characters in DIR/accounts.sqlite\n"
        "                     (default $XDG_DATA_HOME/kavira/server)\n"
        "  --world-dir DIR    read the world from DIR (default %s)\n"
        "  --res-dir DIR      serve downloadable resources from DIR/x1..x4 (default WORLD/res)\n"
        "  --http-port N      serve the top-up QR pictures over HTTPS on port N of the address\n"
        "                     (0 picks a free port; off by default); the CA is DATA/tls/ca.pem\n"
        "  --no-secondary     do not offer clients a second (data) connection\n"
        "  --config FILE      read the settings (the shared bundle key) from FILE\n"
        "                     (default $XDG_CONFIG_HOME/kavira/kavira.conf)\n"
        "  --per-address N    at most N connections from one address (default %zu; 0: no cap)\n"
        "  --new-accounts N   at most N new accounts a minute from one address (default %d; 0: no limit)\n"
        "  --verbose          log every request\n"
        "  --control          read test commands on standard input (type help); off by default\n"
        "  --help             show this help and exit\n",
        kDefaultPort, kvserver::GameServer::defaultWorldDir().c_str(), defaults.maxConnectionsPerAddress,
        defaults.newAccountsPerMinute);
}

// strtol leaves end at the first character it did not take, so "80x" fails on *end and an empty
// text on end == text. A number too large for a long comes back as LONG_MAX and fails the range
// check. port is written only on success.
bool parsePort(const char* text, int& port) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (!end || *end || end == text || v < 0 || v > 65535) return false;
    port = static_cast<int>(v);
    return true;
}

bool parseCount(const char* text, int& count) {
    int v = 0;
    if (!parsePort(text, v)) return false;  // 0 to 65535 is plenty for these
    count = v;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    kvserver::ServerOptions options;
    int port = kDefaultPort;
    bool verbose = false;
    bool control = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Takes the next argument by moving i itself on, so the loop does not read the value as an
        // option. Whatever follows is taken: "--address --verbose" makes "--verbose" the address.
        // With nothing left the program exits here, so callers never get a null.
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "kavira-server: %s needs a value\n", name);
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            printHelp();
            return 0;
        } else if (arg == "--address") {
            options.bindAddress = value("--address");
        } else if (arg == "--port") {
            if (!parsePort(value("--port"), port)) {
                std::fprintf(stderr, "kavira-server: --port needs a number from 0 to 65535\n");
                return 2;
            }
        } else if (arg == "--http-port") {
            if (!parsePort(value("--http-port"), options.httpPort)) {
                std::fprintf(stderr, "kavira-server: --http-port needs a number from 0 to 65535\n");
                return 2;
            }
        } else if (arg == "--data-dir") {
            options.dataDir = value("--data-dir");
        } else if (arg == "--world-dir") {
            options.worldDir = value("--world-dir");
        } else if (arg == "--res-dir") {
            options.resourceDir = value("--res-dir");
        } else if (arg == "--config") {
            platform::files::setConfigFile(value("--config"));
        } else if (arg == "--no-secondary") {
            options.offerSecondary = false;
        } else if (arg == "--per-address" || arg == "--new-accounts") {
            int n = 0;
            // After this call i stands on the value, which is why the message below names the
            // option through argv[i - 1]. arg still views the option's own text, so the comparison
            // further down is not affected.
            if (!parseCount(value(argv[i]), n)) {
                std::fprintf(stderr, "kavira-server: %s needs a number from 0 to 65535\n", argv[i - 1]);
                return 2;
            }
            if (arg == "--per-address")
                options.maxConnectionsPerAddress = static_cast<size_t>(n);
            else
                options.newAccountsPerMinute = n;
        } else if (arg == "--verbose") {
            verbose = true;
        } else if (arg == "--control") {
            control = true;
        } else {
            std::fprintf(stderr, "kavira-server: unknown option %s (see --help)\n", argv[i]);
            // Status 2 means a bad command line; a server that cannot start ends with 1.
            return 2;
        }
    }
    // Looked up after the loop, so a --config anywhere on the command line has already named the
    // file. Without a key the server still starts.
    if (auto key = platform::bundle::configuredKey())
        options.bundleKey = *key;
    else
        std::fprintf(stderr, "kavira-server: no %s in %s: skeleton bundles are not sent\n",
                     platform::bundle::kKeySetting, platform::files::configFile().c_str());
    if (!verbose) platform::setLogLevel(platform::LogLevel::Info);

    // The signals are taken by sigwait below, so every thread started from here blocks them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // A new thread inherits its creator's mask, so this has to come before the server is built. A
    // thread with SIGINT open could receive it, and the default action would end the process
    // without the shutdown below.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    kvserver::GameServer server(options);
    if (!server.start(port)) {
        std::fprintf(stderr, "kavira-server: %s\n", server.error().c_str());
        return 1;
    }
    // The port is asked of the server because with --port 0 it is known only after start.
    std::printf("kavira-server listening on %s:%d\n", options.bindAddress.c_str(), server.port());
    if (server.httpPort() > 0)
        std::printf("kavira-server QR service on https://%s:%d (CA %s)\n", options.httpAddress.c_str(),
                    server.httpPort(), server.caFile().c_str());
    // Output to a pipe or file is buffered in full, so without this a program waiting to read the
    // port would see nothing while main sits in sigwait.
    std::fflush(stdout);

    // The console answers on standard output after the line above; it ends with its input.
    std::atomic<bool> consoleStop{false};
    std::thread console;
    // The thread uses server and consoleStop by reference, so it must be joined while both exist.
    // Without a live world no console starts, even with --control.
    if (control && server.liveWorld())
        console = std::thread([&] { kvserver::ControlConsole(*server.liveWorld()).run(0, 1, consoleStop); });

    int received = 0;
    // Main waits here whatever the console does: the end of its input does not stop the server.
    sigwait(&signals, &received);
    platform::flushLog();
    std::fprintf(stderr, "kavira-server: %s, stopping\n", received == SIGINT ? "SIGINT" : "SIGTERM");
    consoleStop = true;
    // Joined before server.stop() because the console works on the server's live world. Destroying
    // a thread that is still joinable would also call std::terminate.
    if (console.joinable()) console.join();
    server.stop();
    return 0;
}
