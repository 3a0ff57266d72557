/*
 * Keeps text bubbles in one shared list that is updated and painted as a whole, and draws the
 * frame that other screens borrow. A bubble's size follows from its wrapped text. A tap inside it
 * doesn't run the command directly: it arms a short delay through doClick(), and a later update()
 * performs the action. The frame images are shared by all bubbles and come from loadBg(); the
 * painter has a plainer form for when they are absent.
 */
#include "app/PopUp.h"

#include <algorithm>

#include "app/GameCanvas.h"
#include "gfx/mFont.h"
#include "gfx/mGraphics.h"

namespace KV_CLIENT_NS {

PopUp::PopUp(const std::string& info, int x, int y) {
    updateXYWH(info, x, y);
}

void PopUp::loadBg() {
    goc = GameCanvas::loadImage("/mainImage/myTexture2dgoc.png");
    imgPopUp = GameCanvas::loadImage("/mainImage/myTexture2dpopUp.png");
    imgPopUp2 = GameCanvas::loadImage("/mainImage/myTexture2dpopUp2.png");
}

// The list takes ownership, so the bubble lives until its entry is removed from vPopups.
void PopUp::addPopUp(std::unique_ptr<PopUp> p) {
    vPopups.push_back(std::move(p));
}

// Here x is the horizontal centre and y the bottom edge, while cx and cy become the top-left
// corner. Two lines with the widest at 60 give cw = 74 and ch = 32, so a call with (200, 100)
// places the box at (163, 68).
void PopUp::updateXYWH(const std::string& info, int x, int y) {
    says = mFont::tahoma_7 ? mFont::tahoma_7->splitFontArray(info, sayWidth - 10)
                           : std::vector<std::string>{info};
    int widest = 0;
    for (const auto& s : says) widest = std::max(widest, mFont::tahoma_7 ? mFont::tahoma_7->getWidth(s) : 0);
    cw = widest + 14;
    ch = static_cast<int>(says.size()) * 12 + 8;
    cx = x - cw / 2;
    cy = y - ch;
}

// The delay counts update() calls. It has to be above 0, since update() takes 0 as nothing
// pending.
void PopUp::doClick(int delay) {
    timeDelay = delay;
    tDelay = 0;
}

void PopUp::update() {
    if (timeDelay > 0 && ++tDelay >= timeDelay) {
        // Disarmed before the action runs, so it fires once per click and the action may itself
        // arm a new delay.
        timeDelay = 0;
        if (command) command->performAction();
        return;
    }
    if (command && GameCanvas::isPointerHoldIn(cx, cy, cw, ch) && GameCanvas::isPointerJustRelease &&
        GameCanvas::isPointerClick) {
        // Consuming the release stops bubbles later in the list from reacting to the same tap
        // where they overlap.
        GameCanvas::isPointerJustRelease = false;
        doClick(1);
    }
}

void PopUp::updateAll() {
    for (auto& p : vPopups) p->update();
}

void PopUp::paint(mGraphics& g) {
    if (!isPaint || isHide) return;
    paintPopUp(g, cx, cy, cw, ch, 16777215, false);
    if (!mFont::tahoma_7) return;
    // The step of 12 and the top margin of 4 match the height worked out in updateXYWH(); change
    // them together.
    for (size_t i = 0; i < says.size(); ++i)
        mFont::tahoma_7->drawString(g, says[i], cx + cw / 2, cy + 4 + static_cast<int>(i) * 12,
                                    mFont::CENTER);
}

void PopUp::paintAll(mGraphics& g) {
    for (auto& p : vPopups) p->paint(g);
}

void PopUp::paintPopUp(mGraphics& g, int x, int y, int w, int h, int color, bool isButton) {
    if (isButton) {
        const Image* img = (color == 1 ? imgPopUp2 : imgPopUp).get();
        g.setColor(color == 1 ? 0xB7E8B0 : 0xFFE5C7);
        g.fillRect(x + 10, y + 10, w - 20, h - 20);
        // Without the picture, a plain outlined box covers the whole area instead.
        if (!img) {
            g.setColor(0x3C1400);
            g.drawRect(x, y, w - 1, h - 1);
            g.setColor(color == 1 ? 0xB7E8B0 : 0xFFE5C7);
            g.fillRect(x + 1, y + 1, w - 2, h - 2);
            return;
        }
        // Pieces: 0 top-left, 1 top, 2 top-right, 3 left, 4 right, 5 bottom-left, 6 bottom, 7 bottom-right,
        // 10 x 10 each, cut from the picture's 3 x 3 grid (its centre is the fill).
        static constexpr int kCell[8][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}};
        auto piece = [&](int i, int px, int py, int pw, int ph) {
            g.drawRegion(img, kCell[i][0] * 10, kCell[i][1] * 10, std::min(pw, 10), std::min(ph, 10), 0, px, py,
                         mGraphics::TOP | mGraphics::LEFT);
        };
        // Edges are tiled in steps of 10 and the last tile is cut to what remains: with w = 35 the
        // middle is 15 wide, so a full tile is followed by one of 5.
        for (int px = x + 10; px < x + w - 10; px += 10) {
            piece(1, px, y, x + w - 10 - px, 10);
            piece(6, px, y + h - 10, x + w - 10 - px, 10);
        }
        for (int py = y + 10; py < y + h - 10; py += 10) {
            piece(3, x, py, 10, y + h - 10 - py);
            piece(4, x + w - 10, py, 10, y + h - 10 - py);
        }
        piece(0, x, y, 10, 10);
        piece(2, x + w - 10, y, 10, 10);
        piece(5, x, y + h - 10, 10, 10);
        piece(7, x + w - 10, y + h - 10, 10, 10);
        return;
    }
    g.setColor(0x000000);
    g.fillRect(x + 6, y, w - 13, h);
    g.fillRect(x, y + 6, w, h - 11);
    g.setColor(color);
    // Each fill lies one pixel inside its black rectangle, which leaves the outline visible.
    g.fillRect(x + 7, y + 1, w - 15, h - 2);
    g.fillRect(x + 1, y + 7, w - 2, h - 13);
    if (goc) {
        // One corner image serves all four corners; only the transform argument (0, 2, 1, 3)
        // differs.
        g.drawRegion(goc, 0, 0, 7, 6, 0, x, y, mGraphics::TOP | mGraphics::LEFT);
        g.drawRegion(goc, 0, 0, 7, 6, 2, x + w - 7, y, mGraphics::TOP | mGraphics::LEFT);
        g.drawRegion(goc, 0, 0, 7, 6, 1, x, y + h - 6, mGraphics::TOP | mGraphics::LEFT);
        g.drawRegion(goc, 0, 0, 7, 6, 3, x + w - 7, y + h - 6, mGraphics::TOP | mGraphics::LEFT);
    }
}

void PopUp::paintClipPopUp(mGraphics& g, int x, int y, int w, int h, int color, bool isButton) {
    g.setClip(x, y, w, h);
    paintPopUp(g, x, y, w, h, color, isButton);
    // The clip goes back to the whole canvas, not to what the caller had set, so a caller with a
    // narrower clip must set it again.
    g.setClip(0, 0, GameCanvas::w, GameCanvas::h);
}

}  // namespace KV_CLIENT_NS
