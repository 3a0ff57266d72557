#pragma once
// The on-disk form of one record of the client's record store.
//
//   offset 0   4 bytes   magic "KXMO" (the first four letters of "KXMOD")
//          4   1 byte    format version, 1
//          5   16 bytes  initial counter block, fresh random bytes at every write
//          21  n bytes   the record, XORed with the AES-256 counter keystream
//          21+n 32 bytes HMAC-SHA256 of bytes 0 .. 20+n under the integrity key
//
// Files that start with "KXQRT" are an older, unencrypted form that is still read.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/Crypto.h"

namespace platform::record {

inline constexpr size_t kIntegrityKeySize = 35;
inline constexpr size_t kHeaderSize = 21;
inline constexpr size_t kTagSize = crypto::kSha256Size;
inline constexpr size_t kOverhead = kHeaderSize + kTagSize;  // 53
inline constexpr uint8_t kVersion = 1;
inline constexpr std::array<uint8_t, 4> kMagic{'K', 'X', 'M', 'O'};
inline constexpr std::array<uint8_t, 5> kOldMagic{'K', 'X', 'Q', 'R', 'T'};

struct Keys {
    crypto::AesKey content{};
    std::array<uint8_t, kIntegrityKeySize> integrity{};
};

// The file bytes for a record; no value only when the random source or the cipher fails.
std::optional<std::vector<uint8_t>> seal(const Keys& keys, const uint8_t* data, size_t length);
// Same, with the counter block given (tests and fuzzing need reproducible files).
std::optional<std::vector<uint8_t>> seal(const Keys& keys, const crypto::AesBlock& counter,
                                         const uint8_t* data, size_t length);

// The record held by file bytes: an empty file is an empty record; a file that is too short,
// fails its integrity check, has an unknown version or an unknown header holds none.
std::optional<std::vector<uint8_t>> open(const Keys& keys, const uint8_t* file, size_t length);

}  // namespace platform::record
