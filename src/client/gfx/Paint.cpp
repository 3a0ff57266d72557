#include "gfx/Paint.h"

#include "app/Command.h"
#include "app/GameCanvas.h"
#include "app/mScreen.h"
#include "gfx/mFont.h"
#include "gfx/mGraphics.h"

namespace KV_CLIENT_NS {

void Paint::paintTabSoft(mGraphics& g) {
    if (GameCanvas::isTouch) return;
    const int y = GameCanvas::h - mScreen::cmdH;
    g.setColor(COLORDARK);
    g.fillRect(0, y, GameCanvas::w, mScreen::cmdH);
    g.setColor(COLORBORDER);
    g.fillRect(0, y, GameCanvas::w, 1);
}

void Paint::paintCmdBar(mGraphics& g, Command* left, Command* center, Command* right) {
    if (GameCanvas::isTouch) {
        for (Command* c : {left, center, right})
            if (c) c->paint(g);
        return;
    }
    const mFont* f = mFont::tahoma_7b_white.get();
    if (!f) return;
    const int y = GameCanvas::h - mScreen::cmdH + (mScreen::cmdH - f->getHeight()) / 2;
    if (left) f->drawString(g, left->caption, 5, y, mFont::LEFT);
    if (center) f->drawString(g, center->caption, GameCanvas::hw, y, mFont::CENTER);
    if (right) f->drawString(g, right->caption, GameCanvas::w - 5, y, mFont::RIGHT);
}

void Paint::paintPopUp(int x, int y, int w, int h, mGraphics& g) {
    // Dark outline with cut corners, an orange line inside it and the parchment fill.
    g.setColor(COLORDARK);
    g.fillRect(x + 2, y, w - 4, h);
    g.fillRect(x, y + 2, w, h - 4);
    g.fillRect(x + 1, y + 1, w - 2, h - 2);
    g.setColor(COLORBORDER);
    g.fillRect(x + 2, y + 2, w - 4, h - 4);
    g.setColor(COLORBACKGROUND);
    g.fillRect(x + 3, y + 3, w - 6, h - 6);
    g.setColor(0xFFF6DC);
    g.fillRect(x + 4, y + 3, w - 8, 1);
}

void Paint::paintFrameSimple(int x, int y, int w, int h, mGraphics& g) {
    g.setColor(COLORDARK);
    g.fillRect(x, y, w, h);
    g.setColor(COLORBACKGROUND);
    g.fillRect(x + 1, y + 1, w - 2, h - 2);
}

}  // namespace KV_CLIENT_NS
