/*
 * Holds the reset of the auto-hunt settings and a timed state machine that brings the character
 * back after death. UpdateGoBack has to be called repeatedly: it notices a new death, lets GoBack
 * arm the machine, then runs at most one step per call once goBackAt_ has passed. The steps share
 * the static fields of Mobs, and the target is whatever RememberGoBackSpot stored before.
 */
#include "automation/Mobs.h"

#include "app/GameCanvas.h"
#include "app/mSystem.h"
#include "automation/AutoXmap.h"
#include "automation/ModFunc.h"
#include "automation/PickMobController.h"
#include "automation/XmapController.h"
#include "automation/XmapData.h"
#include "net/Service.h"
#include "world/Char.h"
#include "world/GameScr.h"
#include "world/ItemMap.h"
#include "world/MagicTree.h"
#include "world/Npc.h"
#include "world/TileMap.h"

namespace KV_CLIENT_NS {

// Repeats the initial values given in Mobs.h, so a changed default has to be changed in both
// places. The return's timers and counters are left alone because they are assigned again before
// their next use.
void Mobs::resetState() {
    tanSat = tsPlayer = neSieuQuai = isGoBack = false;
    vuotDiaHinh = telePem = true;
    mapGoback = zoneGoback = xGoback = yGoback = 0;
    IdMobsTanSat.clear();
    TypeMobsTanSat.clear();
    IdSkillsTanSat.assign(IdSkillsBase.begin(), IdSkillsBase.end());
    IsAutoPickItems = IsPickItemsAll = IsLimitTimesPickItem = true;
    IsPickItemsDis = false;
    TimesAutoPickItemMax = 20;
    IdItemPicks.clear();
    IdItemBlocks.assign(IdItemBlockBase.begin(), IdItemBlockBase.end());
    TypeItemPicks.clear();
    TypeItemBlock.clear();
    HpBuff = MpBuff = 0;
    goBackStep_ = GoBackStep::Idle;
    wasDead_ = false;
    PickMobController::resetState();
}

void Mobs::Update() {
    PickMobController::Update();
}

void Mobs::RememberGoBackSpot() {
    const Char& me = Char::myCharz();
    mapGoback = TileMap::mapID;
    zoneGoback = TileMap::zoneID;
    xGoback = me.cx;
    yGoback = me.cy;
}

// Arms the return with a five second wait and restarts the item index and zone counter; the
// remembered spot stays untouched.
void Mobs::GoBack() {
    goBackStep_ = GoBackStep::Rest;
    goBackAt_ = mSystem::currentTimeMillis() + 5000;
    goBackItem_ = 0;
    goBackZoneTries_ = 0;
}

namespace {

// The first magic tree found decides: one with isUpdate set or no peas counts as empty, and later
// NPCs are not looked at.
bool homeTreeHasBeans() {
    for (const auto& npc : GameScr::vNpc) {
        if (!npc || !npc->isMagicTree) continue;
        if (const MagicTree* tree = dynamic_cast<const MagicTree*>(npc.get()))
            return !tree->isUpdate && tree->currPeas > 0;
    }
    return false;
}

}  // namespace

void Mobs::UpdateGoBack() {
    // With the switch on, every death starts the return, not only the one it was switched at.
    const bool dead = XmapData::IsMyCharDie();
    // Fires on the change from alive to dead, so a character lying dead for many ticks sends one
    // request. A return or map run already in progress keeps it from firing.
    if (isGoBack && dead && !wasDead_ && goBackStep_ == GoBackStep::Idle && !AutoXmap::IsXmapRunning) {
        Service::gI().returnTownFromDead();
        GoBack();
    }
    // Stored before the early exits so that it follows every call, even with the switch off or a
    // step still waiting.
    wasDead_ = dead;
    if (goBackStep_ == GoBackStep::Idle) return;
    const int64_t now = mSystem::currentTimeMillis();
    if (now < goBackAt_) return;
    Char& me = Char::myCharz();
    switch (goBackStep_) {
        case GoBackStep::Idle:
            return;
        case GoBackStep::Rest:
            // The tree is used only on map 21 plus cgender, for example map 22 for cgender 1;
            // elsewhere the beans are skipped.
            if (homeTreeHasBeans() && TileMap::mapID == me.cgender + 21) {
                Service::gI().magicTree(1);
                goBackStep_ = GoBackStep::TreePicked;
                goBackAt_ = now + 500;
            } else {
                goBackStep_ = GoBackStep::WalkToItem;
            }
            return;
        case GoBackStep::TreePicked:
            GameCanvas::keyPressed[25] = true;  // the fire key takes the beans
            goBackStep_ = GoBackStep::TreeFired;
            goBackAt_ = now + 1000;
            return;
        case GoBackStep::TreeFired:
            goBackStep_ = GoBackStep::WalkToItem;
            return;
        case GoBackStep::WalkToItem:
            // The list is measured afresh on each visit. With two items the indexes 0 and 1 are
            // walked to, and 2 moves on to Route; an empty list goes there at once.
            if (goBackItem_ >= GameScr::vItemMap.size()) {
                goBackStep_ = GoBackStep::Route;
                goBackRouteSince_ = now;
                return;
            }
            me.cx = GameScr::vItemMap[goBackItem_]->x;
            Service::gI().charMove();
            goBackStep_ = GoBackStep::PickItem;
            goBackAt_ = now + 1000;
            return;
        case GoBackStep::PickItem:
            // The list may have shrunk during the one second wait, so the index is checked again
            // before use.
            if (goBackItem_ < GameScr::vItemMap.size())
                Service::gI().pickItem(GameScr::vItemMap[goBackItem_]->itemMapID);
            ++goBackItem_;
            goBackStep_ = GoBackStep::WalkToItem;
            goBackAt_ = now + 1000;
            return;
        case GoBackStep::Route:
            // Arrival is tested before the timeout, so reaching the map late still counts.
            if (TileMap::mapID == mapGoback) {
                goBackStep_ = GoBackStep::Zone;
                return;
            }
            if (now - goBackRouteSince_ >= kGoBackRouteTimeoutMs) {
                GameScr::addInfo("Không thể quay lại chỗ cũ");
                goBackStep_ = GoBackStep::Idle;
                return;
            }
            // Checked about every 200 ms, which starts the run again if it stopped short of the
            // map.
            if (!AutoXmap::IsXmapRunning) XmapController::StartRunToMapId(mapGoback);
            goBackAt_ = now + 200;
            return;
        case GoBackStep::Zone:
            if (TileMap::zoneID == zoneGoback) {
                goBackStep_ = GoBackStep::Settle;
                goBackAt_ = now + 2000;
                return;
            }
            // Ten requests go out, a second apart; the eleventh visit in a wrong zone gives up.
            if (++goBackZoneTries_ > kGoBackZoneTries) {
                GameScr::addInfo("Không thể quay lại khu cũ");
                goBackStep_ = GoBackStep::Idle;
                return;
            }
            Service::gI().requestChangeZone(zoneGoback, -1);
            goBackAt_ = now + 1000;
            return;
        case GoBackStep::Settle:
            ModFunc::MoveTo(xGoback, yGoback);
            GameScr::isAutoPlay = true;
            goBackStep_ = GoBackStep::Idle;
            return;
    }
}

}  // namespace KV_CLIENT_NS
