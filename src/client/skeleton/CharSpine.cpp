/*
 * A character is drawn here from a skeleton whose animation follows the character's state. Each
 * paint makes sure the runtime object exists, lets UpdateAnimation pick the animation, and ends in
 * paintAt, which advances the clock, poses the bones, builds the mesh and draws it. Skeletons are
 * switched by name through EnsureSkeleton, cheap enough to call at every draw, and ChangeSkeleton,
 * which always looks the data up. Without data the paints return false, and the caller can draw
 * something else. The skill id must be set before painting, as it selects the skill animation.
 */
#include "skeleton/CharSpine.h"

#include <algorithm>
#include <cctype>

#include "app/mSystem.h"
#include "gfx/mGraphics.h"
#include "platform/Host.h"
#include "skeleton/CharSpineManager.h"
#include "world/Char.h"

namespace KV_CLIENT_NS {
namespace {
// The size check keeps std::equal inside b, and the casts matter because tolower is undefined for
// negative char values.
bool equalsIgnoreCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}
}  // namespace

CharSpine::CharSpine(bool me, std::string name) : objectName(std::move(name)), isMe(me) {
    CreateRuntimeObject();
}

CharSpine::~CharSpine() {
    Destroy();
}

void CharSpine::CreateRuntimeObject() {
    skeletonAnimation = std::make_unique<SpineRuntime>();
    skeletonAnimation->objectName = objectName;
    setSkeletonData(CharSpineManager::GetSkeletonData(CharSpineManager::kDefaultSkeleton));
    // The manager is handed a raw pointer to this object, so Destroy has to take it back before
    // the object goes away.
    if (!isMe) CharSpineManager::AddSkeletonGameObject(this);
}

void CharSpine::EnsureRuntimeObject() {
    if (skeletonAnimation) return;
    CreateRuntimeObject();
    // The new runtime holds the default skeleton. If the old name stayed, EnsureSkeleton would
    // find the same name with data present and leave the default on screen.
    loadedSpineName = "";
}

// Expects the runtime object to exist. Null data removes the skeleton but keeps the runtime, so a
// later call can fill it again.
void CharSpine::setSkeletonData(const SkeletonDataPtr& data) {
    SpineRuntime& rt = *skeletonAnimation;
    if (!data) {
        rt.skeleton.reset();
        rt.state.clear();
        return;
    }
    rt.skeleton = std::make_unique<Skeleton>(data);
    // The entry points at an animation of the old data, so it is dropped before anything is
    // applied to the new skeleton.
    rt.state.clear();
    if (TrackEntry* e = rt.state.setAnimation(*data, "Idle", true)) e->timeScale = 1.0f;
    currentAnimName = "Idle";
    // Posed at once, so the bones have valid world transforms even before the first paint.
    rt.state.apply(*rt.skeleton);
    rt.skeleton->updateWorldTransform();
}

void CharSpine::EnsureSkeleton(const std::string& name) {
    if (name.empty()) return;
    EnsureRuntimeObject();
    const bool sameName = equalsIgnoreCase(loadedSpineName, name);
    // A bundle has arrived since the last switch: the name may have data now, or newer data.
    // Until then a name without data is not looked up again at every draw.
    const bool arrived = generationSeen_ != CharSpineManager::generation;
    // For an unchanged name with no new bundle there is nothing to do in two cases: the last
    // lookup found no data, or a skeleton is already in place.
    if (sameName && !arrived && (waitingForData_ || !IsNotHaveDataSpine())) return;
    ChangeSkeleton(name);
}

void CharSpine::ChangeSkeleton(const std::string& name) {
    EnsureRuntimeObject();
    // Noted whether or not the lookup succeeds; otherwise EnsureSkeleton would take the same
    // arrival for a new one and look the name up at every draw.
    generationSeen_ = CharSpineManager::generation;
    SkeletonDataPtr data = CharSpineManager::GetSkeletonData(name);
    if (!data) {
        // Nothing to draw the name with: the classic parts are painted until its bundle arrives.
        // The old skeleton never stays on screen under the new name.
        waitingForData_ = true;
        setSkeletonData(nullptr);
        loadedSpineName = name;
        return;
    }
    waitingForData_ = false;
    loadedSpineName = name;
    // The same data again (a look after an unrelated arrival) keeps the pose and animation.
    if (skeletonAnimation->skeleton && skeletonAnimation->skeleton->dataPtr() == data) return;
    setSkeletonData(data);
}

