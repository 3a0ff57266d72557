#pragma once
// A monster of the current map. The server creates it with the map contents and drives its life
// (hp, death, respawn, attacks); between those messages it patrols near its spawn point, is
// knocked back when hit and flies off when killed.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/TabTraits.h"

namespace KV_CLIENT_NS {

class Char;
class MobTemplate;
class mGraphics;

class Mob {
  public:
    // States.
    static constexpr int MA_INHELL = 0, MA_DEADFLY = 1, MA_STANDWAIT = 2, MA_ATTACK = 3, MA_STANDFLY = 4,
                         MA_WALK = 5, MA_FALL = 6, MA_INJURE = 7;
    // Movement types of templates.
    static constexpr int TYPE_DUNG = 0, TYPE_DI = 1, TYPE_NHAY = 2, TYPE_LET = 3, TYPE_BAY = 4,
                         TYPE_BAY_DAU = 5;
    // The large bosses, made from their templates.
    enum class Kind { Normal, BigBoss, BachTuoc, BigBoss2, NewBoss };

    Mob() = default;
    Mob(int mobId, bool isDisable, bool isDontMove, bool isFire, bool isIce, bool isWind, int templateId,
        int sys, int64_t hp, int level, int64_t maxHp, int16_t pointx, int16_t pointy, int status,
        int levelBoss);
    virtual ~Mob() = default;
    Mob(const Mob&) = default;
    Mob& operator=(const Mob&) = default;

    // The monster of the map contents, of its boss kind (templates 70, 71, 72).
    static std::unique_ptr<Mob> create(int mobId, bool isDisable, bool isDontMove, bool isFire, bool isIce,
                                       bool isWind, int templateId, int sys, int64_t hp, int level,
                                       int64_t maxHp, int16_t pointx, int16_t pointy, int status,
                                       int levelBoss);
    // What the map contents add after the fields: the initial facing (alternately right and left
    // through the list) and an x spread of 10 - (index mod 20) pixels for a template that moves.
    void placeInMap(int index);

    virtual int getX() const { return x; }
    virtual int getY() const { return y; }
    virtual int getW() const { return w; }
    virtual int getH() const { return h; }
    virtual void stopMoving();
    virtual bool isInvisible() const { return status == MA_INHELL; }
    virtual void setBody(int16_t id);
    virtual void clearBody();
    virtual void update();
    virtual void paint(mGraphics& g);

    // The attack animation toward a character; its end hurts the target.
    void setAttack(Char* cFocus);
    void attackOtherMob(Mob* mob);
    void setInjure();
    void startDie();
    const MobTemplate* getTemplate() const;
    void updateHp_bar();
    bool isPaint() const;
    bool isUpdate() const { return status != MA_INHELL; }
    bool checkIsBoss() const { return isBoss || levelBoss > 0; }
    bool isBigBoss() const { return kind != Kind::Normal; }
    bool isAlive() const { return status > MA_DEADFLY; }
    // An animation of its own (the boss frames of message 11): per state, the small images it
    // cycles through; they go into stand, move, attack1 and hurt.
    using StateFrames = std::map<int, std::vector<int>>;
    void setFrames(const StateFrames& frames);
    // The small image to draw now from those lists, or -1 (the template's picture).
    int frameSmallImage(int gameTick) const;

    Kind kind = Kind::Normal;

    // Identity.
    int mobId = 0;  // the index in the map's monster list
    int templateId = 0;
    std::string mobName;
    int level = 0;
    int8_t levelBoss = 0;
    bool isBoss = false;
    bool isMobMe = false;  // another player's summoned monster (attacked by its int id)
    int sys = 0;
    bool isDisable = false, isDontMove = false, isFire = false, isIce = false, isWind = false;
    bool isHide = false;

    // Life.
    int64_t hp = 0, maxHp = 0, hpInjure = 0, dame = 0, dameMp = 0;
    int exp = 0;
    bool isDie = false;
    int64_t lastDie = 0;
    int countDie = 0;
    int injureBy = -1;  // the id of the character that hit it
    bool injureThenDie = false;

    // Position.
    int x = 0, y = 0, xFirst = 0, yFirst = 0;
    int16_t pointx = 0, pointy = 0;
    int dir = 1, dirV = 1, vy = 0, w = 24, h = 24, xSd = 0, ySd = 0;
    bool isOutMap = false;
    int fy = 0;    // the height of a flying monster above its point
    int toFy = 0;  // the height it eases toward

    // Animation.
    int status = MA_WALK;
    int p1 = 0, p2 = 0, p3 = 0, timeStatus = 0, tick = 0, frame = 0;
    std::vector<int> stand, move, moveFast, attack1, attack2, hurt;
    bool isGetFr = true;
    bool changBody = false;
    int16_t smallBody = -1;
    int typeSuperEff = 0;  // the look of a boss-level monster's aura

    // Fight. The targets are kept by id and looked up when needed, so a character leaving the
    // map leaves no stale reference behind.
    int cFocusId = -1;  // the character it attacks
    bool cFocusIsMe = false;
    int mobToAttack = -1;  // the index of the monster it attacks
    bool isBusyAttackSomeOne = false;
    int forceWait = 0, holdEffID = 0;
    bool isFreez = false, blindEff = false, sleepEff = false;
    int seconds = 0;
    int64_t last = 0, cur = 0;

    // Health bar: the shown share (per_tem) follows the real one (per), both in percent.
    int len = 0, w_hp_bar = 40, per = 100, per_tem = 100, offset = 0;
    int8_t h_hp_bar = 4;
    int color = 0;
    int hurtTicks = 0;  // ticks since the last hit (the bar shows for a while)

    // Ticks of the attack animation: melee strikes at kMeleeHit, ranged at kRangedHit.
    static constexpr int kMeleeHit = 6, kRangedHit = 12;

  private:
    void updateDeadFly();
    void updatePatrol();
    void updateMobAttack();
    void updateStandFly();
    void updateFall();
    void updateInjure();
    Char* attackTarget() const;
};

class BigBoss : public Mob {
  public:
    using Mob::Mob;
};
class BachTuoc : public Mob {
  public:
    using Mob::Mob;
};
class BigBoss2 : public Mob {
  public:
    using Mob::Mob;
};

}  // namespace KV_CLIENT_NS
