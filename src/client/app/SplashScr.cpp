#include "app/SplashScr.h"

#include "app/GameCanvas.h"
#include "app/TabTraits.h"
#include "automation/ModFunc.h"
#include "gfx/mGraphics.h"
#include "gfx/mResources.h"

namespace KV_CLIENT_NS {

SplashScr::SplashScr() {
    left = std::make_unique<Command>(mResources::MENU, this, 2, std::any{});
    right = std::make_unique<Command>(mResources::EXIT, this, 1, std::any{});
}

void SplashScr::perform(int idAction, std::any /*p*/) {
    switch (idAction) {
        case 1:
            GameCanvas::startYesNoDlg(mResources::DOYOUWANTEXIT, 8885, std::any{}, 8884, std::any{});
            break;
        case 2: {
            std::vector<Command> items;
            items.emplace_back(mResources::EXIT, this, 1, std::any{});
            items.emplace_back(
                std::string("Gõ Tiếng Việt: ") + (ModFunc::isVietnamese ? mResources::ON : mResources::OFF),
                this, 3, std::any{});
            GameCanvas::menu->startAt(std::move(items), 0);
            break;
        }
        case 3:
            ModFunc::isVietnamese = !ModFunc::isVietnamese;
            break;
        default:
            break;
    }
}

void SplashScr::LoadImg() {
    imgLogo = Image::createImage(kLogoPath);
}

void SplashScr::loadSplashScr() {
    splashScrStat = 0;
}

void SplashScr::update() {
    ++splashScrStat;
}

void SplashScr::paint(mGraphics& g) {
    g.setColor(0x000000);
    g.fillRect(0, 0, GameCanvas::w, GameCanvas::h);
    g.drawImage(imgLogo, GameCanvas::hw, GameCanvas::hh, mGraphics::HCENTER | mGraphics::VCENTER);
}

}  // namespace KV_CLIENT_NS