// Several ids share one animation, and unlisted ids get "Combo1". chooseAnimation sets speeds by
// comparing these names, so a name changed here must be changed there too.
std::string CharSpine::GetSkillAnimName(int id) {
    switch (id) {
        case 1:
        case 3:
        case 5:
        case 24:
            return "Skill2_2";
        case 8:
        case 13:
            return "ZSkill2";
        case 10:
            return "ZSkill6";
        case 11:
        case 35:
            return "ZSkill11";
        case 14:
            return "ZSkill3";
        case 17:
            return "ZSkill12";
        case 25:
            return "Skill2_5";
        case 32:
            return "ZSkill8";
        case 33:
            return "Skill5_3";
        case 34:
            return "ZSkill10";
        default:
            return "Combo1";
    }
}

// A skill being painted wins over the status, so a running character who casts shows the skill
// animation. Reads the character and changes nothing.
AnimationChoice CharSpine::chooseAnimation(const Char& c, int statusMe, bool isPaintNewSkill, int skillId) {
    if (isPaintNewSkill) {
        AnimationChoice a{GetSkillAnimName(skillId), false, 1.0f};
        if (a.name == "ZSkill8")
            a.speed = 0.6f;
        else if (a.name == "Skill2_2")
            a.speed = skillId == 24 ? 0.1f : 1.0f;
        else if (a.name == "Skill2_5")
            a.speed = 0.3f;
        else if (a.name == "ZSkill6")
            a = {a.name, true, 0.8f};
        else if (a.name == "ZSkill11" || a.name == "ZSkill10")
            a.speed = 0.4f;
        else if (a.name == "Skill5_3")
            a.speed = 0.3f;
        return a;
    }
    switch (statusMe) {
        case Char::A_STAND:
            return c.isInjure ? AnimationChoice{"Hit", false} : AnimationChoice{"Idle", true};
        case Char::A_NOTHING:
            return {"Hit", false};
        case Char::A_RUN:
            return {"Run", true};
        case Char::A_JUMP:
        case Char::A_AUTOJUMP:
            return {"Jump", true};
        case Char::A_FALL:
        case Char::SKILL_FALL:
            return {"Fall", true};
        case Char::A_DEADFLY:
        case Char::A_DEAD:
            return {"Die", false};
        case Char::A_ATTK:
            return {"Combo1", false};
        case Char::A_FLY:
            // With any mountId but -1 the character idles in the air instead of playing "Fly".
            return c.mountId == -1 ? AnimationChoice{"Fly", true} : AnimationChoice{"Idle", true};
        case Char::SKILL_STAND:
            return {"ZSkill2", true};
        default:
            return {"Idle", true};
    }
}

void CharSpine::UpdateAnimation(const Char& c, int statusMe, bool isPaintNewSkill) {
    if (!skeletonAnimation || !skeletonAnimation->skeleton) return;
    SpineRuntime& rt = *skeletonAnimation;
    const AnimationChoice choice = chooseAnimation(c, statusMe, isPaintNewSkill, skillId);
    // setAnimation restarts the clock at 0, so it is called only on a changed name; calling it at
    // every draw would freeze the animation on its first pose.
    if (choice.name != currentAnimName) {
        const SkeletonData& data = rt.skeleton->data();
        if (TrackEntry* e = rt.state.setAnimation(data, choice.name, choice.loop)) {
            e->timeScale = choice.speed;
            currentAnimName = choice.name;
        } else if (choice.name != "Idle") {
            // The skeleton has no such animation: it idles.
            rt.state.setAnimation(data, "Idle", true);
            currentAnimName = "Idle";
        } else {
            currentAnimName = "Idle";
        }
        if (isMe) mSystem::println(objectName + ": " + currentAnimName);
    }
    lastStatusMe = statusMe;
}

