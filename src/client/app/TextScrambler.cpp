/*
 * Turns text into dash-joined hex pairs under a repeating XOR key, turns such text back, and
 * supplies the stored key. XOR undoes itself, so decoding needs the key that encoding used; a
 * mismatched key is not detected, since only the hex layout is checked.
 */
#include "app/TextScrambler.h"

#include <fmt/format.h>

#include <random>

#include "gfx/Utf8.h"
#include "platform/Log.h"
#include "platform/Settings.h"

namespace KV_CLIENT_NS {

std::string TextScrambler::EncodeStringToByteArrayString(const std::string& text, const std::string& key) {
    std::string out;
    out.reserve(text.size() * 3);
    for (size_t i = 0; i < text.size(); ++i) {
        uint8_t b = static_cast<uint8_t>(text[i]);
        // With key "k", "AB" becomes 2A-29: 0x41 and 0x42 are each XORed with 0x6B. An empty key
        // leaves the bytes as they are.
        if (!key.empty()) b ^= static_cast<uint8_t>(key[i % key.size()]);
        if (i > 0) out += '-';
        out += fmt::format("{:02X}", b);
    }
    return out;
}

std::optional<std::string> TextScrambler::DecodeByteArrayString(const std::string& text,
                                                                const std::string& key) {
    std::string out;
    if (text.empty()) return out;
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    size_t i = 0;
    for (size_t n = 0;; ++n) {
        // Also catches a trailing dash: after "2A-" i is 3 and no pair is left.
        if (i + 2 > text.size()) return std::nullopt;
        const int hi = hex(text[i]), lo = hex(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        uint8_t b = static_cast<uint8_t>(hi * 16 + lo);
        // The key follows n, the byte number, because i advances three characters per byte.
        if (!key.empty()) b ^= static_cast<uint8_t>(key[n % key.size()]);
        out += static_cast<char>(b);
        i += 2;
        if (i == text.size()) break;
        if (text[i] != '-') return std::nullopt;
        ++i;
    }
    return out;
}

std::string TextScrambler::serverListKey() {
    platform::Settings& s = platform::settings();
    if (auto key = s.get(kKeySetting); key && utf8::decode(*key).size() == 2) return *key;
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device rd;
    std::string key;
    // sizeof counts the closing NUL, so 1 is taken off to keep it out of the key.
    for (int i = 0; i < 2; ++i) key += kLetters[rd() % (sizeof kLetters - 1)];
    s.set(kKeySetting, key);
    if (!s.save())
        platform::logf(-1, platform::LogLevel::Warning, "server list: cannot save the new {} to {}",
                       kKeySetting, s.path());
    return key;
}

}  // namespace KV_CLIENT_NS
