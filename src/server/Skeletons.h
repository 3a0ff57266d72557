#pragma once
// Skeletal looks of the local world: which character looks wear a skeleton (the world file
// skeletons.json), and the skeleton bundles the server hands out in the resource download.
//
// skeletons.json: {"looks": [{"head": 30, "skeleton": "Chien_binh_do"}, ...]}: a character whose
// head (the hair chosen at creation) is listed wears that skeleton. A name without a bundle is
// allowed: the client then draws its default skeleton.
//
// Bundles are the files <resource dir>/spine/<name>.kvsb written by the asset generator (the
// container is described in platform/SkeletonBundle.h); each is checked when loaded and sent
// encrypted with the shared bundle key.
//
// Messages:
//   -74 step 5 (resource download, skeleton bundle): step byte 5, name text, length int, bytes
//   -90 (character skeleton): character id int, skeleton name text (empty: no skeleton)
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "server/Message.h"

namespace kvserver {

struct CharacterRecord;

class Skeletons {
  public:
    // What the client accepts (a -74 frame carries up to 16 MiB).
    static constexpr size_t kMaxSentBundleBytes = 8u << 20;

    // Missing files are an empty table; a malformed skeletons.json is an error.
    static bool load(const std::string& worldDir, const std::string& resourceDir, Skeletons& out,
                     std::string& error);

    // The skeleton a character wears, "" for none.
    std::string skeletonFor(const CharacterRecord& c) const;
    // One -74 step 5 message per bundle, encrypted with `key`.
    std::vector<Message> bundleMessages(const std::string& key) const;
    size_t bundleCount() const { return bundles_.size(); }
    // Name and plain bytes of every bundle, sorted by name.
    const std::vector<std::pair<std::string, std::vector<uint8_t>>>& bundles() const { return bundles_; }

    std::map<int, std::string> byHead;

  private:
    std::vector<std::pair<std::string, std::vector<uint8_t>>> bundles_;  // name, plain bytes
};

namespace skelmsg {
Message skeletonBundle(const std::string& name, const std::vector<uint8_t>& encrypted);
Message charSkeleton(int32_t charId, const std::string& name);
}  // namespace skelmsg

}  // namespace kvserver
