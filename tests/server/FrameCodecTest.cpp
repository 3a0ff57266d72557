// The server's framing, key exchange and payload primitives, byte for byte.
#include <gtest/gtest.h>

#include "server/ByteReader.h"
#include "server/ByteWriter.h"
#include "server/FrameCodec.h"

using kvserver::ByteReader;
using kvserver::ByteWriter;
using kvserver::FrameCodec;
using kvserver::Message;
using kvserver::ReadError;

namespace {

// Hand-written bytes are checked against the codec in both directions, and the payload reader and
// writer are tested on their own. A codec first accepts only this request, command -27 with length
// 0. keyMessage then answers it and sets the key, after which encode and next work on scrambled
// frames. Frame tests therefore start from keyedCodec, which goes through that exchange, while the
// tests of the exchange itself use a bare FrameCodec.
const std::vector<uint8_t> kKeyRequest{0xE5, 0x00, 0x00};

// A codec past the key exchange with the given raw key bytes.
FrameCodec keyedCodec(std::vector<uint8_t> raw) {
    // The request has to be fed and taken out before keyMessage is called. The key frame it
    // returns is dropped, as only the change of state matters here. The checks are EXPECT because
    // ASSERT cannot be used in a function that returns a value.
    FrameCodec c;
    c.feed(kKeyRequest);
    Message m;
    EXPECT_EQ(c.next(m), FrameCodec::Status::Frame);
    EXPECT_EQ(m.command, -27);
    c.keyMessage(raw, "127.0.0.1", 1234, true);
    return c;
}

// Scrambles bytes as the client does, from key position 0.
std::vector<uint8_t> scramble(std::vector<uint8_t> bytes, const std::vector<uint8_t>& key) {
    // XOR undoes itself, so the same operation scrambles and unscrambles. The key repeats when the
    // bytes outnumber it.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] ^= key[i % key.size()];
    return bytes;
}

}  // namespace

TEST(FrameCodec, KeyMessageCarriesTheRawKeyAndTheSecondaryAddress) {
    FrameCodec c;
    c.feed(kKeyRequest);
    Message m;
    ASSERT_EQ(c.next(m), FrameCodec::Status::Frame);
    EXPECT_EQ(m.command, -27);
    std::vector<uint8_t> raw{0x11, 0x22, 0x44};
    auto frame = c.keyMessage(raw, "127.0.0.1", 14445, true);
    // E5, 2-byte length, then n, the key bytes, IP2, PORT2, isConnect2 — unscrambled.
    std::vector<uint8_t> expected{0xE5, 0x00, 0x14, 0x03, 0x11, 0x22, 0x44, 0x00, 0x09};
    for (char ch : std::string("127.0.0.1")) expected.push_back(static_cast<uint8_t>(ch));
    for (uint8_t b : {0x00, 0x00, 0x38, 0x6D, 0x01}) expected.push_back(b);
    EXPECT_EQ(frame, expected);
    EXPECT_TRUE(c.keyed());
}

TEST(FrameCodec, SendsWithTheRunningXorKey) {
    // Raw 11 22 44: the session key is 11, 11^22 = 33, 33^44 = 77.
    FrameCodec c = keyedCodec({0x11, 0x22, 0x44});
    auto frame = c.encode(2, {});
    ASSERT_TRUE(frame);
    // An empty payload has the length bytes 00 00, so the key bytes 33 and 77 show through
    // unchanged.
    EXPECT_EQ(*frame, (std::vector<uint8_t>{0x02 ^ 0x11, 0x33, 0x77}));
    // The position runs on and wraps at the key length.
    auto next = c.encode(1, std::vector<uint8_t>{0x00});
    ASSERT_TRUE(next);
    // Three bytes have used up the three-byte key, so this command meets 11 again. The length 00
    // 01 is combined with 33 and 77, and the payload byte wraps round to 11.
    EXPECT_EQ(*next, (std::vector<uint8_t>{0x01 ^ 0x11, 0x33, 0x01 ^ 0x77, 0x11}));
}

