#include "gfx/MotherCanvas.h"

#include "gfx/ScaleGUI.h"
#include "gfx/mGraphics.h"

namespace KV_CLIENT_NS {

MotherCanvas::MotherCanvas() {
    instance = this;
    mGraphics::zoomLevel = checkZoomLevel(getWidth(), getHeight(), mGraphics::zoomLevel);
    zoomLevel = mGraphics::zoomLevel;
}

MotherCanvas::~MotherCanvas() {
    if (instance == this) instance = nullptr;
}

int MotherCanvas::checkZoomLevel(int w, int h, int current) {
    // A desktop build (not a phone build): zoom 2 from 480 000 pixels up, else 1.
    const long n = static_cast<long>(w) * h;
    (void)current;
    return n >= 480000 ? 2 : 1;
}

int MotherCanvas::getWidth() const { return static_cast<int>(ScaleGUI::WIDTH); }
int MotherCanvas::getHeight() const { return static_cast<int>(ScaleGUI::HEIGHT); }

int MotherCanvas::getWidthz() const {
    const int z = mGraphics::zoomLevel, W = getWidth();
    return W / z + W % z;
}

int MotherCanvas::getHeightz() const {
    const int z = mGraphics::zoomLevel, H = getHeight();
    return H / z + H % z;
}

}  // namespace KV_CLIENT_NS
