/*
 * Runs two independent tickers, each with its own queue, position and running flag. Adding a text
 * to an idle ticker starts it at its right-hand entry point; every update moves the front text
 * left, drops it once it is far enough out and brings in the next. The server line's update() and
 * paint() also drive the second ticker, so callers need only those two.
 */
#include "world/ChatVip.h"

#include "app/GameCanvas.h"
#include "automation/ShowBoss.h"
#include "gfx/mFont.h"
#include "gfx/mGraphics.h"

namespace KV_CLIENT_NS {
namespace {
int textWidth(const std::string& s) {
    // Without the font, the width is estimated at 5 pixels per byte so that lines still scroll
    // away.
    return mFont::tahoma_7b_yellow ? mFont::tahoma_7b_yellow->getWidth(s) : static_cast<int>(s.size()) * 5;
}
}  // namespace

int ChatVip::stripRight() {
    return GameCanvas::w / 2 + 40;
}

void ChatVip::chatVip(const std::string& text) {
    if (!text.empty()) {
        if (lines.size() >= kMaxQueued) lines.pop_front();
        lines.push_back(text);
        // Only an idle strip sets x; resetting it for a queued line would make the text on screen
        // jump back.
        if (!running) {
            running = true;
            x = stripRight();
        }
    }
    // Outside the check above, so an empty text is passed on as well, though never queued.
    ShowBoss::HandleChatVip(text);
}

void ChatVip::update() {
    if (running) {
        x -= 2;
        if (lines.empty()) {
            running = false;
        } else if (x < ChatVip::kStripX - textWidth(lines.front())) {
            // The front text goes once its right edge has passed the strip's left edge: one 100
            // pixels wide leaves when x falls below -96.
            lines.pop_front();
            x = stripRight();
            running = !lines.empty();
        }
    }
    UpdateNotifTichXanh();
}

void ChatVip::paint(mGraphics& g) {
    if (isPaintChatVip && running && !lines.empty() && mFont::tahoma_7b_yellow) {
        const int w = stripRight() - kStripX;
        g.setClip(kStripX, kStripY, w, kStripH);
        g.fillRect(kStripX, kStripY, w, kStripH, 0x000000, 90);
        mFont::tahoma_7b_yellow->drawString(g, lines.front(), x, kStripY, mFont::LEFT);
        // Gives the whole canvas back to whatever is painted next, the second ticker included.
        g.setClip(0, 0, GameCanvas::w, GameCanvas::h);
    }
    PaintPlayerTichXanh(g);
}

void ChatVip::AddNotifTichXanh(const std::string& text) {
    if (text.empty()) return;
    if (listNotifTichXanh.size() >= kMaxQueued) listNotifTichXanh.pop_front();
    listNotifTichXanh.push_back(text);
    if (!notifRunning) {
        notifRunning = true;
        // The first text after a pause enters at three quarters of the width (240 on a canvas of
        // 320); those that follow directly enter at the middle plus 100 (260).
        xNotif = GameCanvas::w / 4 + GameCanvas::w / 2;
    }
}

void ChatVip::UpdateNotifTichXanh() {
    if (!notifRunning) return;
    if (listNotifTichXanh.empty()) {
        notifRunning = false;
        return;
    }
    xNotif -= 1;
    const int w = mFont::tahoma_7_yellow ? mFont::tahoma_7_yellow->getWidth(listNotifTichXanh.front())
                                         : static_cast<int>(listNotifTichXanh.front().size()) * 4;
    if (xNotif < GameCanvas::w / 2 - w - 100) {
        listNotifTichXanh.pop_front();
        xNotif = GameCanvas::w / 2 + 100;
        notifRunning = !listNotifTichXanh.empty();
    }
}

void ChatVip::PaintPlayerTichXanh(mGraphics& g) {
    if (!notifRunning || listNotifTichXanh.empty() || !mFont::tahoma_7_yellow) return;
    const int x0 = GameCanvas::w / 2 - GameCanvas::w / 6, w = 2 * (GameCanvas::w / 6);
    g.setClip(x0, 50, w, 12);
    g.fillRect(x0, 50, w, 12, 0x000000, 60);
    mFont::tahoma_7_yellow->drawStringBorder(g, listNotifTichXanh.front(), xNotif, 50, mFont::LEFT,
                                             mFont::tahoma_7_grey.get());
    g.setClip(0, 0, GameCanvas::w, GameCanvas::h);
}

void ChatVip::resetState() {
    lines.clear();
    listNotifTichXanh.clear();
    x = xNotif = 0;
    running = notifRunning = false;
    isPaintChatVip = true;
}

}  // namespace KV_CLIENT_NS
