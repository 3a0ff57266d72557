/*
 * Loads the game screen's shared pictures, looks up objects of the current map and empties the
 * screen's static state. The map lists own their objects, and the lookups hand out plain pointers
 * into them. Clearing the map drops only its objects, texts and effects; the full reset includes
 * that step and also empties templates, versions, zone lists and play settings.
 */
#include "world/GameScr.h"

#include "app/GameCanvas.h"
#include "world/ExtendedHud.h"
#include "world/GameScrHooks.h"
#include "world/GroundEffects.h"
#include "world/InfoMe.h"
#include "world/MagicTree.h"

namespace KV_CLIENT_NS {

void GameScr::loadBg() {
    imgPanel = GameCanvas::loadImage("/mainImage/myTexture2dpanel.png");
    imgTab = GameCanvas::loadImage("/mainImage/myTexture2dtab.png");
    imgAnalog1 = GameCanvas::loadImage("/mainImage/myTexture2danalog1.png");
    imgAnalog2 = GameCanvas::loadImage("/mainImage/myTexture2danalog2.png");
}

void GameScr::addInfo(std::string text) {
    InfoMe::gI().addInfo(std::move(text), 0);
}

// Searches only the map's list. The pointer is not owned and dies when the character leaves
// vCharInMap; null means no match.
Char* GameScr::findCharInMap(int charId) {
    for (auto& c : vCharInMap)
        if (c && c->charID == charId) return c.get();
    return nullptr;
}

Npc* GameScr::findNPCInMap(int16_t templateId) {
    for (auto& n : vNpc)
        if (n && n->templateId == templateId) return n.get();
    return nullptr;
}

MagicTree* GameScr::findMagicTree() {
    // The cast is unchecked and rests on the flag alone, so isMagicTree may be set only on real
    // MagicTree objects.
    for (auto& n : vNpc)
        if (n && n->isMagicTree) return static_cast<MagicTree*>(n.get());
    return nullptr;
}

void GameScr::resetAllvector() {
    // The focus goes first, because clearing the lists below destroys the objects it could refer
    // to.
    Char::myCharz().clearAllFocus();
    vCharInMap.clear();
    vMob.clear();
    vNpc.clear();
    vItemMap.clear();
    flyTexts.clear();
    serverEffects.clear();
    GroundEffects::clear();
}

void GameScr::resetState() {
    // The versions return to 0 together with the tables below, so no version stands for data that
    // has been emptied.
    vcData = vcMap = vcSkill = vcItem = 0;
    vsData = vsMap = vsSkill = vsItem = 0;
    isLoadAllData = false;
    npcTemplates.clear();
    mobTemplates.clear();
    sOptionTemplates.clear();
    Skills::skills.clear();
    Char::myCharz().vSkill.clear();  // it points into the skill table
    nClasss.clear();
    iOptionTemplates.clear();
    ItemTemplates::itemTemplates.clear();
    arrHead.clear();
    resetAllvector();
    phuban_Info = {};
    InfoMe::gI().clear();
    info1.hide();
    info2.hide();
    textTime.clear();
    zones.clear();
    pts.clear();
    numPlayer.clear();
    maxPlayer.clear();
    rank1.clear();
    rank2.clear();
    rankName1.clear();
    rankName2.clear();
    parts.clear();
    sks.clear();
    isAutoPlay = canAutoPlay = isPaintOther = false;
    // Non-zero is the default: the on-screen stick is on.
    isAnalog = 1;
    wyrmThan.reset();
    activeWyrmThan = isWyrmThanMenu = false;
    flashTicks = 0;
    taskHintNpc = -1;
    playerMenuCharId = -1;
    gamePad.reset();
    lockTick = 0;
    hpPotion = 0;
    mobCapcha.reset();
    imgCapcha.reset();
    keyInput.clear();
    MobCapcha::resetState();
    KSkill.clear();
    OSkill.clear();
    CSkill.clear();
    tickMove = 0;
    tasks.clear();
    isBagKeyPressed = false;
    mapTasks.clear();
    isChangeZone = false;
    flag36 = 0;
    gW = gH = 0;
    gssx = gssy = gssxe = gssye = 0;
    tMenuDelay = 0;
    auto_ = 0;
    isBoxOpenRequested = false;
    clearGameScr();
    GameScrHooks::reset();
    // Drops the paint observer, so a callback set earlier is not called after the reset.
    onPaintStep = nullptr;
    ExtendedHud::resetState();
}

}  // namespace KV_CLIENT_NS
