/*
 * Keeps the single notice in static state: show fills it, update counts it down and paint draws it
 * while isShow is set. isLock selects the waiting layout with the shuriken, which leaves out the
 * subtitle.
 */
#include "app/InfoDlg.h"

#include "app/GameCanvas.h"
#include "gfx/Paint.h"
#include "gfx/mFont.h"
#include "gfx/mGraphics.h"
#include "gfx/mResources.h"

namespace KV_CLIENT_NS {

void InfoDlg::show(const std::optional<std::string>& t, const std::optional<std::string>& subtitle, int d) {
    // Without a title the call changes nothing, and a notice already shown stays.
    if (!t) return;
    isShow = true;
    title = t;
    subtitke = subtitle;
    delay = d;
}

void InfoDlg::showWait() {
    show(mResources::PLEASEWAIT, std::nullopt, 1000);
    isLock = true;
}

void InfoDlg::hide() {
    title = "";
    subtitke.reset();
    isLock = false;
    delay = 0;
    isShow = false;
}

void InfoDlg::update() {
    // A delay of 1 hides on the next update; a delay of 0 never counts down, so that notice stays
    // until hide is called.
    if (delay > 0 && --delay == 0) hide();
}

void InfoDlg::paint(mGraphics& g) {
    if (!isShow) return;
    const int hw = GameCanvas::hw;
    Paint::paintPopUp(g, hw - 75, 10, 150, 55);
    const mFont* f = mFont::tahoma_7b_dark.get();  // tahoma_8b's metrics, drawn dark on the light box
    if (!f) return;
    const std::string t = title.value_or("");
    // Half the line height is subtracted from each y to centre the text on it.
    const int th = f->getHeight() / 2;
    if (isLock) {
        GameCanvas::paintShukiren(hw - mFont::tahoma_8b->getWidth(t) / 2 - 10, 38, g);
        f->drawString(g, t, hw + 5, 31 - th, mFont::CENTER);
    } else if (subtitke) {
        f->drawString(g, t, hw, 23 - th, mFont::CENTER);
        mFont::tahoma_7_green2->drawString(g, *subtitke, hw, 40 - th, mFont::CENTER);
    } else {
        f->drawString(g, t, hw, 31 - th, mFont::CENTER);
    }
}

}  // namespace KV_CLIENT_NS
