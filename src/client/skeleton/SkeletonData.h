#pragma once
// Skeleton data: the setup pose of a skeleton (bones with parent transforms, slots in draw
// order, region and mesh attachments), its named animations and its atlas (pages and the
// regions cut from them). Read once per skeleton (SkeletonJson.h) and shared by every
// character that wears it; the per-character pose lives in Skeleton.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Renderer.h"

namespace KV_CLIENT_NS {

// Skeleton coordinates: x to the right, y upward, rotations in degrees counter-clockwise.
struct BoneData {
    std::string name;
    int parent = -1;  // index of a bone listed earlier; -1 for the root
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

struct AtlasPage {
    std::string name;
    int width = 0, height = 0;
    std::vector<uint32_t> argb;  // decoded pixels; the texture is made from them on first draw
    mutable platform::TexturePtr texture;
};

struct AtlasRegion {
    std::string name;
    int page = 0;
    int x = 0, y = 0, width = 0, height = 0;  // pixels of the page, from its top left
};

struct AttachmentData {
    enum class Type { Region, Mesh };
    Type type = Type::Region;
    std::string name;
    int region = 0;  // index into SkeletonData::regions
    // Region: a rectangle of width x height centred on (x, y) of the bone, turned and scaled.
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
    // Mesh: per vertex a texture coordinate (0..1 across the region) and a position, either in
    // the slot bone's space (x, y pairs) or weighted over bones (per vertex: bone count, then
    // bone index, x, y, weight for each bone); triangles index the vertices.
    int vertexCount = 0;
    std::vector<float> uvs;
    std::vector<float> vertices;
    bool weighted = false;
    std::vector<int> triangles;
};

struct SlotData {
    std::string name;
    int bone = 0;
    int attachment = -1;  // index into SkeletonData::attachments of the setup pose; -1 none
    platform::Color color{255, 255, 255, 255};
};

struct Timeline {
    enum class Type { Rotate, Translate, Scale, Attachment };
    Type type = Type::Rotate;
    int target = 0;                // bone index, or slot index for attachment timelines
    std::vector<float> times;      // seconds, not decreasing
    std::vector<float> values;     // per key: 1 value (rotate) or 2 (translate, scale)
    std::vector<uint8_t> stepped;  // per key: hold this key's value until the next key
    std::vector<int> attachments;  // attachment timelines: per key an attachment index or -1
};

struct Animation {
    std::string name;
    float duration = 0;
    std::vector<Timeline> timelines;
};

class SkeletonData {
  public:
    std::string name;
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;  // in draw order, back to front
    std::vector<AttachmentData> attachments;
    std::vector<Animation> animations;
    std::vector<AtlasPage> pages;
    std::vector<AtlasRegion> regions;

    int findBone(const std::string& n) const;
    int findSlot(const std::string& n) const;
    const Animation* findAnimation(const std::string& n) const;
    // The attachment of that name for the slot, or -1.
    int findAttachment(int slot, const std::string& n) const;
    // The page's texture on the current renderer (made on first use); null without a renderer.
    const platform::TexturePtr& pageTexture(int page) const;

    // Per slot: attachment name -> index into attachments.
    std::vector<std::unordered_map<std::string, int>> slotAttachments;
};

using SkeletonDataPtr = std::shared_ptr<const SkeletonData>;

}  // namespace KV_CLIENT_NS
