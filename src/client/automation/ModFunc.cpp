/*
 * Keeps the one automation object of the client, plugs it into the game screen, chat line and
 * panel, and supplies the small operations the automations share. Control enters through the hooks
 * set in installHooks; those that need the object call GI() when they fire, so they still work
 * after resetInstance has dropped it. Going the other way, moves, item use and attacks leave as
 * Service requests, built from the own character's fields, its bag and its focus. Lookups by
 * template or name report a miss as null or -1, which callers test before acting.
 */
#include "automation/ModFunc.h"

#include <fmt/format.h>

#include <cstdlib>

#include "app/GameCanvas.h"
#include "app/Main.h"
#include "app/Rms.h"
#include "app/mSystem.h"
#include "automation/AutoXmap.h"
#include "automation/BossPanel.h"
#include "automation/Mobs.h"
#include "automation/ShowBoss.h"
#include "panel/ChatHooks.h"
#include "panel/ChatTextField.h"
#include "panel/Panel.h"
#include "services/ServiceCommands.h"
#include "automation/XmapController.h"
#include "gfx/Utf8.h"
#include "gfx/mGraphics.h"
#include "net/Service.h"
#include "net/SkillTemplates.h"
#include "platform/Host.h"
#include "shared/TabObject.h"
#include "world/Char.h"
#include "world/GameScr.h"
#include "world/GameScrHooks.h"
#include "world/InfoMe.h"
#include "world/ItemTime.h"
#include "world/Mob.h"
#include "world/Npc.h"