TEST(FrameCodec, LongLengthCommandsUseThreeFlippedBytesLeastSignificantFirst) {
    struct Case {
        int8_t command;
        bool secondary;
        size_t length;
        std::vector<uint8_t> header;  // command and length bytes, unscrambled
    };
    // In the long form each length byte has its top bit flipped: 256 is 00 01 00 from the low end
    // and becomes 80 81 80. On a secondary connection -28 and 66 fall back to the plain two-byte
    // length, high byte first, while -87 keeps the long form. Its 70000 is 0x11170, so the bytes
    // before flipping are 70, 11, 01.
    const Case cases[] = {
        {12, false, 1, {12, 0x00, 0x01}},
        {11, false, 1, {11, 0x81, 0x80, 0x80}},
        {-28, false, 0, {0xE4, 0x80, 0x80, 0x80}},
        {-28, false, 256, {0xE4, 0x80, 0x81, 0x80}},
        {-28, true, 256, {0xE4, 0x01, 0x00}},
        {66, false, 2, {66, 0x82, 0x80, 0x80}},
        {66, true, 2, {66, 0x00, 0x02}},
        {-87, true, 70000, {0xA9, 0x70 ^ 0x80, 0x11 ^ 0x80, 0x01 ^ 0x80}},
    };
    // A key of zero leaves the bytes as they are, so headers can be compared directly.
    const std::vector<uint8_t> zeroKey{0x00};
    for (const Case& k : cases) {
        FrameCodec c = keyedCodec(zeroKey);
        c.setSecondary(k.secondary);
        auto frame = c.encode(k.command, std::vector<uint8_t>(k.length, 0x5A));
        ASSERT_TRUE(frame) << int(k.command);
        // Has to hold before the header is copied out below, or the range could run past the end
        // of the frame.
        ASSERT_EQ(frame->size(), k.header.size() + k.length) << int(k.command);
        EXPECT_EQ(std::vector<uint8_t>(frame->begin(), frame->begin() + static_cast<long>(k.header.size())),
                  k.header)
            << "command " << int(k.command) << (k.secondary ? " secondary" : " primary");
    }
}

TEST(FrameCodec, RefusesPayloadsTheLengthFieldCannotHold) {
    FrameCodec c = keyedCodec({0x01});
    // 65535 is the most that two length bytes can hold; one byte more passes only with the
    // three-byte length of -87.
    EXPECT_FALSE(c.encode(1, std::vector<uint8_t>(65536)));
    EXPECT_TRUE(c.encode(1, std::vector<uint8_t>(65535)));
    EXPECT_TRUE(c.encode(-87, std::vector<uint8_t>(65536)));
}

TEST(FrameCodec, ReadsScrambledFramesSplitAnywhere) {
    std::vector<uint8_t> raw{0x10, 0x20, 0x30, 0x40, 0x50};
    std::vector<uint8_t> key = raw;
    // Works forwards in place, so key[i - 1] is already the derived byte. Here 10 20 30 40 50
    // becomes 10 30 00 40 10.
    for (size_t i = 1; i < key.size(); ++i) key[i] ^= key[i - 1];
    std::vector<uint8_t> plain{0xE3, 0x00, 0x02, 0x07, 0x08, 0x2A, 0x00, 0x00};  // -29 [7 8], 42 []
    std::vector<uint8_t> wire = scramble(plain, key);
    // Includes both ends: nothing in the first part, and everything in it.
    for (size_t split = 0; split <= wire.size(); ++split) {
        FrameCodec c = keyedCodec(raw);
        Message m;
        // Trying to read a frame that is still incomplete must not lose its place in the key, or
        // the rest would be unscrambled with the wrong bytes.
        c.feed(std::span(wire).first(split));
        std::vector<Message> got;
        while (c.next(m) == FrameCodec::Status::Frame) got.push_back(m);
        c.feed(std::span(wire).subspan(split));
        while (c.next(m) == FrameCodec::Status::Frame) got.push_back(m);
        ASSERT_EQ(got.size(), 2u) << "split at " << split;
        EXPECT_EQ(got[0].command, -29);
        EXPECT_EQ(got[0].payload, (std::vector<uint8_t>{7, 8}));
        EXPECT_EQ(got[1].command, 42);
        EXPECT_TRUE(got[1].payload.empty());
    }
}

