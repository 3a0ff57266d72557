// The game screen's heads-up display and skill bars: the information bar (HP, KI, level),
// the experience bar, the skill bar, the target's bar and the message lines.
#include <fmt/format.h>

#include <algorithm>

#include "app/GameCanvas.h"
#include "app/mSystem.h"
#include "gfx/mFont.h"
#include "gfx/mGraphics.h"
#include "net/Service.h"
#include "net/SkillTemplates.h"
#include "world/ExtendedHud.h"
#include "world/GameScr.h"
#include "world/GameScrHooks.h"
#include "world/InfoMe.h"
#include "world/TileMap.h"

namespace KV_CLIENT_NS {
namespace {
// The top left corner, from the left: the panel picture with the own face, room for one more
// button (from imgPanel's width, 28 wide), the tab-bar button (imgPanel's width + 30, 30 wide),
// then the HP and KI bars with the level and HP figures under them.
constexpr int kRoomAfterPanel = 62, kBarY = 4, kBarW = 80, kBarH = 5, kBoxW = kBarW + 8, kBoxH = 31;

// Turns an amount into filled pixels, rounding down: 350 of 1000 on a bar 80 wide gives 28. An
// empty or negative amount or maximum gives 0, which also avoids dividing by zero. The 128-bit
// product cannot overflow for large HP values, and the minimum keeps an amount above its maximum
// inside the bar.
int share(int64_t part, int64_t whole, int width) {
    if (whole <= 0 || part <= 0) return 0;
    return static_cast<int>(std::min<__int128>(width, static_cast<__int128>(part) * width / whole));
}

// The frame reaches one pixel beyond the given box on each side, so neighbours need that room.
// `filled` is not clamped here; callers get it from share(), which keeps it between 0 and the
// width.
void paintBar(mGraphics& g, int x, int y, int w, int h, int filled, int color) {
    g.setColor(0x101010);
    g.fillRect(x - 1, y - 1, w + 2, h + 2);
    g.setColor(0x404040);
    g.fillRect(x, y, w, h);
    g.setColor(color);
    g.fillRect(x, y, filled, h);
}

// Position matters: ids[k] goes to slot k, so a negative id, or one the character has no skill
// for, leaves a gap there. Ids past the last slot are ignored. The slots borrow pointers from the
// character's vSkill and own nothing.
void fillBar(std::array<Skill*, GameScr::kSkillSlots>& bar, const std::vector<int8_t>& ids) {
    bar.fill(nullptr);
    const Char& me = Char::myCharz();
    for (size_t k = 0; k < ids.size() && k < bar.size(); ++k) {
        if (ids[k] < 0) continue;
        for (Skill* s : me.vSkill)
            if (s && s->template_ && s->template_->id == ids[k]) bar[k] = s;
    }
}

// Unlike fillBar, this packs the skills from the left without gaps, in vSkill order, until the
// slots run out.
void fillDefault(std::array<Skill*, GameScr::kSkillSlots>& bar) {
    bar.fill(nullptr);
    const Char& me = Char::myCharz();
    size_t k = 0;
    for (Skill* s : me.vSkill) {
        if (k >= bar.size()) break;
        if (s && s->template_ && (s->template_->isAttackSkill() || s->template_->isUseAlone())) bar[k++] = s;
    }
}
}  // namespace

// ---- skill bars ----

void GameScr::onKSkill(const std::vector<int8_t>& ids) {
    KSkill = ids;
    fillBar(keySkill, ids);
    // Only slot 0 decides: if it stays empty, the whole bar is replaced by the default, even when
    // later slots were filled. KSkill still holds the ids as received.
    if (!keySkill[0]) loadDefaultKeySkill();
}

void GameScr::onOSkill(const std::vector<int8_t>& ids) {
    OSkill = ids;
    fillBar(onScreenSkill, ids);
    if (!onScreenSkill[0]) loadDefaultonScreenSkill();
}

// Only the first id counts. If it is missing, negative or matches no skill, the current myskill
// stays selected.
void GameScr::onCSkill(const std::vector<int8_t>& ids) {
    CSkill = ids;
    if (ids.empty() || ids[0] < 0) return;
    for (Skill* s : Char::myCharz().vSkill)
        if (s && s->template_ && s->template_->id == ids[0]) Char::myCharz().myskill = s;
}

void GameScr::loadDefaultKeySkill() {
    fillDefault(keySkill);
}

void GameScr::loadDefaultonScreenSkill() {
    fillDefault(onScreenSkill);
}

// The reverse of fillBar: one byte per slot, with -1 for an empty one, so that gaps keep their
// places when the list is read back.
std::vector<int8_t> GameScr::skillBarBytes(const std::array<Skill*, kSkillSlots>& bar) {
    std::vector<int8_t> out;
    for (const Skill* s : bar) out.push_back(s && s->template_ ? s->template_->id : int8_t{-1});
    return out;
}

void GameScr::saveKeySkillToRMS() {
    Service::gI().changeOnKeyScr(skillBarBytes(keySkill));
}

void GameScr::saveonScreenSkillToRMS() {
    Service::gI().changeOnKeyScr(skillBarBytes(onScreenSkill));
}

// ---- the display ----

void GameScr::paintHud(mGraphics& g) {
    // The order of the calls is the stacking order: whatever is painted later covers what came
    // before.
    paintInfoBar(g);
    // The experience bar along the bottom edge.
    const Char& me = Char::myCharz();
    g.setColor(0x202020);
    g.fillRect(0, gH - 3, gW, 3);
    g.setColor(0xF0C020);
    // cLevelPercent counts hundredths of a percent, so 10000 fills the width; 2500 on a screen 320
    // wide gives 80 pixels.
    g.fillRect(0, gH - 3, gW * std::clamp(me.cLevelPercent, 0, 10000) / 10000, 3);
    paintSkillBar(g);
    if (popUpYesNo) popUpYesNo->paint(g);
    paintTargetBar(g);
    if (GameScrHooks::paintFeatureOverlay) GameScrHooks::paintFeatureOverlay(g);
    InfoMe::gI().paint(g);
    ExtendedHud::paint(g);
    paintPhuBanBar(g);
}

// The dungeon bar under the top edge: its name, the time left and the monsters still standing.
void GameScr::paintPhuBanBar(mGraphics& g) {
    if (!TileMap::mapPhuBang()) return;
    const mFont* f = mFont::tahoma_7b_white.get();
    if (!f) return;
    const int64_t left = std::max<int64_t>(0, phuban_Info.endsAt - mSystem::currentTimeMillis());
    // Rounds up, so 61200 ms shows as 01:02 and 00:00 appears only once the time has run out.
    const int seconds = static_cast<int>((left + 999) / 1000);
    const std::string text = fmt::format("{}  {:02}:{:02}  Quái: {}/{}", phuban_Info.name, seconds / 60,
                                         seconds % 60, phuban_Info.left, phuban_Info.total);
    const int w = f->getWidth(text) + 12, x = gW / 2 - w / 2, y = 34;
    g.setColor(0x000000, 0.55f);
    g.fillRect(x, y, w, 14);
    g.setColor(0xC08020);
    // The bottom row shrinks with the monsters left: 5 of 20 on a box 120 wide gives 30 pixels. A
    // total of zero draws nothing instead of dividing by it.
    g.fillRect(x, y + 13, phuban_Info.total > 0 ? w * phuban_Info.left / phuban_Info.total : 0, 1);
    f->drawStringBorder(g, text, gW / 2, y + 1, 2);
}

void GameScr::infoBarBox(int& x, int& y, int& w, int& h) {
    x = mGraphics::getImageWidth(imgPanel.get()) + kRoomAfterPanel;
    y = 1;
    w = kBoxW;
    h = kBoxH;
}

// Ends two pixels before the tab-bar button, which starts 30 pixels after the panel picture.
void GameScr::hudButtonSlot(int& x, int& y, int& w, int& h) {
    x = mGraphics::getImageWidth(imgPanel.get());
    y = 1;
    w = 28;
    h = 28;
}

void GameScr::paintInfoBar(mGraphics& g) {
    const Char& me = Char::myCharz();
    // The panel picture with the own face in it.
    if (imgPanel) {
        g.drawImage(imgPanel, 0, 0, mGraphics::TOP | mGraphics::LEFT);
        // A head index outside the parts table leaves the panel picture without a face.
        const Part* head = me.head >= 0 && static_cast<size_t>(me.head) < parts.size()
                               ? &parts[static_cast<size_t>(me.head)]
                               : nullptr;
        if (head && !head->pi.empty() && drawSmallImage)
            drawSmallImage(g, head->pi[0].id, imgPanel->getWidth() / 2, imgPanel->getHeight() / 2, 0,
                           mGraphics::VCENTER | mGraphics::HCENTER);
    }
    int x, y, w, h;
    infoBarBox(x, y, w, h);
    g.setColor(0x000000, 0.45f);
    g.fillRect(x, y, w, h);
    const int barX = x + 4;
    // The bars follow dHP and dMP, while the figure below prints cHP, so the two can differ for a
    // moment.
    paintBar(g, barX, kBarY, kBarW, kBarH, share(dHP, me.cHPFull, kBarW), 0xE03030);
    paintBar(g, barX, kBarY + kBarH + 3, kBarW, kBarH, share(dMP, me.cMPFull, kBarW), 0x3080F0);
    if (const mFont* f = mFont::tahoma_7_white.get()) {
        const int textY = kBarY + 2 * kBarH + 5;
        f->drawString(g, fmt::format("Lv {}", static_cast<int>(me.clevel)), barX, textY, mFont::LEFT);
        f->drawString(g, fmt::format("{}", me.cHP), barX + kBarW, textY, mFont::RIGHT);
    }
}

void GameScr::paintSkillBar(mGraphics& g) {
    const Char& me = Char::myCharz();
    // The layout fields and nSkill are worked out again on each paint; nSkill ends as the number
    // of filled keySkill slots.
    wSkill = 24;
    xSkill = gW / 2 - kSkillSlots * wSkill / 2;
    ySkill = gH - wSkill - 6;
    nSkill = 0;
    for (int k = 0; k < kSkillSlots; ++k) {
        const Skill* s = keySkill[static_cast<size_t>(k)];
        const int x = xSkill + k * wSkill;
        g.setColor(0x000000, 0.5f);
        g.fillRect(x + 1, ySkill + 1, wSkill - 2, wSkill - 2);
        if (!s) continue;
        ++nSkill;
        if (s->template_ && drawSmallImage)
            drawSmallImage(g, s->template_->iconId, x + wSkill / 2, ySkill + wSkill / 2, 0,
                           mGraphics::VCENTER | mGraphics::HCENTER);
        // The shade hangs from the top edge and shortens as the cooldown runs down: with half of
        // it left, it covers 11 of the 22 pixels.
        const int64_t left = s->coolDownLeft(GameCanvas::timeNow);
        if (left > 0 && s->coolDown > 0) {
            g.setColor(0x000000, 0.55f);
            g.fillRect(x + 1, ySkill + 1, wSkill - 2, static_cast<int>((wSkill - 2) * left / s->coolDown));
        }
        // Compares pointers, not ids; it works because the bar and myskill both point at entries
        // of the same vSkill.
        if (s == me.myskill) {
            g.setColor(0xFFE040);
            g.drawRect(x, ySkill, wSkill - 1, wSkill - 1);
        }
    }
}

// One target is shown, a monster before a character before an NPC. An NPC leaves maxHp at 0, so it
// gets a name without a bar.
void GameScr::paintTargetBar(mGraphics& g) {
    const Char& me = Char::myCharz();
    std::string name;
    int64_t hp = 0, maxHp = 0;
    if (const Mob* m = me.mobFocus) {
        const MobTemplate* t = m->getTemplate();
        name = t ? t->name : std::string();
        hp = m->hp;
        maxHp = m->maxHp;
    } else if (const Char* c = me.charFocus) {
        name = c->cName;
        hp = c->cHP;
        maxHp = c->cHPFull;
    } else if (const Npc* n = me.npcFocus) {
        name = n->cName;
    } else {
        return;
    }
    const int w = 100, x = gW / 2 - w / 2, y = 6;
    if (const mFont* f = mFont::tahoma_7b_white.get()) f->drawStringBorder(g, name, gW / 2, y, 2);
    if (maxHp > 0) paintBar(g, x, y + 14, w, 4, share(hp, maxHp, w), 0xE03030);
}

}  // namespace KV_CLIENT_NS
