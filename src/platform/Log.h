#pragma once
// Log lines go to standard error, each tagged with the tab it comes from.
#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>

namespace platform {

enum class LogLevel { Debug, Info, Warning, Error };

// tab: 0 or 1 for a tab's client, -1 for the host itself.
void logLine(int tab, LogLevel level, std::string_view text);

// Tests capture log lines; an empty function restores standard error.
void setLogSink(std::function<void(std::string_view line)> sink);

template <typename... Args>
void logf(int tab, LogLevel level, fmt::format_string<Args...> format, Args&&... args) {
    logLine(tab, level, fmt::format(format, std::forward<Args>(args)...));
}

}  // namespace platform
