// The blacksmith's dialogs against kavira-server: its question answered yes, its input answered
// with a typed text, and its timed message shown at the top of the screen.
#include <gtest/gtest.h>
#include <algorithm>

#include <string>

#include "e2e_login/ClientRunFixture.h"

namespace {

class NpcDialogE2E : public e2elogin::ClientRunFixture {
  protected:
    NpcDialogE2E() : ClientRunFixture("e2e_npc_dialog") {}
    static bool has(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }
};

const char* kToMapZero =
    "40 tap 512 295\n"
    "200 tap 512 250\n"
    "230 text smith\n"
    "235 press Tab\n"
    "240 text secret1\n"
    "245 press Return\n"
    "600 text Smith1\n"
    "605 press Return\n"
    "800 press Return\n"
    "1000 key down Right\n1150 key up Right\n"
    "1300 key down Right\n1340 key up Right\n";

TEST_F(NpcDialogE2E, InputAnsweredAndTimedMessageShown) {
    std::string script = kToMapZero;
    script +=
        // A tap on the blacksmith walks over and opens its menu; the second line asks for a text.
        "1345 tap 550 510\n1420 press Right\n1430 press Return\n"
        "1470 text Kavira\n1480 press Return\n"
        // Talk again (fire on the NPC in focus); the third line starts the forge's timer.
        "1500 press Return\n1560 press Right\n1570 press Right\n1580 press Return\n";
    auto r = play(script, 1620, {"input@1475", "timer@1620"});
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string log = server->log();
    EXPECT_TRUE(has(log, "\"Smith1\" chooses line 1 of NPC 4")) << log;
    EXPECT_TRUE(has(log, "\"Smith1\" gives NPC 4 the text \"Kavira\"")) << log;
    EXPECT_TRUE(has(log, "\"Smith1\" chooses line 2 of NPC 4")) << log;
    auto input = shot("input"), timer = shot("timer");
    ASSERT_TRUE(input && timer);
    // The timed message's yellow letters near the top, in the middle third (clear of the display).
    auto count = [](const platform::PixelImage& p, int y0, int y1, auto pred) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = p.width / 3; x < p.width * 2 / 3; ++x) n += pred(p.rgb(x, y));
        return n;
    };
    auto yellow = [](uint32_t c) {
        return ((c >> 16) & 255) > 200 && ((c >> 8) & 255) > 150 && (c & 255) < 90;
    };
    EXPECT_GT(count(*timer, 50, 90, yellow), 100) << "the timed message";
    EXPECT_EQ(count(*input, 50, 90, yellow), 0) << "no timed message before";
}

TEST_F(NpcDialogE2E, QuestionAnsweredYes) {
    std::string script = kToMapZero;
    script +=
        // The first line of the blacksmith's menu asks whether to pay for an upgrade.
        "1345 tap 550 510\n1430 press Return\n"
        // A tap on its "Có" button answers yes.
        "1490 tap 440 524\n";
    auto r = play(script, 1560, {"menu@1420", "question@1480", "answered@1550"});
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string log = server->log();
    EXPECT_TRUE(has(log, "\"Smith1\" chooses line 0 of NPC 4")) << log;
    EXPECT_TRUE(has(r.output, "Read cmd= -98")) << r.output;
    EXPECT_TRUE(has(log, "\"Smith1\" answers yes to NPC 4")) << log;
    EXPECT_TRUE(has(r.output, "Read cmd= 38")) << "the blacksmith's reply\n" << r.output;
    auto menu = shot("menu"), question = shot("question"), answered = shot("answered");
    ASSERT_TRUE(menu && question && answered);
    // The dialog's box: the light frame in the middle of the screen, there only while it asks.
    auto light = [](const platform::PixelImage& p) {
        int n = 0;
        for (int y = p.height / 4; y < p.height * 3 / 4; ++y)
            for (int x = p.width / 4; x < p.width * 3 / 4; ++x) {
                const uint32_t c = p.rgb(x, y);
                n += ((c >> 16) & 255) > 200 && ((c >> 8) & 255) > 180 && (c & 255) > 120 && (c & 255) < 235;
            }
        return n;
    };
    EXPECT_GT(light(*question), light(*menu) + 2000) << "the question's box";
    EXPECT_LT(light(*answered), light(*question) - 2000) << "gone once answered";
}

}  // namespace
