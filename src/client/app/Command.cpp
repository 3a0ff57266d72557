/*
 * Draws a button, tests it against the pointer and forwards its action. A caller polls
 * isPointerPressInside, which also sets the focus that paint shows, and calls performAction once
 * it returns true. The action goes to the command's listener, or to the game screen hook when it
 * has none. The width matters both to the hit test and to the painted background, so setType,
 * setTypeDelete and fitCaption should run before the button is placed or painted.
 */
#include "app/Command.h"

#include <algorithm>

#include "app/ClientHooks.h"
#include "app/GameCanvas.h"
#include "app/mScreen.h"
#include "gfx/mFont.h"
#include "gfx/mGraphics.h"
#include "gfx/mResources.h"

namespace KV_CLIENT_NS {

Command::Command() : w(mScreen::cmdW), h(mScreen::cmdH) {}

Command::Command(std::string c, IActionListener* listener, int action, std::any arg)
    : caption(std::move(c)),
      actionListener(listener),
      idAction(action),
      w(mScreen::cmdW),
      h(mScreen::cmdH),
      p(std::move(arg)) {}

Command::Command(std::string c, IActionListener* listener, int action, std::any arg, int px, int py)
    : Command(std::move(c), listener, action, std::move(arg)) {
    x = px;
    y = py;
}

Command::Command(std::string c, int action, std::any arg)
    : Command(std::move(c), nullptr, action, std::move(arg)) {}

Command::Command(std::string c, int action) : Command(std::move(c), nullptr, action, std::any{}) {}

Command::Command(std::string c, int action, int px, int py)
    : Command(std::move(c), nullptr, action, std::any{}, px, py) {}

void Command::loadImages() {
    btn0left = GameCanvas::loadImage("/mainImage/btn0left.png");
    btn0mid = GameCanvas::loadImage("/mainImage/btn0mid.png");
    btn0right = GameCanvas::loadImage("/mainImage/btn0right.png");
    btn1left = GameCanvas::loadImage("/mainImage/btn1left.png");
    btn1mid = GameCanvas::loadImage("/mainImage/btn1mid.png");
    btn1right = GameCanvas::loadImage("/mainImage/btn1right.png");
}

void Command::setType() {
    type = 1;
    w = 160;
    // paint centres the caption of a typed button at x + hw, so hw has to be set along with the
    // width.
    hw = 80;
}

void Command::setTypeDelete() {
    type = 2;
    w = 50;
    hw = 28;
}

int Command::fitCaption() {
    constexpr int kMargin = 8;
    const mFont* font = mFont::tahoma_7b_dark ? mFont::tahoma_7b_dark.get() : mFont::tahoma_7b_green2.get();
    const int need = font ? font->getWidth(caption) + 2 * kMargin : 0;
    // The width only grows. With w at 76 or less, a caption 90 wide needs 90 + 16 = 106 and gets
    // it, while one 40 wide needs 56 and gets 76. Without a font the need counts as 0.
    w = std::max({w, kPlainWidth, need});
    return w;
}

void Command::performAction() {
    // The tap that fired the command reaches nothing else.
    GameCanvas::clearAllPointerEvent();
    // (The click sound belongs to the sound manager, which plays nothing in this client yet.)
    if (idAction < 1) return;
    // With neither a listener nor a hook the action is dropped silently.
    if (actionListener)
        actionListener->perform(idAction, p);
    else if (ClientHooks::gameScrActionPerform)
        ClientHooks::gameScrActionPerform(idAction, p);
}

void Command::perform(const std::string& str) {
    if (actionChat) actionChat(str);
}

bool Command::isPointerPressInside() {
    // Focus is worked out afresh on each call: a pointer held down inside sets it, and moving
    // outside clears it. Only a release that still counts as a click returns true.
    isFocus = false;
    if (!GameCanvas::isPointerHoldIn(x, y, w, h)) return false;
    if (GameCanvas::isPointerDown) isFocus = true;
    return GameCanvas::isPointerJustRelease && GameCanvas::isPointerClick;
}

void Command::paintOngMau(const Image* img0, const Image* img1, const Image* img2, int px, int py, int size,
                          mGraphics& g) {
    // Left cap, middle repeated (the last piece overlapping), right cap.
    const int lw = mGraphics::getImageWidth(img0), rw = mGraphics::getImageWidth(img2);
    const int mw = mGraphics::getImageWidth(img1);
    g.drawImage(img0, px, py, mGraphics::TOP | mGraphics::LEFT);
    // An image width of 0 would never advance the loop below.
    if (mw > 0) {
        // For size 76, caps of 10 and a middle of 20, end is 66 and the pieces start at 10, 30 and
        // 46. The last is pulled back from 50 so that it stops at the right cap.
        const int end = px + size - rw;
        for (int mx = px + lw; mx < end; mx += mw)
            g.drawImage(img1, std::min(mx, end - mw), py, mGraphics::TOP | mGraphics::LEFT);
    }
    g.drawImage(img2, px + size - rw, py, mGraphics::TOP | mGraphics::LEFT);
}

void Command::paint(mGraphics& g) {
    const int dy = mGraphics::addYWhenOpenKeyBoard;
    const mFont* font = isFocus ? mFont::tahoma_7b_green2.get() : mFont::tahoma_7b_dark.get();
    if (img) {
        g.drawImage(img, x, y + dy);
        if (isFocus && imgFocus) g.drawImage(imgFocus, x, y + dy);
        // An image button captioned "menu" shows its image alone.
        if (font && caption != "menu")
            font->drawString(g, caption, x + img->getWidth() / 2, y + dy + img->getHeight() / 2 - 5,
                             mFont::CENTER);
        return;
    }
    if (caption.empty()) return;
    // The painted width can exceed w on a plain button, since at least 76 is drawn while the hit
    // test uses w. fitCaption brings the two together.
    const int size = type == 1 ? 160 : type == 2 ? w : std::max(kPlainWidth, w);
    if (isFocus)
        paintOngMau(btn1left.get(), btn1mid.get(), btn1right.get(), x, y + dy, size, g);
    else
        paintOngMau(btn0left.get(), btn0mid.get(), btn0right.get(), x, y + dy, size, g);
    const int cx = (type == 1 || type == 2) ? x + hw : x + size / 2;
    if (font) font->drawString(g, caption, cx, y + dy + 7, mFont::CENTER);
}

}  // namespace KV_CLIENT_NS
