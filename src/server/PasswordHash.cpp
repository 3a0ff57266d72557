/*
 * Turns a password into a salted key that is slow to compute, and later checks a password against
 * it. Matching derives the key again with the stored salt and iteration count, so salt, count and
 * key must be kept together.
 */
#include "server/PasswordHash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace kvserver {
namespace {
constexpr size_t kSaltBytes = 16;
constexpr size_t kHashBytes = 32;

std::vector<uint8_t> derive(std::string_view password, const std::vector<uint8_t>& salt, int iterations) {
    std::vector<uint8_t> out(kHashBytes);
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                          static_cast<int>(salt.size()), iterations, EVP_sha256(),
                          static_cast<int>(out.size()), out.data()) != 1)
        throw std::runtime_error("PBKDF2 failed");
    return out;
}
}  // namespace

PasswordHash PasswordHash::make(std::string_view password, int iterations) {
    PasswordHash h;
    h.iterations = iterations;
    h.salt.resize(kSaltBytes);
    if (RAND_bytes(h.salt.data(), static_cast<int>(h.salt.size())) != 1)
        throw std::runtime_error("no random bytes");
    h.hash = derive(password, h.salt, iterations);
    return h;
}

bool PasswordHash::matches(std::string_view password) const {
    // A default-constructed record, or one whose key is not 32 bytes, matches no password; the
    // length test also keeps the compare below within both buffers.
    if (iterations <= 0 || hash.size() != kHashBytes || salt.empty()) return false;
    std::vector<uint8_t> candidate = derive(password, salt, iterations);
    return CRYPTO_memcmp(candidate.data(), hash.data(), hash.size()) == 0;
}

}  // namespace kvserver
