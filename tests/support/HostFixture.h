#pragma once
// A headless host with both tabs' scenes, for tests that drive whole clients frame by frame.
#include <gtest/gtest.h>

#include <memory>

#include "platform/Files.h"
#include "support/Process.h"
#include "platform/Host.h"
#include "shared/TabObject.h"

namespace S1 {
void registerScene(platform::Host& host);
}
namespace S2 {
void registerScene(platform::Host& host);
}

namespace testsupport {

// Both copies' class-level state back to its start (defined in ClientState_s1.cpp / _s2.cpp).
void resetS1();
void resetS2();

inline std::unique_ptr<platform::Host> makeHost(platform::InputScript script = {}, int width = 1024, int height = 600) {
    platform::files::setResourceDir(KAVIRA_TEST_RES_DIR);
    // Records and settings of a test stay in a directory of its own.
    const std::string dir = tempDir("host");
    platform::files::setDataDir(dir + "/data");
    platform::files::setConfigFile(dir + "/kavira.conf");
    platform::HostOptions o;
    o.headless = true;
    o.width = width;
    o.height = height;
    auto host = std::make_unique<platform::Host>(o, std::move(script));
    S1::registerScene(*host);
    S2::registerScene(*host);
    return host;
}

class HostTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetS1();
        resetS2();
        kavira::TabObject::reset();
    }
    void TearDown() override {
        host.reset();
        resetS1();
        resetS2();
        kavira::TabObject::reset();
    }
    // Opens a host on tab 1's scene and runs frames until tab 1's client has initialised.
    void startTab1(platform::InputScript script = {}) {
        host = makeHost(std::move(script));
        ASSERT_TRUE(host->open());
        host->loadScene("Kvo1");
        while (host->fixedStepCount() < 12) host->frame();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) host->frame();
    }
    std::unique_ptr<platform::Host> host;
};

}  // namespace testsupport
