#pragma once
// Small skeletons for the tests: a PNG writer (stored deflate blocks), a page of flat colours,
// and a bundle with one region and one mesh whose screen positions are easy to work out.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/RecordKeys.h"
#include "platform/SkeletonBundle.h"

namespace skeltest {

inline uint32_t crc32(const uint8_t* p, size_t n, uint32_t c = 0xFFFFFFFFu) {
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return c;
}

// ARGB pixels, row by row, to PNG bytes (RGBA, no compression).
inline std::vector<uint8_t> png(int w, int h, const std::vector<uint32_t>& argb) {
    std::vector<uint8_t> raw;
    for (int y = 0; y < h; ++y) {
        raw.push_back(0);
        for (int x = 0; x < w; ++x) {
            const uint32_t p = argb[static_cast<size_t>(y) * w + x];
            raw.insert(raw.end(), {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8),
                                   static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 24)});
        }
    }
    std::vector<uint8_t> z{0x78, 0x01};
    for (size_t at = 0; at < raw.size() || at == 0;) {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        z.push_back(at + n == raw.size() ? 1 : 0);
        z.insert(z.end(), {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(~n),
                           static_cast<uint8_t>(~n >> 8)});
        z.insert(z.end(), raw.begin() + static_cast<long>(at), raw.begin() + static_cast<long>(at + n));
        at += n;
        if (n == 0) break;
    }
    uint32_t a = 1, b = 0;
    for (uint8_t v : raw) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    const uint32_t adler = b << 16 | a;
    z.insert(z.end(), {static_cast<uint8_t>(adler >> 24), static_cast<uint8_t>(adler >> 16),
                       static_cast<uint8_t>(adler >> 8), static_cast<uint8_t>(adler)});
    std::vector<uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
        const uint32_t n = static_cast<uint32_t>(data.size());
        out.insert(out.end(), {static_cast<uint8_t>(n >> 24), static_cast<uint8_t>(n >> 16),
                               static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)});
        std::vector<uint8_t> body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        out.insert(out.end(), body.begin(), body.end());
        const uint32_t c = ~crc32(body.data(), body.size());
        out.insert(out.end(), {static_cast<uint8_t>(c >> 24), static_cast<uint8_t>(c >> 16),
                               static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c)});
    };
    std::vector<uint8_t> ihdr{static_cast<uint8_t>(w >> 24),
                              static_cast<uint8_t>(w >> 16),
                              static_cast<uint8_t>(w >> 8),
                              static_cast<uint8_t>(w),
                              static_cast<uint8_t>(h >> 24),
                              static_cast<uint8_t>(h >> 16),
                              static_cast<uint8_t>(h >> 8),
                              static_cast<uint8_t>(h),
                              8,
                              6,
                              0,
                              0,
                              0};
    chunk("IHDR", ihdr);
    chunk("IDAT", z);
    chunk("IEND", {});
    return out;
}

// A 32 x 16 page: the left half red, the right half green.
inline std::vector<uint8_t> twoColourPage() {
    std::vector<uint32_t> px(32 * 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) px[static_cast<size_t>(y) * 32 + x] = x < 16 ? 0xFFFF0000u : 0xFF00FF00u;
    return png(32, 16, px);
}

inline const char* kAtlas = R"({"pages":[{"name":"p.png","width":32,"height":16}],
  "regions":[{"name":"red","page":"p.png","x":0,"y":0,"width":16,"height":16},
             {"name":"green","page":"p.png","x":16,"y":0,"width":16,"height":16}]})";

// A red square 40 units wide centred 40 units above the origin, and a green right triangle
// with its right angle at (40, 0), legs 40 units to the right and 40 down. Animations: "Idle"
// (still) and "Run" (the body bone moves 20 units right over one second). No "Fly".
inline std::string testSkeletonJson(const std::string& name = "Test") {
    return R"({"skeleton":{"name":")" + name + R"("},
  "bones":[{"name":"root"},{"name":"body","parent":"root","y":40}],
  "slots":[{"name":"body","bone":"body","attachment":"square"},{"name":"tail","bone":"root","attachment":"tri"}],
  "attachments":{"body":{"square":{"type":"region","region":"red","width":40,"height":40}},
                 "tail":{"tri":{"type":"mesh","region":"green","uvs":[0,0,1,0,0,1],
                                "vertices":[40,0,80,0,40,-40],"triangles":[0,1,2]}}},
  "animations":{"Idle":{"bones":{"body":{"translate":[{"time":0,"x":0,"y":0},{"time":1,"x":0,"y":0}]}}},
                "Run":{"bones":{"body":{"translate":[{"time":0,"x":0,"y":0},{"time":1,"x":20,"y":0}]}}}}})";
}

inline platform::bundle::Bundle testBundle(const std::string& name = "Test") {
    platform::bundle::Bundle b;
    b.skeletonJson = testSkeletonJson(name);
    b.atlasJson = kAtlas;
    b.pages.push_back({"p.png", twoColourPage()});
    return b;
}

// A data directory, record keys and a settings file of the test's own.
class TempStore {
  public:
    TempStore() {
        std::random_device rd;
        root = std::filesystem::temp_directory_path() /
               ("kavira-skel-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(root / "data");
        platform::files::setDataDir((root / "data").string());
        platform::record::Keys k;
        for (size_t i = 0; i < k.content.size(); ++i) k.content[i] = static_cast<uint8_t>(3 + i);
        for (size_t i = 0; i < k.integrity.size(); ++i) k.integrity[i] = static_cast<uint8_t>(5 * i);
        platform::record::setKeys(k);
    }
    ~TempStore() {
        platform::record::setKeys(std::nullopt);
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    std::filesystem::path root;
};

}  // namespace skeltest
