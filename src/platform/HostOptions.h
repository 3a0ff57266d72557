#pragma once
// The kavira command line.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct HostOptions {
    bool headless = false;
    int frames = -1;                                         // -1: until quit
    std::string screenshot;                                  // saved after the last frame
    std::vector<std::pair<int, std::string>> screenshotsAt;  // (frame, file), frames count from 1
    std::string inputScript;
    int width = 1024;
    int height = 600;
    bool sizeGiven = false;  // --size fixes the screen size; the client's own choice is ignored
    std::string dataDir;
    std::string configFile;
    bool realtime = false;  // headless, but paced by the wall clock
    bool local = false;     // start the local game server in-process and play on it
    // --server [NAME:]HOST:PORT: the one server of the default list, chosen at once.
    std::string serverName, serverHost;
    int serverPort = 0;
};

// Parses "HOST:PORT" or "NAME:HOST:PORT" (port 1 to 65535, host and name not empty).
bool parseServerAddress(const std::string& text, std::string& name, std::string& host, int& port);

struct ParseResult {
    std::optional<HostOptions> options;  // empty: exit with `exitCode` after printing `message`
    int exitCode = 0;
    std::string message;  // help, version or the error
};

ParseResult parseHostOptions(int argc, const char* const* argv, const std::string& version);

std::string hostUsage();

}  // namespace platform
