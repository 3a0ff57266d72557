#pragma once
// The record store's two keys, deployment settings kept as Base64 in the settings file:
// "rms.content_key" (32 bytes, AES-256) and "rms.integrity_key" (35 bytes, HMAC-SHA256).
// A settings file without them gets a freshly generated pair, saved owner-only, once.
#include <optional>
#include <string>

#include "platform/RecordFile.h"

namespace platform::record {

inline constexpr const char* kContentKeySetting = "rms.content_key";
inline constexpr const char* kIntegrityKeySetting = "rms.integrity_key";

// Loads (or generates and saves) the keys of this process from platform::settings().
// False with a message when the settings hold a malformed key or the new keys cannot be saved:
// going on would make every stored record unreadable, so the caller stops.
bool loadKeys(std::string& error);

// The keys, loaded on first use; no value when they cannot be had (logged once).
std::optional<Keys> keys();

// Tests put a key pair in place (or none, to load from the settings again).
void setKeys(std::optional<Keys> keys);

}  // namespace platform::record
