#include "platform/Log.h"

#include <cstdio>
#include <mutex>

namespace platform {
namespace {
std::mutex logMutex;
std::function<void(std::string_view)> logSink;

const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}
}  // namespace

void logLine(int tab, LogLevel level, std::string_view text) {
    std::string line = tab < 0 ? fmt::format("[host] {}: {}", levelName(level), text)
                               : fmt::format("[tab{}] {}: {}", tab + 1, levelName(level), text);
    std::lock_guard lock(logMutex);
    if (logSink) {
        logSink(line);
        return;
    }
    line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stderr);
}

void setLogSink(std::function<void(std::string_view)> sink) {
    std::lock_guard lock(logMutex);
    logSink = std::move(sink);
}

}  // namespace platform
