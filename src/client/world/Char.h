#pragma once
// A humanoid in the map: the own character (myCharz, the only one with `me` set), other players
// and pets (GameScr::vCharInMap), and the base of the NPCs. The own character moves under local
// control over the map's tile types and reports its position; every other character walks toward
// the positions the server reports.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/TabTraits.h"
#include "net/ItemTemplates.h"
#include "world/Task.h"

namespace KV_CLIENT_NS {

class Skill;
class SkillPaint;
class SkillInfoPaint;
class Mob;
class Npc;
class ItemMap;
class Part;
class PetFollow;
class mGraphics;
class CharSpine;

struct CharEffect {
    int8_t templateId = 0;
    int startTime = 0, duration = 0;
    int16_t param = 0;
};

// A point the character walks to, with the motion to use on the way.
class MovePoint {
  public:
    MovePoint() = default;
    MovePoint(int x, int y) : xEnd(x), yEnd(y) {}
    MovePoint(int x, int y, int status_, int dir_) : xEnd(x), yEnd(y), dir(dir_), status(status_) {}
    int xEnd = 0, yEnd = 0, dir = 1, cvx = 0, cvy = 0, status = 0;
};

// A floating text over the map (damage, gains), drawn by the game screen.
struct FlyText {
    std::string text;
    int x = 0, y = 0;
    int color = 0;  // colour kind of the fonts
    int tick = 0;
};

class Char {
  public:
    // Motion states.
    static constexpr int A_STAND = 1, A_RUN = 2, A_JUMP = 3, A_FALL = 4, A_DEADFLY = 5, A_NOTHING = 6,
                         A_ATTK = 7, A_INJURE = 8, A_AUTOJUMP = 9, A_FLY = 10, SKILL_STAND = 12,
                         SKILL_FALL = 13, A_DEAD = 14, A_HIDE = 15, A_RESETPOINT = 16;
    // Fight modes.
    static constexpr int PK_NORMAL = 0, PK_PHE = 1, PK_BANG = 2, PK_THIDAU = 3, PK_LUYENTAP = 4, PK_TUDO = 5;
    // Target kinds (ClearFocus keeps one).
    static constexpr int FOCUS_MOB = 0, FOCUS_NPC = 1, FOCUS_CHAR = 2, FOCUS_ITEM = 3;
    // Arrival commands of a move point.
    static constexpr int CMD_OPEN_NPC_MENU = 8002;
    static constexpr int ID_NEW_MOUNT = 30000;
    static constexpr int kJumpSpeed = 10, kMaxFallSpeed = 8, kReportDistance = 70;

    // Body frame table: per frame, head, leg, body and a fourth anchor, each (picture index,
    // x offset, y offset measured upward from the feet).
    static const int CharInfo[33][4][3];

    Char();
    virtual ~Char();
    Char(const Char&) = delete;
    Char& operator=(const Char&) = delete;

    static Char& myCharz();
    // The player's pet (a character of its own, shown and moved by the server).
    static Char& myPetz();
    static void clearMyChar();

    // Identity and look.
    int charID = 0, clanID = -1;
    std::string cName;
    int8_t clevel = 0, cgender = 0, nClassIndex = 0, ctaskId = 0;
    bool isInvisiblez = false, isCopy = false, isBigMonster = false;
    int8_t cTypePk = 0, cPk = 0, cFlag = 0, isMonkey = 0;
    int16_t head = 0, body = -1, leg = -1, wp = -1, avatar = 0, mountId = -1;
    int bag = kNoBag;  // the back accessory (bag part); kNoBag: none
    static constexpr int kNoBag = 255;
    // The pictures of each back accessory (small-image ids, one per frame), as the server sent
    // them, and those asked for once already.
    static inline std::map<int, std::vector<int16_t>> bagFrames;
    static inline std::set<int> bagsRequested;
    int16_t headTemp = -1, bodyTemp = -1, legTemp = -1, bagTemp = -1, wpTemp = -1;
    bool isNhapThe = false, isTicked = false;
    int16_t idAuraEff = -1, idHat = -1;
    int16_t idEffTitle = -1;  // the title effect the server names on arrival (-1: none)
    int idEff_Set_Item = -1;
    // Auras are drawn when the player's settings allow them ("isPaintAura" for characters and
    // NPCs, "isPaintAura2" for pets, read at start-up and switched in the options).
    static inline bool isPaintAura = false, isPaintAura2 = false;
    // Skeletal look: the skeleton the server asked for (empty: none), the last one worn (kept to
    // restore it after a fusion) and the skeleton object that draws it.
    std::string spineName, spineNameLastEquipped;
    std::unique_ptr<CharSpine> charSpine;
    std::vector<CharEffect> vEff;
    bool isPet = false, isMiniPet = false;
    int8_t petStatus = 0;
    bool me = false;
    bool meLive = false, meDead = false;

