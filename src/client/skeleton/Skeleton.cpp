/*
 * Holds the pose of one skeleton and turns local bone values into world transforms. The
 * constructor sizes the pose from the shared data, so bone and slot indices mean the same in both.
 * After local values change, updateWorldTransform must run before the world values are used.
 */
#include "skeleton/Skeleton.h"

#include <cmath>

namespace KV_CLIENT_NS {

Skeleton::Skeleton(SkeletonDataPtr data) : data_(std::move(data)) {
    bones.resize(data_->bones.size());
    slotAttachment.resize(data_->slots.size(), -1);
    setToSetupPose();
    updateWorldTransform();
}

// Resets local values only; the world transforms keep the old pose until the next update.
void Skeleton::setToSetupPose() {
    for (size_t i = 0; i < bones.size(); ++i) {
        const BoneData& bd = data_->bones[i];
        Bone& b = bones[i];
        b.x = bd.x;
        b.y = bd.y;
        b.rotation = bd.rotation;
        b.scaleX = bd.scaleX;
        b.scaleY = bd.scaleY;
    }
    for (size_t i = 0; i < slotAttachment.size(); ++i) slotAttachment[i] = data_->slots[i].attachment;
}

void Skeleton::updateWorldTransform() {
    constexpr float kRadians = 3.14159265358979f / 180.0f;
    for (size_t i = 0; i < bones.size(); ++i) {
        Bone& b = bones[i];
        const float r = b.rotation * kRadians;
        const float cs = std::cos(r), sn = std::sin(r);
        // Rotation times scale: at 90 degrees and scale 1 this gives 0, -1, 1, 0, so the point (1,
        // 0) maps to (0, 1), counter-clockwise.
        const float la = cs * b.scaleX, lb = -sn * b.scaleY, lc = sn * b.scaleX, ld = cs * b.scaleY;
        const int parent = data_->bones[i].parent;
        if (parent < 0) {
            b.a = la;
            b.b = lb;
            b.c = lc;
            b.d = ld;
            b.worldX = b.x;
            b.worldY = b.y;
            continue;
        }
        const Bone& p = bones[static_cast<size_t>(parent)];  // listed before: already up to date
        b.a = p.a * la + p.b * lc;
        b.b = p.a * lb + p.b * ld;
        b.c = p.c * la + p.d * lc;
        b.d = p.c * lb + p.d * ld;
        b.worldX = p.a * b.x + p.b * b.y + p.worldX;
        b.worldY = p.c * b.x + p.d * b.y + p.worldY;
    }
}

}  // namespace KV_CLIENT_NS
