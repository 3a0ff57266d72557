// Save plus load of a 64 KiB record through the store, beside a plain write plus read of the
// same bytes to a file in the same directory.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "app/Rms.h"
#include "platform/Files.h"
#include "platform/RecordKeys.h"

namespace {
// Times three ways of storing the same 64 KiB and reading it back, so that the gaps between the
// figures show what each layer adds. The setup in benchDir() points the file layer at a fresh
// directory and installs the record keys, so each benchmark calls it before its timing loop. The
// bytes come from record(), also outside the loop.
constexpr size_t kRecordSize = 64 * 1024;

// The initialiser of the static runs on the first call only, so every benchmark in the process
// shares one directory and one set of keys.
std::string benchDir() {
    static const std::string dir = [] {
        std::random_device rd;
        auto d = std::filesystem::temp_directory_path() / ("kavira-bench-rms-" + std::to_string(rd()));
        std::filesystem::create_directories(d);
        static const auto removeAtExit = d;
        // atexit takes a plain function pointer, so the lambda cannot capture and reads the path
        // from a static. That static is constructed before the registration and therefore
        // destroyed after the handler has run.
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(removeAtExit, ec);
        });
        platform::files::setDataDir(d.string());
        platform::record::Keys keys;
        for (size_t i = 0; i < keys.content.size(); ++i) keys.content[i] = static_cast<uint8_t>(i);
        for (size_t i = 0; i < keys.integrity.size(); ++i) keys.integrity[i] = static_cast<uint8_t>(i);
        platform::record::setKeys(keys);
        return d.string();
    }();
    return dir;
}

S1::Rms::Bytes record() {
    S1::Rms::Bytes b(kRecordSize);
    // The fixed seed gives the same bytes in every run; each 32-bit output is cut to its low 8
    // bits.
    std::mt19937 r(7);
    for (auto& x : b) x = static_cast<int8_t>(r());
    return b;
}

void BM_RmsSaveLoad64K(benchmark::State& state) {
    benchDir();
    const auto data = record();
    for (auto _ : state) {
        S1::Rms::saveRMS("KV_image", data);
        auto back = S1::Rms::loadRMS("KV_image");
        if (!back || back->size() != data.size()) state.SkipWithError("record lost");
        benchmark::DoNotOptimize(back);
    }
    // Each iteration counts the record twice, once saved and once loaded: 65,536 * 2 = 131,072
    // bytes.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kRecordSize * 2));
}
BENCHMARK(BM_RmsSaveLoad64K)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same durable write (temporary file, flush, rename) and a read, without the cipher and tag.
void BM_PlainFileWriteRead64K(benchmark::State& state) {
    const std::string path = benchDir() + "/plain";
    const auto data = record();
    for (auto _ : state) {
        platform::files::writeAtomically(path, data.data(), data.size(), true);
        auto back = platform::files::readAll(path);
        if (!back || back->size() != data.size()) state.SkipWithError("file lost");
        benchmark::DoNotOptimize(back);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kRecordSize * 2));
}
BENCHMARK(BM_PlainFileWriteRead64K)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A plain write and read with no flush to disk: what the bare file system costs.
void BM_PlainFileNoFlush64K(benchmark::State& state) {
    const std::string path = benchDir() + "/bare";
    const auto data = record();
    for (auto _ : state) {
        {
            // The inner block closes the stream before the read; otherwise bytes still in its
            // buffer could be missing from the file.
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        }
        auto back = platform::files::readAll(path);
        if (!back || back->size() != data.size()) state.SkipWithError("file lost");
        benchmark::DoNotOptimize(back);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kRecordSize * 2));
}
BENCHMARK(BM_PlainFileNoFlush64K)->Unit(benchmark::kMicrosecond)->UseRealTime();
}  // namespace

BENCHMARK_MAIN();
