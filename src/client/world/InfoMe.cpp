/*
 * Queues short notices and character speech, and draws the front line in a box near the own
 * character. New lines pass the hooks and a repeat check before they join the queue. Each tick,
 * update moves the anchor and ages the front line, while paint derives the box from that anchor,
 * the camera and the exit signs. Both must run on the same queue, whose first element is the line
 * on show.
 */
#include "world/InfoMe.h"

#include <algorithm>

#include "app/CreateCharScr.h"
#include "gfx/SmallImage.h"
#include "gfx/mFont.h"
#include "gfx/mGraphics.h"
#include "world/Char.h"
#include "world/GameScr.h"
#include "world/GameScrHooks.h"
#include "world/MapObjects.h"
#include "world/TileMap.h"

namespace KV_CLIENT_NS {

InfoMe& InfoMe::gI() {
    static InfoMe me;
    return me;
}

// Subtracts the camera to get a screen x, 20 pixels behind the character: at map x 500 with the
// camera at 300, facing right gives 180.
int InfoMe::anchorX() {
    const Char& me = Char::myCharz();
    return me.cx - GameScr::cmx + (me.cdir == 1 ? -20 : 20);
}

void InfoMe::addInfo(std::string s, int type) {
    addLine(Line{std::move(s), type, -1, {}});
}

void InfoMe::addInfoWithChar(std::string s, const Char* c, bool /*isChatServer*/) {
    // Without a speaker the id is -1 and the name empty, so paint adds no name and speakerHead
    // uses the messenger's face.
    playerID = c ? c->charID : -1;
    addLine(Line{std::move(s), TYPE_CHAR, playerID, c ? c->cName : std::string()});
}

void InfoMe::addLine(Line line) {
    // Hooks run before the repeat check, so they also see lines that are then dropped. The second
    // one can reject a line by returning false.
    if (GameScrHooks::infoRouteFinder) GameScrHooks::infoRouteFinder(line.s);
    if (GameScrHooks::infoLuckyWheel && !GameScrHooks::infoLuckyWheel(line.s)) return;
    if (!info.empty() && info.back().s == line.s) return;
    // The trim starts at 11 entries: five go, six stay, and the new line makes seven.
    if (info.size() > kMaxLines) info.erase(info.begin(), info.begin() + 5);
    info.push_back(std::move(line));
    // The first line of an empty queue starts right at the anchor, so the box does not slide in
    // from its last place.
    if (info.size() == 1) {
        cmy = 0;
        cmx = anchorX();
        timeShow = 0;
    }
    isDone = false;
}

// The integer division stops the following once the box is within 2 pixels of the anchor.
void InfoMe::update() {
    if (info.empty()) {
        isDone = true;
        return;
    }
    // Follow the own character a third of the way each tick and rise as the line appears.
    cmx += (anchorX() - cmx) / 3;
    // Climbs to 10 over five ticks; paint subtracts it from y.
    if (cmy < kRiseTicks * 2) cmy += 2;
    if (++timeShow < kShowTicks) return;
    info.erase(info.begin());
    timeShow = 0;
    cmy = 0;
    if (info.empty()) isDone = true;
}

void InfoMe::paint(mGraphics& g) {
    const mFont* font = mFont::tahoma_7.get();
    if (!font || info.empty() || isDone) return;
    const Line& line = info.front();
    const std::string text =
        line.type == TYPE_CHAR && !line.charName.empty() ? line.charName + ": " + line.s : line.s;
    // Wide enough that a notice of a few words stays on one line.
    const int maxLine = std::clamp(GameScr::gW - 40, 80, 220);
    const std::vector<std::string> lines = font->splitFontArray(text, maxLine);
    int widest = 0;
    for (const std::string& l : lines) widest = std::max(widest, font->getWidth(l));
    const int lineH = font->getHeight();
    const int w = widest + 10, h = static_cast<int>(lines.size()) * lineH + 6;
    const Char& me = Char::myCharz();
    const bool faceRight = me.cdir == 1;
    // Behind the character: the box grows away from it, its tail pointing at the head.
    const int maxX = std::max(2, GameScr::gW - w - 2);
    // Facing right, the box ends at the anchor; facing left, it starts there. The clamp keeps it 2
    // pixels inside the view.
    int x = std::clamp(faceRight ? cmx - w : cmx, 2, maxX);
    // With the character at y 300, camera 100, ch 30, box height 20 and full rise, the top is 300
    // - 100 - 30 - 12 - 20 - 10 = 128.
    int y = std::max(2, me.cy - GameScr::cmy - me.ch - 12 - h - cmy);
    // The box leaves the exits' signs readable: it moves to the character's other side, or
    // else below the sign.
    auto overSign = [&](int bx, int by) -> const PopUp* {
        for (const Waypoint& p : TileMap::vGo) {
            const PopUp* s = p.popup.get();
            if (!s) continue;
            const int sx = s->cx - GameScr::cmx, sy = s->cy - GameScr::cmy;
            // The extra 1 and 4 make room for the border and the tail, which hangs 3 pixels below
            // the box.
            if (bx < sx + s->cw && sx < bx + w + 1 && by < sy + s->ch && sy < by + h + 4) return s;
        }
        return nullptr;
    };
    if (overSign(x, y)) {
        const int otherX = std::clamp(faceRight ? cmx : cmx - w, 2, maxX);
        if (!overSign(otherX, y))
            x = otherX;
        else if (const PopUp* s = overSign(x, y))
            y = s->cy - GameScr::cmy + s->ch + 3;
    }
    g.setColor(0x000000, 0.7f);
    g.fillRect(x, y, w, h);
    g.setColor(0xFFD040);
    g.drawRect(x, y, w, h);
    // The tail follows the anchor but stays under the box, even when the clamp or a sign has
    // shifted it.
    const int tailX = std::clamp(cmx, x + 3, x + w - 3);
    g.fillRect(tailX - 1, y + h, 3, 3);
    const mFont* tf = line.type == TYPE_CHAR ? mFont::tahoma_7_white.get() : mFont::tahoma_7_yellow.get();
    if (!tf) tf = font;
    for (size_t i = 0; i < lines.size(); ++i)
        tf->drawString(g, lines[i], x + w / 2, y + 3 + static_cast<int>(i) * lineH, 2);
    // The speaker's face at the box's left edge.
    if (line.type == TYPE_CHAR) {
        // The head id is checked against the parts table before use; without a matching part the
        // text stands alone.
        const int head = speakerHead(line);
        if (head >= 0 && static_cast<size_t>(head) < GameScr::parts.size() &&
            !GameScr::parts[static_cast<size_t>(head)].pi.empty())
            SmallImage::drawSmallImage(g, GameScr::parts[static_cast<size_t>(head)].pi[0].id, x, y + h / 2, 0,
                                       mGraphics::RIGHT | mGraphics::VCENTER);
    }
}

// The table starts as zeros, so this must run before the messenger's own head can be drawn.
void InfoMe::loadCharId() {
    for (size_t g = 0; g < charId.size(); ++g)
        charId[g] = {CreateCharScr::hairIDOld[g][0], CreateCharScr::defaultBody[g],
                     CreateCharScr::defaultLeg[g]};
}

// A speaker in the map shows its current head; otherwise the own character's race, clamped to
// 0..2, picks the messenger's.
int InfoMe::speakerHead(const Line& line) const {
    if (const Char* c = line.charId >= 0 ? GameScr::findCharInMap(line.charId) : nullptr) return c->head;
    const auto race = static_cast<size_t>(std::clamp<int>(Char::myCharz().cgender, 0, 2));
    return charId[race][0];
}

void InfoMe::clear() {
    info.clear();
    cmx = cmy = 0;
    timeShow = 0;
    playerID = -1;
    isDone = true;
}

}  // namespace KV_CLIENT_NS
