#pragma once
// Standard Base64 (RFC 4648, with padding) for settings values and record names.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::base64 {

std::string encode(const uint8_t* data, size_t length);
inline std::string encode(const std::vector<uint8_t>& bytes) {
    return encode(bytes.data(), bytes.size());
}

// Strict: only the standard alphabet, correct padding, no whitespace inside. Anything else
// gives no value.
std::optional<std::vector<uint8_t>> decode(std::string_view text);

}  // namespace platform::base64
