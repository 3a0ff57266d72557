#pragma once
// A character in the map as the server describes it: the own character (myCharz) and the
// others of GameScr::vCharInMap. Plain data for now; movement and drawing build on it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/TabTraits.h"
#include "net/ItemTemplates.h"

namespace KV_CLIENT_NS {

class Skill;

struct CharEffect {
    int8_t templateId = 0;
    int startTime = 0, duration = 0;
    int16_t param = 0;
};

class Char {
  public:
    static Char& myCharz();
    static void clearMyChar();

    // Identity and look.
    int charID = 0, clanID = -1;
    std::string cName;
    int8_t clevel = 0, cgender = 0, nClassIndex = 0, ctaskId = 0;
    bool isInvisiblez = false, isCopy = false, isBigMonster = false;
    int8_t cTypePk = 0, cPk = 0, cFlag = 0, isMonkey = 0;
    int16_t head = 0, body = -1, leg = -1, wp = -1, avatar = 0, mountId = -1;
    int bag = 0;
    bool isNhapThe = false, isTicked = false;
    int16_t idAuraEff = -1, idHat = -1;
    int idEff_Set_Item = -1;
    std::string skeletonName;  // empty: no skeleton
    std::vector<CharEffect> vEff;

    // Position and motion.
    int cx = 0, cy = 0, cxSend = 0, cySend = 0, cdirSend = 1, statusMeSend = 0;
    int cxMoveLast = 0, cyMoveLast = 0;
    int cdir = 1, statusMe = 1, cvx = 0, cvy = 0;
    bool isFlyUp = false, isTeleport = false, canFly = true, isLockMove = false;
    bool ischangingMap = false, isTeleportSkill = false;  // changing map; a teleport skill is running
    static inline bool isLoadingMap = false;
    int8_t teleportKind = 0;
    int64_t lastMoveTime = 0;

    // Stats.
    int64_t cHP = 0, cHPFull = 0, cMP = 0, cMPFull = 0, cHPGoc = 0, cMPGoc = 0, cDamGoc = 0;
    int64_t cDamFull = 0, cTiemNang = 0, cPower = 0;
    int cDefull = 0;
    int8_t cCriticalFull = 0, cCriticalGoc = 0, cspeed = 0;
    int8_t hpFrom1000TiemNang = 0, mpFrom1000TiemNang = 0, damFrom1000TiemNang = 0;
    int16_t expForOneAdd = 0, cDefGoc = 0;
    int tlDef = 0, tlPst = 0, tlNeDon = 0, tlHutHp = 0, tlHutMp = 0, tileGiamTDHS = 0, timeGiamTDHS = 0;
    bool khangTDHS = false, isKhongLanh = false, wearingVoHinh = false, teleport = false;
    int16_t eff5BuffHp = 0, eff5BuffMp = 0;

    // Money and possessions.
    int64_t xu = 0;
    int luong = 0, luongKhoa = 0, xuInBox = 0;
    std::vector<Skill*> vSkill;  // not owned: entries of the skill table
    std::vector<std::optional<Item>> arrItemBody, arrItemBag, arrItemBox;
    int16_t headAvatar = 0;
    int timeNhapThe = 0;
    int8_t statusNhapThe = 0;

    std::string chat;  // the current speech bubble
    bool me = false;

    // Starts walking towards (x, y).
    void moveTo(int x, int y);
    int xTo = 0, yTo = 0;
    bool isDie() const { return statusMe == 14; }
};

}  // namespace KV_CLIENT_NS
