#pragma once
// The cryptographic primitives the client needs: AES-256 block encryption and its counter-mode
// keystream, HMAC-SHA256, random bytes and constant-time comparison (OpenSSL 3 EVP underneath).
#include <array>
#include <cstddef>
#include <cstdint>

namespace platform::crypto {

inline constexpr size_t kAesKeySize = 32;
inline constexpr size_t kAesBlockSize = 16;
inline constexpr size_t kSha256Size = 32;

using AesKey = std::array<uint8_t, kAesKeySize>;
using AesBlock = std::array<uint8_t, kAesBlockSize>;
using Sha256Tag = std::array<uint8_t, kSha256Size>;

// Fills out with bytes from the system's cryptographic random source.
bool randomBytes(uint8_t* out, size_t length);

// AES-256 in electronic-codebook mode without padding: blocks * 16 bytes from in to out.
bool aes256EcbEncrypt(const AesKey& key, const uint8_t* in, uint8_t* out, size_t blocks);

// XORs the keystream AES-256(counter), AES-256(counter + 1), ... into data, where the counter
// block is one 128-bit big-endian number. A final short block uses only the bytes it needs.
bool aes256CounterXor(const AesKey& key, const AesBlock& counter, uint8_t* data, size_t length);

// SHA-256 of data.
bool sha256(const uint8_t* data, size_t length, Sha256Tag& out);

// HMAC-SHA256 of data under key (any key length).
bool hmacSha256(const uint8_t* key, size_t keyLength, const uint8_t* data, size_t length, Sha256Tag& out);

// Compares without an early exit, so the time taken says nothing about where bytes differ.
bool constantTimeEqual(const uint8_t* a, const uint8_t* b, size_t length);

}  // namespace platform::crypto
