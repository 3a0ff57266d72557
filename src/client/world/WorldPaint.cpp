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
#include "net/Service.h"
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
// A back accessory, behind the body: its picture hangs from the body's top at the back. Its
// pictures are asked of the server the first time it is drawn.
void paintBag(mGraphics& g, int bag, int x, int y, int dir, int frame) {
    const auto it = Char::bagFrames.find(bag);
    if (it == Char::bagFrames.end()) {
        if (Char::bagsRequested.insert(bag).second) Service::gI().requestBagImage(static_cast<int8_t>(bag));
        return;
    }
    if (it->second.empty()) return;
    frame = std::clamp(frame, 0, 32);
    const int* body = Char::CharInfo[frame][2];
    const int id = it->second[static_cast<size_t>(GameCanvas::gameTick / 4) % it->second.size()];
    const int trans = dir == 1 ? kTransNone : kTransMirror;
    const int anchor = mGraphics::TOP | (dir == 1 ? mGraphics::LEFT : mGraphics::RIGHT);
    drawSmall(g, id, x + (body[1] - 7) * dir, y - body[2] - 4, trans, anchor);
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

void Char::paintCharBody(mGraphics& g, int x, int y, int dir, int frame, bool isPaintBag) {
    if (paintSpineBody(g, x, y, dir)) return;
    if (isPaintBag && bag != kNoBag) paintBag(g, bag, x, y, dir, frame);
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
    const int nameX = nameCentreX(*this, font, nameY);
    paintNameAt(g, cName, nameX, nameY, font);
    // A ticked player's name carries the tick at its right end.
    if (isTicked && font && !cName.empty())
        ModFunc::PaintTicks(g, nameX + font->getWidth(cName) / 2 + 2, nameY + font->getHeight() / 2);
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
    // A trunk under a stepped crown, a shade darker while the tree grows a level.
    g.setColor(0x3A2410);
    g.fillRect(x - 6, y - 33, 12, 33);
    g.setColor(0x7A4E24);
    g.fillRect(x - 4, y - 32, 8, 32);
    const int leaf = isUpdate ? 0x2F6F2A : 0x3E9A36, edge = 0x1C4A18;
    const int rows[][3] = {{-14, -74, 28}, {-24, -66, 48}, {-30, -56, 60}, {-28, -42, 56}, {-18, -30, 36}};
    for (const auto& r : rows) {
        g.setColor(edge);
        g.fillRect(x + r[0] - 1, y + r[1] - 1, r[2] + 2, 14);
    }
    for (const auto& r : rows) {
        g.setColor(leaf);
        g.fillRect(x + r[0], y + r[1], r[2], 12);
    }
    // The beans hang at their positions, as many as the tree holds.
    for (int k = 0; k < num && static_cast<size_t>(k) < peaPostionX.size(); ++k) {
        const int bx = x + peaPostionX[static_cast<size_t>(k)], by = y + peaPostionY[static_cast<size_t>(k)];
        g.setColor(0x5A3A08);
        g.fillRect(bx - 3, by - 3, 7, 7);
        g.setColor(0xF2D040);
        g.fillRect(bx - 2, by - 2, 5, 5);
    }
    if (!chat.empty()) paintBubble(g, chat, x, y - ch - 18);
}

// Its name line tells the beans: "name beans/maximum".
void MagicTree::paintName(mGraphics& g) {
    if (!isPaint || !isVisible()) return;
    paintNameAt(g, label(), x, npcNameY(*this),
                (isFocus ? mFont::tahoma_7b_yellow : mFont::tahoma_7_yellow).get());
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
