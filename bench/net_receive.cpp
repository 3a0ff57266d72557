// The receive path on an in-memory stream (the socket replaced by a buffer): frames cut,
// unscrambled and turned into Messages, for small frames (20-byte payloads, 2-byte length) and
// large ones (64 KiB, 3-byte length). Each is reported as frames/s and bytes/s; the memcpy
// benchmarks copy the very same streams in the same run, so bytes/s of the two side by side show
// how close the receive path comes to the memory limit. The decoding benchmarks also time that
// plain copy themselves, in CPU time as their own, and report vs_memcpy: their time per pass over
// the plain copy's (1 is as fast as memcpy), its inverse share_of_memcpy, and ns_per_frame.
// BM_MemcpyPerFrame, a copy into a fresh buffer per frame, is no baseline for that ratio: its allocations
// make any receive path look close to it.
#include <benchmark/benchmark.h>

#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include "net/FrameCodec.h"
#include "net/Session_ME.h"

using namespace KV_CLIENT_NS;

namespace {

constexpr size_t kStreamTarget = 8 * 1024 * 1024;  // bytes per pass, whatever the frame size
constexpr size_t kReadChunk = 64 * 1024;           // what one socket read hands over
const std::vector<int8_t> kKey = {0x3C, 0x5A, 0x01, 0x7E, 0x11, 0x42, 0x19};

struct Stream {
    std::vector<uint8_t> bytes;
    size_t frames = 0;
};

// Frames of one payload size, scrambled as the server sends them.
const Stream& streamFor(size_t payloadSize) {
    static Stream small, large;
    Stream& s = payloadSize < 1024 ? small : large;
    if (!s.bytes.empty()) return s;
    const bool threeByte = payloadSize >= 1024;
    const int8_t command = threeByte ? -87 : -7;  // a data download; a character move
    KeyStream keys;
    keys.setKey(kKey);
    std::vector<int8_t> frame;
    while (s.bytes.size() < kStreamTarget) {
        frame.assign(1, command);
        if (threeByte) {
            for (int i = 0; i < 3; ++i)
                frame.push_back(static_cast<int8_t>(((payloadSize >> (8 * i)) & 0xFF) ^ 0x80));
        } else {
            frame.push_back(static_cast<int8_t>(payloadSize >> 8));
            frame.push_back(static_cast<int8_t>(payloadSize));
        }
        for (size_t i = 0; i < payloadSize; ++i) frame.push_back(static_cast<int8_t>(i * 31 + s.frames));
        keys.apply(frame.data(), frame.size());
        s.bytes.insert(s.bytes.end(), frame.begin(), frame.end());
        ++s.frames;
    }
    return s;
}

// CPU seconds of this process: on a loaded machine wall time also counts the time others ran.
double cpuSeconds() {
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

// CPU seconds per pass of the plain socket-sized copy of this stream (the mean of many passes).
double memcpyPassSeconds(const Stream& s) {
    std::vector<uint8_t> target(kReadChunk);
    constexpr int kPasses = 200;
    const double start = cpuSeconds();
    for (int pass = 0; pass < kPasses; ++pass) {
        for (size_t at = 0; at < s.bytes.size(); at += kReadChunk) {
            const size_t n = std::min(kReadChunk, s.bytes.size() - at);
            std::memcpy(target.data(), s.bytes.data() + at, n);
            benchmark::ClobberMemory();
        }
    }
    return (cpuSeconds() - start) / kPasses;
}

// vs_memcpy: CPU time per pass over the plain copy's (1 is as fast as memcpy); share_of_memcpy is
// its inverse; ns_per_frame is CPU time per frame.
void reportAgainstMemcpy(benchmark::State& state, const Stream& s, double start) {
    const double perPass = (cpuSeconds() - start) / static_cast<double>(state.iterations());
    const double ratio = perPass / memcpyPassSeconds(s);
    state.counters["vs_memcpy"] = ratio;
    state.counters["share_of_memcpy"] = 1 / ratio;
    state.counters["ns_per_frame"] = perPass * 1e9 / static_cast<double>(s.frames);
}

void report(benchmark::State& state, const Stream& s) {
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * s.frames));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.bytes.size()));
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(state.iterations() * s.frames), benchmark::Counter::kIsRate);
}

