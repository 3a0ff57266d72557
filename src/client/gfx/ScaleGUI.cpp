/*
 * Copies the engine's screen size into WIDTH and HEIGHT and logs it; with no engine they keep
 * their earlier values, 0 at first.
 */
#include "gfx/ScaleGUI.h"

#include <fmt/format.h>

#include "app/Main.h"
#include "app/mSystem.h"
#include "platform/Host.h"

namespace KV_CLIENT_NS {

void ScaleGUI::initScaleGUI() {
    if (Main::engine) {
        WIDTH = static_cast<float>(Main::engine->screenWidth());
        HEIGHT = static_cast<float>(Main::engine->screenHeight());
    }
    mSystem::println(fmt::format("Init Scale GUI: Screen.w={} Screen.h={}", static_cast<int>(WIDTH),
                                 static_cast<int>(HEIGHT)));
}

}  // namespace KV_CLIENT_NS