    // Position and motion.
    int cx = 0, cy = 0, cxSend = 0, cySend = 0, cdirSend = 1, statusMeSend = 0;
    int cxMoveLast = 0, cyMoveLast = 0;
    int cdir = 1, statusMe = A_STAND, cvx = 0, cvy = 0;
    int cp1 = 0, cp2 = 0, cp3 = 0, cf = 0, tick = 0;
    int cBonusSpeed = 0;
    int cxFocus = 0, cyFocus = 0, cyStartFall = 0, delayFall = 0, cvyJump = 0;
    bool isJump = false, autoFall = false, isFlying = false;
    bool isFlyUp = false, isTeleport = false, canFly = true, isLockMove = false, isLockAttack = false;
    bool ischangingMap = false, isTeleportSkill = false;  // changing map; a teleport skill is running
    bool cmtoChar = false;                                // the camera follows this character
    bool isDirtyPostion = false;
    int bridgeCell = -1;  // the bridge cell this character bends, or -1
    std::deque<MovePoint> vMovePoints;
    std::optional<MovePoint> currentMovePoint;
    int endMovePointCommand = 0;  // run on arrival at the move point; 0: none
    int statusBeforeNothing = A_STAND;
    int standTicks = 0;  // ticks another character has stood still
    static inline bool isLoadingMap = false, ischangingMapStatic = false;
    static inline bool isLockKey = false, isManualFocus = false;
    static inline bool isLockFocus = false;  // the automation layer's focus lock
    bool isKeyDriven = false;                // a direction key drove the run this tick
    int8_t teleportKind = 0;
    bool isUsePlane = false;
    int64_t lastMoveTime = 0, lastUpdateTime = 0;
    int xTo = 0, yTo = 0;  // the position the server reported last
    // The fading shadow another character leaves where it was placed from.
    int xShadowOld = 0, yShadowOld = 0, tShadowOld = 0;
    // A dash of -58 (moveFast): on, x, y.
    bool isMoveFast = false;
    int moveFastX = 0, moveFastY = 0;

    // Size, for the wall and ceiling tests.
    int cw = 22, ch = 32, chw = 11, chh = 16;

    // Stats.
    int64_t cHP = 0, cHPFull = 0, cMP = 0, cMPFull = 0, cHPGoc = 0, cMPGoc = 0, cDamGoc = 0;
    int64_t cHPNew = 0, cHPShow = 0;
    int64_t cDamFull = 0, cTiemNang = 0, cPower = 0, cNangdong = 0;
    int cDefull = 0, cLevelPercent = 0;
    int8_t cCriticalFull = 0, cCriticalGoc = 0, cspeed = 4;
    int8_t hpFrom1000TiemNang = 0, mpFrom1000TiemNang = 0, damFrom1000TiemNang = 0;
    int8_t defFrom1000TiemNang = 0, criticalFrom1000Tiemnang = 0;
    int16_t expForOneAdd = 0, cDefGoc = 0;
    int16_t cStamina = 0, cMaxStamina = 0;
    int tlDef = 0, tlPst = 0, tlNeDon = 0, tlHutHp = 0, tlHutMp = 0, tileGiamTDHS = 0, timeGiamTDHS = 0;
    bool khangTDHS = false, isKhongLanh = false, wearingVoHinh = false, teleport = false;
    int16_t eff5BuffHp = 0, eff5BuffMp = 0;
    // The last hit taken.
    int64_t damHP = 0, damMP = 0;
    bool isCrit = false, isInjure = false;
    int injureTicks = 0;
    // Kill target and counts.
    int killCharId = -9999;
    int countKill = 0, countKillMax = 0;

