/*
 * Checks how command lines become host options and how script text becomes timed input events. The
 * option tests go through parse, which supplies the program name, and then look at either the
 * filled options or the exit code and message. The script tests call InputScript::parse directly
 * and get either a list of events or an error text. Refused command lines carry exit code 2, while
 * the help text carries 0 although it leaves the options empty too.
 */
#include <gtest/gtest.h>

#include "platform/HostOptions.h"
#include "platform/InputScript.h"

namespace {

// Takes the list by value because it puts the program name in front, as in a real argv. No null
// pointer closes the array, so the count alone bounds it. The "test" at the end is the version
// text that --version shows.
platform::ParseResult parse(std::vector<const char*> args) {
    args.insert(args.begin(), "kavira");
    return platform::parseHostOptions(static_cast<int>(args.size()), args.data(), "test");
}

TEST(HostOptions, ReadsEveryOption) {
    // Mixes "--name=value" with "--name value", and gives --screenshot-at twice, which must
    // collect both entries in the order given.
    auto r = parse({"--headless", "--frames", "120", "--screenshot=out.png", "--screenshot-at", "5:a.png",
                    "--screenshot-at", "9:b.png", "--input", "in.txt", "--size", "800x480", "--data-dir", "/tmp/d",
                    "--config", "/tmp/c.conf"});
    ASSERT_TRUE(r.options);
    const auto& o = *r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 120);
    EXPECT_EQ(o.screenshot, "out.png");
    ASSERT_EQ(o.screenshotsAt.size(), 2u);
    EXPECT_EQ(o.screenshotsAt[1], std::make_pair(9, std::string("b.png")));
    EXPECT_EQ(o.inputScript, "in.txt");
    EXPECT_EQ(o.width, 800);
    EXPECT_EQ(o.height, 480);
    EXPECT_TRUE(o.sizeGiven);
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.configFile, "/tmp/c.conf");
}

TEST(HostOptions, BadArgumentsExitWithTwo) {
    // The first entry spells out its type so that the element type of the whole braced list can be
    // deduced; the others convert to it. "10x10" and frame 0 are well formed but still refused.
    for (std::vector<const char*> bad : {std::vector<const char*>{"--frames"}, {"--frames", "x"}, {"--size", "10"},
                                         {"--size", "10x10"}, {"--screenshot-at", "0:a.png"},
                                         {"--screenshot-at", "a.png"}, {"--bogus"}}) {
        auto r = parse(bad);
        EXPECT_FALSE(r.options) << bad[0];
        EXPECT_EQ(r.exitCode, 2) << bad[0];
        EXPECT_NE(r.message.find("kavira:"), std::string::npos);
    }
}

TEST(HostOptions, HelpAndVersionExitWithZero) {
    auto help = parse({"--help"});
    EXPECT_FALSE(help.options);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.message.find("--headless"), std::string::npos);
    auto version = parse({"--version"});
    EXPECT_EQ(version.message, "kavira test");
}

TEST(InputScript, ParsesEventsInFrameOrder) {
    std::string error;
    // The lines stand out of order on purpose. A tap gives a move and a press in its frame and the
    // release one frame later, so "5 tap 3 4" fills frames 5, 5 and 6; "10 press Return" fills 10
    // and 11.
    auto s = platform::InputScript::parse("# comment\n20 text xin chào\n10 press Return\n5 tap 3 4\n30 wheel -2\n",
                                          error);
    ASSERT_TRUE(s) << error;
    using K = platform::ScriptEvent::Kind;
    std::vector<std::pair<int, K>> got;
    for (const auto& e : s->events) got.emplace_back(e.frame, e.kind);
    std::vector<std::pair<int, K>> want{{5, K::MouseMove}, {5, K::MouseDown}, {6, K::MouseUp}, {10, K::KeyDown},
                                        {11, K::KeyUp},    {20, K::Text},     {30, K::Wheel}};
    EXPECT_EQ(got, want);
    // Index 5 follows three events of the tap and two of the key press. The text keeps its inner
    // space and its multi-byte letters.
    EXPECT_EQ(s->events[5].text, "xin chào");
    EXPECT_EQ(s->events[3].key, '\r');
}

TEST(InputScript, ErrorsNameTheLine) {
    for (const char* bad : {"x key down a", "3 key sideways a", "3 key down NoSuchKey", "3 tap 1", "0 quit", "4 fly"}) {
        std::string error;
        EXPECT_FALSE(platform::InputScript::parse(std::string("# ok\n") + bad, error)) << bad;
        EXPECT_EQ(error.rfind("line 2:", 0), 0u) << error;
    }
}

}  // namespace

namespace {

// The name before the host is optional and falls back to "Kavira". Ports run from 1 to 65535, so 0
// and 65536 mark both edges.
TEST(HostOptions, ServerAddressAndLocalServer) {
    struct Case {
        const char* value;
        bool ok;
        const char *name, *host;
        int port;
    } cases[] = {
        {"127.0.0.1:14445", true, "Kavira", "127.0.0.1", 14445},
        {"Thử nghiệm:game.example:1", true, "Thử nghiệm", "game.example", 1},
        {"host:0", false, "", "", 0},
        {"host:65536", false, "", "", 0},
        {"host", false, "", "", 0},
        {":14445", false, "", "", 0},
        {"a,b:host:1", false, "", "", 0},  // a comma would split the list entry
        {"a:b:c:1", false, "", "", 0},
    };
    for (const Case& c : cases) {
        auto r = parse({"--server", c.value});
        ASSERT_EQ(bool(r.options), c.ok) << c.value;
        if (!c.ok) {
            EXPECT_EQ(r.exitCode, 2) << c.value;
            // A refused value leaves options empty, and the checks below would dereference it.
            continue;
        }
        EXPECT_EQ(r.options->serverName, c.name);
        EXPECT_EQ(r.options->serverHost, c.host);
        EXPECT_EQ(r.options->serverPort, c.port);
        EXPECT_FALSE(r.options->local);
    }
    auto local = parse({"--local"});
    ASSERT_TRUE(local.options);
    EXPECT_TRUE(local.options->local);
    EXPECT_FALSE(parse({"--local", "--server", "h:1"}).options) << "one or the other";
    const std::string help = parse({"--help"}).message;
    EXPECT_NE(help.find("--local"), std::string::npos);
    EXPECT_NE(help.find("--server [NAME:]HOST:PORT"), std::string::npos);
}

}  // namespace
