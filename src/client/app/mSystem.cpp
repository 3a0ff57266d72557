/*
 * Forwards time and log calls to the platform layer, tagging log lines with kTab so the two client
 * copies can be told apart.
 */
#include "app/mSystem.h"

#include "platform/Clock.h"
#include "platform/Log.h"

namespace KV_CLIENT_NS {

int64_t mSystem::currentTimeMillis() { return platform::clock::nowMillis(); }

void mSystem::println(std::string_view text) {
    // When isTest is false nothing is logged, but the caller has still built the text; printlnf
    // avoids that formatting.
    if constexpr (isTest) platform::logLine(kTab, platform::LogLevel::Debug, text);
}

void mSystem::LogWarning(std::string_view text) { platform::logLine(kTab, platform::LogLevel::Warning, text); }

void mSystem::LogError(std::string_view text) { platform::logLine(kTab, platform::LogLevel::Error, text); }

void mSystem::endKey() {}

}  // namespace KV_CLIENT_NS
