#include "app/SplashScr.h"

#include "app/GameCanvas.h"
#include "app/TabTraits.h"
#include "gfx/mGraphics.h"
#include "gfx/mResources.h"

namespace KV_CLIENT_NS {

SplashScr::SplashScr() { right = std::make_unique<Command>(mResources::EXIT, this, 1, std::any{}); }

void SplashScr::perform(int idAction, std::any /*p*/) {
    if (idAction == 1) GameCanvas::startYesNoDlg(mResources::DOYOUWANTEXIT, 8885, std::any{}, 8884, std::any{});
}

void SplashScr::LoadImg() { imgLogo = Image::createImage(kLogoPath); }

void SplashScr::loadSplashScr() { splashScrStat = 0; }

void SplashScr::update() { ++splashScrStat; }

void SplashScr::paint(mGraphics& g) {
    g.setColor(0x000000);
    g.fillRect(0, 0, GameCanvas::w, GameCanvas::h);
    g.drawImage(imgLogo, GameCanvas::hw, GameCanvas::hh, mGraphics::HCENTER | mGraphics::VCENTER);
}

}  // namespace KV_CLIENT_NS
