#pragma once
// Log lines go to standard error, each tagged with the tab it comes from. Lines are gathered in
// memory and written by a thread of their own, so the frame thread never waits on the terminal
// or a disk: warnings and errors are written out at once, debug and info lines within a short
// while, and whatever is gathered is written at exit and on a crash.
#include <fmt/format.h>

#include <atomic>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

enum class LogLevel { Debug, Info, Warning, Error };

namespace detail {
inline std::atomic<int> minimumLogLevel{static_cast<int>(LogLevel::Debug)};
void logFormatted(int tab, LogLevel level, fmt::string_view format, fmt::format_args args);
}  // namespace detail

// Lines below this level are neither formatted nor written (the default writes every line).
void setLogLevel(LogLevel minimum);
inline bool logEnabled(LogLevel level) {
    return static_cast<int>(level) >= detail::minimumLogLevel.load(std::memory_order_relaxed);
}

// tab: 0 or 1 for a tab's client, -1 for the host itself.
void logLine(int tab, LogLevel level, std::string_view text);

// Tests capture log lines; an empty function restores standard error. A sink is called at
// once, on the thread that logs, with the whole line and no line end.
void setLogSink(std::function<void(std::string_view line)> sink);

// Writes out every line logged so far; returns once they are written.
void flushLog();

// Formats straight into the gathered lines, and only when the level is on.
template <typename... Args>
void logf(int tab, LogLevel level, fmt::format_string<Args...> format, Args&&... args) {
    if (!logEnabled(level)) return;
    detail::logFormatted(tab, level, format, fmt::make_format_args(args...));
}

}  // namespace platform
