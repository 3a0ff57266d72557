#pragma once
// Plays one animation at a time on a skeleton (track 0): setting an animation replaces the one
// playing at once, without a cross-fade, which is all the characters need.
#include <string>

#include "skeleton/Skeleton.h"

namespace KV_CLIENT_NS {

struct TrackEntry {
    const Animation* animation = nullptr;
    bool loop = false;
    float timeScale = 1;  // the entry's speed
    float trackTime = 0;  // seconds played, speed included
};

class AnimationState {
  public:
    // Starts the named animation from its beginning; null (nothing changes) when the skeleton
    // has no animation of that name.
    TrackEntry* setAnimation(const SkeletonData& data, const std::string& name, bool loop);
    void clear() { entry_ = TrackEntry{}; }
    const TrackEntry* current() const { return entry_.animation ? &entry_ : nullptr; }
    // Advances the clock by delta seconds of game time.
    void update(float delta);
    // Poses the skeleton: the setup pose, then every timeline of the animation at its time.
    void apply(Skeleton& skeleton) const;

    // Applies one animation at a time in seconds (looping wraps the time, otherwise it holds
    // the last key).
    static void applyAnimation(const Animation& animation, float time, bool loop, Skeleton& skeleton);

  private:
    TrackEntry entry_;
};

}  // namespace KV_CLIENT_NS
