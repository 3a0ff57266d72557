#pragma once
// The drawing setup the picture benchmarks share: a headless host of 1024 x 600 pixels, tab 1's
// copy of the client drawing at zoom 2 (a logical screen of 512 x 300), and its graphics.
#include <memory>

#include "app/GameCanvas.h"
#include "app/Main.h"
#include "gfx/ScaleGUI.h"
#include "gfx/mGraphics.h"
#include "platform/Host.h"

namespace benchsupport {

struct ZoomTwoScreen {
    std::unique_ptr<platform::Host> host;
    std::unique_ptr<S1::mGraphics> g;

    ZoomTwoScreen() {
        platform::HostOptions o;
        o.headless = true;
        o.width = 1024;
        o.height = 600;
        o.sizeGiven = true;
        host = std::make_unique<platform::Host>(o);
        host->open();
        S1::Main::engine = host.get();
        S1::mGraphics::zoomLevel = 2;
        S1::ScaleGUI::WIDTH = 1024;
        S1::ScaleGUI::HEIGHT = 600;
        S1::GameCanvas::w = 512;
        S1::GameCanvas::h = 300;
        g = std::make_unique<S1::mGraphics>();
    }
};

}  // namespace benchsupport
