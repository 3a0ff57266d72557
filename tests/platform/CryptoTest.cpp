// Known answers for the primitives under the record store, and the strict Base64 of the keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Base64.h"
#include "platform/Crypto.h"

namespace crypto = platform::crypto;

namespace {
// Reads two digits per byte, so "b034" gives {0xb0, 0x34}. The bound i + 1 < s.size() drops an odd
// last digit and, unlike size() - 1, cannot underflow on an empty string.
std::vector<uint8_t> hex(const std::string& s) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < s.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoi(s.substr(i, 2), nullptr, 16)));
    return out;
}
}  // namespace

// The last argument of aes256EcbEncrypt counts blocks of 16 bytes, not bytes: 1 here, 4 for the 64
// bytes of the counter test.
TEST(Crypto, Aes256MatchesFips197) {
    crypto::AesKey key{};
    for (size_t i = 0; i < key.size(); ++i) key[i] = static_cast<uint8_t>(i);
    const auto plain = hex("00112233445566778899aabbccddeeff");
    std::vector<uint8_t> out(16);
    ASSERT_TRUE(crypto::aes256EcbEncrypt(key, plain.data(), out.data(), 1));
    EXPECT_EQ(out, hex("8ea2b7ca516745bfeafc49904b496089"));
}

TEST(Crypto, CounterKeystreamCarriesAcrossTheWholeBlock) {
    crypto::AesKey key{};
    key[0] = 0x42;
    // From ...00 FF FF to ...01 00 00, and from all FF to all zero.
    for (const crypto::AesBlock start :
         {crypto::AesBlock{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF},
          crypto::AesBlock{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                           0xFF, 0xFE}}) {
        // The expected keystream is built without the counter code under test: four successive
        // counter blocks in a row, encrypted in one ECB call.
        std::vector<uint8_t> counters;
        crypto::AesBlock c = start;
        for (int block = 0; block < 4; ++block) {
            counters.insert(counters.end(), c.begin(), c.end());
            // The loop condition does the increment: it adds one to the last byte and moves a
            // place left only while the byte wrapped to 0. From ...00 FF FF, bytes 15 and 14
            // become 0, byte 13 becomes 1 and the loop stops. The test b >= 0 ends it when all 16
            // bytes wrap.
            for (int b = 15; b >= 0 && ++c[static_cast<size_t>(b)] == 0; --b) {
            }
        }
        std::vector<uint8_t> expected(counters.size());
        ASSERT_TRUE(crypto::aes256EcbEncrypt(key, counters.data(), expected.data(), 4));
        // Nothing, part of a block, one block, two blocks and a byte, and all four blocks.
        for (size_t length : {0u, 1u, 16u, 33u, 64u}) {
            // XOR over zeros leaves the bare keystream, which can be compared with the start of
            // the expected blocks.
            std::vector<uint8_t> data(length, 0);
            ASSERT_TRUE(crypto::aes256CounterXor(key, start, data.data(), data.size()));
            EXPECT_EQ(data, std::vector<uint8_t>(expected.begin(), expected.begin() + length)) << length;
        }
    }
}

TEST(Crypto, HmacSha256MatchesRfc4231) {
    const std::vector<uint8_t> key(20, 0x0b);
    const std::string msg = "Hi There";
    crypto::Sha256Tag tag{};
    ASSERT_TRUE(crypto::hmacSha256(key.data(), key.size(), reinterpret_cast<const uint8_t*>(msg.data()),
                                   msg.size(), tag));
    EXPECT_EQ(std::vector<uint8_t>(tag.begin(), tag.end()),
              hex("b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"));
    const std::vector<uint8_t> longKey(131, 0xaa);  // longer than a block: hashed first
    const std::string msg6 = "Test Using Larger Than Block-Size Key - Hash Key First";
    ASSERT_TRUE(crypto::hmacSha256(longKey.data(), longKey.size(),
                                   reinterpret_cast<const uint8_t*>(msg6.data()), msg6.size(), tag));
    EXPECT_EQ(std::vector<uint8_t>(tag.begin(), tag.end()),
              hex("60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"));
}

TEST(Crypto, RandomBytesAndComparison) {
    std::vector<uint8_t> a(32), b(32);
    ASSERT_TRUE(crypto::randomBytes(a.data(), a.size()));
    ASSERT_TRUE(crypto::randomBytes(b.data(), b.size()));
    // Two honest draws of 32 bytes agree with a chance of 2^-256, so equality means the generator
    // repeats itself.
    EXPECT_NE(a, b);
    EXPECT_FALSE(crypto::constantTimeEqual(a.data(), b.data(), a.size()));
    b = a;
    EXPECT_TRUE(crypto::constantTimeEqual(a.data(), b.data(), a.size()));
    // Only the last byte differs now, which a comparison that stops early would miss.
    b[31] ^= 1;
    EXPECT_FALSE(crypto::constantTimeEqual(a.data(), b.data(), a.size()));
}

TEST(Base64, EncodesAndDecodesStrictly) {
    struct Case {
        std::string bytes, text;
    };
    const Case cases[] = {{"", ""},
                          {"f", "Zg=="},
                          {"fo", "Zm8="},
                          {"foo", "Zm9v"},
                          {"foob", "Zm9vYg=="},
                          {"sp_abc", "c3BfYWJj"},
                          {"\xff\xfe", "//4="}};
    for (const auto& c : cases) {
        // Where char is signed, "\xff" is negative; the conversion to uint8_t makes it 255 again.
        const std::vector<uint8_t> bytes(c.bytes.begin(), c.bytes.end());
        EXPECT_EQ(platform::base64::encode(bytes), c.text);
        EXPECT_EQ(platform::base64::decode(c.text), bytes) << c.text;
    }
    // Besides wrong lengths, misplaced padding and whitespace, "Zh==" and "Zm9=" must fail because
    // their last digit has nonzero bits that belong to no byte. The '-' is of the URL alphabet,
    // while this one uses '/'.
    for (const char* bad :
         {"Zg=", "Zg", "Z===", "Zh==", "Zm9=", "Zm 9v", "Zm9v\n", "=Zm9", "Zg==Zm9v", "Zm-v"})
        EXPECT_EQ(platform::base64::decode(bad), std::nullopt) << bad;
}
