#pragma once
// The downloadable resource files, one set per drawing zoom: <dir>/x<zoom>/..., read once at
// start. The folders icon/, image/, effect/ and bgitem/ hold what is sent one by one on request
// (icons by id, named pictures, effect data, background-item pictures); everything else goes out in the bulk resource download. The resource
// version is derived from the bulk files' paths and bytes, and from the skeleton bundles.
#include <cstdint>
#include <string>
#include <vector>

namespace kvserver {

struct ResourceFile {
    std::string path;  // relative to the zoom folder, '/'-separated
    std::vector<uint8_t> bytes;
};

class ResourceCatalog {
  public:
    static constexpr size_t kMaxFileBytes = 4 * 1024 * 1024;

    // A missing directory is an empty catalogue. Files above kMaxFileBytes are skipped.
    static ResourceCatalog load(const std::string& dir);

    // The bulk files of a zoom (1..4; other values fall back to 1), sorted by path.
    const std::vector<ResourceFile>& files(int zoom) const;
    // A file of the on-request folders by its path ("icon/12.png"), or nothing.
    const ResourceFile* find(int zoom, const std::string& path) const;
    int32_t version() const { return version_; }
    // Files sent outside the bulk download (the skeleton bundles) count in the version too:
    // changing, adding or removing one makes every client download again.
    void includeInVersion(const std::string& name, const std::vector<uint8_t>& bytes);

  private:
    uint32_t hash_ = 2166136261u;
    std::vector<ResourceFile> byZoom_[4];
    std::vector<ResourceFile> pictures_[4];
    int32_t version_ = 1;
};

}  // namespace kvserver
