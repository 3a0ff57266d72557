/*
 * Runs a timed question strip near the top right of the canvas. setPopUp() stores the question and
 * commands and picks the number of seconds; update() then places the strip and counts down, and
 * paint() draws from those results. Position is worked out in update(), so it should run before
 * the first paint().
 */
#include "app/PopUpYesNo.h"

#include "app/GameCanvas.h"
#include "app/PopUp.h"
#include "app/TField.h"
#include "app/mSystem.h"
#include "gfx/mFont.h"
#include "gfx/mGraphics.h"
#include "gfx/mResources.h"

namespace KV_CLIENT_NS {

void PopUpYesNo::setPopUp(const std::string& text, std::unique_ptr<Command> yes,
                          std::unique_ptr<Command> no) {
    info = {text};
    H = 29;
    cmdYes = std::move(yes);
    cmdNo = std::move(no);
    for (Command* c : {cmdYes.get(), cmdNo.get()}) {
        if (!c) continue;
        c->img = imgNut;
        c->imgFocus = imgNutF;
        if (imgNut) {
            c->w = imgNut->getWidth();
            c->h = imgNut->getHeight();
        }
    }
    last = mSystem::currentTimeMillis();
    // Texts count in letters; a long question stays up a third of a second per letter.
    const size_t letters = TField::fromUtf8(text).size();
    // Under 45 letters the strip lasts 15 seconds; 45 also gives 45 / 3 = 15, so there is no jump,
    // and 90 letters give 30.
    dem = letters < 45 ? 15 : static_cast<int>(letters / 3);
}

bool PopUpYesNo::update() {
    const int w = GameCanvas::w;
    X = w - W - 5;
    Y = 45;
    if (cmdYes) cmdYes->x = X - 35, cmdYes->y = 45;
    // With W = 120 this holds for canvases wider than 325, where the strip moves up to the top
    // edge and further from the right. At 400 wide, X is 225 and the yes button sits at 190.
    if (W + 155 < w - 50) {
        X = w - W - 55;
        Y = 5;
        if (cmdYes) cmdYes->x = X - 35, cmdYes->y = 5;
    }
    curr = mSystem::currentTimeMillis();
    if (curr - last >= 1000) {
        // Restarting from the current time means a long pause costs one second of the countdown,
        // not several. False is returned just on a call that ticks, so the owner has to act on it
        // at once.
        last = curr;
        if (--dem <= 0) return false;
    }
    return true;
}

void PopUpYesNo::paint(mGraphics& g) {
    // Without touch the box is 10 taller, to make room for the accept hint and countdown under the
    // question.
    PopUp::paintPopUp(g, X, Y, W, H + (GameCanvas::isTouch ? 0 : 10), 0xFFFFFF, false);
    if (!info.empty() && mFont::tahoma_7) {
        const int ty = Y + H / 2 - 4 - (GameCanvas::isTouch ? 0 : 2) - mFont::tahoma_7->getHeight() / 2;
        // The question is a single unwrapped line, so the clip cuts off whatever is wider than the
        // strip.
        g.setClip(X + 5, Y, W - 10, H);
        mFont::tahoma_7->drawString(g, info[0], X + 5, ty, mFont::LEFT);
        g.setClip(0, 0, GameCanvas::w, GameCanvas::h);
    }
    if (GameCanvas::isTouch) {
        if (cmdYes) {
            cmdYes->paint(g);
            const int cx = cmdYes->x + cmdYes->w / 2, cy = cmdYes->y + cmdYes->h + 1;
            // The grey copy, one pixel right and down, is drawn first and acts as a shadow for the
            // yellow number.
            mFont::tahoma_7_grey->drawString(g, std::to_string(dem), cx + 1, cy + 1, mFont::CENTER);
            mFont::tahoma_7_yellow->drawString(g, std::to_string(dem), cx, cy, mFont::CENTER);
        }
    } else {
        mFont::tahoma_7b_blue->drawString(g, mResources::do_accept_qwerty + std::to_string(dem) + ")",
                                          X + W / 2, Y + H - 6, mFont::CENTER);
    }
}

}  // namespace KV_CLIENT_NS
