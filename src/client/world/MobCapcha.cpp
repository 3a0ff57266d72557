/*
 * Moves and draws a single sprite in screen coordinates, with a picture and the typed text above
 * it. All its state is static, and paint also does the work of a tick: it picks a target, eases
 * toward it, advances the frame and then draws, so the pace follows the number of paints.
 * setAttack redirects the target for five paints, after which the usual hovering resumes.
 */
#include "world/MobCapcha.h"

#include "app/GameCanvas.h"
#include "gfx/mFont.h"
#include "gfx/mGraphics.h"
#include "world/GameScr.h"

namespace KV_CLIENT_NS {

void MobCapcha::init() {
    if (!imgMob) imgMob = GameCanvas::loadImage("/mainImage/myTexture2dmobCapcha.png");
}

void MobCapcha::setAttack() {
    isAttack = true;
    delay = 0;
}

void MobCapcha::ease() {
    // A quarter of the remaining distance per step, with a sixteenth-pixel remainder.
    if (cmx != cmtoX || cmy != cmtoY) {
        // The remainder carried in cmdx lets short distances finish: with 3 pixels left, 12 >> 4
        // moves nothing, but the kept 12 plus the next 12 gives 24 and moves one pixel.
        cmdx += (cmtoX - cmx) * 4;
        cmx += cmdx >> 4;
        cmdx &= 15;
        cmdy += (cmtoY - cmy) * 4;
        cmy += cmdy >> 4;
        cmdy &= 15;
    }
}

void MobCapcha::paint(mGraphics& g, int x, int y) {
    const int tick = GameCanvas::gameTick;
    if (isAttack) {
        cmtoX = x - GameScr::cmx;
        cmtoY = y - GameScr::cmy;
        if (++delay >= 5) {
            isAttack = false;
            delay = 0;
        }
    } else if (tick % 3 == 0) {
        cmtoX = x - GameScr::cmx + (Char::myCharz().cdir == 1 ? -20 : 20);
        cmtoY = y - GameScr::cmy - 40;
    }
    dir = x - GameScr::cmx < cmx ? -1 : 1;
    ease();
    if (++tF >= 5) {
        tF = 0;
        f = (f + 1) % 3;
    }
    if (GameScr::imgCapcha)
        g.drawImage(GameScr::imgCapcha, cmx, cmy - 40, mGraphics::HCENTER | mGraphics::VCENTER);
    g.setColor(0xFFFFFF);
    g.fillRect(cmx - 25, cmy - 70, 50, 20);
    if (mFont::tahoma_7b_dark) mFont::tahoma_7b_dark->drawString(g, GameScr::keyInput, cmx, cmy - 65, 2);
    if (imgMob)
        g.drawRegion(imgMob, 0, f * kFrame, kFrame, kFrame, dir == -1 ? 2 : 0, cmx,
                     cmy + 3 + (tick % 10 >= 5 ? 1 : 0), mGraphics::HCENTER | mGraphics::VCENTER);
    if (isCreateMob || explode) {
        // The sprite lives in screen coordinates, so the camera offset is added back to give the
        // effect a map position.
        GameScr::addServerEffect(kEffect, cmx + GameScr::cmx, cmy + GameScr::cmy, kEffectLoop);
        isCreateMob = false;
        if (explode) {
            explode = false;
            // The members are static, so writing them after this reset does not touch the released
            // object.
            GameScr::mobCapcha.reset();
            cmtoX = cmtoY = 0;
        }
    }
}

void MobCapcha::resetState() {
    f = tF = 0;
    dir = 1;
    cmx = cmy = cmtoX = cmtoY = cmdx = cmdy = 0;
    isAttack = isCreateMob = explode = false;
    delay = 0;
}

}  // namespace KV_CLIENT_NS
