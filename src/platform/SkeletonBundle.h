#pragma once
// The skeleton bundle: the container in which a skeleton travels from the asset generator to the
// local server, from the server to the client (encrypted by xorBundle), and in which the client
// keeps its packaged skeletons ("SpineData/<name>.kvsb", not encrypted).
//
// Layout (all integers big-endian):
//   4 bytes  magic "KVSB"
//   1 byte   format version, 1
//   1 byte   entry count n, 3..kMaxEntries
//   n entries, each:
//     1 byte   kind: 1 skeleton (JSON text), 2 atlas (JSON text), 3 atlas page (PNG bytes)
//     1 byte   name length L, 1..kMaxNameBytes
//     L bytes  name (UTF-8; a page's name is the one the atlas refers to it by)
//     4 bytes  data length D, at most the cap of the kind
//     D bytes  data
// Exactly one skeleton and one atlas entry, 1..kMaxPages pages with distinct names, no bytes
// after the last entry, kMaxBundleBytes in all. The reader checks every length against the bytes
// that are left and against these caps before it copies anything.
// The skeleton and atlas texts are described in client/skeleton/SkeletonJson.h.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::bundle {

inline constexpr size_t kMaxBundleBytes = 8u << 20;
inline constexpr size_t kMaxSkeletonBytes = 1u << 20;
inline constexpr size_t kMaxAtlasBytes = 256u << 10;
inline constexpr size_t kMaxPageBytes = 4u << 20;
inline constexpr size_t kMaxEntries = 10;
inline constexpr size_t kMaxPages = 8;
inline constexpr size_t kMaxNameBytes = 64;
inline constexpr int kMaxPageSide = 2048;  // pixels, checked from the PNG header before decoding

enum class EntryKind : uint8_t { Skeleton = 1, Atlas = 2, Page = 3 };

struct Page {
    std::string name;
    std::vector<uint8_t> png;
};

struct Bundle {
    std::string skeletonJson;
    std::string atlasJson;
    std::vector<Page> pages;
};

// No value (and the reason in *error) when the bytes are not a well-formed bundle.
std::optional<Bundle> read(const uint8_t* bytes, size_t length, std::string* error = nullptr);
inline std::optional<Bundle> read(const std::vector<uint8_t>& bytes, std::string* error = nullptr) {
    return read(bytes.data(), bytes.size(), error);
}
std::vector<uint8_t> write(const Bundle& bundle);

// Byte i becomes byte i XOR key byte (i mod key length); the same call undoes it. An empty key
// leaves the bytes as they are.
void xorBundle(std::vector<uint8_t>& bytes, std::string_view key);

// The key bundles are encrypted with: the "bundle.key" setting (22 printable ASCII characters),
// shared by the client and the server that sends the bundles. When the setting is missing or
// malformed, a fresh random key is generated and saved. Read once per process.
inline constexpr size_t kKeyLength = 22;
inline constexpr const char* kKeySetting = "bundle.key";
std::string sharedKey();
// The key of the settings when it is there and well-formed; nothing is generated.
std::optional<std::string> configuredKey();

// The width and height in a PNG header; false when the bytes do not start like a PNG.
bool pngSize(const uint8_t* bytes, size_t length, int& width, int& height);

}  // namespace platform::bundle
