// The record file byte for byte, and how damaged, foreign and old files read.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "platform/Crypto.h"
#include "platform/RecordFile.h"
#include "rms/RmsFixture.h"

using KV_CLIENT_NS::Rms;
using rmstest::RmsTest;
namespace record = platform::record;
namespace crypto = platform::crypto;

namespace {
// Takes the counter from the caller, so the bytes can be predicted. If sealing fails, value()
// throws and the test fails.
std::vector<uint8_t> sealed(const record::Keys& keys, const crypto::AesBlock& counter,
                            const std::vector<uint8_t>& d) {
    return record::seal(keys, counter, d.data(), d.size()).value();
}

// Puts a fresh tag over everything but the last 32 bytes, so a test can alter the header and still
// get past the tag check. The file must have at least 32 bytes.
void retag(const record::Keys& keys, std::vector<uint8_t>& file) {
    crypto::Sha256Tag tag{};
    ASSERT_TRUE(
        crypto::hmacSha256(keys.integrity.data(), keys.integrity.size(), file.data(), file.size() - 32, tag));
    std::copy(tag.begin(), tag.end(), file.end() - 32);
}
}  // namespace

// The offsets follow from the sizes: 4 bytes of magic and 1 of version, the counter at 5 to 20,
// the ciphertext from 21, and 32 bytes of tag at the end. That is 5 + 16 + 32 = 53 bytes around
// the data.
TEST(RecordFile, LayoutIsMagicVersionCounterCiphertextTag) {
    const auto keys = rmstest::testKeys(9);
    // A counter whose low bytes carry over several places and finally wrap the whole block.
    for (const crypto::AesBlock counter :
         {crypto::AesBlock{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
          crypto::AesBlock{7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE},
          crypto::AesBlock{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                           0xFF, 0xFF}}) {
        // 69 bytes, four whole blocks and 5 more, so the last keystream block is used only in
        // part. The file has 122 bytes.
        std::vector<uint8_t> plain(16 * 4 + 5);
        for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<uint8_t>(i * 13);
        const auto file = sealed(keys, counter, plain);
        ASSERT_EQ(file.size(), 53 + plain.size());
        EXPECT_EQ((std::vector<uint8_t>(file.begin(), file.begin() + 5)),
                  (std::vector<uint8_t>{'K', 'X', 'M', 'O', 1}));
        EXPECT_TRUE(std::equal(counter.begin(), counter.end(), file.begin() + 5));

        // Reference keystream: AES-256-ECB of the counter, the counter incremented as one
        // 128-bit big-endian number after every block.
        crypto::AesBlock c = counter;
        for (size_t off = 0; off < plain.size(); off += 16) {
            crypto::AesBlock ks{};
            ASSERT_TRUE(crypto::aes256EcbEncrypt(keys.content, c.data(), ks.data(), 1));
            // The bound ends the last pass at byte 68, though its block would run to 79.
            for (size_t i = off; i < std::min(plain.size(), off + 16); ++i)
                EXPECT_EQ(file[21 + i], plain[i] ^ ks[i - off]) << "byte " << i;
            // The second counter goes from FE to FF, and at the next step bytes 10 to 15 wrap to 0
            // and byte 9 goes from 7 to 8. The third is all zero after one step.
            for (int b = 15; b >= 0 && ++c[static_cast<size_t>(b)] == 0; --b) {
            }
        }
        crypto::Sha256Tag tag{};
        // The tag covers the header as well as the ciphertext, here 21 + 69 = 90 bytes, and is
        // made with all 35 bytes of the integrity key.
        ASSERT_TRUE(crypto::hmacSha256(keys.integrity.data(), 35, file.data(), 21 + plain.size(), tag));
        EXPECT_TRUE(std::equal(tag.begin(), tag.end(), file.end() - 32));
        EXPECT_EQ(record::open(keys, file.data(), file.size()), plain);
    }
}

TEST_F(RmsTest, EmptyShortAndMinimalFiles) {
    // A file of no bytes is an empty record, not an absent one.
    rmstest::writeFile(path("KVitem0"), {});
    EXPECT_EQ(Rms::loadRMS("KVitem0"), Rms::Bytes{});

    // One byte short of the 53 that an empty record needs. Magic and version are right, so the
    // header gives no reason to refuse it.
    std::vector<uint8_t> short52(52, 0x41);
    std::copy(record::kMagic.begin(), record::kMagic.end(), short52.begin());
    short52[4] = 1;
    rmstest::writeFile(path("KVitem1"), short52);
    EXPECT_EQ(Rms::loadRMS("KVitem1"), std::nullopt);

    // The same pair that SetUp installs, or loadRMS could not open these files.
    const auto keys = rmstest::testKeys(1);
    const auto minimal = sealed(keys, crypto::AesBlock{}, {});
    ASSERT_EQ(minimal.size(), 53u);
    rmstest::writeFile(path("KVitem2"), minimal);
    EXPECT_EQ(Rms::loadRMS("KVitem2"), Rms::Bytes{});

    // A valid tag over an unknown version still reads as none.
    auto version2 = sealed(keys, crypto::AesBlock{}, {1, 2, 3});
    version2[4] = 2;
    // The version byte lies under the tag, so without a new one the file would be refused for its
    // tag and the version check would go untested.
    retag(keys, version2);
    rmstest::writeFile(path("KVitem100"), version2);
    EXPECT_EQ(Rms::loadRMS("KVitem100"), std::nullopt);
}

TEST_F(RmsTest, ChangingAnyByteOrTruncatingMakesTheRecordAbsent) {
    Rms::saveRMS("KV_arrow", {10, 20, 30, 40, 50, 60, 70});
    const auto good = rmstest::readFile(path("KV_arrow"));
    // 53 bytes of frame and 7 of data.
    ASSERT_EQ(good.size(), 60u);
    for (size_t offset = 0; offset < good.size(); ++offset) {
        // The lowest bit, the highest bit and all bits. XOR with a nonzero value changes the byte
        // in each case, so none of the 60 * 3 files equals the good one.
        for (uint8_t flip : {0x01, 0x80, 0xFF}) {
            auto bad = good;
            bad[offset] ^= flip;
            rmstest::writeFile(path("KV_arrow"), bad);
            EXPECT_EQ(Rms::loadRMS("KV_arrow"), std::nullopt) << "offset " << offset << " flip " << int(flip);
        }
    }
    // Starts at 1 because an empty file loads as an empty record.
    for (size_t length = 1; length < good.size(); ++length) {
        rmstest::writeFile(path("KV_arrow"), std::vector<uint8_t>(good.begin(), good.begin() + length));
        EXPECT_EQ(Rms::loadRMS("KV_arrow"), std::nullopt) << "length " << length;
    }
    // One more byte at the end moves the last 32 bytes, where the tag is looked for, off the real
    // tag.
    auto longer = good;
    longer.push_back(0);
    rmstest::writeFile(path("KV_arrow"), longer);
    EXPECT_EQ(Rms::loadRMS("KV_arrow"), std::nullopt);
    // The next save replaces the damaged file.
    Rms::saveRMS("KV_arrow", {1});
    EXPECT_EQ(Rms::loadRMS("KV_arrow"), Rms::Bytes{1});
}

TEST_F(RmsTest, TwoSavesOfTheSameDataDifferAndBothLoad) {
    const Rms::Bytes data{'s', 'a', 'm', 'e', 0, 1, 2};
    Rms::saveRMS("KV_dart", data);
    const auto first = rmstest::readFile(path("KV_dart"));
    Rms::saveRMS("KV_dart", data);
    const auto second = rmstest::readFile(path("KV_dart"));
    // The data and keys are equal, so the difference comes from the counter block, which changes
    // the keystream and the tag with it.
    EXPECT_NE(first, second);
    EXPECT_FALSE(std::equal(first.begin() + 5, first.begin() + 21, second.begin() + 5));  // counter blocks
    EXPECT_EQ(Rms::loadRMS("KV_dart"), data);
    // The counter needed for reading is in the file itself, so the older copy still opens after a
    // newer save.
    rmstest::writeFile(path("KV_dart"), first);
    EXPECT_EQ(Rms::loadRMS("KV_dart"), data);
}

TEST_F(RmsTest, OldFormatLoadsAsItsTailAndForeignFilesAsNone) {
    struct Case {
        std::vector<uint8_t> file;
        std::optional<Rms::Bytes> loaded;
    };
    // The old form is a prefix of five bytes with plain data behind it: the prefix alone is an
    // empty record, and four of its bytes are no record. Record bytes are signed, so 0xFF loads as
    // -1.
    const Case cases[] = {
        {{'K', 'X', 'Q', 'R', 'T', 1, 2, 0xFF}, Rms::Bytes{1, 2, -1}},
        {{'K', 'X', 'Q', 'R', 'T'}, Rms::Bytes{}},
        {{'K', 'X', 'Q', 'R'}, std::nullopt},
        {{'K', 'X', 'M', 'O'}, std::nullopt},
        {{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, std::nullopt},
        {std::vector<uint8_t>(100, 0), std::nullopt},
    };
    for (const auto& c : cases) {
        rmstest::writeFile(path("ResVersion"), c.file);
        EXPECT_EQ(Rms::loadRMS("ResVersion"), c.loaded) << c.file.size();
    }
    // The old form is never written.
    rmstest::writeFile(path("ResVersion"), {'K', 'X', 'Q', 'R', 'T', 7});
    Rms::saveRMS("ResVersion", {7});
    // The fourth byte tells the forms apart: 'R' in the old prefix, 'O' in the new magic.
    EXPECT_EQ(rmstest::readFile(path("ResVersion"))[3], 'O');
}

TEST_F(RmsTest, AnotherKeyPairReadsNothing) {
    Rms::saveRMSString("accManager", "a|b|c");
    // Only the keys change, the file stays; a load must therefore go by the keys set at that
    // moment.
    platform::record::setKeys(rmstest::testKeys(2));
    EXPECT_EQ(Rms::loadRMSString("accManager"), std::nullopt);
    // One changed byte of the integrity key is enough.
    auto integrityOnly = rmstest::testKeys(1);
    // The last of the 35 bytes, so a key that was cut short when making the tag would show up
    // here.
    integrityOnly.integrity[34] ^= 1;
    platform::record::setKeys(integrityOnly);
    EXPECT_EQ(Rms::loadRMSString("accManager"), std::nullopt);
    platform::record::setKeys(rmstest::testKeys(1));
    // The failed loads have neither removed nor rewritten the file.
    EXPECT_EQ(Rms::loadRMSString("accManager"), "a|b|c");
}