namespace KV_CLIENT_NS {

// Built on first use, and again on the first use after resetInstance. A reference kept across a
// reset would dangle, so call GI() each time instead of storing the result.
ModFunc& ModFunc::GI() {
    if (!instance_) instance_ = std::make_unique<ModFunc>();
    return *instance_;
}

// Dropping the object clears only its instance fields; the static inline switches and lists
// outlive it, so the two static resets put those back.
void ModFunc::resetInstance() {
    instance_.reset();
    ResetOverlayState();
    ResetModSettingsState();
}

void ModFunc::ChangeFPSTarget() {
    Rms::saveRMSInt("isHighFps", isHighFps ? 1 : 0);
    // The choice is saved above even when no engine exists yet.
    if (Main::engine) Main::engine->setTargetFrameRate(isHighFps ? 60 : 30);
}

void ModFunc::LoadLogoGifMenu() {
    gifMenuLoaded_ = true;
    for (int i = 0; i < FrameGifMenu; ++i)
        logoGifMenu[static_cast<size_t>(i)] = GameCanvas::loadImage(fmt::format("/GifMenu/love-{}.png", i));
}

void ModFunc::PaintLogoGifMenu(mGraphics& g, int x, int y, int anchor) {
    if (!gifMenuLoaded_) LoadLogoGifMenu();
    // Each picture stays for 3 ticks, so the 16 pictures loop every 48: tick 47 gives 15, tick 48
    // gives 16 % 16 = 0.
    const auto& frame = logoGifMenu[static_cast<size_t>((GameCanvas::gameTick / 3) % FrameGifMenu)];
    g.drawImage(frame, x, y, anchor);
}

void ModFunc::installHooks() {
    GameScrHooks::isFeatureSetActive = [] { return GI().canUpdate; };
    AutoXmap::install();
    installActionHooks();
    // Auto-hunt runs when no route does; the return after death runs in either case.
    GameScrHooks::updateAutoHunt = [] {
        Mobs::UpdateGoBack();
        if (GI().canUpdate && !AutoXmap::IsXmapRunning) Mobs::Update();
    };
    // The periodic automations, after the route finder.
    GameScrHooks::updateFeatureSet = [] { GI().Update(); };
    GameScrHooks::infoLuckyWheel = [](std::string& line) { return GI().OnInfoLuckyWheel(line); };
    ChatHooks::setIncreasePoint = [](const std::string& text) { GI().SetIncreasePoint(text); };
    GameScrHooks::isMassHunting = [] { return Mobs::tanSat || Mobs::tsPlayer; };
    GameScrHooks::keepMassHunting = [] {};
    isItemTimerActive = [](int icon) { return ItemTime::isExistItem(icon); };
    // The chat line's welfare words open the service panels (0 welfare, 1 first top-up).
    ChatHooks::openWelfarePanel = [](int panel) {
        ServiceCommands::handleChatCommand(panel == 0 ? "phucloi" : "napdau");
    };
    // A boss notice chosen: the route finder takes the character to the boss's map.
    ShowBoss::findMapId = [](const std::string& name) { return GetMapID(name); };
    // A chosen notice offers the run to the boss's map; the panel shows the boss history.
    BossPanel::install();
    // The overlays and the pointer controls over the map.
    GameScrHooks::paintFeatureOverlay = [](mGraphics& g) { GI().Paint(g); };
    GameScrHooks::isShowFilterList = [] { return isShowFilterList; };
    GameScrHooks::isEditButton = [] { return isEditButton; };
    ChatTextField::stopButtonEdit = [] { StopEditButton(); };
    ShowBoss::isOwnInfoShown = [] { return GI().showInfoMe; };
    // The settings panel's rows and their toggles (ModSettings.cpp).
    Panel::onBuildModFuncRows = [] { GetStrModFunc(); };
    Panel::onFireModFunc = [](int tab, int row) { GI().DoFireModFunc(tab, row); };
}

bool ModFunc::IsAutoTraining() {
    // An unset std::function throws when called, so a missing hook is tested first and counts as
    // not training.
    return isItemTimerActive && isItemTimerActive(kAutoTrainingIcon);
}

void ModFunc::MoveTo(int x, int y) {
    Char& me = Char::myCharz();
    // charMove takes no position, so the fields must be set before each call. For y = 100 the
    // three calls are made with cy at 100, 101 and 100, which leaves the character at the
    // requested spot.
    me.cx = x;
    me.cy = y;
    Service::gI().charMove();
    if (IsAutoTraining()) return;
    me.cy = y + 1;
    Service::gI().charMove();
    me.cy = y;
    Service::gI().charMove();
}

// The pointer is non-owning: vNpc keeps the NPC, so use it at once and don't store it.
Npc* ModFunc::GetNpcByTempId(int templateId) {
    for (const auto& npc : GameScr::vNpc)
        if (npc->templateId == templateId) return npc.get();
    return nullptr;
}

void ModFunc::GotoNpc(int templateId) {
    Npc* npc = GetNpcByTempId(templateId);
    if (!npc) return;
    Char& me = Char::myCharz();
    // Only the horizontal gap counts: 49 px apart sends no move, 50 px does. The focus is set in
    // both cases.
    if (std::abs(me.cx - npc->cx) >= 50) MoveTo(npc->cx, npc->cy - 1);
    me.FocusManualTo(npc);
}

int ModFunc::FindItemIndex(int templateId) {
    const auto& bag = Char::myCharz().arrItemBag;
    // Empty bag slots are null and are skipped. With several stacks of one template the lowest
    // slot wins.
    for (size_t i = 0; i < bag.size(); ++i)
        if (bag[i] && bag[i]->templateId == templateId) return static_cast<int>(i);
    return -1;
}

void ModFunc::UseItem(int templateId) {
    const int index = FindItemIndex(templateId);
    if (index < 0) {
        GameScr::addInfo("Không tìm thấy vật phẩm");
        return;
    }
    Service::gI().useItem(0, 1, index, -1);
}

void ModFunc::UseVexa() {
    // The order of the shared list decides which earring is used, not the order of the bag. The
    // return after the first hit keeps a second earring from being used too.
    for (const int templateId : kavira::TabObject::useVexa) {
        const int index = FindItemIndex(templateId);
        if (index < 0) continue;
        Service::gI().useItem(0, 1, index, -1);
        Service::gI().petStatus(3);  // fusion
        return;
    }
    GameScr::addInfo("Bạn không có bông tai");
}

void ModFunc::AttackMob(const Mob& mob) {
    // The first list holds the monsters and the second the characters; AttackChar fills the other
    // one and passes 2 instead of 1.
    Service::gI().sendPlayerAttack({&mob}, {}, 1);
}

void ModFunc::AttackChar() {
    const Char* target = Char::myCharz().charFocus;
    if (!target) return;
    Service::gI().sendPlayerAttack({}, {target}, 2);
}

// Marks the skill as used on this client and stamps the time; no request is sent from here.
void ModFunc::SetUsedSkill(Skill& skill) {
    skill.paintCanNotUseSkill = true;
    skill.lastTimeUseThisSkill = mSystem::currentTimeMillis();
}

void ModFunc::DoDoubleClickToObj(Mob* mob) {
    GameScr::gI().doDoubleClickToObj(mob);
}

void ModFunc::DoDoubleClickToObj(Char* c) {
    GameScr::gI().doDoubleClickToObj(c);
}

void ModFunc::TeleportToPlayer(int playerId) {
    Service::gI().gotoPlayer(playerId);
}

int ModFunc::GetMapID(const std::string& mapName) {
    const std::string want = utf8::lowerTrim(mapName);
    const auto& names = XmapController::mapNames();
    // Both sides go through lowerTrim, so case and outer blanks don't matter. The position in the
    // list is the map id, and if two maps share a name the lower id is returned.
    for (size_t i = 0; i < names.size(); ++i)
        if (utf8::lowerTrim(names[i]) == want) return static_cast<int>(i);
    return -1;
}

}  // namespace KV_CLIENT_NS
