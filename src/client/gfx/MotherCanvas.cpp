/*
 * Picks the zoom from the build kind and the physical pixel count, and shares it through
 * mGraphics::zoomLevel. The constructor reads the screen size from ScaleGUI, so that must be set
 * before a canvas is built.
 */
#include "gfx/MotherCanvas.h"

#include <cstdint>

#include "app/Main.h"
#include "gfx/ScaleGUI.h"
#include "gfx/mGraphics.h"

namespace KV_CLIENT_NS {

MotherCanvas::MotherCanvas() {
    instance = this;
    mGraphics::zoomLevel = checkZoomLevel(getWidth(), getHeight());
    zoomLevel = mGraphics::zoomLevel;
}

MotherCanvas::~MotherCanvas() {
    // Destroying an older canvas must not unregister a newer one.
    if (instance == this) instance = nullptr;
}

int MotherCanvas::zoomFor(BuildKind kind, int w, int h, int current) {
    const int64_t n = static_cast<int64_t>(w) * h;
    switch (kind) {
        case BuildKind::WindowsPhone:
            if (n >= 2073600) return 4;
            if (n > 384000) return 3;
            return 2;
        case BuildKind::Desktop:
            // 800 x 600 is exactly 480000 pixels and already gets zoom 2.
            return n >= 480000 ? 2 : 1;
        case BuildKind::IPod:
            return 2;
        case BuildKind::Phone:
            if (n >= 2073600) return 4;
            if (n >= 691200) return 3;
            if (n > 153600) return 2;
            return current;
    }
    return current;
}

MotherCanvas::BuildKind MotherCanvas::buildKind() {
    if (Main::isWindowsPhone) return BuildKind::WindowsPhone;
    // The order matters: a build with both isPC and isIPhone set is not Desktop and falls through
    // to the checks below.
    if (Main::isPC && !Main::isIPhone) return BuildKind::Desktop;
    if (Main::isIpod) return BuildKind::IPod;
    return BuildKind::Phone;
}

int MotherCanvas::checkZoomLevel(int w, int h) {
    return zoomFor(buildKind(), w, h, mGraphics::zoomLevel);
}

int MotherCanvas::getWidth() const {
    return static_cast<int>(ScaleGUI::WIDTH);
}
int MotherCanvas::getHeight() const {
    return static_cast<int>(ScaleGUI::HEIGHT);
}

int MotherCanvas::getWidthz() const {
    const int z = mGraphics::zoomLevel > 0 ? mGraphics::zoomLevel : 1, W = getWidth();
    // The remainder is added back whole: a width of 1367 at zoom 2 gives 683 + 1 = 684.
    return W / z + W % z;
}

int MotherCanvas::getHeightz() const {
    const int z = mGraphics::zoomLevel > 0 ? mGraphics::zoomLevel : 1, H = getHeight();
    return H / z + H % z;
}

}  // namespace KV_CLIENT_NS
