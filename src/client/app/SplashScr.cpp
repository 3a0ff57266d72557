#include "app/SplashScr.h"

#include "app/GameCanvas.h"
#include "app/TabTraits.h"
#include "automation/ModFunc.h"
#include "gfx/mFont.h"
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
    imgLogo = GameCanvas::loadImage(kLogoPath);
}

void SplashScr::loadSplashScr() {
    splashScrStat = 0;
    mResources::loadLanguague(0);
}

void SplashScr::update() {
    ++splashScrStat;
}

void SplashScr::paint(mGraphics& g) {
    g.setColor(0x000000);
    g.fillRect(0, 0, GameCanvas::w, GameCanvas::h);
    const int logoH = mGraphics::getImageHeight(imgLogo);
    g.drawImage(imgLogo, GameCanvas::hw, GameCanvas::hh - 10, mGraphics::HCENTER | mGraphics::VCENTER);
    // The caption under the logo, with the turning shuriken before it.
    const int y = GameCanvas::hh - 10 + logoH / 2 + 12;
    const mFont* font = mFont::tahoma_7b_white.get();
    const std::string& caption = mResources::LOADING;
    const int textW = font ? font->getWidth(caption) : 0;
    if (GameCanvas::imgShuriken)
        g.drawRegion(GameCanvas::imgShuriken, 0, (GameCanvas::gameTick % 8) * 16, 16, 16, 0,
                     GameCanvas::hw - textW / 2 - 12, y + 6, mGraphics::HCENTER | mGraphics::VCENTER);
    if (font) font->drawString(g, caption, GameCanvas::hw + 4, y, mFont::CENTER);
}

}  // namespace KV_CLIENT_NS
