/*
 * Wraps OpenSSL's EVP interface in functions that report success as a bool and release their
 * contexts on every path. Both AES modes share one routine that feeds the input through in slices,
 * while hashing, HMAC, random bytes and comparison each stand alone. Output buffers belong to the
 * caller, and their contents count only when the result is true.
 */
#include "platform/Crypto.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace platform::crypto {
namespace {
struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
struct MacFree {
    void operator()(EVP_MAC* m) const { EVP_MAC_free(m); }
};
struct MacCtxFree {
    void operator()(EVP_MAC_CTX* c) const { EVP_MAC_CTX_free(c); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

// EVP works in int lengths; larger inputs go through in slices of this size.
constexpr size_t kSlice = size_t{1} << 30;

// Encrypts length bytes from in to out, which may be the same buffer. iv is null for a mode that
// takes none.
bool runCipher(const EVP_CIPHER* cipher, const AesKey& key, const uint8_t* iv, const uint8_t* in,
               uint8_t* out, size_t length) {
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_EncryptInit_ex2(ctx.get(), cipher, key.data(), iv, nullptr) != 1) return false;
    // Without this, ECB would add a whole extra block after the last one and write past out.
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    size_t done = 0;
    while (done < length) {
        const size_t n = std::min(kSlice, length - done);
        int written = 0;
        if (EVP_EncryptUpdate(ctx.get(), out + done, &written, in + done, static_cast<int>(n)) != 1)
            return false;
        // A slice of 2^30 bytes is a multiple of 16, so ECB holds nothing back between slices and
        // each update must write exactly what it was given.
        if (static_cast<size_t>(written) != n) return false;
        done += n;
    }
    int tail = 0;
    return EVP_EncryptFinal_ex(ctx.get(), out + done, &tail) == 1 && tail == 0;
}
}  // namespace

bool randomBytes(uint8_t* out, size_t length) {
    while (length > 0) {
        // RAND_bytes takes an int length, so larger requests are split.
        const size_t n = std::min<size_t>(length, INT_MAX);
        if (RAND_bytes(out, static_cast<int>(n)) != 1) return false;
        out += n;
        length -= n;
    }
    return true;
}

bool aes256EcbEncrypt(const AesKey& key, const uint8_t* in, uint8_t* out, size_t blocks) {
    return runCipher(EVP_aes_256_ecb(), key, nullptr, in, out, blocks * kAesBlockSize);
}

bool aes256CounterXor(const AesKey& key, const AesBlock& counter, uint8_t* data, size_t length) {
    // OpenSSL's CTR mode encrypts the counter block and increments all 16 bytes as one
    // big-endian number, which is exactly this keystream; it is XORed in place.
    if (length == 0) return true;
    return runCipher(EVP_aes_256_ctr(), key, counter.data(), data, data, length);
}

bool sha256(const uint8_t* data, size_t length, Sha256Tag& out) {
    unsigned int written = 0;
    // A null engine selects the default implementation.
    return EVP_Digest(data, length, out.data(), &written, EVP_sha256(), nullptr) == 1 &&
           written == out.size();
}

bool hmacSha256(const uint8_t* key, size_t keyLength, const uint8_t* data, size_t length, Sha256Tag& out) {
    std::unique_ptr<EVP_MAC, MacFree> mac(EVP_MAC_fetch(nullptr, "HMAC", nullptr));
    if (!mac) return false;
    std::unique_ptr<EVP_MAC_CTX, MacCtxFree> ctx(EVP_MAC_CTX_new(mac.get()));
    if (!ctx) return false;
    char digest[] = "SHA256";
    // The parameter points at digest rather than copying it, so the array must live until
    // EVP_MAC_init has read it. Length 0 lets OpenSSL measure the string.
    OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                           OSSL_PARAM_construct_end()};
    if (EVP_MAC_init(ctx.get(), key, keyLength, params) != 1) return false;
    while (length > 0) {
        const size_t n = std::min(kSlice, length);
        if (EVP_MAC_update(ctx.get(), data, n) != 1) return false;
        data += n;
        length -= n;
    }
    size_t written = 0;
    return EVP_MAC_final(ctx.get(), out.data(), &written, out.size()) == 1 && written == out.size();
}

bool constantTimeEqual(const uint8_t* a, const uint8_t* b, size_t length) {
    // Both buffers must hold at least length bytes; compare their sizes before calling.
    return CRYPTO_memcmp(a, b, length) == 0;
}

}  // namespace platform::crypto
