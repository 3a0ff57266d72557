#include "app/SplashScr.h"

#include "app/GameCanvas.h"
#include "app/TabTraits.h"
#include "gfx/mGraphics.h"

namespace KV_CLIENT_NS {

void SplashScr::LoadImg() { imgLogo = GameCanvas::loadImage(kLogoPath); }

void SplashScr::loadSplashScr() { splashScrStat = 0; }

void SplashScr::update() { ++splashScrStat; }

void SplashScr::paint(mGraphics& g) {
    g.setColor(0x000000);
    g.fillRect(0, 0, GameCanvas::w, GameCanvas::h);
    g.drawImage(imgLogo, GameCanvas::hw, GameCanvas::hh, mGraphics::HCENTER | mGraphics::VCENTER);
}

}  // namespace KV_CLIENT_NS
