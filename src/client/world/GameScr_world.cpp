// The game screen's map objects: look-ups, removal, the per-tick update of everything in the map,
// fly texts, and the player's requests (talk, pick up, attack).
#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <random>

#include "app/GameCanvas.h"
#include "app/IActionListener.h"
#include "app/InfoDlg.h"
#include "app/Menu.h"
#include "app/Rms.h"
#include "app/mSystem.h"
#include "gfx/mResources.h"
#include "net/Controller.h"
#include "net/Service.h"
#include "world/GameScr.h"
#include "world/TileMap.h"

namespace KV_CLIENT_NS {
namespace {
// The answer to "pick this item up?": YES sends the pick-up of the item map id it carries.
class PickConfirm : public IActionListener {
  public:
    static constexpr int kYes = 1, kNo = 0;
    // The cast takes the address of the payload, so a value of another type gives null and nothing
    // is sent, instead of throwing. NO falls through without effect.
    void perform(int idAction, std::any p) override {
        if (idAction == kYes) {
            if (const int* id = std::any_cast<int>(&p)) Service::gI().pickItem(*id);
        }
    }
};
// The menu's answers hold this listener's address, so it must outlive them; a function-local
// static lasts until the program ends.
PickConfirm& pickConfirm() {
    static PickConfirm listener;
    return listener;
}
}  // namespace

// Each table loads in its own try block, so a broken record of one leaves the other usable. A
// missing record leaves its table empty, and a failed read clears it again, so code that indexes
// `parts` or `sks` must check the size first.
void GameScr::loadPartsAndSkillPaints() {
    parts.clear();
    sks.clear();
    try {
        if (auto data = Rms::loadRMS("KV_part")) {
            myReader r(std::move(*data));
            parts = Part::readTable(r);
        }
    } catch (const std::exception& e) {
        parts.clear();
        mSystem::println(std::string("Loi doc KV_part ") + e.what());
    }
    try {
        if (auto data = Rms::loadRMS("KV_skill")) {
            myReader r(std::move(*data));
            sks = SkillPaint::readTable(r);
        }
    } catch (const std::exception& e) {
        sks.clear();
        mSystem::println(std::string("Loi doc KV_skill ") + e.what());
    }
}

// A mob's id is its position in vMob, so erasing an element would shift the ids behind it. An id
// out of range and an empty slot both give null.
Mob* GameScr::findMobInMap(int mobId) {
    if (mobId < 0 || static_cast<size_t>(mobId) >= vMob.size()) return nullptr;
    return vMob[static_cast<size_t>(mobId)].get();
}

ItemMap* GameScr::findItemMap(int itemMapID) {
    for (auto& it : vItemMap)
        if (it && it->itemMapID == itemMapID) return it.get();
    return nullptr;
}

// The own character is compared first because it is held apart from the list that findCharInMap
// searches.
Char* GameScr::findChar(int charId) {
    Char& me = Char::myCharz();
    if (charId == me.charID) return &me;
    return findCharInMap(charId);
}

void GameScr::removeItemMap(int itemMapID) {
    auto it = std::find_if(vItemMap.begin(), vItemMap.end(),
                           [&](const auto& i) { return i && i->itemMapID == itemMapID; });
    if (it == vItemMap.end()) return;
    // The focus is a raw pointer to the item, so it is dropped while the item still exists; the
    // erase below ends the list's ownership.
    Char::myCharz().forget(it->get());
    vItemMap.erase(it);
}

// Everyone who may still point at the leaving character forgets it before the erase: first the own
// character, then the others in the map. An unknown id changes nothing.
void GameScr::removeChar(int charId) {
    auto it = std::find_if(vCharInMap.begin(), vCharInMap.end(),
                           [&](const auto& c) { return c && c->charID == charId; });
    if (it == vCharInMap.end()) return;
    const Char* gone = it->get();
    Char::myCharz().forget(gone);
    for (auto& c : vCharInMap)
        if (c && c.get() != gone) c->forget(gone);
    vCharInMap.erase(it);
}

// The text starts at age 0; updateWorld lifts it one pixel a tick and drops it at kFlyTextTicks.
void GameScr::startFlyText(std::string text, int x, int y, int color) {
    flyTexts.push_back(FlyText{std::move(text), x, y, color, 0});
}

void GameScr::addServerEffect(int id, int x, int y, int loop) {
    serverEffects.push_back(EffectStart{id, x, y, loop});
}

// Runs one tick in a fixed order: characters and mobs move first, then the followers, and
// picked-up items leave last.
void GameScr::updateWorld() {
    // The delivery pause of a departure by teleport ends with its countdown.
    if (lockTick > 0 && --lockTick == 0) Controller::isStopReadMessage = false;
    for (auto& c : vCharInMap)
        if (c) c->update();
    Char::myCharz().update();
    // The strip reports false from its update when it is finished, and is then released.
    if (auto& strip = gI().popUpYesNo; strip && !strip->update()) strip.reset();
    for (auto& m : vMob)
        if (m) m->update();
    for (auto& n : vNpc)
        if (n) n->update();
    // Followers are placed after all characters and mobs have updated, so they work from this
    // tick's positions.
    Char::myCharz().followMobMe();
    for (auto& c : vCharInMap)
        if (c) c->followMobMe();
    if (tMenuDelay > 0) --tMenuDelay;
    for (FlyText& t : flyTexts) {
        ++t.tick;
        --t.y;
    }
    flyTexts.erase(std::remove_if(flyTexts.begin(), flyTexts.end(),
                                  [](const FlyText& t) { return t.tick >= kFlyTextTicks; }),
                   flyTexts.end());
    // Items that reached their picker leave the map (and the own character's focus).
    std::vector<int> arrived;
    // Only ids are collected here, because removeItemMap erases from vItemMap and would invalidate
    // this loop's iterators.
    for (auto& it : vItemMap)
        if (it && it->update()) arrived.push_back(it->itemMapID);
    for (int id : arrived) removeItemMap(id);
}

// Turns both to face each other, then either asks for the menu, when the NPC is within 60 pixels
// sideways, or sets a walk towards it.
void GameScr::talkToNpc(Npc* npc) {
    if (!npc) return;
    Char& me = Char::myCharz();
    me.cdir = npc->cx >= me.cx ? 1 : -1;
    npc->cdir = -me.cdir;
    // A height gap above 40 is closed at once: with the NPC at y 300 and the player at 200, the
    // player is put at 260. The distance test below can then look at x alone.
    if (std::abs(npc->cy - me.cy) > 40) me.cy = npc->cy - 40;
    if (std::abs(npc->cx - me.cx) <= 60) {
        GameCanvas::clearKeyHold();
        GameCanvas::clearKeyPressed();
        // Repeated presses within 50 ticks send nothing more; updateWorld counts the delay down.
        if (tMenuDelay == 0) {
            tMenuDelay = 50;
            InfoDlg::showWait();
            // The position goes out before the menu request, so the server gets them in that
            // order.
            Service::gI().charMove();
            Service::gI().openMenu(npc->templateId);
        }
        return;
    }
    static thread_local std::mt19937 rng{std::random_device{}()};
    // Gives 20 to 39 pixels, which is inside the 60 that the menu needs on arrival.
    const int offset = 20 + static_cast<int>(rng() % 20);
    // The stop lies on the side the player comes from: from x 300 to an NPC at 500 with offset 25,
    // it is 475.
    const int x = npc->cx + (me.cx < npc->cx ? -offset : offset);
    me.setMovePoint(x, npc->cy, Char::CMD_OPEN_NPC_MENU);
}

// Works on the focused item only, so a caller must set itemFocus first. Within 40 pixels sideways
// and 39 in height it sends the request or asks; farther away it sets a walk to the item.
void GameScr::pickItem() {
    Char& me = Char::myCharz();
    ItemMap* it = me.itemFocus;
    if (!it) return;
    me.cdir = me.cx < it->x ? 1 : -1;
    GameCanvas::clearKeyHold();
    GameCanvas::clearKeyPressed();
    if (std::abs(me.cx - it->x) <= 40 && std::abs(me.cy - it->y) <= 39) {
        if (it->templateId != kAskBeforePicking) {
            Service::gI().pickItem(it->itemMapID);
            return;
        }
        // This item asks first, through a menu of a stand-in NPC off the map.
        Npc* asker = findNPCInMap(5);
        if (!asker) {
            // vNpc owns the new NPC and `asker` only borrows it. The list stores pointers, so
            // later growth does not move the object.
            vNpc.push_back(std::make_unique<Npc>(5, 0, -100, 100, 5, 0));
            asker = vNpc.back().get();
        }
        asker->idItem = kAskBeforePicking;
        asker->addChat(mResources::nhatvatpham);
        std::vector<Command> answers;
        // The answer carries the item's id and not its pointer, since the item may leave the map
        // while the menu is open.
        answers.emplace_back(mResources::YES, &pickConfirm(), PickConfirm::kYes, std::any(it->itemMapID));
        answers.emplace_back(mResources::NO, &pickConfirm(), PickConfirm::kNo, std::any(it->itemMapID));
        GameCanvas::menu->startAt(std::move(answers), 0);
        return;
    }
    me.setMovePoint(it->x, it->y, Char::CMD_OPEN_NPC_MENU);
}

// Distance is the larger of the two offsets: an item 30 across and 10 down counts as 30 and loses
// to one 20 across and 25 down, which counts as 25. On a tie the earlier item in the list stays.
ItemMap* GameScr::findItemToPick() {
    const Char& me = Char::myCharz();
    ItemMap* best = nullptr;
    int bestDist = 0;
    for (auto& it : vItemMap) {
        // Items flying to a picker are gone already.
        if (!it || it->status == ItemMap::STATUS_FLYING) continue;
        const int dx = std::abs(it->x - me.cx), dy = std::abs(it->y - me.cy);
        if (dx > kPickUpReachX || dy > kPickUpReachY) continue;
        const int d = std::max(dx, dy);
        if (!best || d < bestDist) {
            best = it.get();
            bestDist = d;
        }
    }
    return best;
}

void GameScr::pickNearestItem() {
    Char& me = Char::myCharz();
    if (me.statusMe == Char::A_DEAD || me.statusMe == Char::A_DEADFLY) return;
    ItemMap* it = findItemToPick();
    if (!it) return;
    if constexpr (mSystem::isTest)
        mSystem::println(
            fmt::format("pick-up key: item {} at {} px", it->itemMapID, std::abs(it->x - me.cx)));
    // The focus must be set before pickItem, which reads its item from there.
    me.FocusManualTo(it);
    pickItem();
}

// A focused NPC comes first, then an item if no mob or character is focused, and only then the
// current skill.
void GameScr::attackFocus() {
    Char& me = Char::myCharz();
    if (me.statusMe == Char::A_DEAD || me.statusMe == Char::A_DEADFLY) return;
    if (me.npcFocus) {
        talkToNpc(me.npcFocus);
        return;
    }
    if (me.itemFocus && !me.mobFocus && !me.charFocus) {
        pickItem();
        return;
    }
    Skill* s = me.myskill;
    if (!s) return;
    // skillId indexes the paint table; an id outside it gives a null paint, and the attack still
    // goes on.
    const SkillPaint* paint = s->skillId >= 0 && static_cast<size_t>(s->skillId) < sks.size()
                                  ? &sks[static_cast<size_t>(s->skillId)]
                                  : nullptr;
    const int64_t now = mSystem::currentTimeMillis();
    if (s->template_ && s->template_->isUseAlone()) {
        // A skill without a target is used at once, where the character stands.
        if (s->coolDownLeft(now) > 0) return;
        s->lastTimeUseThisSkill = now;
        me.setSkillPaint(paint, me.attackStance());
        Service::gI().new_skill_not_focus(s->template_->id, me.cdir, static_cast<int16_t>(me.cx),
                                          static_cast<int16_t>(me.cy));
        return;
    }
    if (!me.focusToAttack()) {
        // No target: the skill plays in the air when standing on ground.
        if (me.isOnGround()) me.setSkillPaint(paint, SkillTemplate::ATT_STAND);
        return;
    }
    // While the skill cools down nothing happens, not even the walk to the target.
    if (s->coolDownLeft(now) > 0) return;
    // The mob wins when both are focused, here and in the lists sent below.
    const int tx = me.mobFocus ? me.mobFocus->getX() : me.charFocus->cx;
    const int ty = me.mobFocus ? me.mobFocus->getY() : me.charFocus->cy;
    // Out of reach: walk up to the target first.
    if (std::abs(tx - me.cx) > s->dx + 20 || std::abs(ty - me.cy) > std::max(s->dy, 40) + 20) {
        // With dx 30 the reach is 50 sideways; for a target at 400 and the player at 200 the walk
        // ends at 400 - 15 = 385. A dy under 40 counts as 40, so the height reach is at least 60.
        me.setMovePoint(tx - (tx >= me.cx ? 1 : -1) * std::max(10, s->dx / 2), ty);
        return;
    }
    me.cdir = tx >= me.cx ? 1 : -1;
    // A charged skill gathers first; it goes off by itself once the charge is complete.
    if (Char::isChargeSkill(s) && !me.isUseSkillAfterCharge) {
        // Returns without stamping the use time, so gathering does not start the cooldown.
        me.sendUseChargeSkill();
        return;
    }
    // Starts the cooldown, and also tells fireChargedSkill that the attack really went out.
    s->lastTimeUseThisSkill = now;
    me.setSkillPaint(paint, me.attackStance());
    std::vector<const Mob*> mobs;
    std::vector<const Char*> chars;
    if (me.mobFocus) mobs.push_back(me.mobFocus);
    if (!me.mobFocus && me.charFocus) chars.push_back(me.charFocus);
    Service::gI().sendPlayerAttack(mobs, chars, 1);
}

// Runs attackFocus again and learns whether it fired by comparing the skill's last use time before
// and after, as attackFocus returns no result.
void GameScr::fireChargedSkill() {
    Char& me = Char::myCharz();
    Skill* s = me.myskill;
    const int64_t before = s ? s->lastTimeUseThisSkill : 0;
    attackFocus();
    // The target went away or out of reach meanwhile: the charge is cancelled, not fired.
    if (!s || s->lastTimeUseThisSkill == before) me.isUseSkillAfterCharge = false;
    // The charge ends in either case, after the attack has had its chance to read the charge
    // state.
    me.stopUseChargeSkill();
}

}  // namespace KV_CLIENT_NS
