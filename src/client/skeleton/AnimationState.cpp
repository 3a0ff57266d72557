/*
 * Skeletons are posed from timelines of keys. update moves the entry's clock; apply resets the
 * skeleton and passes the clock to applyAnimation, which finds the key in force on each timeline
 * and writes a bone or a slot. The entry only points at an animation inside the skeleton data, so
 * that data must outlive it or the entry must be cleared. World transforms are not computed here:
 * the caller does that after apply.
 */
#include "skeleton/AnimationState.h"

#include <algorithm>
#include <cmath>

namespace KV_CLIENT_NS {
namespace {
// The key in force at time t (-1 before the first key).
int keyAt(const std::vector<float>& times, float t) {
    // Needs ascending times. With keys at 0, 0.5 and 1, t = 0.5 gives key 1, since a key counts
    // from its exact time on.
    auto it = std::upper_bound(times.begin(), times.end(), t);
    return static_cast<int>(it - times.begin()) - 1;
}

// The timeline's value v (0 or 1) at time t, linear between keys unless the key is stepped.
float valueAt(const Timeline& tl, int key, float t, int width, int v) {
    // Values lie flat, width per key: key 3 of a two-value timeline has its y at index 3 * 2 + 1 =
    // 7. The key must not be negative.
    const size_t k = static_cast<size_t>(key);
    const float here = tl.values[k * static_cast<size_t>(width) + static_cast<size_t>(v)];
    if (tl.stepped[k] || k + 1 >= tl.times.size()) return here;
    const float next = tl.values[(k + 1) * static_cast<size_t>(width) + static_cast<size_t>(v)];
    const float span = tl.times[k + 1] - tl.times[k];
    // Keeps two keys at the same time from dividing by zero.
    if (span <= 0) return next;
    // From 10 at 0 s to 30 at 1 s, t = 0.25 gives 15.
    return here + (next - here) * ((t - tl.times[k]) / span);
}
}  // namespace

TrackEntry* AnimationState::setAnimation(const SkeletonData& data, const std::string& name, bool loop) {
    const Animation* a = data.findAnimation(name);
    if (!a) return nullptr;
    entry_ = TrackEntry{a, loop, 1.0f, 0.0f};
    return &entry_;
}

void AnimationState::update(float delta) {
    // Written as a negation so that NaN is refused along with zero and negative steps.
    if (!entry_.animation || !(delta > 0)) return;
    entry_.trackTime += delta * entry_.timeScale;
    // A looping clock is kept inside one turn so that it never loses precision.
    const float duration = entry_.animation->duration;
    if (entry_.loop && duration > 0 && entry_.trackTime > duration)
        entry_.trackTime = std::fmod(entry_.trackTime, duration);
    else if (!entry_.loop && entry_.trackTime > duration)
        entry_.trackTime = duration;
}

void AnimationState::apply(Skeleton& skeleton) const {
    // Bones and slots the animation has no keys for would otherwise keep the pose of an earlier
    // animation.
    skeleton.setToSetupPose();
    if (entry_.animation) applyAnimation(*entry_.animation, entry_.trackTime, entry_.loop, skeleton);
}

void AnimationState::applyAnimation(const Animation& animation, float time, bool loop, Skeleton& skeleton) {
    // Wraps here too, since callers may pass any time directly; 2.5 s into a 2 s loop poses 0.5 s.
    if (loop && animation.duration > 0) time = std::fmod(time, animation.duration);
    const SkeletonData& data = skeleton.data();
    for (const Timeline& tl : animation.timelines) {
        const int key = keyAt(tl.times, time);
        if (key < 0) continue;  // before the first key the setup pose holds
        if (tl.type == Timeline::Type::Attachment) {
            // The target is a slot index for attachments and a bone index for the other types.
            skeleton.slotAttachment[static_cast<size_t>(tl.target)] =
                tl.attachments[static_cast<size_t>(key)];
            continue;
        }
        Bone& b = skeleton.bones[static_cast<size_t>(tl.target)];
        const BoneData& setup = data.bones[static_cast<size_t>(tl.target)];
        switch (tl.type) {
            case Timeline::Type::Rotate:
                // Keys are relative to the setup pose: rotation and translation are added to it,
                // scale is multiplied, so a scale key of 1 changes nothing.
                b.rotation = setup.rotation + valueAt(tl, key, time, 1, 0);
                break;
            case Timeline::Type::Translate:
                b.x = setup.x + valueAt(tl, key, time, 2, 0);
                b.y = setup.y + valueAt(tl, key, time, 2, 1);
                break;
            case Timeline::Type::Scale:
                b.scaleX = setup.scaleX * valueAt(tl, key, time, 2, 0);
                b.scaleY = setup.scaleY * valueAt(tl, key, time, 2, 1);
                break;
            case Timeline::Type::Attachment:
                break;
        }
    }
}

}  // namespace KV_CLIENT_NS
