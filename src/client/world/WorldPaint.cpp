// Drawing of the map's characters, NPCs, monsters, items and pets, inside the camera translation
// of the game screen. Pictures go through the game screen's drawers; names, bubbles and health
// bars are drawn here directly.
#include <algorithm>
#include <cstdlib>

#include "app/GameCanvas.h"
#include "automation/ModFunc.h"
#include "gfx/mFont.h"
#include "gfx/mGraphics.h"
#include "net/ItemTemplates.h"
#include "world/CharLook.h"
#include "world/GameScr.h"
#include "world/ItemMap.h"
#include "world/MagicTree.h"
#include "world/Mob.h"
#include "world/Npc.h"
#include "world/PetFollow.h"

namespace KV_CLIENT_NS {
namespace {
constexpr int kTransNone = 0, kTransMirror = 2;

void drawSmall(mGraphics& g, int id, int x, int y, int trans, int anchor) {
    if (GameScr::drawSmallImage) GameScr::drawSmallImage(g, id, x, y, trans, anchor);
}

// A speech bubble: the text on white, above (x, y).
// A speech bubble above (x, y): the text wrapped to at most 160 pixels a line, in a white box.
void paintBubble(mGraphics& g, const std::string& text, int x, int y) {
    const mFont* font = mFont::tahoma_7.get();
    if (!font || text.empty()) return;
    constexpr int kMaxLine = 160;
    const std::vector<std::string> lines = font->splitFontArray(text, kMaxLine);
    int widest = 0;
    for (const std::string& line : lines) widest = std::max(widest, font->getWidth(line));
    const int lineH = font->getHeight();
    const int w = widest + 8, h = static_cast<int>(lines.size()) * lineH + 4;
    g.setColor(0xFFFFFF);
    g.fillRect(x - w / 2, y - h, w, h);
    g.setColor(0x000000);
    g.drawRect(x - w / 2, y - h, w, h);
    for (size_t i = 0; i < lines.size(); ++i)
        font->drawString(g, lines[i], x, y - h + 2 + static_cast<int>(i) * lineH, 2);
}

// Names stand out of any background with a black rim; the colour tells who it is.
void paintNameAt(mGraphics& g, const std::string& name, int x, int y, const mFont* font) {
    if (font && !name.empty()) font->drawStringBorder(g, name, x, y, mFont::CENTER, mFont::tahoma_7.get());
}

// ---- characters ----

int npcNameY(const Npc& n) {
    return n.cy - n.ch - 12;
}

// The centre of a character's name above its head, moved aside where it would run into the
// name of an NPC beside it (talking to one puts both side by side; above them is the NPC's
// speech bubble).
int nameCentreX(const Char& c, const mFont* font, int y) {
    const mFont* npcFont = mFont::tahoma_7b_yellow.get();
    if (!font || !npcFont || c.cName.empty()) return c.cx;
    const int half = font->getWidth(c.cName) / 2, lineH = font->getHeight();
    for (const auto& n : GameScr::vNpc) {
        if (!n || !n->isVisible() || n->cName.empty() || std::abs(npcNameY(*n) - y) >= lineH) continue;
        const int apart = half + npcFont->getWidth(n->cName) / 2 + 3;
        if (std::abs(n->cx - c.cx) < apart) return c.cx >= n->cx ? n->cx + apart : n->cx - apart;
    }
    return c.cx;
}

// Head, leg, body, and the head again on top of the body, for frame `frame` of the body table.
void paintParts(mGraphics& g, const Part* ph, const Part* pl, const Part* pb, int x, int y, int dir,
                int frame) {
    frame = std::clamp(frame, 0, 32);
    const int trans = dir == 1 ? kTransNone : kTransMirror;
    const int anchor = mGraphics::TOP | (dir == 1 ? mGraphics::LEFT : mGraphics::RIGHT);
    auto draw = [&](const Part* part, int entry) {
        if (!part) return;
        const int* e = Char::CharInfo[frame][entry];
        if (e[0] < 0 || static_cast<size_t>(e[0]) >= part->pi.size()) return;
        const PartImage& pi = part->pi[static_cast<size_t>(e[0])];
        drawSmall(g, pi.id, x + (e[1] + pi.dx) * dir, y - e[2] + pi.dy, trans, anchor);
    };
    draw(ph, 0);
    draw(pl, 1);
    draw(pb, 2);
    draw(ph, 0);
}
}  // namespace

void paintCharLook(mGraphics& g, int head, int body, int leg, int x, int y, int dir, int frame) {
    GameScr::gI();  // connects the picture drawers on screens shown before the first map
    // Only a part of the right kind: an id the table holds as something else draws nothing.
    auto part = [](int id, int type) -> const Part* {
        if (id < 0 || static_cast<size_t>(id) >= GameScr::parts.size()) return nullptr;
        const Part& p = GameScr::parts[static_cast<size_t>(id)];
        return p.type == type ? &p : nullptr;
    };
    paintParts(g, part(head, Part::HEAD), part(leg, Part::LEG), part(body, Part::BODY), x, y, dir, frame);
}

void Char::paintCharBody(mGraphics& g, int x, int y, int dir, int frame, bool /*isPaintBag*/) {
    if (paintSpineBody(g, x, y, dir)) return;
    paintParts(g, partOf(Part::HEAD), partOf(Part::LEG), partOf(Part::BODY), x, y, dir, frame);
}

void Char::paint(mGraphics& g) {
    if (statusMe == A_HIDE || (isInvisiblez && !me)) return;
    if (tShadowOld > 0) {
        // Where it stood before being placed: a fading mark.
        g.setColor(0x000000, tShadowOld / 20.0f);
        g.fillRect(xShadowOld - chw, yShadowOld - 3, cw, 3);
    }
    paintAuraBehind(g);
    if (statusMe == A_DEAD)
        paintDead(g);
    else
        paintCharBody(g, cx, cy, cdir, cf, !ModFunc::AnPhuKienLung);
    paintAuraFront(g);
    if (petFollow) petFollow->paint(g, GameCanvas::gameTick);
    // The own name in green, other players in white; NPCs are yellow (Npc::paintName).
    const mFont* font = (me ? mFont::tahoma_7_green : mFont::tahoma_7_white).get();
    const int nameY = cy - ch - 14;
    paintNameAt(g, cName, nameCentreX(*this, font, nameY), nameY, font);
    if (!chat.empty()) paintBubble(g, chat, cx, cy - ch - 18);
}

// ---- NPCs ----

void Npc::paint(mGraphics& g) {
    if (!isVisible()) return;
    PaintAuraBehind(g);
    paintCharBody(g, cx, cy, cdir, cf, false);
    PaintAuraFront(g);
    if (!chat.empty()) paintBubble(g, chat, cx, cy - ch - 18);
}

void Npc::paintName(mGraphics& g) {
    if (!isVisible()) return;
    paintNameAt(g, cName, cx, npcNameY(*this),
                (isFocus ? mFont::tahoma_7b_yellow : mFont::tahoma_7_yellow).get());
}

void MagicTree::paint(mGraphics& g) {
    if (!isPaint || !isVisible()) return;
    Npc::paint(g);
    // The beans hang at their positions, as many as the tree holds.
    g.setColor(0x2E9E2E);
    for (int k = 0; k < num && static_cast<size_t>(k) < peaPostionX.size(); ++k)
        g.fillRect(x + peaPostionX[static_cast<size_t>(k)] - 2, y + peaPostionY[static_cast<size_t>(k)] - 2,
                   5, 5);
    paintNameAt(g, label(), x, y - 70, mFont::tahoma_7_yellow.get());
}

// ---- monsters ----

void Mob::paint(mGraphics& g) {
    if (ModFunc::AnQuai || isHide || status == MA_INHELL) return;
    if (!isPaint()) return;
    if (status == MA_DEADFLY && p3 > 0 && GameCanvas::gameTick % 3 == 0) return;  // blinking
    if (!GameScr::mobTemplates.empty() && !getTemplate()) {
        // A monster of a kind the client does not know is dropped.
        startDie();
        return;
    }
    const int trans = dir == 1 ? kTransNone : kTransMirror;
    if (changBody)
        drawSmall(g, smallBody, x, y + fy - 9, trans, mGraphics::BOTTOM | mGraphics::HCENTER);
    else if (GameScr::drawMobFrame)
        GameScr::drawMobFrame(g, *this, x, y + fy, trans);
    // The health bar while targeted or lately hurt.
    const bool focused = Char::myCharz().mobFocus == this;
    if (isAlive() && (focused || hurtTicks < 60)) {
        const int bx = x - w_hp_bar / 2, by = y + fy - getH() - 8;
        g.setColor(0x000000);
        g.fillRect(bx - 1, by - 1, w_hp_bar + 2, h_hp_bar + 2);
        g.setColor(0xE02020);
        g.fillRect(bx, by, len, h_hp_bar);
    }
}

// ---- items ----

void ItemMap::paint(mGraphics& g) {
    const ItemTemplate* t = getTemplate();
    if (!t) return;
    drawSmall(g, t->iconID, x, y, kTransNone, mGraphics::BOTTOM | mGraphics::HCENTER);
}

void ItemMap::paintAuraItemEff(mGraphics& g) {
    if (!isAura()) return;
    g.setColor(0xFFE070);
    for (int k = 0; k < 6; ++k) g.fillRect(xDot[k] - 1, yDot[k] - 1, 2, 2);
}

// ---- pets ----

void PetFollow::paint(mGraphics& g, int gameTick) {
    const bool custom = fimg > 0;
    const int bob = !custom && gameTick % 10 >= 5 ? 1 : 0;
    const int cell = frame.empty() ? 0 : frame[static_cast<size_t>(f) % frame.size()];
    if (GameScr::drawSmallImageFrame)
        GameScr::drawSmallImageFrame(g, custom ? fimg : smallID, cell, cmx, cmy + 3 + bob, custom ? wimg : 32,
                                     custom ? himg : 32, dir == -1 ? kTransMirror : kTransNone,
                                     mGraphics::VCENTER | mGraphics::HCENTER);
}

}  // namespace KV_CLIENT_NS