TEST(FrameCodec, RejectsBadStartsAndOversizedFrames) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case before[] = {
        {"garbage first byte", {0x47, 0x45, 0x54}},
        {"key request with a length", {0xE5, 0x00, 0x05}},
        {"other command first", {0xE3, 0x00, 0x00}},
    };
    for (const Case& k : before) {
        FrameCodec c;
        c.feed(k.bytes);
        Message m;
        EXPECT_EQ(c.next(m), FrameCodec::Status::Error) << k.what;
        EXPECT_FALSE(c.error().empty()) << k.what;
    }
    // Bytes after the key request, before the server has answered with the key.
    {
        FrameCodec c;
        // The request itself is still delivered; the extra byte fails only on the following call,
        // as no key has been set.
        c.feed(std::vector<uint8_t>{0xE5, 0x00, 0x00, 0x01});
        Message m;
        EXPECT_EQ(c.next(m), FrameCodec::Status::Frame);
        EXPECT_EQ(c.next(m), FrameCodec::Status::Error);
    }
    // A frame announcing more than the limit fails on its header, without waiting for it.
    {
        FrameCodec c = keyedCodec({0x00});
        // Only the three header bytes are fed, announcing 65535, so the error cannot depend on the
        // payload arriving.
        c.feed(std::vector<uint8_t>{0x01, 0xFF, 0xFF});
        Message m;
        EXPECT_EQ(c.next(m), FrameCodec::Status::Error);
        EXPECT_NE(c.error().find("65535"), std::string::npos);
    }
}

TEST(ByteIO, WritesBigEndianFields) {
    ByteWriter w;
    w.writeShort(0x12345);
    w.writeInt(-2);
    w.writeLong(1);
    w.writeUTF("");
    w.writeUTF("aă");
    w.writeBool(true);
    w.writeByteArray(std::vector<uint8_t>{9, 8, 7});
    // writeShort keeps the low 16 bits, so 0x12345 becomes 23 45. Text lengths count bytes, not
    // characters: "aă" has length 3. A byte array has a four-byte length in front.
    EXPECT_EQ(w.bytes(), (std::vector<uint8_t>{0x23, 0x45, 0xFF, 0xFF, 0xFF, 0xFE, 0, 0, 0, 0, 0, 0, 0, 1, 0,
                                               0,    0,    3,    'a',  0xC4, 0x83, 1, 0, 0, 0, 3, 9, 8, 7}));
}

TEST(ByteIO, CutsOverlongTextsBetweenCharacters) {
    // A signed 16-bit length ends at 32767. Cutting there would split the two-byte character, so
    // it is dropped whole and 32766 bytes remain.
    std::string text(32766, 'a');
    text += "ă";  // two bytes: 32768 in all
    ByteWriter w;
    w.writeUTF(text);
    ByteReader r(w.bytes());
    EXPECT_EQ(r.readUTF(), std::string(32766, 'a'));
    EXPECT_EQ(r.available(), 0u);
}

TEST(ByteIO, ReadsAndFailsAtTheEnd) {
    // 80 reads as false and 05 as true, so a bool is not simply any nonzero byte. The same pair FF
    // FE then gives 65534 unsigned and -2 signed.
    const std::vector<uint8_t> bytes{0x80, 0x05, 0xFF, 0xFE, 0xFF, 0xFE};
    ByteReader r(bytes);
    EXPECT_FALSE(r.readBool());
    EXPECT_TRUE(r.readBool());
    EXPECT_EQ(r.readUnsignedShort(), 65534);
    EXPECT_EQ(r.readShort(), -2);
    EXPECT_THROW(r.readByte(), ReadError);
    EXPECT_EQ(r.position(), 6u);

    const std::vector<uint8_t> shortInt{0, 0, 1};
    ByteReader r2(shortInt);
    EXPECT_THROW(r2.readInt(), ReadError);
    EXPECT_EQ(r2.position(), 0u);  // a failed read consumes nothing

    const std::vector<uint8_t> negative{0x80, 0x00};
    // The length 80 00 is negative as a signed short. The next case announces 5 bytes but has only
    // 2.
    EXPECT_THROW(ByteReader(negative).readUTF(), ReadError);
    const std::vector<uint8_t> truncated{0x00, 0x05, 'a', 'b'};
    EXPECT_THROW(ByteReader(truncated).readUTF(), ReadError);
}

TEST(ByteIO, ReplacesInvalidUtf8) {
    struct Case {
        std::string in, out;
    };
    const std::string r = "\xEF\xBF\xBD";
    // Each rejected byte gets its own replacement character, so a bad three-byte sequence turns
    // into three of them.
    const Case cases[] = {
        {"abc", "abc"},
        {"\xC4\x83", "\xC4\x83"},
        {"\xFF", r},
        {"a\xC4", "a" + r},
        {"\xC0\xAF", r + r},                  // overlong '/'
        {"\xED\xA0\x80", r + r + r},          // a surrogate
        {"\xF4\x90\x80\x80", r + r + r + r},  // above U+10FFFF
    };
    for (const Case& k : cases) EXPECT_EQ(kvserver::sanitizeUtf8(k.in), k.out);
}
