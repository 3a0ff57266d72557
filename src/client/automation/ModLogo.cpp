// The layer's logo (still or animated), the ticks beside ticked names and the pictures of the
// chat-command help window. They load with the splash screen's pictures, once the zoom is known.
#include <fmt/format.h>

#include <cmath>

#include "app/GameCanvas.h"
#include "app/Rms.h"
#include "automation/ModFunc.h"
#include "gfx/mGraphics.h"
#include "world/GameScr.h"

namespace KV_CLIENT_NS {
namespace {

// A logo that does not load switches the logo off, in the record it is read from.
void logoFailed() {
    GameScr::addInfo("Không thể load logo!");
    ModFunc::isLogo = false;
    ModFunc::logos.clear();
    Rms::saveRMSInt("logo", 0);
}

}  // namespace

void ModFunc::LoadLogoImages() {
    logos.clear();
    ImagePtr img = GameCanvas::loadImage(logoPath);
    if (!img) {
        logoFailed();
        return;
    }
    logos.push_back(std::move(img));
}

void ModFunc::LoadLogoGif() {
    logos.clear();
    ImagePtr img = GameCanvas::loadImage(logoPath);
    if (!img) {
        logoFailed();
        return;
    }
    // Every frame shows the one picture; the paint moves it a little from frame to frame.
    logos.assign(static_cast<size_t>(FrameGif), img);
}

void ModFunc::LoadTickImages() {
    for (size_t i = 0; i < ticks.size(); ++i)
        ticks[i] = GameCanvas::loadImage(fmt::format("/tick/tick_{}", i));
}

void ModFunc::LoadImgMenuChat() {
    imgMenuChat = GameCanvas::loadImage("/mainImage/MenuChat.png");
    imgBtnPrev = GameCanvas::loadImage("/mainImage/myTexture2dbtnl.png");
    imgBtnNext = GameCanvas::loadImage("/mainImage/myTexture2dbtnlf.png");
    imgBtnClose = GameCanvas::loadImage("/mainImage/myTexture2dbtX.png");
}

void ModFunc::LoadLogos() {
    if (!ModNotLogo && isLogo) {
        if (isLogoGif)
            LoadLogoGif();
        else
            LoadLogoImages();
    }
    LoadTickImages();
    LoadImgMenuChat();
}

void ModFunc::PaintLogoGif(mGraphics& g, int x, int y) {
    if (!isLogo || ModNotLogo || logos.empty()) return;
    if (isLogoGif && logos.size() > 1) {
        const int frame = (GameCanvas::gameTick / 2) % static_cast<int>(logos.size());
        const int bob = static_cast<int>(std::lround(2.0 * std::sin(frame * 2 * 3.14159265 / logos.size())));
        g.drawImage(logos[static_cast<size_t>(frame)], x, y + bob, mGraphics::HCENTER | mGraphics::VCENTER);
        return;
    }
    g.drawImage(logos.front(), x, y, mGraphics::HCENTER | mGraphics::VCENTER);
}

int ModFunc::LogoHeight() const {
    if (!isLogo || ModNotLogo || logos.empty() || !logos.front()) return 0;
    return logos.front()->getHeight();
}

void ModFunc::PaintTicks(mGraphics& g, int x, int y) {
    const auto& frame =
        ticks[static_cast<size_t>((GameCanvas::gameTick / 4) % static_cast<int>(ticks.size()))];
    if (frame) g.drawImage(frame, x, y, mGraphics::LEFT | mGraphics::VCENTER);
}

}  // namespace KV_CLIENT_NS
