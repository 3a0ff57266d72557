// The built-in automatic play: every 20 ticks while it is on, keep HP and KI up, pick the first
// living monster, choose the strongest usable skill and attack.
#include <array>

#include "app/ClientHooks.h"
#include "app/GameCanvas.h"
#include "app/Menu.h"
#include "net/Service.h"
#include "net/SkillTemplates.h"
#include "world/GameScr.h"
#include "world/GameScrHooks.h"

namespace KV_CLIENT_NS {
namespace {
// Templates the automatic play never uses (buffs, transformations, healing).
constexpr std::array<int, 5> kNeverAuto{7, 10, 11, 14, 23};

bool isNeverAuto(int templateId) {
    for (int t : kNeverAuto)
        if (t == templateId) return true;
    return false;
}

int64_t manaCost(const Skill& s, const Char& me) {
    const int type = s.template_ ? s.template_->manaUseType : 0;
    if (type == 2) return 1;
    if (type == 1) return me.cMPFull * s.manaUse / 100;
    return s.manaUse;
}
}  // namespace

Skill* GameScr::chooseAutoSkill() {
    const Char& me = Char::myCharz();
    const auto& bar = GameCanvas::isTouchControl ? onScreenSkill : keySkill;
    Skill* best = nullptr;
    for (Skill* s : bar) {
        if (!s || s->paintCanNotUseSkill || !s->template_ || isNeverAuto(s->template_->id)) continue;
        if (me.cMP < manaCost(*s, me)) continue;
        if (!best || s->coolDown > best->coolDown) best = s;
    }
    return best;
}

void GameScr::autoPlay() {
    if (timeSkill > 0) --timeSkill;
    Char& me = Char::myCharz();
    if (!canAutoPlay || isChangeZone) return;
    if (me.statusMe == Char::A_DEAD || me.statusMe == Char::A_DEADFLY || me.isCharge || me.isFlyAndCharge ||
        me.isUseSkillAfterCharge)
        return;
    // A target that died or left is dropped, whether or not another one is alive.
    if (me.mobFocus && !me.mobFocus->isAlive()) me.mobFocus = nullptr;
    bool anyAlive = false;
    for (auto& m : vMob)
        if (m && m->isAlive()) anyAlive = true;
    if (!anyAlive) return;
    autoPlayTick += 20;
    if (autoPlayTick % 150 < 20) Service::gI().requestPean();
    if ((me.cHPFull > 0 && me.cHP * 5 <= me.cHPFull) || (me.cMPFull > 0 && me.cMP * 5 <= me.cMPFull))
        doUseHP();
    if (!me.mobFocus) {
        for (auto& m : vMob)
            if (m && m->isAlive() && !m->isMobMe) {
                me.FocusManualTo(m.get());
                me.cx = m->getX();
                me.cy = m->getY();
                Service::gI().charMove();
                break;
            }
    }
    Mob* target = me.mobFocus;
    if (!target || timeSkill != 0) return;
    if (Skill* s = chooseAutoSkill()) doSelectSkill(s, true);
    if (GameCanvas::currentDialog || (GameCanvas::menu && GameCanvas::menu->showMenu) ||
        ClientHooks::ask(ClientHooks::isChatFieldShown) || GameScrHooks::ask(GameScrHooks::forbidsAttack))
        return;
    if (GameScrHooks::huntListRejects && GameScrHooks::huntListRejects(target->templateId))
        addInfo("Quái đang đánh không có trong danh sách tàn sát");
    me.skillPaint = nullptr;
    me.currentMovePoint.reset();
    target->p1 = 0;  // it stops where it is for the hit
    auto_ = 10;
    doFire(false, true);
    clickToX = target->getX();
    clickToY = target->getY();
    clickMoving = true;
}

}  // namespace KV_CLIENT_NS
