/*
 * Draws dialog frames and the soft-key bar from filled rectangles and captions.
 * GameCanvas::isTouch splits the bar code: touch screens get no bar and let the commands paint
 * themselves, while the others get a bar with plain captions over it.
 */
#include "gfx/Paint.h"

#include "app/Command.h"
#include "app/GameCanvas.h"
#include "app/mScreen.h"
#include "gfx/mFont.h"
#include "gfx/mGraphics.h"

namespace KV_CLIENT_NS {

void Paint::loadbg() { Command::loadImages(); }

// The three fills overlap, so their order matters. A box 100 wide gets fills of 100, 98 and 94,
// leaving a one-pixel outline and a two-pixel border.
void Paint::paintPopUp(mGraphics& g, int x, int y, int w, int h) {
    if (w <= 0 || h <= 0) return;
    g.setColor(COLORDARK);
    g.fillRect(x, y, w, h);
    g.setColor(COLORBORDER);
    g.fillRect(x + 1, y + 1, w - 2, h - 2);
    g.setColor(COLORBACKGROUND);
    g.fillRect(x + 3, y + 3, w - 6, h - 6);
}

void Paint::paintFrameSimple(mGraphics& g, int x, int y, int w, int h) {
    if (w <= 0 || h <= 0) return;
    g.setColor(COLORBACKGROUND);
    g.fillRect(x, y, w, h);
    g.setColor(COLORDARK);
    g.drawRect(x, y, w - 1, h - 1);
}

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
    // Centres the text in the bar: a bar of 24 and a font height of 12 leave 6 pixels above it.
    const int y = GameCanvas::h - mScreen::cmdH + (mScreen::cmdH - f->getHeight()) / 2;
    if (left) f->drawString(g, left->caption, 5, y, mFont::LEFT);
    if (center) f->drawString(g, center->caption, GameCanvas::hw, y, mFont::CENTER);
    if (right) f->drawString(g, right->caption, GameCanvas::w - 5, y, mFont::RIGHT);
}

}  // namespace KV_CLIENT_NS
