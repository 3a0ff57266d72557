// The byte level of a session without a socket: the decoder takes bytes in any split and never
// reserves more than it has seen for a frame whose bytes are missing.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "net/FrameCodec.h"
#include "net/Session_ME.h"

using namespace KV_CLIENT_NS;

namespace {

struct Decoded {
    int8_t command;
    std::vector<int8_t> payload;
    bool operator==(const Decoded&) const = default;
};

// With `recycle`, every message is half read and handed back as the session does once it is
// handled, so later frames reuse its object and array: they must come out as fresh ones.
std::vector<Decoded> decodeInPieces(const std::vector<uint8_t>& stream, const std::vector<int8_t>& key,
                                    size_t piece, bool recycle = false) {
    FrameDecoder d(LengthForms::primary());
    if (!key.empty()) d.setKey(key);
    std::vector<Decoded> out;
    size_t at = 0;
    while (at < stream.size()) {
        const size_t n = std::min(piece, stream.size() - at);
        size_t used = 0;
        while (used < n) {
            used += d.feed(stream.data() + at + used, n - used);
            if (auto m = d.takeMessage()) {
                myReader& r = m->reader();
                EXPECT_EQ(r.posRead, 0);
                EXPECT_EQ(r.available(), static_cast<int>(r.buffer.size()));
                out.push_back({m->command, r.buffer});
                if (!recycle) continue;
                for (int i = 0; i < r.available() / 2; ++i) r.readSByte();
                if (out.size() % 5 == 0) r.close();
                d.recycle(std::move(m));
            }
        }
        at += n;
    }
    EXPECT_FALSE(d.inFrame());
    return out;
}

// The server's side of a frame: command, length in the command's form, payload, all scrambled.
void appendFrame(std::vector<uint8_t>& out, KeyStream& keys, int8_t command,
                 const std::vector<int8_t>& payload) {
    std::vector<int8_t> f = {command};
    const size_t n = payload.size();
    if (LengthForms::primary().uses3(command)) {
        for (int i = 0; i < 3; ++i) f.push_back(static_cast<int8_t>(((n >> (8 * i)) & 0xFF) ^ 0x80));
    } else {
        f.push_back(static_cast<int8_t>(n >> 8));
        f.push_back(static_cast<int8_t>(n));
    }
    f.insert(f.end(), payload.begin(), payload.end());
    keys.apply(f.data(), f.size());
    out.insert(out.end(), f.begin(), f.end());
}

TEST(FrameCodec, AnySplitOfTheStreamGivesTheSameMessages) {
    const std::vector<int8_t> key = {0x3C, 0x5A, 0x01, 0x7E, 0x11};
    std::mt19937 random(7);
    std::vector<Decoded> sent;
    KeyStream server;
    server.setKey(key);
    std::vector<uint8_t> stream;
    for (int i = 0; i < 60; ++i) {
        const int8_t command = static_cast<int8_t>(i % 3 == 0 ? 11 : (i % 3 == 1 ? -28 : i));
        std::vector<int8_t> payload(random() % (i % 10 == 0 ? 70000 : 300));
        for (auto& b : payload) b = static_cast<int8_t>(random());
        appendFrame(stream, server, command, payload);
        sent.push_back({command, payload});
    }
    for (size_t piece : {size_t{1}, size_t{2}, size_t{7}, size_t{4096}, stream.size()}) {
        EXPECT_EQ(decodeInPieces(stream, key, piece), sent) << "pieces of " << piece;
        EXPECT_EQ(decodeInPieces(stream, key, piece, true), sent) << "pieces of " << piece << ", recycled";
    }
}

TEST(FrameCodec, LengthsOfTheThreeByteForm) {
    struct Case {
        std::vector<uint8_t> length;
        size_t expected;
    };
    const std::vector<Case> cases = {
        {{0x80, 0x80, 0x80}, 0},   {{0x81, 0x80, 0x80}, 1},     {{0x80, 0x81, 0x80}, 256},
        {{0x7F, 0x80, 0x80}, 255}, {{0x80, 0x80, 0x81}, 65536},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> stream = {11};
        stream.insert(stream.end(), c.length.begin(), c.length.end());
        stream.resize(stream.size() + c.expected, 0x42);
        const auto got = decodeInPieces(stream, {}, stream.size());
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].payload.size(), c.expected);
    }
}

TEST(FrameCodec, AnnouncedLengthIsNotReservedAhead) {
    FrameDecoder d(LengthForms::primary());
    const std::vector<uint8_t> head = {11, 0x7F, 0x7F, 0x7F, 1, 2, 3};  // 16 MiB announced, 3 bytes there
    EXPECT_EQ(d.feed(head.data(), head.size()), head.size());
    EXPECT_FALSE(d.hasMessage());
    EXPECT_TRUE(d.inFrame());
    EXPECT_LE(d.bufferedCapacity(), 64u * 1024);
    // Memory follows the bytes that actually arrive.
    const std::vector<uint8_t> more(200 * 1024, 0);
    EXPECT_EQ(d.feed(more.data(), more.size()), more.size());
    EXPECT_FALSE(d.hasMessage());
    EXPECT_LE(d.bufferedCapacity(), 2u * (200 * 1024 + 3));
}

TEST(FrameCodec, SentFramesAndTheirLimit) {
    KeyStream keys;
    std::vector<uint8_t> out;
    Message m(static_cast<int8_t>(-27));
    ASSERT_TRUE(encodeFrame(m, keys, out));
    EXPECT_EQ(out, (std::vector<uint8_t>{0xE5, 0, 0}));

    Message big(1);
    big.writer().write(std::vector<int8_t>(65535, 1));
    ASSERT_TRUE(encodeFrame(big, keys, out));
    EXPECT_EQ(out.size(), 3u + 65535);
    EXPECT_EQ(out[1], 0xFF);
    Message tooBig(1);
    tooBig.writer().write(std::vector<int8_t>(65536, 1));
    EXPECT_FALSE(encodeFrame(tooBig, keys, out));  // its length would wrap and derail the stream
}

TEST(FrameCodec, SessionReceivePathWithoutASocket) {
    Session_ME s;
    s.connect2Hook = nullptr;
    struct Handler : IMessageHandler {
        std::vector<int8_t> commands;
        void onMessage(Message& m) override { commands.push_back(m.command); }
        void onConnectionFail(bool) override {}
        void onDisconnected(bool) override {}
        void onConnectOK(bool) override {}
    } handler;
    s.setHandler(&handler);
    // Key message (unscrambled), then a frame keyed with the chained key.
    std::vector<uint8_t> stream = {0xE5, 0x00, 0x0A, 0x02, 0x10, 0x30, 0x00,
                                   0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    KeyStream server;
    server.setKey(std::vector<int8_t>{0x10, 0x20});
    appendFrame(stream, server, 12, {1, 2, 3});
    s.receiveBytes(stream.data(), stream.size());
    EXPECT_EQ(s.currentKey(), (std::vector<int8_t>{0x10, 0x20}));
    s.update();
    s.update();
    EXPECT_EQ(handler.commands, (std::vector<int8_t>{12}));
}

}  // namespace