    // Money and possessions.
    int64_t xu = 0;
    int luong = 0, luongKhoa = 0, xuInBox = 0, yen = 0, gold_lock = 0;
    std::string xuStr = "0", luongStr = "0", luongKhoaStr = "0";
    std::vector<Skill*> vSkill, vSkillFight;  // not owned: entries of the skill table
    std::vector<std::optional<Item>> arrItemBody, arrItemBag, arrItemBox;
    // The open shop: its tabs' items (an empty entry stays empty) and captions (one or two lines).
    std::vector<std::vector<std::optional<ShopItem>>> arrItemShop;
    std::vector<std::vector<std::string>> shopTabName;
    // The current task, and the hint position the task names for its step.
    std::optional<Task> taskMaint;
    int x_hint = 0, y_hint = 0;
    int16_t headAvatar = 0;
    int timeNhapThe = 0;
    int8_t statusNhapThe = 0;

    // Skills.
    Skill* myskill = nullptr;                // the selected skill (not owned)
    const SkillPaint* skillPaint = nullptr;  // the animation being played (not owned)
    int indexSkill = 0, sType = 0;
    bool isCharge = false, isFlyAndCharge = false, isStandAndCharge = false, isUseSkillAfterCharge = false;
    int chargeCount = 0;
    int timeFocusToMob = 0;
    // Charged skills (special skills, template type 4): the skill gathers for kChargeTicks
    // updates, standing or rising while flying (posDisY, the height gained), then goes off.
    static constexpr int kChargeTicks = 60, kChargeRise = 150;
    // The charge states of request and message -45: begun, cancelled, gone off on targets.
    static constexpr int kChargeStart = 1, kChargeCancel = 2, kChargeFired = 3;
    int posDisY = 0;
    bool isPaintNewSkill = false;  // a skill animation the server described is playing
    static bool isChargeSkill(const Skill* s);
    // Starts gathering the selected charged skill (the own character tells the server).
    void sendUseChargeSkill();
    // Ends the charge; the own character tells the server when it was cancelled, not fired.
    void stopUseChargeSkill();
    // One update of a charge; true when it is complete and the skill goes off.
    bool updateCharge();
    // Skill animations from the server (-45): a charge begun by this character, and a skill it
    // used on targets (its animation plays at once).
    void SetSkillPaint_STT(int status, Skill* skill);
    void SetSkillPaint_NEW(Skill* skill);

    // Targets: at most one kind is set. These point into the game screen's lists, which clear
    // every reference to an object they drop (GameScr::forget*).
    Mob* mobFocus = nullptr;
    Npc* npcFocus = nullptr;
    Char* charFocus = nullptr;
    ItemMap* itemFocus = nullptr;
    std::vector<Mob*> attMobs;
    std::vector<Char*> attChars;

    // States and effects.
    bool isFreez = false, blindEff = false, sleepEff = false, stone = false, protectEff = false;
    int holdEffID = 0;
    bool isFusion = false;

    // The speech bubble.
    std::string chat;
    int chatTicks = 0;
    static constexpr int kChatTicks = 150;

    // Pet and follower.
    std::unique_ptr<PetFollow> petFollow;
    int perCentMp = 100;  // set by the server (-123)
    std::unique_ptr<Mob> mobMe;  // the character's summoned monster
    // It hovers this high beside its owner, on the side the owner turns its back to.
    static constexpr int kMobMeHover = 30, kMobMeBeside = 26;
    void followMobMe();
    bool havePet = false;
    // The pet's panel (the player's own pet only, from -107): its level caption and its skill
    // slots, each a skill id, or -1 for a slot not opened yet with the text telling how to open it.
    std::string currStrLevel;
    struct PetSkillSlot {
        int16_t skillId = -1;
        std::string lockText;
    };
    std::vector<PetSkillSlot> petSkills;

    // Per tick.
    virtual void update();
    virtual void paint(mGraphics& g);
    void paintCharBody(mGraphics& g, int x, int y, int dir, int frame, bool isPaintBag);
    // A dead character: a grave marker at the head and the body lying on its back.
    void paintDead(mGraphics& g);
    // The aura effect this character wears now (-1: none), and whether it is to be drawn.
    virtual int auraId() const { return idAuraEff; }
    bool isShowAura() const;
    // The aura's first sequence behind the body, its second in front of it.
    void paintAuraBehind(mGraphics& g) const;
    void paintAuraFront(mGraphics& g) const;

