#include "gfx/Paint.h"

#include <algorithm>

#include "app/Command.h"
#include "app/GameCanvas.h"
#include "app/mScreen.h"
#include "gfx/mFont.h"
#include "gfx/mGraphics.h"

namespace KV_CLIENT_NS {

void Paint::loadbg() {
    btn0left = GameCanvas::loadImage("/mainImage/btn0left.png");
    btn0mid = GameCanvas::loadImage("/mainImage/btn0mid.png");
    btn0right = GameCanvas::loadImage("/mainImage/btn0right.png");
    btn1left = GameCanvas::loadImage("/mainImage/btn1left.png");
    btn1mid = GameCanvas::loadImage("/mainImage/btn1mid.png");
    btn1right = GameCanvas::loadImage("/mainImage/btn1right.png");
}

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

void Paint::paintButton(mGraphics& g, int x, int y, int w, const std::string& caption, bool focused) {
    const ImagePtr& l = focused ? btn1left : btn0left;
    const ImagePtr& m = focused ? btn1mid : btn0mid;
    const ImagePtr& r = focused ? btn1right : btn0right;
    if (l && m && r) {
        const int lw = l->getWidth(), rw = r->getWidth(), mw = std::max(1, m->getWidth());
        g.drawImage(l, x, y);
        for (int px = x + lw; px < x + w - rw; px += mw)
            g.drawRegion(m, 0, 0, std::min(mw, x + w - rw - px), m->getHeight(), 0, px, y,
                         mGraphics::TOP | mGraphics::LEFT);
        g.drawImage(r, x + w - rw, y);
    } else {
        paintPopUp(g, x, y, w, mScreen::cmdH - 2);
    }
    if (!caption.empty() && mFont::tahoma_7b_dark)
        mFont::tahoma_7b_dark->drawString(g, caption, x + w / 2, y + 7, mFont::CENTER);
}

void Paint::paintCmdBar(mGraphics& g, const Command* left, const Command* center,
                        const Command* right) const {
    const int y = GameCanvas::h - mScreen::cmdH + 1;
    if (left && !left->caption.empty()) paintButton(g, 1, y, 70, left->caption, left->isFocus);
    if (center && !center->caption.empty())
        paintButton(g, GameCanvas::hw - 35, y, 70, center->caption, center->isFocus);
    if (right && !right->caption.empty())
        paintButton(g, GameCanvas::w - 71, y, 70, right->caption, right->isFocus);
}

}  // namespace KV_CLIENT_NS
