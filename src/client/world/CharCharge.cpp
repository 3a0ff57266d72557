// Charged skills: a special skill gathers while the character stands, or rises while it flies,
// and goes off when the charge is complete. The own character tells the server when a charge
// starts and when one is cancelled; the attack that follows carries the charged skill.
#include "net/Service.h"
#include "world/Char.h"
#include "world/GameScr.h"

namespace KV_CLIENT_NS {

bool Char::isChargeSkill(const Skill* s) {
    return s && s->template_ && s->template_->isSkillSpec();
}

void Char::sendUseChargeSkill() {
    if (isCharge || !isChargeSkill(myskill)) return;
    isCharge = true;
    isStandAndCharge = isOnGround();
    isFlyAndCharge = !isStandAndCharge;
    isUseSkillAfterCharge = false;
    chargeCount = 0;
    posDisY = 0;
    cvx = cvy = 0;
    if (me) Service::gI().skill_not_focus(kChargeStart);
}

void Char::stopUseChargeSkill() {
    const bool cancelled = isCharge && !isUseSkillAfterCharge;
    isCharge = isStandAndCharge = isFlyAndCharge = false;
    chargeCount = 0;
    posDisY = 0;
    if (me && cancelled) Service::gI().skill_not_focus(kChargeCancel);
    isUseSkillAfterCharge = false;
}

bool Char::updateCharge() {
    if (!isCharge) return false;
    ++chargeCount;
    cvx = 0;
    if (isFlyAndCharge && posDisY < kChargeRise) {
        posDisY += 3;
        if (cy > 3) cy -= 3;  // rising while the energy gathers
    }
    if (chargeCount < kChargeTicks) return false;
    isUseSkillAfterCharge = true;
    return true;
}

void Char::SetSkillPaint_STT(int status, Skill* skill) {
    if (status == kChargeStart) {
        if (skill) myskill = skill;
        isCharge = true;
        isStandAndCharge = isOnGround();
        isFlyAndCharge = !isStandAndCharge;
        chargeCount = 0;
        posDisY = 0;
    } else if (status == kChargeCancel) {
        isCharge = isStandAndCharge = isFlyAndCharge = false;
        chargeCount = posDisY = 0;
    }
}

void Char::SetSkillPaint_NEW(Skill* skill) {
    isCharge = isStandAndCharge = isFlyAndCharge = false;
    chargeCount = posDisY = 0;
    if (!skill) return;
    myskill = skill;
    const auto id = static_cast<size_t>(skill->skillId);
    if (skill->skillId >= 0 && id < GameScr::sks.size()) {
        setSkillPaint(&GameScr::sks[id], attackStance());
        isPaintNewSkill = true;
    }
}

}  // namespace KV_CLIENT_NS
