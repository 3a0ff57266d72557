/*
 * Packs a skeleton, an atlas and picture pages into one run of bytes and parses it back, checking
 * lengths before the bytes are read. A 6-byte header (magic, version, entry count) precedes the
 * entries, each a kind byte, a name length byte, the name, a 32-bit data length and the data. read
 * expects plain bytes, so a bundle masked by xorBundle must go through it again with the same key
 * first. That key comes from the settings, or is made and stored there by sharedKey.
 */
#include "platform/SkeletonBundle.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/Crypto.h"
#include "platform/Log.h"
#include "platform/Settings.h"

namespace platform::bundle {
namespace {
constexpr uint8_t kMagic[4] = {'K', 'V', 'S', 'B'};
constexpr uint8_t kVersion = 1;

size_t capOf(EntryKind kind) {
    switch (kind) {
        case EntryKind::Skeleton:
            return kMaxSkeletonBytes;
        case EntryKind::Atlas:
            return kMaxAtlasBytes;
        case EntryKind::Page:
            return kMaxPageBytes;
    }
    // Outside the listed kinds the cap is 0, so read would refuse non-empty data.
    return 0;
}

// error may be null when the caller doesn't want the reason.
bool fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

// Most significant byte first, the order read reassembles: 258 is written as 0, 0, 1, 2.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

void putEntry(std::vector<uint8_t>& out, EntryKind kind, std::string_view name, const uint8_t* data,
              size_t length) {
    out.push_back(static_cast<uint8_t>(kind));
    // The length byte and the name below use the same cut, otherwise read would take the following
    // fields from the wrong place.
    out.push_back(static_cast<uint8_t>(std::min(name.size(), kMaxNameBytes)));
    out.insert(out.end(), name.begin(),
               name.begin() + static_cast<long>(std::min(name.size(), kMaxNameBytes)));
    put32(out, static_cast<uint32_t>(length));
    out.insert(out.end(), data, data + length);
}
}  // namespace

std::optional<Bundle> read(const uint8_t* bytes, size_t length, std::string* error) {
    // Null bytes count as empty input, which the length test below refuses before memcmp touches
    // the pointer.
    if (!bytes && length > 0) length = 0;
    if (length > kMaxBundleBytes) {
        fail(error, fmt::format("{} bytes, more than {}", length, kMaxBundleBytes));
        return std::nullopt;
    }
    if (length < 6 || std::memcmp(bytes, kMagic, 4) != 0) {
        fail(error, "not a skeleton bundle");
        return std::nullopt;
    }
    if (bytes[4] != kVersion) {
        fail(error, fmt::format("format version {}", bytes[4]));
        return std::nullopt;
    }
    const size_t count = bytes[5];
    if (count < 3 || count > kMaxEntries) {
        fail(error, fmt::format("{} entries", count));
        return std::nullopt;
    }
    Bundle b;
    bool haveSkeleton = false, haveAtlas = false;
    size_t pos = 6;
    for (size_t e = 0; e < count; ++e) {
        // pos never passes length, so length - pos cannot wrap around; the later checks rely on
        // this too.
        if (length - pos < 2) {
            fail(error, fmt::format("entry {} cut at {}", e, pos));
            return std::nullopt;
        }
        const uint8_t kindByte = bytes[pos];
        const size_t nameLength = bytes[pos + 1];
        pos += 2;
        if (kindByte < 1 || kindByte > 3) {
            fail(error, fmt::format("entry {} of kind {}", e, kindByte));
            return std::nullopt;
        }
        const auto kind = static_cast<EntryKind>(kindByte);
        // The 4 covers the data length field after the name, so both can be read without another
        // check: a 5-byte name needs 9 bytes left.
        if (nameLength < 1 || nameLength > kMaxNameBytes || length - pos < nameLength + 4) {
            fail(error, fmt::format("entry {}: name of {} bytes with {} left", e, nameLength, length - pos));
            return std::nullopt;
        }
        std::string name(reinterpret_cast<const char*>(bytes + pos), nameLength);
        pos += nameLength;
        const size_t dataLength = (size_t{bytes[pos]} << 24) | (size_t{bytes[pos + 1]} << 16) |
                                  (size_t{bytes[pos + 2]} << 8) | size_t{bytes[pos + 3]};
        pos += 4;
        // Compared with what is left rather than added to pos, so a huge stated length cannot
        // overflow the sum.
        if (dataLength > capOf(kind) || dataLength > length - pos) {
            fail(error,
                 fmt::format("entry {} ({}): {} bytes with {} left", e, name, dataLength, length - pos));
            return std::nullopt;
        }
        const uint8_t* data = bytes + pos;
        pos += dataLength;
        switch (kind) {
            case EntryKind::Skeleton:
                if (haveSkeleton) {
                    fail(error, "two skeletons");
                    return std::nullopt;
                }
                haveSkeleton = true;
                b.skeletonJson.assign(reinterpret_cast<const char*>(data), dataLength);
                break;
            case EntryKind::Atlas:
                if (haveAtlas) {
                    fail(error, "two atlases");
                    return std::nullopt;
                }
                haveAtlas = true;
                b.atlasJson.assign(reinterpret_cast<const char*>(data), dataLength);
                break;
            case EntryKind::Page:
                // Page names must be unique within a bundle; the comparison is exact, including
                // case.
                if (b.pages.size() >= kMaxPages ||
                    std::any_of(b.pages.begin(), b.pages.end(),
                                [&](const Page& p) { return p.name == name; })) {
                    fail(error, fmt::format("page {} repeated or one too many", name));
                    return std::nullopt;
                }
                b.pages.push_back(Page{std::move(name), std::vector<uint8_t>(data, data + dataLength)});
                break;
        }
    }
    if (pos != length) {
        fail(error, fmt::format("{} bytes after the last entry", length - pos));
        return std::nullopt;
    }
    // The entry count alone doesn't prove this: three pages pass the minimum of 3 yet bring no
    // skeleton or atlas.
    if (!haveSkeleton || !haveAtlas || b.pages.empty()) {
        fail(error, "a skeleton, an atlas and at least one page are needed");
        return std::nullopt;
    }
    return b;
}

// Does not check sizes or page count; the caller must stay within the limits read enforces,
// including at least one page.
std::vector<uint8_t> write(const Bundle& b) {
    std::vector<uint8_t> out(kMagic, kMagic + 4);
    out.push_back(kVersion);
    // The skeleton and the atlas make the 2, so a bundle with three pages states 5 entries.
    out.push_back(static_cast<uint8_t>(2 + b.pages.size()));
    putEntry(out, EntryKind::Skeleton, "skeleton", reinterpret_cast<const uint8_t*>(b.skeletonJson.data()),
             b.skeletonJson.size());
    putEntry(out, EntryKind::Atlas, "atlas", reinterpret_cast<const uint8_t*>(b.atlasJson.data()),
             b.atlasJson.size());
    for (const Page& p : b.pages) putEntry(out, EntryKind::Page, p.name, p.png.data(), p.png.size());
    return out;
}

// XOR undoes itself, so one call masks and a second with the same key restores. The key repeats
// along the bytes: with a 4-byte key, byte 5 uses key[1]. An empty key changes nothing.
void xorBundle(std::vector<uint8_t>& bytes, std::string_view key) {
    if (key.empty()) return;
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] ^= static_cast<uint8_t>(key[i % key.size()]);
}

