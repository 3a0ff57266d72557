/*
 * Reads each zoom folder into memory, splitting its files into a bulk list and a picture list, and
 * folds the bulk files into a running hash that yields the version. Both lists are sorted once
 * during loading; the hash and the binary search in find rely on that order. Later additions to
 * the version continue from the stored hash, so they must follow load, and their order affects the
 * result.
 */
#include "server/ResourceCatalog.h"

#include <algorithm>
#include <filesystem>

#include <fmt/format.h>

#include "platform/Files.h"
#include "platform/Log.h"

namespace kvserver {

ResourceCatalog ResourceCatalog::load(const std::string& dir) {
    namespace fs = std::filesystem;
    ResourceCatalog c;
    uint32_t h = 2166136261u;
    auto mix = [&h](uint8_t b) { h = (h ^ b) * 16777619u; };
    for (int zoom = 1; zoom <= 4; ++zoom) {
        fs::path root = fs::path(dir) / fmt::format("x{}", zoom);
        std::error_code ec;
        if (!fs::is_directory(root, ec)) continue;
        auto& list = c.byZoom_[zoom - 1];
        for (fs::recursive_directory_iterator it(root, fs::directory_options::none, ec), end;
             !ec && it != end; it.increment(ec)) {
            if (!it->is_regular_file(ec)) continue;  // symbolic links to directories are not followed
            if (it->file_size(ec) > kMaxFileBytes) {
                platform::logf(-1, platform::LogLevel::Warning, "server: resource {} is too large, skipped",
                               it->path().string());
                continue;
            }
            auto bytes = platform::files::readAll(it->path().string());
            if (!bytes) continue;
            std::string path = fs::relative(it->path(), root, ec).generic_string();
            // The slash is part of the match: "icon/12.png" is a picture, while "icons/a.png" goes
            // to the bulk list.
            bool picture = path.rfind("icon/", 0) == 0 || path.rfind("image/", 0) == 0 ||
                           path.rfind("effect/", 0) == 0 || path.rfind("bgitem/", 0) == 0;
            (picture ? c.pictures_[zoom - 1] : list).push_back({std::move(path), std::move(*bytes)});
        }
        auto byPath = [](const auto& a, const auto& b) { return a.path < b.path; };
        // Directory iteration order is unspecified, so without sorting the same files could hash
        // to different versions.
        std::sort(list.begin(), list.end(), byPath);
        std::sort(c.pictures_[zoom - 1].begin(), c.pictures_[zoom - 1].end(), byPath);
        for (const ResourceFile& f : list) {
            mix(static_cast<uint8_t>(zoom));
            for (char ch : f.path) mix(static_cast<uint8_t>(ch));
            for (uint8_t b : f.bytes) mix(b);
        }
    }
    c.hash_ = h;
    // Keeps the version positive within int32_t: an empty catalogue's hash 2166136261 leaves
    // 166136261, giving version 166136262.
    c.version_ = static_cast<int32_t>(1 + h % 2000000000u);
    return c;
}

void ResourceCatalog::includeInVersion(const std::string& name, const std::vector<uint8_t>& bytes) {
    uint32_t h = hash_;
    auto mix = [&h](uint8_t b) { h = (h ^ b) * 16777619u; };
    mix(0);  // apart from every bulk path, which starts with a zoom byte 1-4
    for (char ch : name) mix(static_cast<uint8_t>(ch));
    // Marks where the name ends, so "ab" with byte 'c' is not hashed like "a" with bytes 'b', 'c'.
    mix(0);
    for (uint8_t b : bytes) mix(b);
    hash_ = h;
    version_ = static_cast<int32_t>(1 + h % 2000000000u);
}

const std::vector<ResourceFile>& ResourceCatalog::files(int zoom) const {
    if (zoom < 1 || zoom > 4) zoom = 1;
    return byZoom_[zoom - 1];
}

const ResourceFile* ResourceCatalog::find(int zoom, const std::string& path) const {
    if (zoom < 1 || zoom > 4) zoom = 1;
    const auto& list = pictures_[zoom - 1];
    // lower_bound may stop at the next greater path, hence the equality check; the returned
    // pointer refers into this catalogue's own list.
    auto it = std::lower_bound(list.begin(), list.end(), path,
                               [](const ResourceFile& f, const std::string& p) { return f.path < p; });
    return it != list.end() && it->path == path ? &*it : nullptr;
}

}  // namespace kvserver
