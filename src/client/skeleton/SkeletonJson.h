#pragma once
// Reads skeleton data from the texts and pages of a skeleton bundle (platform/SkeletonBundle.h).
//
// The skeleton text (JSON):
//   {"skeleton": {"name": "Vashu_trang"},
//    "bones": [{"name": "root"}, {"name": "hip", "parent": "root", "x": 0, "y": 60,
//               "rotation": 0, "scaleX": 1, "scaleY": 1}, ...],       parents listed first
//    "slots": [{"name": "body", "bone": "hip", "attachment": "body", "color": "ffffffff"}, ...],
//              in draw order, back to front; colour RRGGBBAA, attachment optional
//    "attachments": {"<slot>": {"<name>": {"type": "region", "region": "<atlas region>",
//                        "x", "y", "rotation", "scaleX", "scaleY", "width", "height"},
//                                "<name>": {"type": "mesh", "region": "<atlas region>",
//                        "uvs": [u, v, ...], "triangles": [i, j, k, ...],
//                        "vertices": [x, y, ...]  or, weighted, per vertex
//                                    [bone count, (bone index, x, y, weight) x count, ...]}}},
//    "animations": {"<name>": {
//        "bones": {"<bone>": {"rotate": [{"time": 0, "angle": 5, "curve": "stepped"}, ...],
//                             "translate": [{"time": 0, "x": 0, "y": 2}, ...],
//                             "scale": [{"time": 0, "x": 1, "y": 1}, ...]}},
//        "slots": {"<slot>": {"attachment": [{"time": 0, "name": "eye_open"},
//                                            {"time": 1.2, "name": null}]}}}}}
// Rotations and translations of keys are added to the setup pose, scales multiply it; keys
// interpolate linearly unless "curve" is "stepped". Numbers are in skeleton units (y upward).
//
// The atlas text (JSON):
//   {"pages": [{"name": "page0.png", "width": 256, "height": 256}],
//    "regions": [{"name": "body", "page": "page0.png", "x": 0, "y": 0, "width": 40, "height": 60}]}
// Region rectangles are in page pixels from the top left and must lie inside their page; each
// page names a PNG entry of the bundle of that size.
//
// Everything is checked (counts against caps, indices, finite numbers, rectangles inside pages)
// before it is kept; a bundle that fails any check gives no data.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/SkeletonBundle.h"
#include "skeleton/SkeletonData.h"

namespace KV_CLIENT_NS {

struct SkeletonLimits {
    static constexpr size_t kBones = 128, kSlots = 128, kAttachments = 512, kAnimations = 64;
    static constexpr size_t kKeys = 2048, kMeshVertices = 2048, kMeshIndices = 6144, kRegions = 512;
    static constexpr float kMaxCoordinate = 1.0e5f;
};

// No value (the reason in *error) when the texts or pages are not valid.
std::shared_ptr<SkeletonData> readSkeleton(const platform::bundle::Bundle& bundle, std::string* error);
// The bundle's bytes (not encrypted) straight to skeleton data.
std::shared_ptr<SkeletonData> readSkeleton(const uint8_t* bytes, size_t length, std::string* error);

}  // namespace KV_CLIENT_NS
