/*
 * Runs a monster as a state machine: setAttack(), setInjure() and startDie() set status and its
 * counters, and update() advances that state by one tick. The fields p1, p2 and p3 are shared by
 * the states and change meaning: p1 counts ticks in an attack but is the vertical speed in a death
 * flight. Whoever changes status must therefore set them for the new state. Attack, fall and
 * injury all lead back to walking, while a finished death flight stays in MA_INHELL, where
 * update() moves nothing.
 */
#include "world/Mob.h"

#include <algorithm>
#include <cstdlib>

#include "app/mSystem.h"
#include "net/MobTemplate.h"
#include "world/Char.h"
#include "world/GameScr.h"
#include "world/TileMap.h"

namespace KV_CLIENT_NS {

Mob::Mob(int mobId_, bool isDisable_, bool isDontMove_, bool isFire_, bool isIce_, bool isWind_,
         int templateId_, int sys_, int64_t hp_, int level_, int64_t maxHp_, int16_t pointx_, int16_t pointy_,
         int status_, int levelBoss_)
    : mobId(mobId_),
      templateId(templateId_),
      level(level_),
      levelBoss(static_cast<int8_t>(levelBoss_)),
      sys(sys_),
      isDisable(isDisable_),
      isDontMove(isDontMove_),
      isFire(isFire_),
      isIce(isIce_),
      isWind(isWind_),
      hp(hp_),
      maxHp(maxHp_),
      x(pointx_),
      y(pointy_),
      xFirst(pointx_),
      yFirst(pointy_),
      pointx(pointx_),
      pointy(pointy_),
      status(status_) {
    if (const MobTemplate* t = getTemplate()) mobName = t->name;
    updateHp_bar();
    // Starts the shown share at the real one; otherwise a monster arriving with half its health
    // would seem to be losing it from 100 percent.
    per_tem = per;
}

// The template id chooses the class, and kind is set here because the constructors leave it
// Normal. Template 72 gets level 3 whatever level is passed.
std::unique_ptr<Mob> Mob::create(int mobId, bool isDisable, bool isDontMove, bool isFire, bool isIce,
                                 bool isWind, int templateId, int sys, int64_t hp, int level, int64_t maxHp,
                                 int16_t pointx, int16_t pointy, int status, int levelBoss) {
    std::unique_ptr<Mob> m;
    if (templateId == 70) {
        m = std::make_unique<BigBoss>(mobId, isDisable, isDontMove, isFire, isIce, isWind, templateId, sys,
                                      hp, level, maxHp, pointx, pointy, status, levelBoss);
        m->kind = Kind::BigBoss;
    } else if (templateId == 71) {
        m = std::make_unique<BachTuoc>(mobId, isDisable, isDontMove, isFire, isIce, isWind, templateId, sys,
                                       hp, level, maxHp, pointx, pointy, status, levelBoss);
        m->kind = Kind::BachTuoc;
    } else if (templateId == 72) {
        m = std::make_unique<BigBoss2>(mobId, isDisable, isDontMove, isFire, isIce, isWind, templateId, sys,
                                       hp, 3, maxHp, pointx, pointy, status, levelBoss);
        m->kind = Kind::BigBoss2;
    } else {
        m = std::make_unique<Mob>(mobId, isDisable, isDontMove, isFire, isIce, isWind, templateId, sys, hp,
                                  level, maxHp, pointx, pointy, status, levelBoss);
    }
    // Depends on kind, so it has to follow the branches above. The larger size also widens the
    // melee reach and the margin in isPaint().
    if (m->isBigBoss()) {
        m->w = 80;
        m->h = 80;
    }
    return m;
}

void Mob::placeInMap(int index) {
    const MobTemplate* t = getTemplate();
    if (!t || t->type == TYPE_DUNG) return;
    dir = index % 2 == 0 ? 1 : -1;
    // Only x shifts; xFirst stays at the spawn point, so the patrol range is not moved. Index 0
    // gives +10 facing right, index 13 gives -3 facing left.
    x += 10 - index % 20;
}

const MobTemplate* Mob::getTemplate() const {
    const auto& list = GameScr::mobTemplates;
    // Callers must handle null, which any id outside the loaded list gives.
    if (templateId < 0 || static_cast<size_t>(templateId) >= list.size()) return nullptr;
    return &list[static_cast<size_t>(templateId)];
}

void Mob::stopMoving() {
    if (status == MA_WALK || status == MA_STANDWAIT) status = MA_STANDWAIT;
    p1 = 0;
}

void Mob::setBody(int16_t id) {
    changBody = true;
    smallBody = id;
}

void Mob::clearBody() {
    changBody = false;
    smallBody = -1;
}

// Replaces all four lists; a state missing from the map ends up empty and frameSmallImage() falls
// back to the standing frames.
void Mob::setFrames(const StateFrames& frames) {
    auto list = [&](int state) {
        auto it = frames.find(state);
        return it == frames.end() ? std::vector<int>{} : it->second;
    };
    stand = list(MA_STANDWAIT);
    attack1 = list(MA_ATTACK);
    move = list(MA_WALK);
    hurt = list(MA_INJURE);
    isGetFr = false;
}

int Mob::frameSmallImage(int gameTick) const {
    const std::vector<int>* list = nullptr;
    switch (status) {
        case MA_ATTACK:
            list = &attack1;
            break;
        case MA_INJURE:
            list = &hurt;
            break;
        case MA_WALK:
        case MA_FALL:
            list = &move;
            break;
        default:
            list = &stand;
            break;
    }
    // A state without frames of its own stands.
    if (list->empty()) list = &stand;
    if (list->empty()) return -1;
    constexpr int kTicksPerFrame = 6;
    // Each frame lasts 6 ticks and the list repeats: with 4 frames, tick 20 shows index 3 and tick
    // 25 index 0.
    return (*list)[static_cast<size_t>(std::max(gameTick, 0) / kTicksPerFrame) % list->size()];
}

// Looks the target up afresh on each call; null means there is none or it is no longer in the map.
Char* Mob::attackTarget() const {
    if (cFocusIsMe) return &Char::myCharz();
    return cFocusId >= 0 ? GameScr::findCharInMap(cFocusId) : nullptr;
}

void Mob::setAttack(Char* cFocus) {
    if (!cFocus) return;
    isBusyAttackSomeOne = true;
    cFocusId = cFocus->charID;
    cFocusIsMe = cFocus->me;
    // Cleared because updateMobAttack() tries a monster target before a character.
    mobToAttack = -1;
    status = MA_ATTACK;
    p1 = p2 = 0;
    frame = 0;
    dir = cFocus->cx > x ? 1 : -1;
    // 0 means melee, 1 ranged. Melee needs the target within two body sizes on both axes: for a
    // width of 24, a distance of 48 is still melee and 49 is ranged.
    p3 = (std::abs(cFocus->cx - x) <= 2 * getW() && std::abs(cFocus->cy - y) <= 2 * getH()) ? 0 : 1;
}

void Mob::attackOtherMob(Mob* mob) {
    if (!mob) return;
    isBusyAttackSomeOne = true;
    mobToAttack = mob->mobId;
    cFocusId = -1;
    cFocusIsMe = false;
    status = MA_ATTACK;
    p1 = p2 = 0;
    frame = 0;
    dir = mob->x > x ? 1 : -1;
    p3 = (std::abs(mob->x - x) <= 2 * getW() && std::abs(mob->y - y) <= 2 * getH()) ? 0 : 1;
}

void Mob::setInjure() {
    // A running attack is not interrupted, and a monster already reeling is not pushed again.
    if (hp <= 0 || !isAlive() || status == MA_ATTACK || status == MA_INJURE) return;
    timeStatus = 4;
    status = MA_INJURE;
    hurtTicks = 0;
    const MobTemplate* t = getTemplate();
    const bool canMove = t && t->type != TYPE_DUNG && !isDontMove;
    // Knocked back against its facing, but only from within 30 pixels of the spawn point, so
    // repeated hits cannot push it further than 40 away.
    if (canMove && std::abs(x - xFirst) <= 30) x -= dir * 10;
}

void Mob::startDie() {
    hp = 0;
    injureThenDie = true;
    status = MA_DEADFLY;
    // Starting speeds for updateDeadFly(): p1 is vertical, negative being up, and p2 is
    // horizontal.
    p1 = -3;
    p2 = -dir;
    p3 = 0;
    updateHp_bar();
    mSystem::println("MOB DIEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEe");
}

void Mob::updateHp_bar() {
    // The 128-bit product keeps hp * 100 from overflowing for health above about 92 quadrillion. A
    // maxHp of 0 gives 0 percent.
    per = maxHp > 0 ? static_cast<int>(std::clamp<__int128>(static_cast<__int128>(hp) * 100 / maxHp, 0, 100)) : 0;
    // The shown share shrinks toward the real one by a quarter of the gap per tick.
    if (per_tem > per) {
        // Falling from 100 to 60 the shown share goes 90, then 83; the minimum of 1 keeps it
        // moving once the gap is under 4. A rise is shown at once.
        per_tem -= std::max(1, (per_tem - per) / 4);
        if (per_tem < per) per_tem = per;
    } else {
        per_tem = per;
    }
    len = w_hp_bar * per_tem / 100;
}

bool Mob::isPaint() const {
    // The view is widened by the monster's own size on each side, so one partly in sight still
    // counts.
    const int left = GameScr::cmx - getW(), right = GameScr::cmx + GameScr::gW + getW();
    const int top = GameScr::cmy - getH(), bottom = GameScr::cmy + GameScr::gH + getH();
    return x >= left && x <= right && y >= top && y <= bottom;
}

void Mob::update() {
    // Stops everything for this tick, the health bar and a death flight included.
    if (holdEffID != 0) return;  // held by a capture effect
    ++tick;
    if (hurtTicks < 1000) ++hurtTicks;
    updateHp_bar();
    if (levelBoss >= 1) typeSuperEff = typeSuperEff % 3;
    switch (status) {
        case MA_DEADFLY:
            updateDeadFly();
            break;
        case MA_STANDWAIT:
        case MA_WALK:
            // Freezing, blindness and sleep stop only the patrol here; an attack or a fall already
            // begun runs on.
            if (!isFreez && !blindEff && !sleepEff && !isDontMove) updatePatrol();
            break;
        case MA_ATTACK:
            updateMobAttack();
            break;
        case MA_STANDFLY:
            updateStandFly();
            break;
        case MA_FALL:
            updateFall();
            break;
        case MA_INJURE:
            updateInjure();
            break;
        default:
            break;
    }
}

void Mob::updateDeadFly() {
    // Up at first (p1 starts at -3), then faster and faster down, drifting against the facing.
    y += p1;
    ++p1;
    x += p2;
    const bool below = y - getH() > GameScr::cmy + GameScr::gH || y > TileMap::pxh + getH();
    const bool aside = x + getW() < GameScr::cmx || x - getW() > GameScr::cmx + GameScr::gW;
    // Leaving the view counts only once p1 is positive. It goes -3, -2, -1, 0, 1, so the flight
    // lasts at least four ticks even for a monster killed out of sight.
    if (p1 > 0 && (below || aside)) {
        status = MA_INHELL;
        isDie = true;
        lastDie = mSystem::currentTimeMillis();
        ++countDie;
    }
}

void Mob::updatePatrol() {
    const MobTemplate* t = getTemplate();
    if (!t || t->type == TYPE_DUNG) return;
    if (t->type == TYPE_BAY || t->type == TYPE_BAY_DAU) {
        // Flying: ease the height toward its target, then pick the other one.
        const int step = (toFy - fy) / 20;
        if (step == 0)
            toFy = toFy == 0 ? -24 : 0;
        else
            fy += step;
    }
    if (t->type == TYPE_LET) {
        const Char& me = Char::myCharz();
        const int dx = me.cx - x;
        if (std::abs(dx) <= 40 && std::abs(me.cy - y) <= 40) {
            dir = dx >= 0 ? 1 : -1;
            // Backs off when the own character is within 20 pixels: with the player 15 to the
            // right it moves 10 left, is then 25 away and just stands facing them. The return
            // skips the patrol.
            if (std::abs(dx) <= 20) x -= dir * 10;
            return;
        }
    }
    const int speed = std::max<int>(1, t->speed);
    const int range = std::max<int>(0, t->rangeMove);
    x += dir * speed;
    // Clamped before turning, so the patrol never leaves the range: with xFirst 200, range 30 and
    // speed 4, x goes from 228 to 230, not 232, and dir becomes -1.
    if (x >= xFirst + range) {
        x = xFirst + range;
        dir = -1;
    } else if (x <= xFirst - range) {
        x = xFirst - range;
        dir = 1;
    }
}

void Mob::updateMobAttack() {
    ++p1;
    frame = p1 / 3;
    const int hitAt = p3 == 0 ? kMeleeHit : kRangedHit;
    // Equality makes the blow land once, on tick 6 for melee or 12 for ranged. If the target has
    // gone, nothing is hurt and the animation still plays out for 4 more ticks.
    if (p1 == hitAt) {
        if (mobToAttack >= 0) {
            if (Mob* m = GameScr::findMobInMap(mobToAttack)) m->setInjure();
        } else if (Char* c = attackTarget()) {
            c->doInjure(dame, dameMp, false, true);
        }
    }
    if (p1 >= hitAt + 4) {
        status = MA_WALK;
        isBusyAttackSomeOne = false;
        p1 = p2 = p3 = 0;
        frame = 0;
    }
}

void Mob::updateStandFly() {
    ++p1;
    // The wait depends on the id, so neighbours do not all set off together: from p1 at 0, mobId 7
    // leaves on tick 43.
    if (p1 > mobId % 5 + 40) {
        y -= 2;
        status = MA_WALK;
        p1 = 0;
    }
}

void Mob::updateFall() {
    // Speeds up by 1 a tick to at most 8; from rest, a drop of 10 pixels takes 4 ticks (1 + 2 + 3
    // + 4).
    vy = std::min(vy + 1, 8);
    y += vy;
    if (y >= yFirst) {
        y = yFirst;
        vy = 0;
        status = MA_WALK;
    }
}

void Mob::updateInjure() {
    // setInjure() sets the counter to 4, so walking resumes on the fourth tick.
    if (--timeStatus <= 0) {
        status = MA_WALK;
        timeStatus = 0;
    }
}

}  // namespace KV_CLIENT_NS
