/*
 * Holds the record store's key pair for the process, cached after the first successful load from
 * the settings and created there when neither key is present. loadKeys and keys both go through
 * loadLocked under keysMutex, so two threads cannot generate different pairs. loadKeys hands a
 * failure message to its caller, while keys logs it once and returns no value. A failure caches
 * nothing, so a later call tries again.
 */
#include "platform/RecordKeys.h"

#include <fmt/format.h>

#include <algorithm>
#include <mutex>

#include "platform/Base64.h"
#include "platform/Log.h"
#include "platform/Settings.h"

namespace platform::record {
namespace {
std::mutex keysMutex;
std::optional<Keys> current;
bool failureLogged = false;

template <size_t N>
bool decodeKey(const std::string& text, std::array<uint8_t, N>& out) {
    // The length must be exactly N; out is left untouched on failure.
    auto bytes = base64::decode(text);
    if (!bytes || bytes->size() != N) return false;
    std::copy(bytes->begin(), bytes->end(), out.begin());
    return true;
}

// The caller holds keysMutex.
bool loadLocked(std::string& error) {
    if (current) return true;
    Settings& s = settings();
    const auto content = s.get(kContentKeySetting);
    const auto integrity = s.get(kIntegrityKeySetting);
    Keys k;
    if (!content && !integrity) {
        if (!crypto::randomBytes(k.content.data(), k.content.size()) ||
            !crypto::randomBytes(k.integrity.data(), k.integrity.size())) {
            error = "cannot draw random bytes for the record-store keys";
            return false;
        }
        s.set(kContentKeySetting, base64::encode(k.content.data(), k.content.size()));
        s.set(kIntegrityKeySetting, base64::encode(k.integrity.data(), k.integrity.size()));
        if (!s.save()) {
            error = fmt::format("cannot save the new record-store keys to {}", s.path());
            return false;
        }
        logf(-1, LogLevel::Info, "record store: new keys saved to {}", s.path());
        current = k;
        return true;
    }
    // Half a pair is an error, not a reason to draw the other half: a fresh key would not open
    // records sealed with the lost one.
    if (!content || !integrity) {
        error = fmt::format("settings file {} has {} but no {}", s.path(),
                            content ? kContentKeySetting : kIntegrityKeySetting,
                            content ? kIntegrityKeySetting : kContentKeySetting);
        return false;
    }
    // The values are secrets: a message names the setting, never its text.
    if (!decodeKey(*content, k.content)) {
        error = fmt::format("settings file {}: {} is not the Base64 text of {} bytes", s.path(),
                            kContentKeySetting, k.content.size());
        return false;
    }
    if (!decodeKey(*integrity, k.integrity)) {
        error = fmt::format("settings file {}: {} is not the Base64 text of {} bytes", s.path(),
                            kIntegrityKeySetting, k.integrity.size());
        return false;
    }
    current = k;
    return true;
}
}  // namespace

bool loadKeys(std::string& error) {
    std::lock_guard lock(keysMutex);
    return loadLocked(error);
}

std::optional<Keys> keys() {
    std::lock_guard lock(keysMutex);
    std::string error;
    if (loadLocked(error)) return current;
    if (!failureLogged) logf(-1, LogLevel::Error, "record store unavailable: {}", error);
    // Set on the first failure, so repeated calls to keys log one line; setKeys arms the message
    // again.
    failureLogged = true;
    return std::nullopt;
}

void setKeys(std::optional<Keys> keys) {
    std::lock_guard lock(keysMutex);
    current = std::move(keys);
    failureLogged = false;
}

}  // namespace platform::record
