// Loads arbitrary bytes as a record file, and checks that sealed records survive only intact.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/Rms.h"
#include "platform/Files.h"
#include "platform/RecordFile.h"
#include "platform/RecordKeys.h"

namespace {
// The patterns are fixed, so a stored input meets the same keys on each run. The store and the
// direct open must use equal keys, or their results could not be compared.
platform::record::Keys fuzzKeys() {
    platform::record::Keys k;
    for (size_t i = 0; i < k.content.size(); ++i) k.content[i] = static_cast<uint8_t>(i * 5 + 1);
    for (size_t i = 0; i < k.integrity.size(); ++i) k.integrity[i] = static_cast<uint8_t>(i * 11 + 3);
    return k;
}

// The initialiser runs once, on the first call, and sets the data directory and the keys before
// the first load. The random suffix keeps parallel processes from overwriting each other's file.
const std::string& recordFile() {
    static const std::string path = [] {
        const char* shm = "/dev/shm";
        std::string base =
            std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path().string();
        std::string dir = base + "/kavira-fuzz-rms-" + std::to_string(std::random_device{}());
        std::filesystem::create_directories(dir);
        // The exit handler is a plain function pointer and cannot capture, so the path needs
        // static storage. Being constructed before the handler is registered, it is destroyed only
        // after the handler has run.
        static const std::string removeAtExit = dir;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(removeAtExit, ec);
        });
        platform::files::setDataDir(dir);
        platform::record::setKeys(fuzzKeys());
        return dir + "/KV_image";
    }();
    return path;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = recordFile();
    const auto keys = fuzzKeys();
    {
        // The inner block closes the stream, so the bytes are written out before the store reads
        // them; truncation drops the rest of a longer earlier input.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    // Through the store exactly as the client reads it, and straight from the bytes.
    const auto loaded = S1::Rms::loadRMS("KV_image");
    const auto direct = platform::record::open(keys, data, size);
    if (loaded.has_value() != direct.has_value()) std::abort();
    // The store gives signed bytes and open gives unsigned ones; without the cast, -1 and 255
    // would count as different.
    if (loaded && !std::equal(loaded->begin(), loaded->end(), direct->begin(), direct->end(),
                              [](int8_t a, uint8_t b) { return static_cast<uint8_t>(a) == b; }))
        std::abort();
    (void)S1::Rms::loadRMSString("KV_image");
    (void)S1::Rms::loadRMSInt("KV_image");

    // The input as a record: sealed, it opens to itself; with one byte changed, to nothing.
    if (size >= 17) {
        // Sixteen bytes fill the counter, the next one picks the change, and the rest is the plain
        // text, which is empty when size is exactly 17.
        platform::crypto::AesBlock counter{};
        std::copy(data, data + 16, counter.begin());
        // One byte picks both place and bit: 13 flips bit 13 % 8 = 5 of byte 13 in a file longer
        // than that. The mask is never zero, so the file does change.
        const size_t flip = data[16];
        const uint8_t* plain = data + 17;
        const size_t n = size - 17;
        auto file = platform::record::seal(keys, counter, plain, n);
        if (!file) std::abort();
        auto back = platform::record::open(keys, file->data(), file->size());
        if (!back || !std::equal(back->begin(), back->end(), plain, plain + n)) std::abort();
        (*file)[flip % file->size()] ^= static_cast<uint8_t>(1u << (flip % 8));
        if (platform::record::open(keys, file->data(), file->size())) std::abort();
    }
    return 0;
}
