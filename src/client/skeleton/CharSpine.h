#pragma once
// A character's skeleton object: the skeleton it wears, the animation chosen from the
// character's state, and the draw of its mesh inside the 2D paint order.
#include <memory>
#include <string>

#include "skeleton/AnimationState.h"
#include "skeleton/SkeletonRenderer.h"

namespace KV_CLIENT_NS {

class Char;
class mGraphics;

// The skeleton runtime of one character: pose, animation track and the mesh it makes.
struct SpineRuntime {
    std::string objectName;
    std::unique_ptr<Skeleton> skeleton;
    AnimationState state;
    SkeletonMesh mesh;
    long lastStep = -1;  // the fixed step the animation clock was last advanced to
};

// What a character's state plays: the animation name, whether it loops, and its speed.
struct AnimationChoice {
    std::string name;
    bool loop = true;
    float speed = 1.0f;
};

class CharSpine {
  public:
    static constexpr float kMaxAdvanceSeconds = 1.0f;  // a character off screen longer starts afresh
    // The camera of the 2D draw shows this many world units over the screen's height.
    static constexpr float kCameraUnits = 768.0f;

    CharSpine(bool isMe, std::string objectName);
    ~CharSpine();
    CharSpine(const CharSpine&) = delete;
    CharSpine& operator=(const CharSpine&) = delete;

    std::unique_ptr<SpineRuntime> skeletonAnimation;
    std::string objectName;
    std::string loadedSpineName = "Vashu_trang";
    std::string currentAnimName;
    int lastStatusMe = -1;
    bool isMe = false;
    int skillId = 0;

    void EnsureSkeleton(const std::string& name);
    void ChangeSkeleton(const std::string& name);
    void UpdateAnimation(const Char& c, int statusMe, bool isPaintNewSkill);
    // Draws at map coordinates inside the game screen's translation; false when nothing was drawn.
    bool PaintTavin(mGraphics& g, const Char& c, int gameX, int gameY, float scale, bool isFlipX,
                    int statusMe, bool isPaintNewSkill);
    // The same at screen coordinates (panels).
    bool PaintTavinUI(mGraphics& g, const Char& c, int screenX, int screenY, float scale, bool isFlipX,
                      int statusMe, bool isPaintNewSkill);
    void SetSkillId(int id) { skillId = id; }
    static std::string GetSkillAnimName(int id);
    // True when no skeleton data is set on the runtime object.
    bool IsNotHaveDataSpine() const;
    void Destroy();

    // The animation the character's state plays (the choice UpdateAnimation acts on).
    static AnimationChoice chooseAnimation(const Char& c, int statusMe, bool isPaintNewSkill, int skillId);
    // Physical pixels per skeleton unit for a draw scale: the model transform
    // (scale x 768 / screen height world units) seen through the camera (screen height / 768
    // pixels per world unit).
    static float pixelsPerUnit(float scale, int screenHeight);
    // True while the name's data has not arrived (the classic parts are painted meanwhile).
    bool isFallback() const { return waitingForData_; }
    // Advances the animation clock to the current fixed step (game time, time scale included).
    void advanceClock();

  private:
    void CreateRuntimeObject();
    void EnsureRuntimeObject();
    void setSkeletonData(const SkeletonDataPtr& data);
    bool paintAt(mGraphics& g, float originX, float originY, float scale, bool isFlipX);
    bool waitingForData_ = false;
    uint64_t generationSeen_ = 0;
};

}  // namespace KV_CLIENT_NS
