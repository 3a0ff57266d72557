// The automations against kavira-server: the headless client runs in this process in real time
// (both tabs), logs in by an input script, and the test switches an automation on the way its
// menus would, then watches what the server heard and what the client shows. Auto revive after a
// monster's kill, auto chat seen by tab 2, the intrinsic roll up to its target or until switched
// off, the crystal upgrade up to its stars or until gold runs short.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>

#include "automation/ModFunc.h"
#include "e2e_automation/Tab2View.h"
#include "e2e_login/ServerProcess.h"
#include "panel/Panel.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Host.h"
#include "platform/InputScript.h"
#include "shared/TabObject.h"
#include "support/HostFixture.h"
#include "support/Process.h"
#include "world/Char.h"
#include "world/TileMap.h"

namespace {

using e2elogin::ServerProcess;
using S1::ModFunc;

// Tab 1 logs in as a new account and enters its home map.
const char* kTab1Login =
    "200 tap 512 250\n225 text tabmot\n230 press Tab\n235 text matkhau1\n240 press Return\n"
    "520 text Tabmot1\n525 press Return\n700 press Return\n";
// Then tab 2 as another, into the same map, and back to tab 1.
const char* kTab2Login =
    "800 tap 170 20\n815 tap 500 340\n"
    "1010 tap 512 250\n1035 text tabhai\n1040 press Tab\n1045 text matkhau2\n1050 press Return\n"
    "1330 text Tabhai2\n1335 press Return\n1510 press Return\n"
    "1760 tap 170 20\n1775 tap 500 292\n";

// Logging in takes some 12 s of real time; a loaded machine may take longer.
constexpr int kLoginFrames = 60 * 60;

// The fixture shared by the tests below. A test calls startServer, then startClient, which needs
// the server's port, then drives the client itself with runUntil or runFrames: the client advances
// just while one of these runs, whereas the server is a process of its own and goes on meanwhile.
class AutomationE2E : public ::testing::Test {
  protected:
    // The client keeps much of its state in statics that outlive a test, so both tabs and their
    // shared object are reset before and after a run.
    void SetUp() override {
        testsupport::resetS1();
        testsupport::resetS2();
        kavira::TabObject::reset();
        dir = testsupport::tempDir("e2e_automation");
    }
    void TearDown() override {
        // The host goes before the statics it works on are reset, and the server is stopped last,
        // once its client is gone.
        host.reset();
        ModFunc::isAutoChat = false;
        ModFunc::textAutoChat.clear();
        ModFunc::isAutoNoitai = false;
        testsupport::resetS1();
        testsupport::resetS2();
        kavira::TabObject::reset();
        // Null when a test ended before startServer made the process. Otherwise an exit status
        // other than 0 fails the test even if its own checks passed.
        if (server) {
            EXPECT_EQ(server->stop(), 0);
        }
    }

    // The server on a copy of the world that `edit` may change (file name -> its text).
    void startServer(const std::function<void(const std::string& file, std::string& text)>& edit = {}) {
        namespace fs = std::filesystem;
        // Edits go to a copy under the test's directory, so the source tree's data stays as it is
        // for other tests.
        const std::string world = dir + "/world";
        fs::create_directories(world);
        for (const auto& e : fs::directory_iterator(std::string(KAVIRA_SOURCE_DIR) + "/data/world")) {
            if (!e.is_regular_file()) continue;
            std::ifstream in(e.path());
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // Called for every world file in turn, so an edit has to check the name before it
            // touches the text.
            if (edit) edit(e.path().filename().string(), text);
            // The stream is a temporary that closes at the end of the statement, so the text is on
            // disk before the server starts and reads it.
            std::ofstream(world + "/" + e.path().filename().string()) << text;
        }
        server = std::make_unique<ServerProcess>(dir + "/server", dir + "/server.log",
                                                 std::vector<std::string>{"--world-dir", world});
        ASSERT_GT(server->port(), 0) << server->log();
    }
    void startClient(const std::string& script) {
        kavira::TabObject::ipServer = kavira::TabObject::serverList("Kavira", "127.0.0.1", server->port());
        kavira::TabObject::serverGiven = kavira::TabObject::listGiven = true;
        platform::files::setResourceDir(KAVIRA_TEST_RES_DIR);
        // Data and configuration live in the test's own directory, so the run doesn't pick up a
        // login or settings saved elsewhere.
        platform::files::setDataDir(dir + "/data");
        platform::files::setConfigFile(dir + "/kavira.conf");
        std::string error;
        auto parsed = platform::InputScript::parse(script, error);
        ASSERT_TRUE(parsed) << error;
        platform::HostOptions o;
        o.headless = true;
        // Real time matters here: the server's delays and the automations' one-second and
        // four-second intervals run on the clock, so frames can't be rushed through.
        o.realtime = true;
        host = std::make_unique<platform::Host>(o, std::move(*parsed));
        S1::registerScene(*host);
        S2::registerScene(*host);
        ASSERT_TRUE(host->open());
        host->loadScene("Kvo1");
    }
    // Frames until cond holds (true) or maxFrames have run (false).
    bool runUntil(const std::function<bool()>& cond, int maxFrames) {
        // The condition is tested after a frame, so at least one frame runs even if it already
        // holds. At 60 frames a second a limit of 60 * 40 is about 40 s.
        for (int i = 0; i < maxFrames; ++i) {
            host->frame();
            if (cond()) return true;
        }
        return false;
    }
    void runFrames(int n) {
        for (int i = 0; i < n; ++i) host->frame();
    }
    static bool inMap(const std::string& name) {
        return ModFunc::GI().canUpdate && S1::Char::myCharz().cName == name;
    }
    // Counts in the log as it stands now, from the start of the run. A line may arrive some frames
    // after the client saw its effect, so callers run a few frames before they take a count as
    // final.
    int count(const std::string& part) const {
        const std::string text = server->log();
        int n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }
    // Compares the command number as text, so it is passed as "-16" rather than -16.
    int requests(const std::string& command) const {
        int n = 0;
        for (const auto& r : server->requests()) n += r.command == command;
        return n;
    }

