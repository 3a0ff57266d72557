// The local server's receive side and a whole login round trip over loopback.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>

#include "platform/Log.h"
#include "server/ByteReader.h"
#include "server/ByteWriter.h"
#include "server/FrameCodec.h"
#include "server/GameServer.h"

namespace {

// Frames decoded per second: a keyed codec fed a stream of position reports.
void BM_FrameDecode(benchmark::State& state) {
    std::vector<uint8_t> raw(20);
    for (size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<uint8_t>(i * 29 + 7);
    std::vector<uint8_t> key = raw;
    for (size_t i = 1; i < key.size(); ++i) key[i] ^= key[i - 1];
    std::vector<uint8_t> plain;
    for (int i = 0; i < 1000; ++i) {
        for (uint8_t b : {0xF9, 0x00, 0x05, 0x00, 0x01, 0x2C, 0x00, 0xF0}) plain.push_back(b);  // -7, 5 bytes
    }
    std::vector<uint8_t> wire = plain;
    for (size_t i = 0; i < wire.size(); ++i) wire[i] ^= key[i % key.size()];
    for (auto _ : state) {
        kvserver::FrameCodec codec;
        codec.feed(std::vector<uint8_t>{0xE5, 0, 0});
        kvserver::Message m;
        codec.next(m);
        codec.keyMessage(raw, "127.0.0.1", 1, true);
        codec.feed(wire);
        int frames = 0;
        while (codec.next(m) == kvserver::FrameCodec::Status::Frame) ++frames;
        benchmark::DoNotOptimize(frames);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameDecode);

// Connect, key exchange, client type and login of a known account up to the version
// announcement, with the default password hashing.
void BM_LoginRoundTrip(benchmark::State& state) {
    platform::setLogSink([](std::string_view) {});
    std::string dir =
        (std::filesystem::temp_directory_path() / ("kavira-bench-" + std::to_string(getpid()))).string();
    std::filesystem::remove_all(dir);
    kvserver::ServerOptions options;
    options.dataDir = dir;
    kvserver::GameServer server(options);
    if (!server.start(0)) {
        state.SkipWithError(server.error().c_str());
        return;
    }
    auto roundTrip = [&] {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(server.port()));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        const uint8_t request[] = {0xE5, 0, 0};
        ok = ok && ::send(fd, request, 3, 0) == 3;
        std::vector<uint8_t> in;
        auto need = [&](size_t n) {
            while (ok && in.size() < n) {
                uint8_t buf[4096];
                ssize_t got = ::recv(fd, buf, sizeof buf, 0);
                if (got <= 0)
                    ok = false;
                else
                    in.insert(in.end(), buf, buf + got);
            }
        };
        need(4);
        size_t keyLength = ok ? in[3] : 1;
        need(4 + keyLength);
        std::vector<uint8_t> key(in.begin() + 4, in.begin() + 4 + static_cast<long>(keyLength));
        for (size_t i = 1; i < key.size(); ++i) key[i] ^= key[i - 1];
        size_t frameLength = ok ? 3 + ((size_t(in[1]) << 8) | in[2]) : 0;
        kvserver::ByteWriter w;
        w.writeByte(0);
        w.writeUTF("benchuser");
        w.writeUTF("benchpass");
        w.writeUTF("2.4.0");
        w.writeByte(0);
        std::vector<uint8_t> frame{0xE3, static_cast<uint8_t>(w.size() >> 8), static_cast<uint8_t>(w.size())};
        frame.insert(frame.end(), w.bytes().begin(), w.bytes().end());
        for (size_t i = 0; i < frame.size(); ++i) frame[i] ^= key[i % key.size()];
        ok = ok && ::send(fd, frame.data(), frame.size(), 0) == static_cast<ssize_t>(frame.size());
        // -74/0 (1 + 3 + 5 bytes) and -28/4 (1 + 3 + 6 bytes) follow the key message.
        need(frameLength + 9 + 10);
        ::close(fd);
        return ok;
    };
    roundTrip();  // creates the account
    for (auto _ : state)
        if (!roundTrip()) state.SkipWithError("round trip failed");
    server.stop();
    std::filesystem::remove_all(dir);
}
// Real time: most of the round trip is the password hash on the server's connection thread,
// which the client's CPU time does not see.
BENCHMARK(BM_LoginRoundTrip)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