// Accepts a key only at the exact length and made of visible ASCII (33 to 126). Having no spaces,
// it comes through the trimming of the settings file unchanged.
std::optional<std::string> configuredKey() {
    auto v = settings().get(kKeySetting);
    if (v && v->size() == kKeyLength &&
        std::all_of(v->begin(), v->end(), [](char ch) { return ch > ' ' && ch < 127; }))
        return v;
    return std::nullopt;
}

std::string sharedKey() {
    static std::mutex mutex;
    static std::string key;
    // Held through making and saving, so two threads asking at once cannot create different keys.
    std::lock_guard lock(mutex);
    if (!key.empty()) return key;
    if (auto v = configuredKey()) {
        key = *v;
        return key;
    }
    Settings& s = settings();
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    uint8_t random[kKeyLength];
    // Nothing is cached on this path, so the next call tries again.
    if (!crypto::randomBytes(random, sizeof random)) return key;  // empty: bundles cannot be read
    // sizeof counts the closing zero byte, hence the - 1, leaving 62 characters: a random byte of
    // 200 gives index 14, 'O'.
    for (uint8_t b : random) key += kLetters[b % (sizeof kLetters - 1)];
    s.set(kKeySetting, key);
    // A failed save only warns: the key still serves this process, but a later start will not find
    // it in the file.
    if (!s.save())
        logf(-1, LogLevel::Warning, "skeleton bundles: cannot save the new {} to {}", kKeySetting, s.path());
    return key;
}

// Reads the size from the PNG header without decoding the picture. The 24 bytes are the signature
// (8), chunk length (4), "IHDR" (4), width (4) and height (4). width and height are left untouched
// when it returns false.
bool pngSize(const uint8_t* bytes, size_t length, int& width, int& height) {
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!bytes || length < 24 || std::memcmp(bytes, kSignature, 8) != 0 ||
        std::memcmp(bytes + 12, "IHDR", 4) != 0)
        return false;
    auto be32 = [&](size_t at) {
        return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) |
               (uint32_t{bytes[at + 2]} << 8) | uint32_t{bytes[at + 3]};
    };
    const uint32_t w = be32(16), h = be32(20);
    // The upper bound keeps the casts to int below from going negative.
    if (w == 0 || h == 0 || w > 1u << 30 || h > 1u << 30) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

}  // namespace platform::bundle
