/*
 * Puts the values kept from the extended server messages back to their starting state, so that
 * nothing of an earlier session shows.
 */
#include "world/ExtendedState.h"

namespace KV_CLIENT_NS {

void ExtendedState::resetState() {
    luckyRound = {};
    // -1 stands for no draw yet, since 0 and 1 are real kinds.
    luckyNumberKind = -1;
    luckyNumbers.clear();
    rank = 0;
    powerName.clear();
    for (int& v : powerValues) v = 0;
    bigMonsterProgress = 0;
    bigMonsterEffect = false;
    transportSeconds = transportType = 0;
    transportStart = 0;
    pkFlags.clear();
    pkFlagPanelOpen = false;
    pkFlagDetailId = -1;
    pkFlagDetail.clear();
    consignTab = consignPage = consignPageCount = 0;
    consignItems.clear();
    open3Hour = false;
    itemDetail = {};
    bigMonsterSkill = {};
    bigMonsterMeal = {};
    // Assigning {} restores the member defaults, so bossKind, action and mobIndex become -1, not
    // 0.
    lastBossAction = {};
    purchaseId.clear();
    purchaseCurrent = purchaseMax = 0;
    advertIds[0].clear();
    advertIds[1].clear();
    fusionKind = -1;
    fusionCharId = 0;
    radar.clear();
    giftKind = 0;
    giftTitle.clear();
    giftEntries.clear();
    openGiftCodeScreen = nullptr;
}

}  // namespace KV_CLIENT_NS
