#include "automation/ModFunc.h"

#include <fmt/format.h>

#include "app/GameCanvas.h"
#include "app/Main.h"
#include "app/Rms.h"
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
    // On unless saved as 0: a missing record reads -1.
    isHighFps = Rms::loadRMSInt("isHighFps") != 0;
    ChangeFPSTarget();
}

void ModFunc::ChangeFPSTarget() {
    Rms::saveRMSInt("isHighFps", isHighFps ? 1 : 0);
    if (Main::engine) Main::engine->setTargetFrameRate(isHighFps ? 60 : 30);
}

void ModFunc::LoadLogoGifMenu() {
    gifMenuLoaded_ = true;
    for (int i = 0; i < FrameGifMenu; ++i)
        logoGifMenu[static_cast<size_t>(i)] = Image::createImage(fmt::format("/GifMenu/love-{}.png", i));
}

void ModFunc::PaintLogoGifMenu(mGraphics& g, int x, int y, int anchor) {
    if (!gifMenuLoaded_) LoadLogoGifMenu();
    const auto& frame = logoGifMenu[static_cast<size_t>((GameCanvas::gameTick / 3) % FrameGifMenu)];
    g.drawImage(frame, x, y, anchor);
}

}  // namespace KV_CLIENT_NS
