/*
 * Puts the client into a known state, lets a test feed it server messages, and then shows what it
 * asked for and what it drew. Setup redirects the record paths, resets the client and its caches,
 * installs the recorder and finally opens a 200 by 120 surface at zoom 1. A reply goes straight
 * into the controller's message handler, so its effect can be checked as soon as the call returns.
 * Requests are counted in the recorder and pictures are judged from the frame's pixels.
 */
#pragma once
// A headless drawing surface of tab 1's client with the request sender recording what it
// sends, records in a fresh directory, and the picture caches emptied.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dispatch/DispatchFixture.h"
#include "gfx/ImageSource.h"
#include "gfx/ImgByName.h"
#include "gfx/SmallImage.h"
#include "gfx/SurfaceFixture.h"
#include "support/Process.h"
#include "world/EffecMn.h"
#include "world/Effect.h"
#include "world/ServerEffect.h"

namespace imagetest {

using namespace S1;
using dispatchtest::Payload;
using dispatchtest::RecordingSession;

class ImageTest : public gfxtest::SurfaceTest {
  protected:
    void SetUp() override {
        const std::string dir = testsupport::tempDir("images");
        platform::files::setDataDir(dir + "/data");
        platform::files::setConfigFile(dir + "/kavira.conf");
        dispatchtest::resetClient();
        resetPictures();
        Service& service = Service::gI();
        // All three session pointers share one recorder, so a request is counted whichever of them
        // the sender picks.
        service.mainSession = &main;
        service.secondSession = &main;
        service.session = &main;
        service.isSecondReady = [] { return false; };
        service.connectMainIfNeeded = [] {};
        open(200, 120, 1);
    }
    void TearDown() override {
        resetPictures();
        dispatchtest::resetClient();
        gfxtest::SurfaceTest::TearDown();
    }
    static void resetPictures() {
        SmallImage::resetState();
        ImgByName::hashImagePath.clear();
        ImageSource::resetState();
        EffecMn::resetState();
        ServerEffect::resetState();
        Effect::resetState();
    }
    void reopen(int zoom) {
        // Names the base class's teardown on purpose: only the surface is replaced, while caches
        // and recorded requests stay.
        gfxtest::SurfaceTest::TearDown();
        open(100 * zoom, 60 * zoom, zoom);
    }
    void deliver(int command, const Payload& p) {
        Message m(static_cast<int8_t>(command), p.bytes);
        Controller::gI().onMessage(m);
    }
    int sentOf(int command) const {
        int n = 0;
        for (const auto& s : main.sent) n += s.command == command;
        return n;
    }
    // A generated picture of the build as bytes ("server/x2/icon/3.png").
    static std::vector<int8_t> resourceBytes(const std::string& path) {
        auto bytes = platform::files::readAll(std::string(KAVIRA_TEST_RES_DIR) + "/" + path);
        EXPECT_TRUE(bytes) << path;
        // A failed expectation does not end the function, so a missing file still needs a return
        // value.
        return bytes ? std::vector<int8_t>(bytes->begin(), bytes->end()) : std::vector<int8_t>{};
    }
    static Payload withArray(Payload p, const std::vector<int8_t>& data) {
        // The 32-bit length goes ahead of the raw bytes.
        p.i(static_cast<int32_t>(data.size()));
        p.bytes.insert(p.bytes.end(), data.begin(), data.end());
        return p;
    }
    int litPixels() {
        auto px = frame();
        int n = 0;
        // The mask drops the top byte, so a black pixel counts as unlit whatever that byte holds.
        for (uint32_t p : px) n += (p & 0xFFFFFF) != 0;
        return n;
    }

    RecordingSession main;
};

}  // namespace imagetest
