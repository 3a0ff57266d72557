// A character's skeletal look: putting the skeleton on and off, and drawing the body from it
// in place of the classic head, leg and body pictures.
#include "app/GameCanvas.h"
#include "gfx/mGraphics.h"
#include "net/SkillTemplates.h"
#include "skeleton/CharSpine.h"
#include "world/Char.h"
#include "world/SkillPaint.h"

namespace KV_CLIENT_NS {

void Char::InitCharSpine(const std::string& name) {
    if (name.empty()) return;
    spineNameLastEquipped = spineName = name;
    if (!charSpine)
        charSpine = std::make_unique<CharSpine>(
            me, me ? "Skeleton Animation MainChar" : "Skeleton Animation OtherChar");
    charSpine->ChangeSkeleton(name);
}

void Char::DestroyCharSpine() {
    const std::string previous = spineName;
    charSpine.reset();
    spineName.clear();
    // A merge or fusion takes the skeleton off for a while: the name is kept to put it back.
    if ((isNhapThe || isFusion) && !previous.empty())
        spineNameLastEquipped = previous;
    else
        spineNameLastEquipped.clear();
}

bool Char::paintSpineBody(mGraphics& g, int x, int y, int dir) {
    const bool plainLook = isMonkey == 0 && !isFusion && !isNhapThe;
    if (!charSpine && plainLook && spineName.empty() && !spineNameLastEquipped.empty())
        InitCharSpine(spineNameLastEquipped);
    if (!charSpine || !plainLook) return false;
    if (!spineName.empty()) charSpine->EnsureSkeleton(spineName);
    bool skill = false;
    if (skillPaint && static_cast<size_t>(indexSkill) < skillPaint->steps(sType).size()) skill = true;
    if (isPaintNewSkill || isStandAndCharge || (isFlyAndCharge && posDisY > 130)) skill = true;
    if (skill && myskill && myskill->template_) charSpine->SetSkillId(myskill->template_->id);
    return charSpine->PaintTavin(g, *this, x, y + 10, static_cast<float>(mGraphics::zoomLevel) * 0.25f,
                                 dir != 1, statusMe, skill);
}

bool Char::paintSpinePreview(mGraphics& g, int x, int y) {
    if (spineName.empty() && spineNameLastEquipped.empty()) return false;
    if (!charSpine)
        InitCharSpine(spineName.empty() ? spineNameLastEquipped : spineName);
    else if (!spineName.empty())
        charSpine->EnsureSkeleton(spineName);
    if (!charSpine) return false;
    const int savedDir = cdir;
    const bool leftHalf = x < GameCanvas::w / 2;
    cdir = leftHalf ? 1 : -1;
    const bool drawn = charSpine->PaintTavinUI(
        g, *this, x, y, static_cast<float>(mGraphics::zoomLevel) * 0.25f, !leftHalf, A_STAND, false);
    cdir = savedDir;
    return drawn;
}

}  // namespace KV_CLIENT_NS