// Framing and unscrambling, fed in socket-sized reads: the frames cut as views of the read block.
void BM_DecodeFrames(benchmark::State& state) {
    const Stream& s = streamFor(static_cast<size_t>(state.range(0)));
    const double start = cpuSeconds();
    ReadBlockPool pool;
    for (auto _ : state) {
        FrameDecoder decoder(LengthForms::primary(), pool);
        decoder.setKey(kKey);
        size_t messages = 0;
        for (size_t at = 0; at < s.bytes.size(); at += kReadChunk) {
            const size_t n = std::min(kReadChunk, s.bytes.size() - at);
            decoder.append(s.bytes.data() + at, n);
            FrameView frame;
            while (decoder.next(frame)) {
                benchmark::DoNotOptimize(frame.data);
                ++messages;
            }
        }
        if (messages != s.frames) state.SkipWithError("frames lost");
    }
    reportAgainstMemcpy(state, s, start);
    report(state, s);
}

// The session's whole receive path: the decoder plus the received queue and its lock, drained
// by update() into a handler.
void BM_SessionReceive(benchmark::State& state) {
    const Stream& s = streamFor(static_cast<size_t>(state.range(0)));
    struct Counting : IMessageHandler {
        size_t count = 0;
        void onMessage(Message& m) override {
            benchmark::DoNotOptimize(m.command);
            ++count;
        }
        void onConnectionFail(bool) override {}
        void onDisconnected(bool) override {}
        void onConnectOK(bool) override {}
    } handler;
    // The key message (unscrambled) that starts every connection.
    std::vector<uint8_t> keyFrame = {0xE5, 0x00, static_cast<uint8_t>(1 + kKey.size() + 2 + 4 + 1),
                                     static_cast<uint8_t>(kKey.size())};
    int8_t prev = 0;
    for (int8_t k : kKey) {  // raw bytes whose chaining gives kKey
        keyFrame.push_back(static_cast<uint8_t>(k ^ prev));
        prev = k;
    }
    keyFrame.insert(keyFrame.end(), {0, 0, 0, 0, 0, 0, 0});
    // One session for every pass, as a player's lasts for hours: each pass is a new connection
    // on it (close() forgets the key), so its buffers are warm as in a long game.
    Session_ME session;
    session.connect2Hook = nullptr;
    session.setHandler(&handler);
    const double start = cpuSeconds();
    for (auto _ : state) {
        session.close();
        handler.count = 0;
        session.receiveBytes(keyFrame.data(), keyFrame.size());
        for (size_t at = 0; at < s.bytes.size(); at += kReadChunk) {
            const size_t n = std::min(kReadChunk, s.bytes.size() - at);
            session.receiveBytes(s.bytes.data() + at, n);
            // Drained as the frame loop does: update() until it hands nothing more over.
            for (size_t before = ~size_t{0}; before != handler.count;) {
                before = handler.count;
                session.update();
            }
        }
        if (handler.count != s.frames) state.SkipWithError("frames lost");
    }
    reportAgainstMemcpy(state, s, start);
    report(state, s);
}

// The same bytes, copied in the same socket-sized pieces.
void BM_Memcpy(benchmark::State& state) {
    const Stream& s = streamFor(static_cast<size_t>(state.range(0)));
    std::vector<uint8_t> target(kReadChunk);
    for (auto _ : state) {
        for (size_t at = 0; at < s.bytes.size(); at += kReadChunk) {
            const size_t n = std::min(kReadChunk, s.bytes.size() - at);
            std::memcpy(target.data(), s.bytes.data() + at, n);
            benchmark::ClobberMemory();
        }
    }
    report(state, s);
}

// A whole-payload copy per frame, closer to what the receive path must at least do: each
// message gets its own buffer.
void BM_MemcpyPerFrame(benchmark::State& state) {
    const size_t payload = static_cast<size_t>(state.range(0));
    const Stream& s = streamFor(payload);
    const size_t frameSize = s.bytes.size() / s.frames;
    for (auto _ : state) {
        for (size_t f = 0; f < s.frames; ++f) {
            std::vector<uint8_t> copy(s.bytes.data() + f * frameSize, s.bytes.data() + (f + 1) * frameSize);
            benchmark::DoNotOptimize(copy.data());
        }
    }
    report(state, s);
}

}  // namespace

BENCHMARK(BM_DecodeFrames)->Arg(20)->Arg(64 * 1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SessionReceive)->Arg(20)->Arg(64 * 1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy)->Arg(20)->Arg(64 * 1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyPerFrame)->Arg(20)->Arg(64 * 1024)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
