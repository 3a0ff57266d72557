/*
 * Packs a record into its file form and unpacks it again. The cipher is an XOR with a keystream,
 * so open recovers the record with the same call as seal, given the counter block stored in the
 * header. seal encrypts first and then computes the tag over header and ciphertext; open compares
 * the tag before it looks at the version or decrypts.
 */
#include "platform/RecordFile.h"

#include <algorithm>

namespace platform::record {

// Draws a new counter block for each call: two records XORed with the same keystream would reveal
// the XOR of their contents.
std::optional<std::vector<uint8_t>> seal(const Keys& keys, const uint8_t* data, size_t length) {
    crypto::AesBlock counter{};
    if (!crypto::randomBytes(counter.data(), counter.size())) return std::nullopt;
    return seal(keys, counter, data, length);
}

std::optional<std::vector<uint8_t>> seal(const Keys& keys, const crypto::AesBlock& counter,
                                         const uint8_t* data, size_t length) {
    // A 100-byte record makes a 153-byte file: 21 of header, 100 of ciphertext, 32 of tag.
    std::vector<uint8_t> file(kOverhead + length);
    std::copy(kMagic.begin(), kMagic.end(), file.begin());
    file[4] = kVersion;
    std::copy(counter.begin(), counter.end(), file.begin() + 5);
    if (length > 0) std::copy(data, data + length, file.begin() + kHeaderSize);
    if (!crypto::aes256CounterXor(keys.content, counter, file.data() + kHeaderSize, length))
        return std::nullopt;
    crypto::Sha256Tag tag{};
    if (!crypto::hmacSha256(keys.integrity.data(), keys.integrity.size(), file.data(), kHeaderSize + length,
                            tag))
        return std::nullopt;
    std::copy(tag.begin(), tag.end(), file.begin() + static_cast<std::ptrdiff_t>(kHeaderSize + length));
    return file;
}

std::optional<std::vector<uint8_t>> open(const Keys& keys, const uint8_t* file, size_t length) {
    if (length == 0) return std::vector<uint8_t>{};
    if (length >= 5 && std::equal(kMagic.begin(), kMagic.end(), file)) {
        if (length < kOverhead) return std::nullopt;
        // For a 153-byte file body is 121: the tag covers bytes 0 to 120 and starts at 121.
        const size_t body = length - kTagSize;
        crypto::Sha256Tag tag{};
        if (!crypto::hmacSha256(keys.integrity.data(), keys.integrity.size(), file, body, tag))
            return std::nullopt;
        if (!crypto::constantTimeEqual(tag.data(), file + body, kTagSize)) return std::nullopt;
        if (file[4] != kVersion) return std::nullopt;
        crypto::AesBlock counter{};
        std::copy(file + 5, file + kHeaderSize, counter.begin());
        std::vector<uint8_t> out(file + kHeaderSize, file + body);
        if (!crypto::aes256CounterXor(keys.content, counter, out.data(), out.size())) return std::nullopt;
        return out;
    }
    // In the older form the record follows the five letters as it stands, and the keys play no
    // part.
    if (length >= kOldMagic.size() && std::equal(kOldMagic.begin(), kOldMagic.end(), file))
        return std::vector<uint8_t>(file + kOldMagic.size(), file + length);
    return std::nullopt;
}

}  // namespace platform::record
