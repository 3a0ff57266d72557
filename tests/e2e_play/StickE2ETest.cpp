// The on-screen stick against kavira-server: a mouse drag from the lower left of the map walks
// the character right until it leaves through the exit at the right edge.
#include <gtest/gtest.h>

#include <string>

#include "e2e_login/ClientRunFixture.h"
#include "e2e_login/ServerProcess.h"

namespace {

class StickE2E : public e2elogin::ClientRunFixture {
  protected:
    StickE2E() : ClientRunFixture("e2e_stick") {}
};

TEST_F(StickE2E, ADragFromTheLowerLeftWalksThroughTheExit) {
    const std::string script =
        "40 tap 512 295\n200 tap 512 250\n230 text sticker\n235 press Tab\n240 text secret1\n"
        "245 press Return\n600 text Sticker1\n605 press Return\n800 press Return\n"
        // Grab the stick at the lower left (canvas 15, 200) and
        // hold it 30 pixels to the right.
        "1000 mouse down 30 400\n1004 mouse move 60 400\n1008 mouse move 90 400\n"
        "1800 mouse up 90 400\n";
    auto r =
        play(script, 1850, {"held@1100"}, {"--server", "Kavira:127.0.0.1:" + std::to_string(server->port())});
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string log = server->log();
    ASSERT_NE(log.find("enters map 21 as \"Sticker1\""), std::string::npos) << log;
    EXPECT_NE(log.find("\"Sticker1\" goes from map 21 to map 0"), std::string::npos) << log;
    // The stick is drawn where it was grabbed while it is held.
    auto held = shot("held");
    ASSERT_TRUE(held);
    const uint32_t knob = held->rgb(2 * 15 + 2 * 28, 400);
    EXPECT_GT(knob & 255, 180u) << std::hex << knob << ": the knob on the ring, right of the centre";
}

}  // namespace