    std::string dir;
    std::unique_ptr<ServerProcess> server;
    std::unique_ptr<platform::Host> host;
};

TEST_F(AutomationE2E, AutoReviveAfterAMonsterKillsAtMostOneRequestASecond) {
    // Home is the village, whose monster hits hard and often.
    startServer([](const std::string& file, std::string& text) {
        // The replacement hits just this exact text; a home map other than 21 in the file stays as
        // it is.
        if (file == "characters.json")
            text = std::regex_replace(text, std::regex("\"homeMap\": 21"), "\"homeMap\": 0");
        if (file == "monsters.json") {
            text = std::regex_replace(text, std::regex("\"damage\": \\d+"), "\"damage\": 160");
            text = std::regex_replace(text, std::regex("\"attackDelay\": \\d+"), "\"attackDelay\": 900");
        }
    });
    startClient(kTab1Login);
    ASSERT_TRUE(runUntil([] { return inMap("Tabmot1"); }, kLoginFrames)) << server->log();
    ModFunc::GI().autoWakeUp = true;
    ModFunc::MoveTo(800, S1::Char::myCharz().cy);
    std::vector<int64_t> sentAt;
    int lastCount = 0;
    const bool revived = runUntil(
        [&] {
            // The client's own counter is sampled after every frame, and a rise is stamped with
            // the time. Two requests within one frame would give one stamp, which the comparison
            // with the server's count at the end would show.
            const int n = ModFunc::GI().sentBy.revive;
            if (n > lastCount) sentAt.push_back(platform::clock::nowMillis());
            lastCount = n;
            return count("revives where it fell") >= 2;
        },
        60 * 40);
    EXPECT_TRUE(revived) << server->log();
    EXPECT_GE(count("\"Tabmot1\" is killed by monster"), 2);
    ASSERT_FALSE(sentAt.empty());
    // The stamp is taken after the frame, a little later than the sending, hence 1 ms of slack:
    // requests at 5000 and 6000 stamped 5001 and 6000 are 999 apart.
    for (size_t i = 1; i < sentAt.size(); ++i) EXPECT_GE(sentAt[i] - sentAt[i - 1], 999) << "request " << i;
    EXPECT_EQ(requests("-16"), static_cast<int>(sentAt.size()));
}

TEST_F(AutomationE2E, AutoChatIsSeenByTheOtherTabEveryFourSeconds) {
    startServer();
    startClient(std::string(kTab1Login) + kTab2Login);
    ASSERT_TRUE(runUntil([] { return inMap("Tabmot1") && e2eauto::tab2InMap(); }, kLoginFrames))
        << server->log();
    runFrames(60);  // back on tab 1
    // The text is set before the switch, so the first line sent already carries it.
    ModFunc::textAutoChat = "chao tab hai";
    ModFunc::isAutoChat = true;
    bool seen = false;
    const int64_t start = platform::clock::nowMillis();
    runUntil(
        [&] {
            // Once seen it stays true, since the bubble may be gone again by the time the loop
            // ends.
            seen = seen || e2eauto::tab2ChatOf("Tabmot1") == "chao tab hai";
            // The loop ends by the clock, not by the frame count: 9 s lies past the third line at
            // 8 s and before a fourth at 12 s.
            return platform::clock::nowMillis() - start >= 9000;
        },
        60 * 20);
    ModFunc::isAutoChat = false;
    EXPECT_TRUE(seen) << "tab 2 shows tab 1's line over its character";
    // At 0, 4 and 8 s.
    EXPECT_EQ(count("\"Tabmot1\" says in map 21: chao tab hai"), 3) << server->log();
}

TEST_F(AutomationE2E, IntrinsicRollStopsAtTheTargetAndWhenSwitchedOff) {
    startServer();
    startClient(kTab1Login);
    ASSERT_TRUE(runUntil([] { return inMap("Tabmot1"); }, kLoginFrames)) << server->log();
    ModFunc& m = ModFunc::GI();
    m.curSelectIntrinsic = "Tăng sức đánh +5 đến 10%";
    m.SetAutoIntrinsic(7);
    ASSERT_TRUE(ModFunc::isAutoNoitai);
    // The automation clears its own flag when a roll reaches the target; the test doesn't touch it
    // here.
    ASSERT_TRUE(runUntil([] { return !ModFunc::isAutoNoitai; }, 60 * 90)) << server->log();
    std::smatch rolled;
    // A named copy, because the match results point into the string and are read after the match.
    const std::string last = S1::Panel::specialInfo;
    ASSERT_TRUE(std::regex_match(last, rolled, std::regex("Tăng sức đánh \\+(\\d+)%"))) << last;
    EXPECT_GE(std::stoi(rolled[1]), 7);
    runFrames(30);  // the server's log line of the last roll may lag its answer
    const int rolls = count("rolls the intrinsic");
    runFrames(120);
    EXPECT_EQ(count("rolls the intrinsic"), rolls) << "no roll after the target";
    // Now a target it will hardly reach, switched off after a few rolls.
    m.curSelectIntrinsic = "Tăng sức đánh +5 đến 10%";
    m.SetAutoIntrinsic(10);
    // Luck may reach 10 before two more rolls are logged, so the flag going off ends the wait as
    // well.
    ASSERT_TRUE(
        runUntil([&] { return count("rolls the intrinsic") >= rolls + 2 || !ModFunc::isAutoNoitai; }, 600));
    ModFunc::isAutoNoitai = false;
    runFrames(30);
    const int stopped = count("rolls the intrinsic");
    runFrames(180);
    EXPECT_EQ(count("rolls the intrinsic"), stopped) << "switched off: no more rolls";
    // -1 is the target's idle value, back in place once the automation is off.
    EXPECT_EQ(m.paramIntrinsic, -1);
}

TEST_F(AutomationE2E, LuckyWheelSpinsOnceASecondAndCollectsItsFullChest) {
    startServer([](const std::string& file, std::string& text) {
        if (file == "characters.json")
            text = std::regex_replace(text, std::regex("\"homeMap\": 21"), "\"homeMap\": 45");
    });
    startClient(kTab1Login);
    ASSERT_TRUE(runUntil([] { return inMap("Tabmot1") && S1::TileMap::mapID == 45; }, kLoginFrames))
        << server->log();
    ModFunc& m = ModFunc::GI();
    m.isAutoVQMM = true;
    const int64_t start = platform::clock::nowMillis();
    ASSERT_TRUE(runUntil([&] { return count("takes 10 prizes from the wheel's chest") == 1; }, 60 * 40))
        << server->log();
    // Ten spins have nine gaps of a second between them, hence at least 9000 ms.
    const int64_t took = platform::clock::nowMillis() - start;
    EXPECT_EQ(count("spins the wheel"), 10);
    EXPECT_GE(took, 9000) << "one spin a second";
    // The collect step holds the wheel 2 s, then the next one-second tick spins: 5 s leaves room
    // for the server to log it.
    runFrames(60 * 5);
    m.isAutoVQMM = false;
    EXPECT_GE(count("spins the wheel"), 11) << "spinning again once the chest is empty";
    // Of the 5 s, 2 go to the hold, which leaves room for about three spins, 13 in all; 14 allows
    // one more at the edge.
    EXPECT_LE(count("spins the wheel"), 14);
}

TEST_F(AutomationE2E, PotentialIsRaisedOneAnsweredRequestAtATime) {
    startServer();
    startClient(kTab1Login);
    // Entering the map isn't enough: the base value read next must have arrived from the server.
    ASSERT_TRUE(runUntil([] { return inMap("Tabmot1") && S1::Char::myCharz().cHPGoc > 0; }, kLoginFrames))
        << server->log();
    const int64_t base = S1::Char::myCharz().cHPGoc;
    ModFunc::indexAutoPoint = 0;
    ModFunc::autoPointForPet = false;
    // The argument is the value to reach, not the amount to add: base + 300 takes three steps of
    // 100. indexAutoPoint, set to stat 0 above, falls back to -1 when it is done.
    ModFunc::GI().SetIncreasePoint(std::to_string(base + 300));
    ASSERT_TRUE(runUntil([] { return ModFunc::indexAutoPoint == -1; }, 60 * 20)) << server->log();
    EXPECT_EQ(S1::Char::myCharz().cHPGoc, base + 300);
    runFrames(30);
    // Exactly three: a request repeated while its answer was pending would raise the count.
    EXPECT_EQ(count("raises stat 0 by 100"), 3) << server->log();
}

// Adds a world with a shirt to upgrade and a chosen amount of gold. Both are written into the
// character file before the server starts, so the new account begins with them.
class CrystalE2E : public AutomationE2E {
  protected:
    // Home is the island with the smith; the bag holds a shirt; gold as given.
    void start(int64_t gold) {
        startServer([gold](const std::string& file, std::string& text) {
            if (file != "characters.json") return;
            text = std::regex_replace(text, std::regex("\"homeMap\": 21"),
                                      "\"homeMap\": 5, \"gold\": " + std::to_string(gold));
            // Puts the shirt, template 0, in front of the item that opened the list, which keeps
            // its place in the text after it.
            text = std::regex_replace(
                text, std::regex("\"bagItems\": \\[\\{\"template\": 6"),
                "\"bagItems\": [{\"template\": 0, \"options\": [[0, 5]]}, {\"template\": 6");
        });
        startClient(kTab1Login);
        ASSERT_TRUE(runUntil([] { return inMap("Tabmot1") && S1::TileMap::mapID == 5; }, kLoginFrames))
            << server->log();
        runFrames(30);
    }
    // Gives the first slot holding template 0, skipping empty ones, or -1 if there is none.
    int shirtSlot() const {
        const auto& bag = S1::Char::myCharz().arrItemBag;
        for (size_t i = 0; i < bag.size(); ++i)
            if (bag[i] && bag[i]->templateId == 0) return static_cast<int>(i);
        return -1;
    }
};

TEST_F(CrystalE2E, UpgradeStopsAtTheStarCount) {
    start(2'000'000'000);
    const int slot = shirtSlot();
    ASSERT_GE(slot, 0);
    ModFunc& m = ModFunc::GI();
    // Slot and star count are set first; StartAutoPhaLe then works from them.
    m.SetPhaLe(slot, 2);
    m.StartAutoPhaLe();
    ASSERT_TRUE(runUntil([&] { return !m.isAutoPhaLe; }, 60 * 60)) << server->log();
    // The slot is looked up again, as the bag may have been sent anew during the upgrades.
    const auto& item = S1::Char::myCharz().arrItemBag[static_cast<size_t>(shirtSlot())];
    ASSERT_TRUE(item);
    EXPECT_EQ(ModFunc::GetCurrPhaLe(*item), 2);
    EXPECT_EQ(count("upgrades slot"), requests("-81")) << "one request, one answered upgrade";
    // Two stars take at least two successes; failed tries may come in between, so the total of
    // upgrades isn't fixed.
    EXPECT_GE(count("(success)"), 2);
    const int asked = requests("-81");
    runFrames(120);
    EXPECT_EQ(requests("-81"), asked) << "nothing more once the stars are reached";
}

TEST_F(CrystalE2E, UpgradeStopsWhenGoldRunsShort) {
    // Three upgrades of 100,000,000 leave 500,000,000: no more.
    start(800'000'000);
    ModFunc& m = ModFunc::GI();
    // Seven stars are out of reach of three upgrades, so it is the gold that ends the run.
    m.SetPhaLe(shirtSlot(), 7);
    m.StartAutoPhaLe();
    ASSERT_TRUE(runUntil([&] { return !m.isAutoPhaLe; }, 60 * 60)) << server->log();
    EXPECT_EQ(count("upgrades slot"), 3) << server->log();
    EXPECT_EQ(S1::Char::myCharz().xu, 500'000'000);
}

}  // namespace
