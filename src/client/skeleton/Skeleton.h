#pragma once
// One character's pose of a skeleton: bone transforms (local, and world after
// updateWorldTransform) and the attachment each slot shows.
#include <vector>

#include "skeleton/SkeletonData.h"

namespace KV_CLIENT_NS {

struct Bone {
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;  // local, relative to the parent
    // World transform: a point (px, py) of the bone maps to (a px + b py + worldX, c px + d py + worldY).
    float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;
};

class Skeleton {
  public:
    explicit Skeleton(SkeletonDataPtr data);

    const SkeletonData& data() const { return *data_; }
    const SkeletonDataPtr& dataPtr() const { return data_; }
    void setToSetupPose();
    // Parents first: every bone's world transform from its local values and its parent's.
    void updateWorldTransform();

    std::vector<Bone> bones;
    std::vector<int> slotAttachment;  // per slot: index into the data's attachments, or -1

  private:
    SkeletonDataPtr data_;
};

}  // namespace KV_CLIENT_NS
