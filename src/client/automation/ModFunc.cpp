#include "automation/ModFunc.h"

#include <fmt/format.h>

#include "app/GameCanvas.h"
#include "app/Main.h"
#include "gfx/mGraphics.h"
#include "platform/Host.h"

namespace KV_CLIENT_NS {

ModFunc& ModFunc::GI() {
    if (!instance_) instance_ = std::make_unique<ModFunc>();
    return *instance_;
}

void ModFunc::resetInstance() { instance_.reset(); }

void ModFunc::LoadGame() {
    if (Main::engine) Main::engine->setTimeScale(1.5);
    // "isHighFps" is on unless saved as 0; with no record store yet nothing is saved.
    isHighFps = true;
    ChangeFPSTarget();
}

void ModFunc::ChangeFPSTarget() {
    if (Main::engine) Main::engine->setTargetFrameRate(isHighFps ? 60 : 30);
}

void ModFunc::LoadLogoGifMenu() {
    gifMenuLoaded_ = true;
    for (int i = 0; i < FrameGifMenu; ++i)
        logoGifMenu[static_cast<size_t>(i)] = GameCanvas::loadImage(fmt::format("/GifMenu/love-{}.png", i));
}

void ModFunc::PaintLogoGifMenu(mGraphics& g, int x, int y, int anchor) {
    if (!gifMenuLoaded_) LoadLogoGifMenu();
    const auto& frame = logoGifMenu[static_cast<size_t>((GameCanvas::gameTick / 3) % FrameGifMenu)];
    g.drawImage(frame, x, y, anchor);
}

}  // namespace KV_CLIENT_NS
