#pragma once
// Small system services of the client: time, debug output, garbage collection hints.
#include <cstdint>
#include <string>
#include <string_view>

#include "app/TabTraits.h"
#include "platform/Log.h"

namespace KV_CLIENT_NS {

class mSystem {
  public:
    static constexpr bool isTest = kDiagnostics;  // debug lines are written by tab 1 only
    static inline int clientType = 4;             // the client type at start-up
    static inline std::string strPackage;         // the device package text; empty: none

    static int64_t currentTimeMillis();
    static void println(std::string_view text);  // a debug line, when isTest
    // A debug line formatted only when it is written: for lines logged per message or per step.
    template <typename... Args>
    static void printlnf(fmt::format_string<Args...> format, Args&&... args) {
        if constexpr (isTest)
            platform::logf(kTab, platform::LogLevel::Debug, format, std::forward<Args>(args)...);
    }
    static void LogWarning(std::string_view text);
    static void LogError(std::string_view text);
    static void gcc() {}  // memory is released by dropping references
    static void endKey();
};

}  // namespace KV_CLIENT_NS
