// Reads arbitrary bytes as a skeleton bundle and, when the container holds, as skeleton data;
// a skeleton that reads is posed in each of its animations and turned into triangles.
#include <cstdint>
#include <string>

#include "skeleton/AnimationState.h"
#include "skeleton/SkeletonJson.h"
#include "skeleton/SkeletonRenderer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto skeleton = S1::readSkeleton(data, size, &error);
    if (!skeleton) return 0;
    S1::Skeleton pose(skeleton);
    S1::SkeletonMesh mesh;
    for (const S1::Animation& a : skeleton->animations) {
        pose.setToSetupPose();
        S1::AnimationState::applyAnimation(a, a.duration * 0.5f, true, pose);
        pose.updateWorldTransform();
        S1::buildSkeletonMesh(pose, {100, 100, -0.5f, 0.5f}, mesh);
    }
    return 0;
}
