// The server's announcement ticker over the game screen.
#include "app/ClientHooks.h"
#include "app/GameCanvas.h"
#include "gfx/mFont.h"
#include "gfx/mGraphics.h"

namespace KV_CLIENT_NS {

void GameCanvas::paintAnnouncementTicker(mGraphics& g) {
    if (!thongBaoTest || !ClientHooks::ask(ClientHooks::isGameScrCurrent)) return;
    // All three fonts are needed: white only gives the line height, grey and yellow draw.
    if (!mFont::tahoma_7_white || !mFont::tahoma_7_grey || !mFont::tahoma_7_yellow) return;
    const int top = h / 4;
    // Keeps the shifted text 60 pixels from either side: with w = 320 it shows from 60 to 260.
    g.setClip(60, top, w - 120, mFont::tahoma_7_white->getHeight() + 2);
    // Grey goes first, one pixel lower, as a shadow under the yellow.
    mFont::tahoma_7_grey->drawString(g, *thongBaoTest, xThongBaoTranslate, top + 1, mFont::LEFT);
    mFont::tahoma_7_yellow->drawString(g, *thongBaoTest, xThongBaoTranslate, top, mFont::LEFT);
    g.setClip(0, 0, w, h);
}

}  // namespace KV_CLIENT_NS
