#pragma once
// Salted PBKDF2-HMAC-SHA256 password hashes. The iteration count is stored with each hash
// so it can be raised later without breaking old accounts.
#include <cstdint>
#include <string_view>
#include <vector>

namespace kvserver {

struct PasswordHash {
    std::vector<uint8_t> salt;
    std::vector<uint8_t> hash;
    int iterations = 0;

    static constexpr int kDefaultIterations = 100000;

    static PasswordHash make(std::string_view password, int iterations = kDefaultIterations);
    // Constant-time comparison of the derived key.
    bool matches(std::string_view password) const;
};

}  // namespace kvserver
