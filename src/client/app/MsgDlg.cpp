/*
 * Shows wrapped text in a box sized to the number of lines, with optional soft-key commands and an
 * optional deadline. Setting the text wraps it and fixes the height, which paint() then uses to
 * stand the box above the bottom edge. The deadline lives in time, where -1 means none, and
 * update() ends the dialog once the clock passes it.
 */
#include "app/MsgDlg.h"

#include "app/ClientHooks.h"
#include "app/GameCanvas.h"
#include "app/mSystem.h"
#include "gfx/Paint.h"
#include "gfx/mFont.h"
#include "gfx/mGraphics.h"
#include "gfx/mResources.h"

namespace KV_CLIENT_NS {
namespace {
int lineHeight() {
    return mFont::tahoma_8b ? mFont::tahoma_8b->getHeight() : 12;
}
}  // namespace

// The margin is chosen once from the canvas width: 10 up to 176, 35 from 177 to 320, 80 above
// that.
MsgDlg::MsgDlg() {
    time = -1;
    padLeft = 35;
    if (GameCanvas::w <= 176) padLeft = 10;
    if (GameCanvas::w > 320) padLeft = 80;
}

void MsgDlg::setInfo(const std::string& s) {
    text = s;
    const int width = GameCanvas::w - padLeft * 2 - 20;
    info = mFont::tahoma_8b ? mFont::tahoma_8b->splitFontArray(s, width) : std::vector<std::string>{s};
    h = 80;
    // Up to four lines fit the fixed 80; with a line height of 12, six lines give 6 * 12 + 20 =
    // 92.
    if (info.size() > 4) h = static_cast<int>(info.size()) * lineHeight() + 20;
}

void MsgDlg::setInfo(const std::string& s, std::unique_ptr<Command> l, std::unique_ptr<Command> c,
                     std::unique_ptr<Command> r) {
    setInfo(s);
    left = std::move(l);
    center = std::move(c);
    right = std::move(r);
    if (GameCanvas::isTouch) {
        const int cy = GameCanvas::h - 50;
        if (left) left->x = GameCanvas::w / 2 - 73, left->y = cy;
        if (right) right->x = GameCanvas::w / 2 + 5, right->y = cy;
        if (center) center->x = GameCanvas::w / 2 - 35, center->y = cy;
    }
    isWait = false;
    time = -1;
}

void MsgDlg::show() {
    GameCanvas::currentDialog = this;
    time = -1;
}

void MsgDlg::pleasewait() {
    setInfo(mResources::PLEASEWAIT, nullptr, nullptr, nullptr);
    GameCanvas::currentDialog = this;
    // Must follow setInfo(), which resets time to -1 and would cancel the five-second deadline.
    time = mSystem::currentTimeMillis() + 5000;
}

void MsgDlg::update() {
    Dialog::update();
    // The currentDialog test keeps an expired deadline from closing another dialog that has since
    // taken this one's place.
    if (time != -1 && mSystem::currentTimeMillis() > time && GameCanvas::currentDialog == this)
        GameCanvas::endDlg();
}

void MsgDlg::paint(mGraphics& g) {
    g.reset();
    g.setClip(0, 0, GameCanvas::w, GameCanvas::h);
    if (ClientHooks::ask(ClientHooks::isContinueToLogin)) return;
    const int boxY = GameCanvas::h - h - 38;
    Paint::paintPopUp(g, padLeft, boxY, GameCanvas::w - padLeft * 2, h);
    const int lh = lineHeight();
    int yStart = boxY + (h - lh * static_cast<int>(info.size())) / 2;
    if (isWait) {
        GameCanvas::paintShukiren(GameCanvas::hw, yStart - 6, g);
        yStart += 6;
    } else {
        yStart -= 2;
    }
    if (mFont::tahoma_7b_dark) {
        for (size_t i = 0; i < info.size(); ++i)
            mFont::tahoma_7b_dark->drawString(g, info[i], GameCanvas::hw, yStart + static_cast<int>(i) * lh,
                                              mFont::CENTER);
    }
    Dialog::paint(g);
}

}  // namespace KV_CLIENT_NS
