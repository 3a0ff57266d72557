/*
 * Keeps a queue of text notices and draws the front one in a half-transparent box centred on the
 * canvas, moving on as update counts ticks.
 */
#include "world/InfoLine.h"

#include "app/GameCanvas.h"
#include "gfx/mFont.h"
#include "gfx/mGraphics.h"

namespace KV_CLIENT_NS {

void InfoLine::addInfo(std::string s) {
    if (s.empty() || (!lines.empty() && lines.back() == s)) return;
    if (lines.size() >= kMaxLines) lines.erase(lines.begin());
    lines.push_back(std::move(s));
    // Only a line entering an empty queue restarts the clock; later ones wait their turn.
    if (lines.size() == 1) timeShow = 0;
}

void InfoLine::update() {
    if (lines.empty()) return;
    // The count must exceed kShowTicks, so a line goes at its 151st update.
    if (++timeShow > kShowTicks) {
        lines.erase(lines.begin());
        timeShow = 0;
    }
}

void InfoLine::paint(mGraphics& g) const {
    if (lines.empty() || !mFont::tahoma_7b_white) return;
    const mFont& f = *mFont::tahoma_7b_white;
    const int tw = f.getWidth(lines.front()) + 10;
    const int lh = f.getHeight() + 4;
    g.setColor(0x000000, 0.5f);
    g.fillRect(GameCanvas::hw - tw / 2, y, tw, lh);
    f.drawString(g, lines.front(), GameCanvas::hw, y + 2, mFont::CENTER);
}

void InfoLine::hide() {
    lines.clear();
    timeShow = 0;
}

}  // namespace KV_CLIENT_NS