// Time comes from the manager's step counter rather than from the number of draws, so drawing a
// character twice in one step, on the map and in a preview, moves it once.
void CharSpine::advanceClock() {
    if (!skeletonAnimation) return;
    SpineRuntime& rt = *skeletonAnimation;
    const long now = CharSpineManager::steps();
    // While lastStep is negative there is no earlier draw to measure from, and the step is only
    // stored. Going from step 100 to 103 advances three fixed steps.
    if (rt.lastStep >= 0 && now > rt.lastStep) {
        const float seconds =
            static_cast<float>(now - rt.lastStep) * static_cast<float>(platform::Host::kFixedStepSeconds);
        // The cap keeps a character that was not drawn for a long while from jumping far ahead.
        rt.state.update(std::min(seconds, kMaxAdvanceSeconds));
    }
    rt.lastStep = now;
}

// The screen height cancels out: for 600 and a scale of 0.5, (0.5 * kCameraUnits / 600) * (600 /
// kCameraUnits) is 0.5 again, so the size in pixels does not depend on the window.
float CharSpine::pixelsPerUnit(float scale, int screenHeight) {
    if (screenHeight <= 0) return scale;
    const float model = scale * kCameraUnits / static_cast<float>(screenHeight);
    const float camera = static_cast<float>(screenHeight) / kCameraUnits;
    return model * camera;
}

bool CharSpine::paintAt(mGraphics& g, float originX, float originY, float scale, bool isFlipX) {
    if (!skeletonAnimation || !skeletonAnimation->skeleton || !g.renderer()) return false;
    SpineRuntime& rt = *skeletonAnimation;
    advanceClock();
    // The order matters: apply writes local bone values, updateWorldTransform derives world
    // positions from them, and the mesh is built from those.
    rt.state.apply(*rt.skeleton);
    rt.skeleton->updateWorldTransform();
    const float ppu = pixelsPerUnit(scale, g.renderer()->outputHeight());
    // A negative horizontal scale mirrors the body about originX, so the character turns without
    // moving.
    buildSkeletonMesh(*rt.skeleton, SkeletonPlacement{originX, originY, isFlipX ? -ppu : ppu, ppu}, rt.mesh);
    return drawSkeletonMesh(g, rt.skeleton->data(), rt.mesh);
}

bool CharSpine::PaintTavin(mGraphics& g, const Char& c, int gameX, int gameY, float scale, bool isFlipX,
                           int statusMe, bool isPaintNewSkill) {
    EnsureRuntimeObject();
    UpdateAnimation(c, statusMe, isPaintNewSkill);
    // Checked after UpdateAnimation, so the choice keeps following the status while hidden. The
    // clock is not advanced, as paintAt is not reached.
    if (statusMe == Char::A_HIDE) return false;
    // Map point to screen: the game screen's translation holds the camera (-cmx, -cmy).
    const float z = static_cast<float>(mGraphics::zoomLevel);
    // With zoom 2, gameX 100 and translateX -150 the origin is at pixel 50. The translation is
    // already in pixels and is not zoomed.
    return paintAt(g, z * static_cast<float>(gameX) + static_cast<float>(g.translateX),
                   z * static_cast<float>(gameY) + static_cast<float>(g.translateY), scale, isFlipX);
}

bool CharSpine::PaintTavinUI(mGraphics& g, const Char& c, int screenX, int screenY, float scale, bool isFlipX,
                             int statusMe, bool isPaintNewSkill) {
    EnsureRuntimeObject();
    UpdateAnimation(c, statusMe, isPaintNewSkill);
    if (statusMe == Char::A_HIDE) return false;
    const float z = static_cast<float>(mGraphics::zoomLevel);
    // The position is already relative to the screen, so the translation is left out: with zoom 2,
    // screenX 100 is pixel 200.
    return paintAt(g, z * static_cast<float>(screenX), z * static_cast<float>(screenY), scale, isFlipX);
}

bool CharSpine::IsNotHaveDataSpine() const {
    return !skeletonAnimation || !skeletonAnimation->skeleton;
}

// Also run by the destructor. If the object is used again after this, EnsureRuntimeObject builds a
// new runtime and registers it anew.
void CharSpine::Destroy() {
    if (!isMe) CharSpineManager::RemoveSkeletonGameObject(this);
    skeletonAnimation.reset();
}

}  // namespace KV_CLIENT_NS
