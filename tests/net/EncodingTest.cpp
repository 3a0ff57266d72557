/*
 * Pins the wire format down to single bytes: what myWriter puts out, what myReader makes of it,
 * and how Message, the stream classes and readByteArray behave on top. Tables pair a small
 * callback with the expected bytes or value, and one loop runs each case on a fresh writer or
 * reader and names it on failure. Numbers are big-endian and texts carry a two-byte length.
 * Position counts as much as value, so the read tests also check posRead, even after a read that
 * ran out of data, when the reader must stand at its end.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "net/ArrayCast.h"
#include "net/DataInputStream.h"
#include "net/DataOutputStream.h"
#include "net/Message.h"
#include "net/VizizUtil.h"
#include "net/myReader.h"
#include "net/myWriter.h"

using namespace KV_CLIENT_NS;

namespace {

// Takes ints so that cases can be written as 0xFF or 'a' without a narrowing error; the cast keeps
// the low 8 bits, so 0xFF is stored as -1 and 0x80 as -128.
std::vector<int8_t> bytes(std::initializer_list<int> values) {
    std::vector<int8_t> out;
    for (int v : values) out.push_back(static_cast<int8_t>(v));
    return out;
}

// getData() gives no value for a writer nothing was written to; an empty vector stands for that
// here, so the case of count 0 compares like the others.
std::vector<int8_t> written(const myWriter& w) {
    return w.getData().value_or(std::vector<int8_t>{});
}

struct WriteCase {
    const char* name;
    std::function<void(myWriter&)> write;
    std::vector<int8_t> expected;
};

TEST(Encoding, WritesEachFieldByteForByte) {
    // The length before a text counts UTF-8 bytes, not letters, so a letter of one byte and one of
    // two are announced as 3. writeChar sends a zero byte and then the low 8 bits, so U+0141 goes
    // out as 00 41.
    const std::vector<WriteCase> cases = {
        {"short keeps the low 16 bits", [](myWriter& w) { w.writeShort(0x12345); }, bytes({0x23, 0x45})},
        {"int -2", [](myWriter& w) { w.writeInt(-2); }, bytes({0xFF, 0xFF, 0xFF, 0xFE})},
        {"long 1", [](myWriter& w) { w.writeLong(1); }, bytes({0, 0, 0, 0, 0, 0, 0, 1})},
        {"long min", [](myWriter& w) { w.writeLong(INT64_MIN); }, bytes({0x80, 0, 0, 0, 0, 0, 0, 0})},
        {"empty text", [](myWriter& w) { w.writeUTF(""); }, bytes({0, 0})},
        {"two letters, one of two bytes", [](myWriter& w) { w.writeUTF("a\xC3\xA9"); },
         bytes({0, 3, 'a', 0xC3, 0xA9})},
        {"broken UTF-8 goes out as U+FFFD", [](myWriter& w) { w.writeUTF("\xC3"); },
         bytes({0, 3, 0xEF, 0xBF, 0xBD})},
        {"byte from int keeps the low 8 bits", [](myWriter& w) { w.writeByte(0x1FF); }, bytes({0xFF})},
        {"booleans", [](myWriter& w) { w.writeBoolean(true), w.writeBoolean(false); }, bytes({1, 0})},
        {"char", [](myWriter& w) { w.writeChar(u'\u0141'); }, bytes({0x00, 0x41})},
        {"array slice",
         [](myWriter& w) {
             w.write(bytes({1, 2, 3, 4}), 1, 2);
         },
         bytes({2, 3})},
        {"array slice of count 0",
         [](myWriter& w) {
             w.write(bytes({1, 2}), 0, 0);
         },
         bytes({})},
    };
    for (const auto& c : cases) {
        myWriter w;
        c.write(w);
        EXPECT_EQ(written(w), c.expected) << c.name;
    }
}

TEST(Encoding, WriterGrowsByCountPlus1024) {
    myWriter w;
    // Fills the starting 2048 bytes exactly. A full buffer grows only when the next write needs
    // room, so lenght is still the old size.
    for (int i = 0; i < 2048; ++i) w.writeByte(i);
    EXPECT_EQ(w.lenght, 2048);
    w.writeByte(7);
    // The new size is the old one plus the bytes wanted plus 1024, here 3073. lenght is the
    // capacity and posWrite the bytes used; getData() cuts at posWrite.
    EXPECT_EQ(w.lenght, 2048 + 1 + 1024);
    EXPECT_EQ(static_cast<int>(w.buffer.size()), w.lenght);
    EXPECT_EQ(w.posWrite, 2049);
    const auto data = w.getData();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->size(), 2049u);
    // 2047 is 0x7FF and was stored as its low 8 bits, -1; finding it here shows that growing kept
    // the old content.
    EXPECT_EQ(data->at(2047), static_cast<int8_t>(2047));
    EXPECT_EQ(data->back(), 7);

    // A wide write reserves its own width: an int at 2046 of 2048 grows the buffer by 4 + 1024.
    myWriter w2;
    for (int i = 0; i < 2046; ++i) w2.writeByte(0);
    w2.writeInt(0x01020304);
    EXPECT_EQ(w2.lenght, 2048 + 4 + 1024);
    // The int lies at 2046 to 2049, across the old end, with its low byte last.
    EXPECT_EQ(written(w2).back(), 4);
}

TEST(Encoding, GetDataGivesNoValueWhenNothingWasWritten) {
    Message empty(static_cast<int8_t>(5));
    EXPECT_FALSE(empty.getData().has_value());
    Message one(5);
    one.writer().writeByte(9);
    ASSERT_TRUE(one.getData().has_value());
    EXPECT_EQ(*one.getData(), bytes({9}));
    // A received message has no writer, and no data to send.
    Message received(static_cast<int8_t>(5), bytes({1}));
    EXPECT_FALSE(received.getData().has_value());
    EXPECT_THROW(received.writer(), ReadError);
    EXPECT_THROW(empty.reader(), ReadError);
    DataOutputStream out;
    EXPECT_FALSE(out.toByteArray().has_value());
}

struct ReadCase {
    const char* name;
    std::vector<int8_t> data;
    // Results are widened to int64_t so that one table fits methods of different return types; a
    // bool becomes 0 or 1.
    std::function<int64_t(myReader&)> read;
    int64_t expected;
    int posAfter;
};

TEST(Encoding, ReadsEachFieldAndAdvancesByItsWidth) {
    // A bool is true for a positive signed byte: 0x05 gives true, while 0x80 (-128) and 0xFF (-1)
    // give false. read() returns -1 both for a byte FF and at the end, so only posRead, 1 against
    // 0, tells the two apart.
    const std::vector<ReadCase> cases = {
        {"bool of 0x80 is false", bytes({0x80}), [](myReader& r) { return r.readBool(); }, 0, 1},
        {"bool of 0x05 is true", bytes({0x05}), [](myReader& r) { return r.readBool(); }, 1, 1},
        {"bool of 0x00 is false", bytes({0x00}), [](myReader& r) { return r.readBoolean(); }, 0, 1},
        {"bool of 0xFF is false", bytes({0xFF}), [](myReader& r) { return r.readBool(); }, 0, 1},
        {"unsigned short FF FE", bytes({0xFF, 0xFE}), [](myReader& r) { return r.readUnsignedShort(); },
         65534, 2},
        {"short FF FE", bytes({0xFF, 0xFE}), [](myReader& r) { return r.readShort(); }, -2, 2},
        {"sbyte FF", bytes({0xFF}), [](myReader& r) { return r.readSByte(); }, -1, 1},
        {"unsigned byte FF", bytes({0xFF}), [](myReader& r) { return r.readUnsignedByte(); }, 255, 1},
        {"int", bytes({0x80, 0, 0, 1}), [](myReader& r) { return r.readInt(); }, INT32_MIN + 1, 4},
        {"long", bytes({0, 0, 0, 1, 0, 0, 0, 2}), [](myReader& r) { return r.readLong(); }, (1ll << 32) + 2,
         8},
        {"read() at the end is -1", bytes({}), [](myReader& r) { return r.read(); }, -1, 0},
        {"read() of FF is also -1", bytes({0xFF}), [](myReader& r) { return r.read(); }, -1, 1},
        {"read() of 7F", bytes({0x7F}), [](myReader& r) { return r.read(); }, 127, 1},
        {"available", bytes({1, 2, 3}), [](myReader& r) { return r.available(); }, 3, 0},
    };
    for (const auto& c : cases) {
        myReader r(c.data);
        EXPECT_EQ(c.read(r), c.expected) << c.name;
        EXPECT_EQ(r.posRead, c.posAfter) << c.name;
    }
}

TEST(Encoding, ReadsTextsWithASignedLength) {
    struct Case {
        const char* name;
        std::vector<int8_t> data;
        std::string expected;
    };
    // Bad UTF-8 is no error: each offending byte in these cases becomes its own U+FFFD (EF BF BD),
    // so the overlong C0 80 gives two and the surrogate ED A0 80 three. The announced length is
    // consumed in full either way.
    const std::vector<Case> cases = {
        {"empty", bytes({0, 0}), ""},
        {"two letters", bytes({0, 3, 'a', 0xC3, 0xA9}), "a\xC3\xA9"},
        {"truncated sequence", bytes({0, 2, 'a', 0xC3}), "a\xEF\xBF\xBD"},
        {"stray continuation", bytes({0, 2, 0x80, 'b'}),
         "\xEF\xBF\xBD"
         "b"},
        {"overlong", bytes({0, 2, 0xC0, 0x80}), "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"surrogate", bytes({0, 3, 0xED, 0xA0, 0x80}), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"four bytes", bytes({0, 4, 0xF0, 0x9F, 0x98, 0x80}), "\xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) {
        myReader r(c.data);
        EXPECT_EQ(r.readUTF(), c.expected) << c.name;
        EXPECT_EQ(r.available(), 0) << c.name;
    }
    // Round trip through the writer.
    myWriter w;
    w.writeUTF("Vui lòng mở giới hạn sức mạnh");
    myReader back(*w.getData());
    EXPECT_EQ(back.readStringUTF(), "Vui lòng mở giới hạn sức mạnh");
}

TEST(Encoding, FailedReadsRaiseOneErrorAndEndAtTheEnd) {
    struct Case {
        const char* name;
        std::vector<int8_t> data;
        std::function<void(myReader&)> read;
        const char* message;  // nullptr: any text
    };
    // A failed read leaves nothing to resume from: a short with one byte left uses that byte up,
    // and a text of length -1 skips the 'a' behind it. 7F FF announces 32767 bytes where one is
    // there.
    const std::vector<Case> cases = {
        {"sbyte at the end", bytes({}), [](myReader& r) { r.readSByte(); }, " loi doc sbyte eof "},
        {"bool at the end", bytes({}), [](myReader& r) { r.readBool(); }, " loi doc sbyte eof "},
        {"short with one byte", bytes({1}), [](myReader& r) { r.readShort(); }, nullptr},
        {"int with three bytes", bytes({1, 2, 3}), [](myReader& r) { r.readInt(); }, nullptr},
        {"long with seven bytes", bytes({1, 2, 3, 4, 5, 6, 7}), [](myReader& r) { r.readLong(); }, nullptr},
        {"negative text length", bytes({0xFF, 0xFF, 'a'}), [](myReader& r) { r.readUTF(); }, nullptr},
        {"text longer than the data", bytes({0x7F, 0xFF, 'a'}), [](myReader& r) { r.readUTF(); },
         " loi doc sbyte eof "},
        {"array read past the end", bytes({1, 2}),
         [](myReader& r) {
             std::vector<int8_t> a(3);
             r.read(a);
         },
         " loi doc sbyte eof "},
    };
    for (const auto& c : cases) {
        myReader r(c.data);
        // Caught by hand so that the text can be compared as well; an exception of another type
        // gets past the catch and fails the test.
        try {
            c.read(r);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const ReadError& e) {
            if (c.message) {
                EXPECT_STREQ(e.what(), c.message) << c.name;
            }
        }
        EXPECT_EQ(r.posRead, static_cast<int>(c.data.size())) << c.name;
        EXPECT_EQ(r.available(), 0) << c.name;
    }
}

TEST(Encoding, ArrayReads) {
    myReader r(bytes({1, 2, 3}));
    // readFully and read differ when data is short: readFully leaves the array and the position
    // alone, while read throws and goes to the end.
    std::vector<int8_t> four(4, 9);
    r.readFully(four);  // too few bytes: nothing happens
    EXPECT_EQ(four, bytes({9, 9, 9, 9}));
    EXPECT_EQ(r.posRead, 0);
    std::vector<int8_t> two(2);
    r.readFully(two);
    EXPECT_EQ(two, bytes({1, 2}));
    EXPECT_EQ(r.read(std::span<int8_t>{}), 0);
    std::vector<int8_t> target(3, 0);
    EXPECT_EQ(r.read(target, 1, 0), 0);
    // Offset 2, count 1: the last byte, 3, lands in target[2] and the zeros before it stay.
    EXPECT_EQ(r.read(target, 2, 1), 1);
    EXPECT_EQ(target, bytes({0, 0, 3}));
    EXPECT_THROW(r.read(target, 2, 2), ReadError);  // outside the array

    myReader m(bytes({5, 6, 7}));
    m.readByte();
    m.mark(100);
    // mark() was called at position 1, so reset() returns there and the 6 taken here is read a
    // second time.
    m.readByte();
    m.reset();
    EXPECT_EQ(m.readByte(), 6);
    m.close();
    EXPECT_EQ(m.available(), 0);
    EXPECT_THROW(m.readByte(), ReadError);
    // At a plain end read() returns -1, but on a closed reader it throws.
    EXPECT_THROW(m.read(), ReadError);
}

TEST(Encoding, MessageLongAndInt3Byte) {
    Message m(static_cast<int8_t>(1), bytes({0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 9, 0xFF, 0xFF, 0xFF, 0xFE}));
    // Takes four bytes in spite of its name: 00 00 00 07 gives 7 and moves posRead to 4.
    EXPECT_EQ(m.readInt3Byte(), 7);
    EXPECT_EQ(m.reader().posRead, 4);
    EXPECT_EQ(m.readLong(), 9);
    // While this static flag is set, readLong() takes four bytes instead of eight. It acts beyond
    // m, so it has to be cleared again or a readLong() in another test would read too little.
    TabObject::isReadInt = true;
    EXPECT_EQ(m.readLong(), -2);  // four bytes, widened with sign
    TabObject::isReadInt = false;
    EXPECT_EQ(m.reader().available(), 0);
}

TEST(Encoding, ByteArrayField) {
    struct Case {
        const char* name;
        std::vector<int8_t> data;
        bool present;
        int consumed;
    };
    // Lengths of 1 and below give no array and consume just the four length bytes; with length 1
    // the byte that follows stays unread.
    const std::vector<Case> cases = {
        {"length 0", bytes({0, 0, 0, 0, 1, 2}), false, 4},
        {"length 1", bytes({0, 0, 0, 1, 1, 2}), false, 4},
        {"negative length", bytes({0xFF, 0xFF, 0xFF, 0xFF, 1}), false, 4},
        {"length 3", bytes({0, 0, 0, 3, 1, 2, 3, 4}), true, 7},
    };
    for (const auto& c : cases) {
        Message m(static_cast<int8_t>(0), c.data);
        const auto a = VizizUtil::readByteArray(m);
        EXPECT_EQ(a.has_value(), c.present) << c.name;
        if (a) {
            EXPECT_EQ(*a, bytes({1, 2, 3})) << c.name;
        }
        EXPECT_EQ(m.reader().posRead, c.consumed) << c.name;
    }
    // A length beyond the payload is a read error, not an allocation of that size.
    Message huge(static_cast<int8_t>(0), bytes({0x7F, 0xFF, 0xFF, 0xFF, 1, 2}));
    EXPECT_THROW(VizizUtil::readByteArray(huge), ReadError);
    EXPECT_EQ(huge.reader().available(), 0);
}

TEST(Encoding, StreamsAndCasts) {
    // Starts with 4 bytes: the short and the text's length fill them, the two letters force growth
    // to 1030, and the last byte fits into what was added.
    DataOutputStream out(4);
    out.writeShort(-2);
    out.writeUTF("ab");
    out.writeByte(0x80);
    EXPECT_EQ(out.w.lenght, 4 + 2 + 1024);  // grown once, for the text bytes
    DataInputStream in(*out.toByteArray());
    EXPECT_EQ(in.readShort(), -2);
    EXPECT_EQ(in.readUTF(), "ab");
    // Unlike myReader::read(), this one gives the byte unsigned, here 128, so -1 can only mean the
    // end.
    EXPECT_EQ(in.read(), 0x80);  // 0..255
    EXPECT_EQ(in.read(), -1);
    EXPECT_EQ(in.available(), 0);

    // The casts keep the bits, so -1 and 255 are the same byte and the way back restores the
    // input.
    const auto u = ArrayCast::cast(std::span<const int8_t>(bytes({-1, 0, 127})));
    EXPECT_EQ(u, (std::vector<uint8_t>{255, 0, 127}));
    EXPECT_EQ(ArrayCast::cast(std::span<const uint8_t>(u)), bytes({-1, 0, 127}));
    EXPECT_EQ(myReader::convertSbyteToByte(std::span<const int8_t>(bytes({-128}))),
              (std::vector<uint8_t>{128}));

    // One missing path, two answers: a null pointer from getResourceAsStream, a ReadError from the
    // reader's constructor.
    EXPECT_EQ(DataInputStream::getResourceAsStream("/no/such/resource.bin"), nullptr);
    EXPECT_THROW(myReader("/no/such/resource.bin"), ReadError);
}

}  // namespace
