// The byte level of a session without a socket: the decoder takes bytes in any split and never
// reserves more than it has seen for a frame whose bytes are missing.
#include <gtest/gtest.h>

#include <random>
#include <thread>
#include <vector>

#include "net/FrameCodec.h"
#include "net/ReadError.h"
#include "net/Session_ME.h"
#include "platform/Device.h"

using namespace KV_CLIENT_NS;

namespace {

struct Decoded {
    int8_t command;
    std::vector<int8_t> payload;
    bool operator==(const Decoded&) const = default;
};

// Cuts the stream fed in pieces. Without `keepViews` each frame is copied out at once and its
// block given back, as the session does once a batch is handled, so later frames reuse blocks:
// they must come out as fresh ones. With `keepViews` every block stays in use until the end and
// the frames are read only then: the decoder must never have written over a frame it cut.
std::vector<Decoded> decodeInPieces(const std::vector<uint8_t>& stream, const std::vector<int8_t>& key,
                                    size_t piece, bool keepViews = false,
                                    size_t blockBytes = FrameDecoder::kBlockBytes) {
    ReadBlockPool pool;
    std::vector<Decoded> out;
    std::vector<FrameView> views;
    std::vector<ReadBlock*> held;
    {
        FrameDecoder d(LengthForms::primary(), pool);
        d.setBlockBytes(blockBytes);
        if (!key.empty()) d.setKey(key);
        for (size_t at = 0; at < stream.size(); at += piece) {
            const size_t n = std::min(piece, stream.size() - at);
            d.append(stream.data() + at, n);
            FrameView f;
            bool cut = false;
            while (d.next(f)) {
                cut = true;
                if (keepViews)
                    views.push_back(f);
                else
                    out.push_back({static_cast<int8_t>(f.command),
                                   std::vector<int8_t>(f.payload().begin(), f.payload().end())});
            }
            if (keepViews && cut && (held.empty() || held.back() != d.block())) {
                ReadBlockPool::addUser(d.block());
                held.push_back(d.block());
            }
        }
        EXPECT_FALSE(d.inFrame());
    }
    for (const FrameView& f : views)
        out.push_back(
            {static_cast<int8_t>(f.command), std::vector<int8_t>(f.payload().begin(), f.payload().end())});
    for (ReadBlock* b : held) pool.release(b);
    EXPECT_LE(pool.blockCount(), 2u);  // given back: a few idle ones are kept, no more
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
        EXPECT_EQ(decodeInPieces(stream, key, piece, true), sent) << "pieces of " << piece << ", views kept";
        // Blocks smaller than most frames: every frame moves between blocks, in place or to a new one.
        EXPECT_EQ(decodeInPieces(stream, key, piece, false, 64), sent)
            << "pieces of " << piece << ", small blocks";
        EXPECT_EQ(decodeInPieces(stream, key, piece, true, 64), sent)
            << "pieces of " << piece << ", small blocks, views kept";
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
    ReadBlockPool pool;
    FrameDecoder d(LengthForms::primary(), pool);
    FrameView f;
    const std::vector<uint8_t> head = {11, 0x7F, 0x7F, 0x7F, 1, 2, 3};  // 16 MiB announced, 3 bytes there
    d.append(head.data(), head.size());
    EXPECT_FALSE(d.next(f));
    EXPECT_TRUE(d.inFrame());
    EXPECT_EQ(d.bufferedCapacity(), FrameDecoder::kBlockBytes);  // the usual block, nothing more
    // Memory follows the bytes that actually arrive, in reads of the socket's size.
    const std::vector<uint8_t> more(64 * 1024, 0);
    size_t arrived = head.size();
    while (arrived < 3 * 1024 * 1024) {
        d.append(more.data(), more.size());
        arrived += more.size();
        EXPECT_FALSE(d.next(f));
        EXPECT_LE(d.bufferedCapacity(), std::max(FrameDecoder::kBlockBytes, 2 * arrived));
    }
    EXPECT_GE(d.bufferedCapacity(), arrived);
}

TEST(FrameCodec, ALongFrameIsMovedAFewTimesAndEndsWithinItsLength) {
    // A frame of 4 MiB in 64 KiB reads: its bytes move to a larger block only when it doubles.
    ReadBlockPool pool;
    FrameDecoder d(LengthForms::primary(), pool);
    const size_t length = 4 * 1024 * 1024;
    std::vector<uint8_t> stream = {11};
    for (int i = 0; i < 3; ++i) stream.push_back(static_cast<uint8_t>(((length >> (8 * i)) & 0xFF) ^ 0x80));
    for (size_t i = 0; i < length; ++i) stream.push_back(static_cast<uint8_t>(i * 7));
    stream.push_back(12);  // the next frame's start
    int moves = 0;
    const ReadBlock* block = nullptr;
    FrameView f;
    bool got = false;
    for (size_t at = 0; at < stream.size(); at += 64 * 1024) {
        d.append(stream.data() + at, std::min<size_t>(64 * 1024, stream.size() - at));
        if (d.block() != block) ++moves, block = d.block();
        if (d.next(f)) got = true;
    }
    ASSERT_TRUE(got);
    EXPECT_EQ(f.length, length);
    EXPECT_EQ(static_cast<uint8_t>(f.data[length - 1]), static_cast<uint8_t>((length - 1) * 7));
    EXPECT_LE(moves, 6);
    EXPECT_LE(d.bufferedCapacity(), length + 4 + 64 * 1024);  // never beyond what it announced
    EXPECT_TRUE(d.inFrame());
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

// A handler sees each message only during its call (it views the read block, which later reads
// write over); what it keeps as a copy of the message or its reader stays its own.
TEST(FrameCodec, AMessageKeptAsACopyOutlivesTheReadBlock) {
    Session_ME s;
    s.connect2Hook = nullptr;
    struct Keeping : IMessageHandler {
        std::vector<Message> kept;  // copies
        std::vector<std::vector<int8_t>> seen;
        void onMessage(Message& m) override {
            const auto bytes = m.reader().buffer();
            seen.emplace_back(bytes.begin(), bytes.end());
            m.reader().readSByte();  // a copy keeps the read position too
            if (seen.size() % 1000 == 1) kept.push_back(m);
        }
        void onConnectionFail(bool) override {}
        void onDisconnected(bool) override {}
        void onConnectOK(bool) override {}
    } handler;
    s.setHandler(&handler);
    std::mt19937 random(3);
    std::vector<uint8_t> stream;
    KeyStream none;
    std::vector<std::vector<int8_t>> sent;
    for (int i = 0; i < 20000; ++i) {  // several blocks' worth, so blocks are reused in place
        std::vector<int8_t> payload(1 + random() % 200);
        for (auto& b : payload) b = static_cast<int8_t>(random());
        appendFrame(stream, none, static_cast<int8_t>(1 + i % 100), payload);
        sent.push_back(std::move(payload));
    }
    for (size_t at = 0; at < stream.size(); at += 4096) {
        s.receiveBytes(stream.data() + at, std::min<size_t>(4096, stream.size() - at));
        while (s.queuedReceived() > 0) s.update();
    }
    s.update();
    ASSERT_EQ(handler.seen, sent);
    ASSERT_EQ(handler.kept.size(), 20u);
    for (size_t k = 0; k < handler.kept.size(); ++k) {
        myReader& r = handler.kept[k].reader();
        const std::vector<int8_t>& want = sent[k * 1000];
        EXPECT_EQ(std::vector<int8_t>(r.buffer().begin(), r.buffer().end()), want) << "kept message " << k;
        EXPECT_EQ(r.posRead, 1);
        const myReader again = r;  // a copy of a copy: still the same bytes, its own
        EXPECT_EQ(again.available(), static_cast<int>(want.size()) - 1);
    }
}

// Bytes received on the frame thread itself go straight to the handler, in order; a handler that
// closes the session meanwhile (its block given back) still reads the frames of that read, and
// one that fails stops only its own message.
TEST(FrameCodec, OnTheFrameThreadFramesGoStraightToTheHandler) {
    Session_ME s;
    s.connect2Hook = nullptr;
    struct Closing : IMessageHandler {
        Session_ME* session = nullptr;
        std::vector<std::vector<int8_t>> seen;
        void onMessage(Message& m) override {
            const auto bytes = m.reader().buffer();
            seen.emplace_back(bytes.begin(), bytes.end());
            if (seen.size() == 1) session->close();
            if (seen.size() == 2) throw ReadError("a handler that fails");  // the next one still comes
        }
        void onConnectionFail(bool) override {}
        void onDisconnected(bool) override {}
        void onConnectOK(bool) override {}
    } handler;
    handler.session = &s;
    s.setHandler(&handler);
    std::vector<uint8_t> stream;
    KeyStream none;
    const std::vector<std::vector<int8_t>> sent = {{1, 2, 3}, {4}, std::vector<int8_t>(5000, 9)};
    for (const auto& p : sent) appendFrame(stream, none, 12, p);
    std::thread frameThread([&] {
        platform::device::setCurrentThreadName("Main");
        s.receiveBytes(stream.data(), stream.size());
    });
    frameThread.join();
    EXPECT_EQ(handler.seen, sent);
    EXPECT_EQ(s.queuedReceived(), 0u);
}

}  // namespace
