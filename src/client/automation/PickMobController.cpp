/*
 * Drives the character's automatic pickup and hunting in small steps, one per call of Update. A
 * running wait or a dead character ends the step at once. Otherwise it may eat a bean, then gives
 * the step to picking up items, and if there is nothing to pick it hunts monsters or, with that
 * hunt off, players. A hunt keeps a focus between steps, chooses a skill from the bar, and either
 * attacks or moves closer. The steps share one wait timer, one item list and the focus stored in
 * the character.
 */
#include "automation/PickMobController.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/GameCanvas.h"
#include "app/mSystem.h"
#include "automation/Mobs.h"
#include "automation/ModFunc.h"
#include "net/MobTemplate.h"
#include "net/Service.h"
#include "net/SkillTemplates.h"
#include "world/Char.h"
#include "world/GameScr.h"
#include "world/ItemMap.h"
#include "world/Mob.h"
#include "world/TileMap.h"

namespace KV_CLIENT_NS {

namespace {

// A bean is eaten again only once the server has answered the last one (the bean count
// changed) or after this long.
constexpr int64_t kBeanAnswerMs = 2000;
// -1 matches no real count, so the first bean is eaten without waiting for an answer.
int lastBeanCount = -1;
int64_t lastBeanAt = 0;

template <class T>
bool has(const std::vector<T>& list, int v) {
    return std::find(list.begin(), list.end(), static_cast<T>(v)) != list.end();
}

int distance(int x1, int y1, int x2, int y2) {
    // The squares are formed in double, where far apart points cannot overflow an int. The result
    // is cut down: (0, 0) to (10, 10) is 14.
    const double dx = x1 - x2, dy = y1 - y2;
    return static_cast<int>(std::sqrt(dx * dx + dy * dy));
}

void focus(Mob* mob) {
    Char::myCharz().FocusManualTo(mob);
}

}  // namespace

// Also forgets the last bean, whose memory lives outside the class.
void PickMobController::resetState() {
    IsPickingItems = IsWait = false;
    TimeStartWait = TimeWait = 0;
    ItemPicks.clear();
    IndexItemPick = 0;
    lastBeanCount = -1;
    lastBeanAt = 0;
}

// There is one timer: a new wait replaces a running one, it does not add to it.
void PickMobController::Wait(int64_t timeMs) {
    IsWait = true;
    TimeStartWait = mSystem::currentTimeMillis();
    TimeWait = timeMs;
}

bool PickMobController::IsWaiting() {
    // The wait ends here, when somebody asks, not by itself. After Wait(500) at time 1000 the
    // first call at 1500 or later clears the flag.
    if (IsWait && mSystem::currentTimeMillis() - TimeStartWait >= TimeWait) IsWait = false;
    return IsWait;
}

bool PickMobController::isNear(int x, int y) {
    const Char& me = Char::myCharz();
    // On whole numbers both tests mean at most 19 pixels. Callers use this to leave out a MoveTo
    // to a place the character already stands at.
    return std::abs(me.cx - x) <= 19 && std::abs(me.cy - y) < 20;
}

void PickMobController::Update() {
    if (IsWaiting()) return;
    Char& me = Char::myCharz();
    if (me.statusMe == Char::A_DEAD || me.cHP < 1) return;
    // Healing.
    if (GameScr::hpPotion >= 1 &&
        ((me.cHP <= me.cHPFull * Mobs::HpBuff / 100) || (me.cMP <= me.cMPFull * Mobs::MpBuff / 100))) {
        // Reached with at least one bean left and HP or MP at or under its percentage: with 1000
        // full HP and HpBuff at 20 that is 200 HP or less.
        const int64_t now = mSystem::currentTimeMillis();
        if (GameScr::hpPotion != lastBeanCount || now - lastBeanAt >= kBeanAnswerMs) {
            // The count is noted before the bean is used, so a different count in a later step
            // shows that the last one was answered. Without this each step would use another bean
            // while HP is still low.
            lastBeanCount = GameScr::hpPotion;
            lastBeanAt = now;
            GameScr::gI().doUseHP();
        }
    }
    // A step spent on items ends here, so items come before hunting. If pickStep finds nothing,
    // the hunt runs in the same call.
    if (Mobs::IsAutoPickItems && pickStep()) return;
    // The monster hunt wins if both hunts are switched on.
    if (Mobs::tanSat) {
        huntMonsters();
    } else if (Mobs::tsPlayer) {
        huntPlayers();
    }
}

// True when this step is spent on picking up.
bool PickMobController::pickStep() {
    if (IsPickingItems) {
        // The last scan left the list empty. Picking mode is switched off and the step still
        // counts as used.
        if (static_cast<size_t>(IndexItemPick) >= ItemPicks.size()) {
            IsPickingItems = false;
            end();
            return true;
        }
        const int id = ItemPicks[static_cast<size_t>(IndexItemPick)];
        // The list keeps ids instead of pointers because an item may have left the map since the
        // scan. In that case nothing is sent, but the pause below is still taken.
        for (auto& item : GameScr::vItemMap) {
            if (item && item->itemMapID == id) {
                Service::gI().pickItem(id);
                // GetTypePickItem reads this count to give up on an item that cannot be had.
                ++item->countAutoPick;
                break;
            }
        }
        Wait(500);
        ++IndexItemPick;
    }
    ItemPicks.clear();
    IndexItemPick = 0;
    for (const auto& item : GameScr::vItemMap)
        if (item && GetTypePickItem(*item) != TpyePickItem::CanNotPickItem)
            ItemPicks.push_back(item->itemMapID);
    if (ItemPicks.empty()) return false;
    IsPickingItems = true;
    return true;
}

// Tests run from refusal to permission: owner, attempts, filter lists, then distance. The attempt
// test uses "more than", so a limit of 5 allows six requests, at counts 0 to 5. pickStep only asks
// whether the answer is CanNotPickItem; the other kinds lead to the same request.
TpyePickItem PickMobController::GetTypePickItem(const ItemMap& item) {
    const Char& me = Char::myCharz();
    const bool others = item.playerId != -1 && item.playerId != me.charID;
    if (others && !Mobs::IsPickItemsAll) return TpyePickItem::CanNotPickItem;
    // Another player's drop is refused until it is free: it gets the attempt limit even when the
    // limit is off, so the hunt never stalls on it.
    if ((Mobs::IsLimitTimesPickItem || others) && item.countAutoPick > Mobs::TimesAutoPickItemMax)
        return TpyePickItem::CanNotPickItem;
    if (!FilterItemPick(item)) return TpyePickItem::CanNotPickItem;
    if (Mobs::IsPickItemsDis) return TpyePickItem::PickItemNormal;
    // A near item, less than 100 pixels away on both axes, is taken in any mode. One further off
    // is wanted only during auto training or the monster hunt.
    if (std::abs(me.cx - item.xEnd) < 100 && std::abs(me.cy - item.yEnd) < 100)
        return TpyePickItem::PickItemNormal;
    if (ModFunc::IsAutoTraining()) return TpyePickItem::PickItemTDLT;
    if (Mobs::tanSat) return TpyePickItem::PickItemTanSat;
    return TpyePickItem::CanNotPickItem;
}

// An empty pick list allows everything, a filled one only its entries. The block lists win over
// the pick lists: an id in both is refused. An item must pass both the id and the type tests.
bool PickMobController::FilterItemPick(const ItemMap& item) {
    const int id = item.templateId;
    const int type = item.templateType();
    if (!Mobs::IdItemPicks.empty() && !has(Mobs::IdItemPicks, id)) return false;
    if (has(Mobs::IdItemBlocks, id)) return false;
    if (!Mobs::TypeItemPicks.empty() && !has(Mobs::TypeItemPicks, type)) return false;
    if (has(Mobs::TypeItemBlock, type)) return false;
    return true;
}

// ---- monsters ----

bool PickMobController::FilterMobTanSat(const Mob& mob) {
    // The first list names single monsters by mobId, the second whole kinds by templateId. If both
    // are filled, a monster must be in both.
    if (!Mobs::IdMobsTanSat.empty() && !has(Mobs::IdMobsTanSat, mob.mobId)) return false;
    if (!Mobs::TypeMobsTanSat.empty() && !has(Mobs::TypeMobsTanSat, mob.templateId)) return false;
    return !mob.isMobMe;
}

// Decides whether a monster can be attacked now, while IsMobNext also accepts dead ones worth
// waiting for. With neSieuQuai on, monsters with a levelBoss other than 0 are left out, except
// during auto training.
bool PickMobController::IsMobTanSat(const Mob& mob) {
    if (mob.status <= 1 || mob.hp < 1 || mob.isMobMe) return false;
    if (Mobs::neSieuQuai && !ModFunc::IsAutoTraining() && mob.levelBoss != 0) return false;
    return FilterMobTanSat(mob);
}

Mob* PickMobController::GetMobTanSat() {
    const Char& me = Char::myCharz();
    Mob* best = nullptr;
    int64_t bestD = 0;
    for (const auto& mob : GameScr::vMob) {
        if (!mob || !IsMobTanSat(*mob)) continue;
        const int64_t dx = mob->xFirst - me.cx, dy = mob->yFirst - me.cy;
        // Squared distances are enough to find the nearest and need no root; int64_t keeps the
        // squares from overflowing. On a tie the earlier monster in the list stays.
        const int64_t d = dx * dx + dy * dy;
        if (!best || d < bestD) {
            best = mob.get();
            bestD = d;
        }
    }
    return best;
}

// Not a pure test: for a monster with a levelBoss it may overwrite lastDie, hence the non-const
// parameter.
bool PickMobController::IsMobNext(Mob& mob) {
    if (mob.isMobMe || !FilterMobTanSat(mob)) return false;
    const MobTemplate* t = mob.getTemplate();
    if (Mobs::neSieuQuai && !ModFunc::IsAutoTraining() && t && t->hp >= 3000) {
        // An ordinary monster of such a kind is refused only while it is down with countDie at
        // exactly 10; at 9 it is still accepted.
        if (mob.levelBoss == 0) return !(mob.countDie == 10 && mob.status < 2);
        for (const auto& other : GameScr::vMob) {
            if (other && other->countDie == 10 && other->status < 2) {
                // The levelBoss monster takes over the death time of the first monster found down
                // at count 10, so GetMobNext ranks it by that time. If there is none, it is
                // refused.
                mob.lastDie = other->lastDie;
                return true;
            }
        }
        return false;
    }
    return true;
}

Mob* PickMobController::GetMobNext() {
    const int64_t now = mSystem::currentTimeMillis();
    Mob* best = nullptr;
    for (const auto& mob : GameScr::vMob) {
        // IsMobNext has to run before lastDie is read, because it may change it. Deaths dated now
        // or later are skipped.
        if (!mob || !IsMobNext(*mob) || mob->lastDie >= now) continue;
        // The earliest death wins.
        if (!best || mob->lastDie < best->lastDie) best = mob.get();
    }
    return best;
}

void PickMobController::huntMonsters() {
    Char& me = Char::myCharz();
    if (me.isCharge) return end();
    // A focus that died or no longer fits the filters is dropped, otherwise the hunt would stay
    // stuck on it.
    if (me.mobFocus && !IsMobTanSat(*me.mobFocus)) me.mobFocus = nullptr;
    if (me.mobFocus) return attackMob(*me.mobFocus);
    Mob* mob = GetMobTanSat();
    if (mob) focus(mob);
    if (ModFunc::IsAutoTraining()) {
        if (!mob) return end();
        if (Mobs::telePem) {
            // With telePem the jump takes the whole step. The attack follows in a later one,
            // through the focus set above.
            if (!isNear(mob->xFirst, mob->yFirst)) ModFunc::MoveTo(mob->xFirst, mob->yFirst);
            return;
        }
        // The position is changed first and reported afterwards, since charMove takes no
        // coordinates. The attack then starts from the monster's own place.
        me.cx = mob->xFirst;
        me.cy = mob->yFirst;
        Service::gI().charMove();
        return attackMob(*mob);
    }
    if (!mob) return waitNextMob();
    attackMob(*mob);
}

void PickMobController::attackMob(Mob& mob) {
    Char& me = Char::myCharz();
    if (me.skillInfoPaint()) return end();
    Skill* skill = GetSkillAttack2();
    // GetSkillAttack2 can return a skill that is still cooling down or too dear, when it was the
    // first candidate, so it is tested again here.
    if (!skill || !CanUseSkill(*skill)) return end();
    // The monster is put back on its first position, the same point that the distance test and the
    // walk below use.
    mob.x = mob.xFirst;
    mob.y = mob.yFirst;
    if (me.myskill != skill) GameScr::gI().doSelectSkill(skill, true);
    if (distance(mob.xFirst, mob.yFirst, me.cx, me.cy) > kNear) return moveToMob(mob);
    // Once in 50 ticks, and only for templates of type 4, the character is moved to one pixel
    // below the monster's first position.
    if (GameCanvas::gameTick % 50 == 0) {
        const MobTemplate* t = mob.getTemplate();
        if (t && t->type == 4) ModFunc::MoveTo(mob.xFirst, mob.yFirst + 1);
    }
    const SkillTemplate* t = skill->template_;
    if (t && t->isAttackSkill()) {
        // Attack skills go straight to AttackMob and are then marked as used; skills used alone go
        // through the double click. A skill of neither kind does nothing in this step.
        ModFunc::AttackMob(mob);
        if (me.myskill) ModFunc::SetUsedSkill(*me.myskill);
    } else if (t && t->isUseAlone()) {
        ModFunc::DoDoubleClickToObj(&mob);
    }
    end();
}

void PickMobController::moveToMob(const Mob& mob) {
    if (Mobs::telePem) {
        if (!isNear(mob.xFirst, mob.yFirst)) ModFunc::MoveTo(mob.xFirst, mob.yFirst);
        return;
    }
    Move(mob.xFirst, mob.yFirst);
    end();
}

// With nothing alive to hunt, goes to the place of the monster that died longest ago. huntMonsters
// drops this focus again for as long as the monster fails IsMobTanSat.
void PickMobController::waitNextMob() {
    Mob* mob = GetMobNext();
    if (!mob) return end();
    focus(mob);
    moveToMob(*mob);
}

// ---- players ----

bool PickMobController::IsCharTanSat(const Char& c) {
    return Char::myCharz().canAttackChar(&c);
}

Char* PickMobController::GetCharTanSat() {
    Char* last = nullptr;
    for (const auto& c : GameScr::vCharInMap)
        if (c && IsCharTanSat(*c)) last = c.get();
    return last;
}

void PickMobController::huntPlayers() {
    Char& me = Char::myCharz();
    if (me.isCharge) return end();
    if (me.charFocus && !IsCharTanSat(*me.charFocus)) me.charFocus = nullptr;
    // Only a newly chosen target is jumped to. A kept one that moves away is followed by the
    // distance test further down.
    if (!me.charFocus) {
        Char* target = GetCharTanSat();
        if (!target) return end();
        me.FocusManualTo(target);
        if (Mobs::telePem) {
            if (!isNear(target->cx, target->cy)) ModFunc::MoveTo(target->cx, target->cy);
            return;
        }
        me.cx = target->cx;
        me.cy = target->cy;
        Service::gI().charMove();
    }
    Char* target = me.charFocus;
    // The focus is read back from the character instead of being taken for granted, so it is
    // tested for null again.
    if (!target || me.skillInfoPaint()) return end();
    Skill* skill = GetSkillAttack2();
    if (!skill || skill->paintCanNotUseSkill) return end();
    if (me.myskill != skill) GameScr::gI().doSelectSkill(skill, true);
    if (distance(target->cx, target->cy, me.cx, me.cy) <= kNear) {
        ModFunc::DoDoubleClickToObj(target);
        return end();
    }
    if (Mobs::telePem) {
        if (!isNear(target->cx, target->cy)) ModFunc::MoveTo(target->cx, target->cy);
        return;
    }
    Move(target->cx, target->cy);
    end();
}

// ---- skills ----

int64_t PickMobController::GetManaUseSkill(const Skill& skill) {
    const int type = skill.template_ ? skill.template_->manaUseType : 0;
    if (type == 2) return 1;
    if (type == 1) return Char::myCharz().cMPFull * skill.manaUse / 100;
    return skill.manaUse;
}

// Also clears the mark of a skill whose cooldown is over, so calling it has an effect. With a
// coolDown of 500 the mark goes from 526 ms after the last use. Before that a marked skill is
// refused, while an unmarked one is still judged by its mana.
bool PickMobController::CanUseSkill(Skill& skill) {
    if (mSystem::currentTimeMillis() - skill.lastTimeUseThisSkill > skill.coolDown + 25)
        skill.paintCanNotUseSkill = false;
    else if (skill.paintCanNotUseSkill)
        return false;
    return GetManaUseSkill(skill) <= Char::myCharz().cMP;
}

bool PickMobController::IsSkillBetter(Skill* a, Skill* b) {
    if (!a) return false;
    // The first candidate is taken without asking whether it can be used, so the choice can end on
    // an unusable skill and callers must check.
    if (!b) return true;
    if (!CanUseSkill(*a)) return false;
    if (!CanUseSkill(*b)) return true;
    const int ia = a->template_ ? a->template_->id : -1, ib = b->template_ ? b->template_->id : -1;
    // Between two usable skills the two id pairs win outright; otherwise the longer cooldown does,
    // so 3000 beats 500.
    return (ia == 9 && ib == 0) || (ia == 17 && ib == 2) || a->coolDown > b->coolDown;
}

Skill* PickMobController::GetSkillAttack2() {
    const auto& bar = GameCanvas::isTouch ? GameScr::onScreenSkill : GameScr::keySkill;
    Skill* best = nullptr;
    for (Skill* s : bar) {
        if (!s || !s->template_) continue;
        const int id = s->template_->id;
        if (id == 10 || id == 11 || id == 14 || id == 23) continue;
        if (s->template_->isBuffToPlayer() || s->template_->isSkillSpec()) continue;
        if (IsSkillBetter(s, best)) best = s;
    }
    return best;
}

// ---- walking ----

int PickMobController::GetYsd(int x) {
    const int myY = Char::myCharz().cy;
    int best = -1;
    for (int y = 24; y < TileMap::pxh; y += 24) {
        if (!TileMap::tileTypeAt(x, y, TileBits::T_TOP)) continue;
        if (best == -1 || std::abs(y - myY) < std::abs(best - myY)) best = y;
    }
    return best;
}

// Finds the highest ground on the way, as y grows downwards. It looks at columns from xEnd back
// towards xStart, without xStart itself: from 100 to 160 these are 160, 136 and 112. If no column
// has ground, or both ends are equal, x stays -1.
std::pair<int, int> PickMobController::GetPointYsdMax(int xStart, int xEnd) {
    std::pair<int, int> best{-1, TileMap::pxh};
    const int stepX = xEnd > xStart ? -24 : 24;
    for (int x = xEnd; stepX < 0 ? x > xStart : x < xStart; x += stepX) {
        const int y = GetYsd(x);
        // A column without ground is no place to stand.
        if (y != -1 && y < best.second) best = {x, y};
    }
    return best;
}

// Only sets the point to walk to; the walking itself happens elsewhere. Each call replaces the
// previous point.
void PickMobController::Move(int x, int y) {
    Char& me = Char::myCharz();
    if (!Mobs::vuotDiaHinh) {
        me.currentMovePoint = MovePoint(x, y);
        return;
    }
    const auto p = GetPointYsdMax(me.cx, x);
    // No ground on the way, or none higher than the target, means nothing has to be climbed, so
    // the character heads straight for it.
    if (p.first < 0 || p.second >= y) {
        me.currentMovePoint = MovePoint(x, y);
    } else if (p.second < me.cy) {
        // The highest ground lies above the character, so it goes there first and gets the real
        // target from a later call.
        me.currentMovePoint = MovePoint(p.first, p.second);
    } else if (me.statusMe == Char::A_STAND || me.statusMe == Char::A_RUN) {
        // The character is already level with that ground or above it, and on its feet, so it can
        // go on to the target. In any other state it keeps heading for the high point.
        me.currentMovePoint = MovePoint(x, y);
    } else {
        me.currentMovePoint = MovePoint(p.first, p.second);
    }
}

}  // namespace KV_CLIENT_NS