    // Motion.
    void updateCharStand();
    void updateCharRun();
    void updateCharJump();
    void updateCharFall();
    void updateCharFly();
    void updateCharAutoJump();
    void updateCharDeadFly();
    void updateCharDead();
    void updateCharNothing();
    void updateResetPoint();
    void updateSkillStand();
    void setCharFallFromJump();
    // Jumps: vertical speed -10, horizontal +-4 when a direction is held (0 otherwise).
    void setCharJump(int horizontal);
    // The server reports a position: walk there, or be placed there when far away or type is 1.
    void moveTo(int toX, int toY, int type = 0);
    // The own character's move point: walks (or flies) there, then runs the arrival command.
    void setMovePoint(int x, int y, int command = 0);
    void updateMovePoint();
    void setResetPoint(int x, int y);
    // The own character under the keys: left, right, up (jump) held or pressed this tick.
    void updateKeyMove(bool left, bool right, bool upPressed);
    // The waypoint whose rectangle holds the character, or -1.
    int isInWaypoint() const;
    bool isInEnterOfflinePoint() const;
    bool isInEnterOnlinePoint() const;
    // The own character in a plain exit asks for the map change (walking checks it each step;
    // the route finder, which sets the position directly, asks here).
    void checkWaypoint();
    void checkDelayFallIfTooHigh();
    // Bends the bridge cell under the feet (type bit 512 while stood on) and releases the last one.
    void updateCharInBridge();
    bool isOnGround() const;

    // Targets.
    void searchFocus();
    void findNextFocusByKey();
    bool focusToAttack() const;
    void FocusManualTo(Mob* m);
    void FocusManualTo(Npc* n);
    void FocusManualTo(Char* c);
    void FocusManualTo(ItemMap* it);
    void ClearFocus(int keep);
    void clearAllFocus();
    void deFocusNPC();
    // Drops every reference to an object leaving the map.
    void forget(const Mob* m);
    void forget(const Char* c);
    void forget(const ItemMap* it);
    void forget(const Npc* n);

    // Skills.
    void setSkillPaint(const SkillPaint* paint, int type);
    const SkillInfoPaint* skillInfoPaint() const;
    bool isSelectingSkillUseAlone() const;
    bool isSelectingSkillBuffToPlayer() const;
    // Whether the character stands in the air (no ground under its feet).
    int attackStance() const;

    // Damage and death.
    void doInjure(int64_t HPShow, int64_t MPShow, bool isCrit, bool isMob);
    void startDie(int toX, int toY);
    void waitToDie(int x, int y);
    void liveFromDead();
    // Dead: lying, or still thrown down onto the place of death.
    bool isDie() const { return statusMe == A_DEAD || statusMe == A_DEADFLY; }

    // Looks.
    void setPartTemp(int head, int body, int leg, int bag);
    void resetPartTemp();
    const Part* partOf(int type) const;
    void InitCharSpine(const std::string& name);
    void DestroyCharSpine();
    // The body drawn from the skeleton, when the character wears one; false: the classic parts.
    bool paintSpineBody(mGraphics& g, int x, int y, int dir);
    // The bag preview of a panel at screen point (x, y): the skeleton idling, facing the screen's
    // centre; false when there is nothing to draw (the panel then draws the classic parts).
    bool paintSpinePreview(mGraphics& g, int x, int y);

    // The chat bubble over the character.
    void addChat(std::string text);
    // The own character's money texts.
    void renewMoneyTexts();
    // The own character's level percentage from its power.
    void applyCharLevelPercent();

    // The arrival command of a move point (CMD_OPEN_NPC_MENU: talk to or pick up the target).
    void onArrival(int command);
    // Whether the own character may attack that character (fight modes, kill targets).
    bool canAttackChar(const Char* c) const;

  protected:
    // Sends the own position when it differs from the last one sent (x only when yToo is false).
    void sendPositionIfMoved(bool yToo);
    // Walls and the ceiling while in the air.
    void checkAirWalls();
    bool arriveAtPointOfOther();
};

}  // namespace KV_CLIENT_NS
