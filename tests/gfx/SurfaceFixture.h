/*
 * Opens a headless host, points the client's static state at it, and reads the drawn frame back
 * for checking. A test draws through g or straight through host->renderer(), calls frame(), and
 * passes the result to at, boxOf, litBox or count. frame() also sets fw and fh, which at and boxOf
 * use to index the pixels, so it has to run before them. TearDown puts the shared statics back for
 * the next test.
 */
#pragma once
// A headless host with one drawing surface of tab 1's client, and pixel helpers.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/GameCanvas.h"
#include "app/Main.h"
#include "gfx/ScaleGUI.h"
#include "gfx/mFont.h"
#include "gfx/mGraphics.h"
#include "platform/Files.h"
#include "platform/Host.h"

namespace gfxtest {

using namespace S1;

struct Box {
    // The start values lose against the first pixel found: min takes its x and y over 1 << 30, max
    // takes them over -1.
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;  // inclusive; empty when x1 < x0
    bool empty() const { return x1 < x0; }
    int width() const { return empty() ? 0 : x1 - x0 + 1; }
    int height() const { return empty() ? 0 : y1 - y0 + 1; }
};

class SurfaceTest : public ::testing::Test {
  protected:
    // A surface of width x height physical pixels at the given zoom.
    void open(int width, int height, int zoom) {
        platform::files::setResourceDir(KAVIRA_TEST_RES_DIR);
        platform::HostOptions o;
        o.headless = true;
        o.width = width;
        o.height = height;
        o.sizeGiven = true;
        host = std::make_unique<platform::Host>(o);
        // A failure here returns from open only; a test body that called open carries on after it.
        ASSERT_TRUE(host->open());
        Main::engine = host.get();
        mGraphics::zoomLevel = zoom;
        ScaleGUI::WIDTH = static_cast<float>(width);
        ScaleGUI::HEIGHT = static_cast<float>(height);
        // The remainder is added whole, not rounded up: 200 pixels at zoom 3 give 66 + 2 = 68
        // units.
        GameCanvas::w = width / zoom + width % zoom;
        GameCanvas::h = height / zoom + height % zoom;
        mGraphics::cachedTextures.clear();
        g = std::make_unique<mGraphics>();
        g->reset();
        clear();
    }
    void SetUp() override { open(200, 120, 1); }
    void TearDown() override {
        // Whatever may hold textures is released before the host, through which the renderer that
        // made them is reached.
        g.reset();
        mFont::clearAll();
        mGraphics::cachedTextures.clear();
        mGraphics::textCache.clear();
        mGraphics::zoomLevel = 1;
        Main::engine = nullptr;
        host.reset();
    }

    void clear() { host->renderer().clear(platform::Color{0, 0, 0, 255}); }
    std::vector<uint32_t> frame() {
        auto px = host->renderer().readPixels(fw, fh);
        return px;
    }
    uint32_t at(const std::vector<uint32_t>& px, int x, int y) const {
        // The alpha byte is masked off, so expected values are written as 0xRRGGBB.
        return px[static_cast<size_t>(y) * fw + x] & 0xFFFFFF;
    }
    // Bounding box of pixels that are not black (or that pass `match`) in [x0, x1) x [y0, y1).
    template <typename Match>
    Box boxOf(const std::vector<uint32_t>& px, Match match, int x0 = 0, int y0 = 0, int x1 = -1,
              int y1 = -1) const {
        // A negative end means the edge of the frame last read.
        if (x1 < 0) x1 = fw;
        if (y1 < 0) y1 = fh;
        Box b;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (match(px[static_cast<size_t>(y) * fw + x] & 0xFFFFFF)) {
                    b.x0 = std::min(b.x0, x);
                    b.y0 = std::min(b.y0, y);
                    b.x1 = std::max(b.x1, x);
                    b.y1 = std::max(b.y1, y);
                }
        // With no match the box keeps its start values and empty() is true.
        return b;
    }
    Box litBox(const std::vector<uint32_t>& px) const {
        return boxOf(px, [](uint32_t c) { return c != 0; });
    }
    int count(const std::vector<uint32_t>& px, uint32_t rgb) const {
        int n = 0;
        for (uint32_t p : px) n += (p & 0xFFFFFF) == rgb;
        return n;
    }

    std::unique_ptr<platform::Host> host;
    std::unique_ptr<mGraphics> g;
    int fw = 0, fh = 0;
};

}  // namespace gfxtest
