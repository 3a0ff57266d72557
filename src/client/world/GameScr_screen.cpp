// The game screen as a screen: layout and camera, the per-tick update and the paint pass in
// their fixed orders, keys and taps in the map, and the fire action.
#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "app/ChooseCharScr.h"
#include "app/ClientHooks.h"
#include "app/GameCanvas.h"
#include "app/Main.h"
#include "panel/Panel.h"
#include "app/Menu.h"
#include "app/PopUp.h"
#include "app/TField.h"
#include "app/mSystem.h"
#include "automation/ModFunc.h"
#include "gfx/SmallImage.h"
#include "gfx/mFont.h"
#include "gfx/mGraphics.h"
#include "gfx/mResources.h"
#include "net/Controller.h"
#include "net/Saturating.h"
#include "net/Service.h"
#include "panel/ChatTextField.h"
#include "world/EffecMn.h"
#include "world/GameScr.h"
#include "automation/ShowBoss.h"
#include "world/ExtendedHud.h"
#include "world/GameScrHooks.h"
#include "world/GroundEffects.h"
#include "world/InfoMe.h"
#include "world/MiniMap.h"
#include "world/ServerEffect.h"
#include "world/Teleport.h"
#include "world/TileMap.h"

namespace KV_CLIENT_NS {
namespace {
// Runs the map view: the tick moves bars, camera, world and effects forward, the key pass turns
// keys and taps into focus, walking, skills or attacks, and the paint pass draws the outcome in
// layers. A tap becomes a world position by adding the camera offset cmx, cmy, and painting shifts
// the canvas by that same offset, so both must agree. Targets travel through the focus kept on the
// own character: it is set first, then the fire or pick-up call acts on it. Entering a map places
// the camera and fills empty skill bars, which clearing the screen had emptied.
void step(const char* name) {
    if (GameScr::onPaintStep) GameScr::onPaintStep(name);
}

// Two slots stand for one action and either of them counts. This reads the held state, while
// keyPressedNow reads the press flags that clearPressed uses up.
bool keyHeld(int desktopSlot, int padSlot) {
    return GameCanvas::keyHold[static_cast<size_t>(desktopSlot)] ||
           GameCanvas::keyHold[static_cast<size_t>(padSlot)];
}
bool keyPressedNow(int desktopSlot, int padSlot) {
    return GameCanvas::keyPressed[static_cast<size_t>(desktopSlot)] ||
           GameCanvas::keyPressed[static_cast<size_t>(padSlot)];
}
// Both slots are cleared together, so one press is not acted on again in the next tick through the
// other slot.
void clearPressed(int desktopSlot, int padSlot) {
    GameCanvas::keyPressed[static_cast<size_t>(desktopSlot)] = false;
    GameCanvas::keyPressed[static_cast<size_t>(padSlot)] = false;
}

// Monster and strip pictures come from the small images.
void connectPictureDrawers() {
    // A hook is filled when it is empty, so a drawer installed earlier by other code stays in
    // place.
    if (!GameScr::drawSmallImage)
        GameScr::drawSmallImage = [](mGraphics& g, int id, int x, int y, int trans, int anchor) {
            SmallImage::drawSmallImage(g, id, x, y, trans, anchor);
        };
    if (!GameScr::drawSmallImageFrame)
        GameScr::drawSmallImageFrame = [](mGraphics& g, int id, int f, int x, int y, int w, int h, int trans,
                                          int anchor) {
            SmallImage::drawSmallImage(g, id, f, x, y, w, h, trans, anchor);
        };
    if (!GameScr::drawMobFrame)
        GameScr::drawMobFrame = [](mGraphics& g, const Mob& m, int x, int y, int trans) {
            // A negative frame means the monster names no picture of its own; the id is then the
            // base plus its template id.
            const int frame = m.frameSmallImage(GameCanvas::gameTick);
            SmallImage::drawSmallImage(g, frame >= 0 ? frame : GameScr::kMobSmallImageBase + m.templateId, x,
                                       y, trans, mGraphics::BOTTOM | mGraphics::HCENTER);
        };
    if (!Waypoint::walkTo) Waypoint::walkTo = [](int x, int y) { Char::myCharz().setMovePoint(x, y); };
}
}  // namespace

GameScr& GameScr::gI() {
    // Built at the first call and kept until the program ends. The hooks are checked again at
    // every call, so one that was emptied is filled anew.
    static GameScr screen;
    connectPictureDrawers();
    return screen;
}

void GameScr::clearGameScr() {
    GameScr& s = gI();
    s.dHP = s.dMP = 0;
    s.twHp = s.twMp = 0;
    s.isInjureHp = s.isInjureMp = false;
    s.clickMoving = false;
    s.timeSkill = 0;
    s.selectedIndexSkill = -1;
    s.lastSkill = nullptr;
    s.autoPlayTick = 0;
    s.popUpYesNo.reset();
    // currentDialog does not own the message, npcMessage does. The pointer has to be dropped
    // before the reset below, or it would point at a destroyed dialog.
    if (s.npcMessage && GameCanvas::currentDialog == s.npcMessage.get()) GameCanvas::currentDialog = nullptr;
    s.npcMessage.reset();
    s.heldNpcMessages.clear();
    // Emptying the bars also makes the next loadGameScr load the defaults, since it looks at slot
    // 0 to decide.
    keySkill.fill(nullptr);
    onScreenSkill.fill(nullptr);
    shock_scr = 0;
    cmx = cmy = cmtoX = cmtoY = cmdx = cmdy = cmvx = cmvy = 0;
}

// ---- layout and camera ----

void GameScr::loadCamera(bool /*fullmScreen*/, int cx, int cy) {
    gW = GameCanvas::w;
    gH = GameCanvas::h;
    gW2 = gW / 2;
    gH2 = gH / 2;
    gW3 = gW / 3;
    gH3 = gH / 3;
    gW34 = 3 * gW / 4;
    gH34 = 3 * gH / 4;
    gH23 = 2 * gH / 3;
    gW23 = gH - 120;
    gW6 = gW / 6;
    gH6 = gH / 6;
    csPadMaxH = gH < 288 ? 48 : gH / 6;
    // Columns needed to cover the width, with two spare for tiles cut by the edges and one more
    // for an uneven width. With 24 pixel tiles and a width of 320 that is 13 + 2 + 1 = 16.
    gssw = gW / TileMap::size + 2 + (gW % TileMap::size != 0 ? 1 : 0);
    gssh = gH / TileMap::size + 2;
    // The limits stop the view one tile short of the far edge. With 50 columns of 24 pixels and a
    // screen of 320, cmxLim is 49 * 24 - 320 = 856.
    cmxLim = (TileMap::tmw - 1) * TileMap::size - gW;
    cmyLim = (TileMap::tmh - 1) * TileMap::size - gH;
    const Char& me = Char::myCharz();
    // Passing -1, -1 frames the own character, with more room on the side it faces. At cx 1000,
    // facing right on a screen 480 wide, cmx is 1000 - 240 + 80 = 840, so the character stands 160
    // pixels from the left.
    if (cx == -1 && cy == -1)
        cmx = cmtoX = me.cx - gW2 + me.cdir * gW6;
    else
        cmx = cmtoX = cx - gW23 + me.cdir * gW6;
    // The followed point sits two thirds down the screen.
    cmy = cmtoY = (cy == -1 && cx == -1 ? me.cy : cy) - gH23;
    // The lower bound first: on a map narrower than the screen the upper one wins.
    cmx = cmtoX = std::min(std::max(cmx, 24), cmxLim);
    cmy = cmtoY = std::min(std::max(cmy, 0), cmyLim);
    cmdx = cmdy = 0;
    gssx = std::max(0, cmx / TileMap::size - 1);
    gssy = std::max(0, cmy / TileMap::size);
    gssxe = gssx + gssw;
    gssye = std::min(gssy + gssh, TileMap::tmh - 1);
    TileMap::setVisibleRange(cmx, cmy, gW, gH);
}

void GameScr::updateCamera() {
    if (isPaintOther) return;
    if (cmx != cmtoX || cmy != cmtoY) {
        // Easing in sixteenths of a pixel: four times the distance is added, the whole pixels are
        // taken off by the shift, and the low four bits carry over. The view so covers about a
        // quarter of the distance per tick. A distance of 10 moves 2 and keeps 8; a distance of 1
        // to the right adds 4 per tick and moves after four ticks, where plain division would
        // stall.
        cmvx = (cmtoX - cmx) << 2;
        cmvy = (cmtoY - cmy) << 2;
        cmdx += cmvx;
        cmx += cmdx >> 4;
        cmdx &= 15;
        cmdy += cmvy;
        cmy += cmdy >> 4;
        cmdy &= 15;
    }
    // The position is clamped here, not the target. With a target beyond the map edge the easing
    // above keeps running and is cut back each tick.
    cmx = std::min(std::max(cmx, 24), cmxLim);
    cmy = std::min(std::max(cmy, 0), cmyLim);
    gssx = std::max(0, cmx / TileMap::size - 1);
    gssy = std::max(0, cmy / TileMap::size);
    gssxe = gssx + gssw;
    gssye = std::min(gssy + gssh, TileMap::tmh - 1);
    // Comes after the clamp, so that the tile range matches the camera position that will be
    // painted.
    TileMap::setVisibleRange(cmx, cmy, gW, gH);
}

// ---- entering ----

void GameScr::loadGameScr() {
    Char& me = Char::myCharz();
    me.cmtoChar = true;
    // The keys that a waypoint locked for the trip are free again in the new map.
    Char::isLockKey = false;
    // The -1, -1 form reads the own character's position and facing, so both must be set for the
    // new map before this call.
    loadCamera(false, -1, -1);
    GameCanvas::clearKeyHold();
    GameCanvas::clearKeyPressed();
    clickMoving = false;
    // The bars start at the real values; a higher value left from before would otherwise be seen
    // draining down.
    dHP = me.cHP;
    dMP = me.cMP;
    // Slot 0 stands for the whole bar: while it is filled, the present layout survives a change of
    // map.
    if (!keySkill[0]) loadDefaultKeySkill();
    if (!onScreenSkill[0]) loadDefaultonScreenSkill();
    // doSelectSkill also reports to the server, so it is called here just when no skill is chosen
    // yet.
    if (!me.myskill && keySkill[0]) doSelectSkill(keySkill[0], false);
    // The stick's zone follows the canvas size.
    gamePad = std::make_unique<GamePad>();
}

void GameScr::startYesNoPopUp(const std::string& info, std::unique_ptr<Command> cmdYes,
                              std::unique_ptr<Command> cmdNo) {
    // A prompt that is still open is replaced and its commands are not run.
    popUpYesNo = std::make_unique<PopUpYesNo>();
    popUpYesNo->setPopUp(info, std::move(cmdYes), std::move(cmdNo));
}

bool GameScr::acceptYesNoPopUp() {
    if (!popUpYesNo || !popUpYesNo->cmdYes) return false;
    // The command is copied because the reset destroys the pop-up holding it. Resetting before the
    // action runs also means that a new prompt opened by the action is not wiped out.
    Command yes = *popUpYesNo->cmdYes;
    popUpYesNo.reset();
    yes.performAction();
    return true;
}

void GameScr::switchToMe() {
    if (GameCanvas::chooseCharScr) GameCanvas::chooseCharScr->noteEnteredGame();
    // A field of the login screens gives up the keyboard: in the map, letters are keys (Q picks up).
    if (TField::currentTField && TField::currentTField->isFocus) TField::currentTField->setFocusWithKb(false);
    ClientHooks::isGameScrCurrent = [] { return GameCanvas::currentScreen == &GameScr::gI(); };
    // The login screen's field keeps no focus in the map: its letters are the map's keys.
    if (TField::currentTField) {
        TField::currentTField->isFocus = false;
        TField::currentTField = nullptr;
    }
    mScreen::switchToMe();
}

// ---- one tick ----

void GameScr::update() {
    Char& me = Char::myCharz();
    const int tick = GameCanvas::gameTick;
    // 1. The automation layer.
    if (GameScrHooks::ask(GameScrHooks::hasBossNotices)) GameScrHooks::run(GameScrHooks::updateBossNotices);
    ExtendedHud::update();
    if (GameScrHooks::ask(GameScrHooks::isFeatureSetActive)) {
        GameScrHooks::run(GameScrHooks::updateRouteFinder);
        GameScrHooks::run(GameScrHooks::updateFeatureSet);
    }
    if (!isPaintOther) GameScrHooks::run(GameScrHooks::updateAutoHunt);
    // 2. Shortcut keys (the chat line takes the keys while it is open).
    const bool typing = ChatTextField::gI().isShow;
    // Clearing the flag makes one press move the focus once; left set, it would move the focus
    // again on each tick.
    if (!typing && GameCanvas::keyPressed[16]) {
        GameCanvas::keyPressed[16] = false;
        me.findNextFocusByKey();
    }
    if (!typing && GameCanvas::keyPressed[13]) {
        GameCanvas::keyPressed[13] = false;
        me.findNextFocusByKey();
    }
    if (!typing && GameCanvas::keyPressed[17]) {
        GameCanvas::keyPressed[17] = false;
        pickNearestItem();
    }
    // 3.
    if (TileMap::mapID == 137 && tick % 100 == 0) shock_scr = 30;
    if (isAutoPlay && tick % 20 == 0) autoPlay();
    // 4. The movement timing report: charMove counts the moves reported.
    if (tickMove == 1) lastTick = mSystem::currentTimeMillis();
    // lastTick was stamped while the count stood at 1, so the report is the time taken to get from
    // there to 100, in whole seconds: 33,900 ms is sent as 33.
    if (tickMove >= 100) {
        currTick = mSystem::currentTimeMillis();
        tickMove = 0;
        Service::gI().checkMMove(static_cast<int>((currTick - lastTick) / 1000));
    }
    // 5.-7. The message lock, the camera, then everything in the map.
    updateCamera();
    if (MiniMap::isShow) MiniMap::update();
    if (ChatTextField::gI().isShow) ChatTextField::gI().update();
    Teleport::updateAll();
    EffecMn::update();
    updateWorld();
    // 8.-9.
    if (shock_scr > 0) --shock_scr;
    if (flashTicks > 0) --flashTicks;
    GroundEffects::update();
    PopUp::updateAll();
    // The list is a queue: handing the starts over and clearing it makes each effect start once.
    // This happens before updateAll, so new effects are already registered when it runs.
    for (const EffectStart& e : serverEffects) ServerEffect::addServerEffect(e.id, e.x, e.y, e.loop);
    serverEffects.clear();
    ServerEffect::updateAll();
    InfoMe::gI().update();
    updateTimedMessages();
    updateHeldNpcMessages();
    // 10.
    updateHpMpBars();
    // The walk marker ends in two ways: the count set by the tap runs out, or the character's move
    // point is gone, as tested next.
    if (clickMovingTimeOut > 0 && --clickMovingTimeOut == 0) clickMoving = false;
    if (clickMoving && !me.currentMovePoint) clickMoving = false;
    // 11. Picture clean-up.
    if (tick % 4000 == 1000) SmallImage::clearHastable();
}

void GameScr::updateHpMpBars() {
    const Char& me = Char::myCharz();
    // Lets a shown value follow the real one: a rise is taken at once, a fall covers half the gap
    // per tick. From 100 to 60 it shows 80, 70, 65, 63, 62, 61, 60.
    auto smooth = [](int64_t& shown, int64_t real, bool& injured, int& ticks) {
        // While the injured flag is set the bar stands still. The flag drops on the 21st tick,
        // which still returns, so the fall begins on the 22nd.
        if (injured) {
            if (++ticks > 20) {
                injured = false;
                ticks = 0;
            }
            return;
        }
        if (shown > real) {
            // The saturating difference cannot overflow, whatever the two 64-bit values are.
            const int64_t d = subSaturating(shown, real);
            // A gap of 1 is handled apart, because 1 / 2 is 0 and the bar would never arrive.
            shown -= d == 1 ? 1 : d / 2;
        } else {
            shown = real;
        }
    };
    smooth(dHP, me.cHP, isInjureHp, twHp);
    smooth(dMP, me.cMP, isInjureMp, twMp);
}

// ---- keys and taps ----

void GameScr::updateKey() {
    updateChatKey();
    if (GameCanvas::currentDialog || (GameCanvas::menu && GameCanvas::menu->showMenu) ||
        ClientHooks::ask(ClientHooks::isChatFieldShown)) {
        isBagKeyPressed = false;  // typed into the chat line or a dialog
        return;
    }
    Char& me = Char::myCharz();
    // The in-game panel: F1 (the menu soft key), "i" for the bag, or the bag button.
    if (GameCanvas::keyPressed[12]) {
        GameCanvas::keyPressed[12] = false;
        // -1 keeps the tab the panel was last on; the call does nothing while the panel is already
        // shown.
        openMainPanel(-1);
        return;
    }
    if (isBagKeyPressed) {
        isBagKeyPressed = false;
        openMainPanel(Panel::MAIN_BAG);
        return;
    }
    if (MiniMap::updatePointer()) return;
    // The order of these pointer tests decides who gets a tap. A handler that takes it clears
    // isPointerJustRelease and returns, so the map tap at the end does not see the same release.
    if (popUpYesNo && popUpYesNo->cmdYes && mScreen::getCmdPointerLast(popUpYesNo->cmdYes.get())) {
        GameCanvas::isPointerJustRelease = false;
        acceptYesNoPopUp();
        return;
    }
    // The button reacts under the same condition that paint uses to draw it, an openModMenu hook
    // being set.
    if (GameScrHooks::openModMenu && GameCanvas::isPointerJustRelease && GameCanvas::isPointerClick &&
        isModButtonTapped()) {
        GameCanvas::isPointerJustRelease = false;
        GameScrHooks::openModMenu();
        return;
    }
    if (GameCanvas::isPointerJustRelease && GameCanvas::isPointerClick && isPanelButtonTapped()) {
        GameCanvas::isPointerJustRelease = false;
        openMainPanel(-1);
        return;
    }
    // A touch screen opens the chat line by its button beside the bag button.
    if (GameCanvas::isPointerJustRelease && GameCanvas::isPointerClick && isChatButtonTapped()) {
        GameCanvas::isPointerJustRelease = false;
        ChatTextField::gI().startChat(this, "");
        return;
    }
    if (isOwnCharDead()) {
        // Lying dead: the fire key or a tap brings the choices back; nothing else moves.
        const bool tapped = GameCanvas::isPointerJustRelease && GameCanvas::isPointerClick;
        // The press is used up even if statusMe has not reached A_DEAD yet; the choices open once
        // it has.
        if (keyPressedNow(25, 5) || tapped) {
            clearPressed(25, 5);
            GameCanvas::isPointerJustRelease = false;
            if (me.statusMe == Char::A_DEAD) showDeathChoices();
        }
        return;
    }
    // Skill shortcuts: number keys 1..9 and 0 pick a slot of the key bar.
    for (int k = 0; k < kSkillSlots; ++k) {
        // Index 0 belongs to key 1, index 8 to key 9 and index 9 to key 0.
        const int slot = k == 9 ? 0 : k + 1;
        // Bar positions 1, 3, 4 and 5, counted from 0, thus have no number key here and are picked
        // by a tap on the bar.
        if (slot == 2 || slot == 4 || slot == 5 || slot == 6) continue;  // the number pad moves
        if (GameCanvas::keyPressed[static_cast<size_t>(slot)] && keySkill[static_cast<size_t>(k)]) {
            GameCanvas::keyPressed[static_cast<size_t>(slot)] = false;
            doSelectSkill(keySkill[static_cast<size_t>(k)], true);
        }
    }
    // The stick turns a drag from the lower left into the direction keys read below.
    if (gamePad) gamePad->update();
    // Left and right act for as long as they are held, up needs a fresh press. That is why just
    // the up flag is cleared below.
    const bool left = keyHeld(23, 4), right = keyHeld(24, 6), up = keyPressedNow(21, 2);
    if (left || right || up) {
        clickMoving = false;
        if (me.isCharge) me.stopUseChargeSkill();  // moving away cancels a charge
        me.updateKeyMove(left, right, up);
        clearPressed(21, 2);
    }
    if (keyPressedNow(25, 5)) {
        clearPressed(25, 5);
        GameCanvas::keyPressed[15] = false;
        doFire(false, false);
    }
    if (GameCanvas::isPointerJustRelease && GameCanvas::isPointerClick) {
        GameCanvas::isPointerJustRelease = false;
        // The skill bar takes taps on its slots.
        const int barX = xSkill, barY = ySkill;
        if (GameCanvas::py >= barY && GameCanvas::py < barY + wSkill && GameCanvas::px >= barX &&
            GameCanvas::px < barX + kSkillSlots * wSkill) {
            // With the bar at x 10 and slots 30 wide, a tap at 75 gives (75 - 10) / 30 = 2. The
            // bounds test keeps the index inside the bar, and a tap on an empty slot is used up
            // without walking.
            const int k = (GameCanvas::px - barX) / wSkill;
            if (Skill* s = keySkill[static_cast<size_t>(k)]) doSelectSkill(s, true);
            return;
        }
        onMapTap(GameCanvas::px, GameCanvas::py);
    }
}

// True for the second tap on the same object in time; that ends the wait, so a third tap starts a
// new pair. Otherwise the object is remembered and the time starts over, while null ends the wait.
// The pointer is compared and not followed, so the object may be gone by then.
bool GameScr::isDoubleClickOn(const void* obj) {
    const int64_t now = mSystem::currentTimeMillis();
    if (isWaitingDoubleClick && obj == dblClickTarget && now <= timeEndDblClick) {
        isWaitingDoubleClick = false;
        dblClickTarget = nullptr;
        return true;
    }
    isWaitingDoubleClick = obj != nullptr;
    dblClickTarget = obj;
    timeStartDblClick = now;
    timeEndDblClick = now + kDoubleClickMillis;
    return false;
}

void GameScr::doDoubleClickToObj(Mob* mob) {
    if (!mob) return;
    // The hunt list brings just a notice here; the attack goes ahead all the same.
    if (GameScrHooks::huntListRejects && GameScrHooks::huntListRejects(mob->templateId))
        addInfo("Quái đang đánh không có trong danh sách tàn sát");
    Char::myCharz().FocusManualTo(mob);
    doFire(false, true);
}

void GameScr::doDoubleClickToObj(Char* c) {
    if (!c) return;
    Char& me = Char::myCharz();
    me.FocusManualTo(c);
    // The same double tap either attacks or, where that is not allowed, asks the server for the
    // player's menu and remembers whom it concerns.
    if (me.canAttackChar(c)) {
        doFire(false, true);
    } else {
        playerMenuCharId = c->charID;
        Service::gI().messagePlayerMenu(c->charID);
    }
}

void GameScr::doDoubleClickToObj(Npc* npc) {
    if (!npc) return;
    // The focus comes first because doFire acts on it. Its second argument skips the waypoint
    // test, so a tap made while standing in an exit does not change the map.
    Char::myCharz().FocusManualTo(npc);
    doFire(false, true);
}

void GameScr::doDoubleClickToObj(ItemMap* item) {
    if (!item) return;
    Char::myCharz().FocusManualTo(item);
    pickItem();
}

// Takes screen coordinates. The lists are tried in the order NPCs, monsters, items, characters,
// and the first hit ends the search, so an NPC in front of a monster's box takes the tap.
void GameScr::onMapTap(int sx, int sy) {
    if (ShowBoss::onPointer(sx, sy)) return;  // a boss notice offers the run to its map
    Char& me = Char::myCharz();
    const int x = sx + cmx, y = sy + cmy;
    // The box hangs on the object's foot point: hw to either side, h above and 10 pixels below. An
    // NPC at (500, 300) with 16 and 56 takes x 484 to 516 and y 244 to 310.
    auto near = [&](int ox, int oy, int hw, int h) {
        return std::abs(x - ox) <= hw && y >= oy - h && y <= oy + 10;
    };
    // A tap on an NPC, a monster or an item acts on it at once; a second tap on the same one
    // within the double-tap time is the double tap.
    for (auto& n : vNpc)
        if (n && n->isVisible() && near(n->cx, n->cy, 16, 56)) {
            if (isDoubleClickOn(n.get())) return doDoubleClickToObj(n.get());
            me.FocusManualTo(n.get());
            doFire(false, true);
            return;
        }
    for (auto& m : vMob)
        if (m && m->isAlive() && !m->isMobMe &&
            near(m->getX(), m->getY(), m->getW() / 2 + 8, m->getH() + 8)) {
            if (isDoubleClickOn(m.get())) return doDoubleClickToObj(m.get());
            me.FocusManualTo(m.get());
            doFire(false, true);
            return;
        }
    for (auto& it : vItemMap)
        if (it && near(it->x, it->y, 16, 24)) {
            if (isDoubleClickOn(it.get())) return doDoubleClickToObj(it.get());
            me.FocusManualTo(it.get());
            pickItem();
            return;
        }
    for (auto& c : vCharInMap)
        if (c && near(c->cx, c->cy, 14, c->ch + 6)) {
            // A character is only looked at by the first tap; the double tap, or a later tap on
            // the character looked at, attacks it where that is allowed, else asks for its menu.
            if (isDoubleClickOn(c.get()) || me.charFocus == c.get()) {
                // When the hit came from the earlier focus, isDoubleClickOn has just begun a new
                // wait; ending it keeps the next tap from counting as a double tap.
                isWaitingDoubleClick = false;
                return doDoubleClickToObj(c.get());
            }
            me.FocusManualTo(c.get());
            return;
        }
    // A tap on open ground breaks a pair: target, ground, target is no double tap.
    isDoubleClickOn(nullptr);
    checkClickMoveTo(x, y);
}

void GameScr::checkClickMoveTo(int x, int y) {
    if (GameScrHooks::ask(GameScrHooks::isShowMenuChat) ||
        GameScrHooks::ask(GameScrHooks::isShowFilterList) || GameScrHooks::ask(GameScrHooks::isEditButton) ||
        GameScrHooks::ask(GameScrHooks::padBlocksTapMove) || ClientHooks::ask(ClientHooks::isChatFieldShown))
        return;
    // A touch in the stick's zone belongs to the stick; a mouse click (never dragged) is a
    // precise tap and still walks.
    if (!Main::isPC && gamePad && gamePad->disableClickMove())
        return;
    Char& me = Char::myCharz();
    me.skillPaint = nullptr;  // the attack is cancelled
    // A tap within 48 pixels of a side border aims at the border itself, so the character can get
    // right up to it. On a map 1200 wide a tap at 1160 walks to 1200. These returns set no marker
    // and leave auto play running.
    if (x > 0 && x < 48) {
        me.setMovePoint(0, y);
        return;
    }
    if (x > TileMap::pxw - 48 && x < TileMap::pxw) {
        me.setMovePoint(TileMap::pxw, y);
        return;
    }
    clickToX = x;
    clickToY = y;
    clickOnTileTop = false;
    me.delayFall = 0;
    // How much further the search for ground reaches. A character that can fly and has mana may
    // stay in the air, so 60 pixels down will do; others need a tile to stand on and get 1060.
    const int depth = me.canFly && me.cMP > 0 ? 0 : 1000;
    // A tap below the character and less than 12 pixels to the side starts no walk.
    if (y > me.cy && std::abs(x - me.cx) < 12) return;
    constexpr int T = TileMap::size;
    // Looks down from the tap, one tile at a time, and takes the first tile with a top as the
    // height to walk to.
    for (int py = y; py < y + depth + 60 && py <= TileMap::pxh - T; py += T)
        if (TileMap::tileTypeAt(x, py, TileBits::T_TOP)) {
            clickToY = TileMap::tileYofPixel(py);
            clickOnTileTop = true;
            break;
        }
    // Then looks upward from the height reached so far, which finds ground above the tap when none
    // lay below it.
    for (int py = clickToY; py > clickToY - depth - 40 && py >= 0; py -= T)
        if (TileMap::tileTypeAt(x, py, TileBits::T_TOP)) {
            clickToY = TileMap::tileYofPixel(py);
            clickOnTileTop = true;
            break;
        }
    clickMoving = true;
    clickMovingRed = false;
    clickMovingP1 = clickOnTileTop ? std::min(clickToY, y) : 30;
    // Set for a target in the air more than 50 pixels above the character, where no tile was found
    // to land on.
    if (!clickOnTileTop && me.cy - clickToY > 50) me.delayFall = 20;
    clickMovingTimeOut = 30;
    auto_ = 0;
    me.holdEffID = 0;
    me.setMovePoint(clickToX, clickToY);
    me.cdir = clickToX >= me.cx ? 1 : -1;
    me.endMovePointCommand = 0;
    isAutoPlay = false;
}

// ---- the fire action ----

void GameScr::doFire(bool /*isFireByShortCut*/, bool skipWaypoint) {
    Char& me = Char::myCharz();
    lastFire = mSystem::currentTimeMillis();
    // A focused target outranks a waypoint: the fire key pressed in an exit with a monster in
    // focus attacks and does not leave the map.
    const bool hasTarget = me.mobFocus || me.npcFocus || me.charFocus || me.itemFocus;
    if (!skipWaypoint && !hasTarget) {
        if (me.isInEnterOfflinePoint()) {
            // The move report goes out ahead of the map request, so the server hears of the
            // position first.
            Service::gI().charMove();
            Service::gI().getMapOffline();
            return;
        }
        if (me.isInEnterOnlinePoint()) {
            Service::gI().charMove();
            Service::gI().requestChangeMap();
            return;
        }
    }
    if (me.statusMe == Char::A_DEAD) return;
    isAttack();
}

void GameScr::isAttack() {
    attackFocus();
}

void GameScr::doSelectSkill(Skill* skill, bool /*isShortcut*/) {
    if (!skill) return;
    Char& me = Char::myCharz();
    // Choosing the present skill again sends nothing and leaves lastSkill as it was.
    if (me.myskill == skill) return;
    lastSkill = me.myskill;
    me.myskill = skill;
    // If the skill sits in several slots the last one is marked; if it sits in none, the old mark
    // stays.
    for (int k = 0; k < kSkillSlots; ++k)
        if (keySkill[static_cast<size_t>(k)] == skill) selectedIndexSkill = k;
    if (skill->template_) Service::gI().selectSkill(skill->template_->id);
}

// Gives the bag index of the first potion stack that is not used up, or -1 when there is none;
// doUseHP sends that index to the server.
int GameScr::findPotionInBag() {
    const auto& bag = Char::myCharz().arrItemBag;
    for (size_t i = 0; i < bag.size(); ++i) {
        if (!bag[i] || bag[i]->quantity <= 0) continue;
        const ItemTemplate* t = ItemTemplates::get(bag[i]->templateId);
        if (t && t->type == kPotionItemType) return static_cast<int>(i);
    }
    return -1;
}

void GameScr::countPotionsInBag() {
    // Summed in 64 bits so that large stacks cannot overflow, then capped to what hpPotion holds.
    int64_t n = 0;
    for (const auto& it : Char::myCharz().arrItemBag) {
        if (!it || it->quantity <= 0) continue;
        const ItemTemplate* t = ItemTemplates::get(it->templateId);
        if (t && t->type == kPotionItemType) n += it->quantity;
    }
    hpPotion = static_cast<int>(std::min<int64_t>(n, std::numeric_limits<int>::max()));
}

void GameScr::doUseHP() {
    const Char& me = Char::myCharz();
    const int slot = findPotionInBag();
    if (slot < 0) {
        addInfo(mResources::HP_EMPTY);
        return;
    }
    // A bean eaten also feeds the pet: it is worth eating while the pet lacks something.
    const Char& pet = Char::myPetz();
    // A missing or dead pet counts as full, so it gives no reason to eat.
    const bool petFull =
        !me.havePet || pet.cHP <= 0 ||
        (pet.cHP >= pet.cHPFull && pet.cMP >= pet.cMPFull && pet.cStamina >= pet.cMaxStamina);
    if (me.cHP >= me.cHPFull && me.cMP >= me.cMPFull && petFull) {
        addInfo(mResources::hp_ki_full);
        return;
    }
    const int64_t now = mSystem::currentTimeMillis();
    // Ten seconds must pass between two uses: after 9,999 ms the call is dropped without a
    // message, after 10,000 it goes through. A refused try does not restart the wait, as the time
    // is stamped after this test.
    if (now - lastUsePotion < 10000) return;
    lastUsePotion = now;
    Service::gI().useItem(0, 1, slot, -1);
}

// ---- painting ----

void GameScr::paint(mGraphics& g) {
    Char& me = Char::myCharz();
    // 1. Sky and scenery.
    step("background");
    // Painted before the canvas is shifted, so 0, 0 is the corner of the screen and the scenery
    // gets the camera offset as arguments.
    if (isBlackSky()) {
        g.setColor(0x000000);
        g.fillRect(0, 0, gW, gH);
    } else {
        TileMap::paintBackground(g, cmx, cmy, gW, gH);
    }
    // 2. Into the map.
    const int shake = shock_scr > 0 ? (shock_scr % 2 == 0 ? 2 : -2) : 0;
    // From here to the shift back, drawing uses map positions: with cmx 840, a point at 1000 lands
    // at 160. While shock_scr counts down, the picture jumps by 2 pixels to alternate sides.
    g.translate(-cmx + shake, -cmy);
    // 3.
    paintWyrmThan(g);
    step("effects-behind-tiles");
    EffecMn::paintLayer1(g);
    step("tiles");
    TileMap::paintTilemap(g);
    // 4.
    step("bg-items-2");
    TileMap::paintBgItem(g, 2);
    // The automation layer's hide switches (the own character always shows).
    const bool hideEffects = ModFunc::AnHieuUng || ModFunc::GiamDungLuong;
    step("effects");
    if (!hideEffects) ServerEffect::paintAll(g);
    // 5.
    step("npcs");
    if (!ModFunc::AnNpc)
        for (auto& n : vNpc)
            if (n) n->paint(g);
    step("shadows");
    if (!ModFunc::AnPlayer)
        for (auto& c : vCharInMap)
            if (c) {
                g.setColor(0x000000, 0.3f);
                g.fillRect(c->cx - 8, c->cy - 2, 16, 3);
            }
    g.setColor(0x000000, 0.3f);
    g.fillRect(me.cx - 8, me.cy - 2, 16, 3);
    step("effects-layer-2");
    EffecMn::paintLayer2(g);
    step("ships");
    Teleport::paintAll(g);
    // 6.
    step("chars");
    for (auto& c : vCharInMap) {
        if (!c || ModFunc::AnPlayer) continue;
        // A character whose painting throws is logged and passed over, so the other characters and
        // the rest of the frame are still drawn.
        try {
            c->paint(g);
        } catch (const std::exception& e) {
            mSystem::println(std::string("Loi ham paint char gamescr: ") + e.what());
        }
    }
    step("me");
    // The own character comes after the others and so stands in front of them.
    me.paint(g);
    if (!hideEffects) GroundEffects::paintDust(g);
    step("items");
    if (!ModFunc::AnItem)
        for (auto& it : vItemMap)
            if (it) it->paint(g);
    // 7.
    step("bg-items-3");
    TileMap::paintBgItem(g, 3);
    step("npc-names");
    if (!ModFunc::AnNpc)
        for (auto& n : vNpc)
            if (n) n->paintName(g);
    step("effects-layer-3");
    EffecMn::paintLayer3(g);
    step("front");
    TileMap::paintOutTilemap(g);
    if (!hideEffects) GroundEffects::paintSplash(g);
    EffecMn::paintLayer4(g);
    for (int layer = 4; layer <= 6; ++layer) TileMap::paintBgItem(g, layer);
    step("signs");
    TileMap::paintWaypoints(g);
    PopUp::paintAll(g);
    step("mobs");
    for (auto& m : vMob)
        if (m) m->paint(g);
    if (me.mobMe) me.mobMe->paint(g);
    for (auto& c : vCharInMap)
        if (c && c->mobMe) c->mobMe->paint(g);
    if (mobCapcha) MobCapcha::paint(g, me.cx, me.cy);
    if (clickMoving) {
        // The marker where the tap sent the character.
        g.setColor(clickMovingRed ? 0xFF3030 : 0xFFFFFF);
        g.fillRect(clickToX - 3, clickToY - 2, 7, 3);
    }
    step("fly-texts");
    for (const FlyText& t : flyTexts) {
        const mFont* f = (t.color == FLY_CRIT   ? mFont::tahoma_7b_red
                          : t.color == FLY_GAIN ? mFont::tahoma_7b_green
                          : t.color == FLY_MISS ? mFont::tahoma_7_grey
                                                : mFont::tahoma_7b_yellow)
                             .get();
        // The font may not be loaded; the text is then left out.
        if (f) f->drawStringBorder(g, t.text, t.x, t.y, 2);
    }
    step("task-arrow");
    paintTaskHint(g);
    // 8. The heads-up display, on the screen.
    g.translate(cmx - shake, cmy);
    if (flashTicks > 0) {
        // The flash fades over its ticks.
        g.setColor(0xFFFFFF, static_cast<float>(flashTicks) / kFlashTicks);
        g.fillRect(0, 0, gW, gH);
    }
    step("hud");
    // The shift above took back the camera and the same shake, so the display stays still while
    // the map trembles.
    paintHud(g);
    MiniMap::paint(g);
    paintPanelButton(g);
    if (GameScrHooks::openModMenu) paintModButton(g);
    paintChatButton(g);
    // The stick is drawn while it is held (a mouse needs no resting target on the screen).
    if (isAnalog && gamePad && gamePad->isGamePad) gamePad->paint(g);
    paintDeathTitle(g);
    // The chat input, over the rest of the display.
    ChatTextField::gI().paint(g);
}

}  // namespace KV_CLIENT_NS
