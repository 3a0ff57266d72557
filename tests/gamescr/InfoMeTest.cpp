// The information bubble: which lines it keeps, where it starts, how the automation layer sees
// and changes its lines, and how the lines follow one another.
#include <array>
#include <string>
#include <vector>

#include "world/GameScrHooks.h"
#include "world/InfoMe.h"
#include "world/WorldFixture.h"

namespace worldtest {
namespace {

using ::KV_CLIENT_NS::GameScrHooks;

class InfoMeTest : public WorldTest {
  protected:
    InfoMe& info() { return InfoMe::gI(); }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const InfoMe::Line& l : InfoMe::gI().info) out.push_back(l.s);
        return out;
    }
};

TEST_F(InfoMeTest, RepeatsOfTheLastLineAreDroppedAndALongListLosesItsFiveOldest) {
    struct Case {
        const char* name;
        std::vector<std::string> added;
        std::vector<std::string> expect;
    };
    const Case cases[] = {
        {"a repeat of the last line", {"a", "a"}, {"a"}},
        {"a repeat of an earlier line is kept", {"a", "b", "a"}, {"a", "b", "a"}},
        {"eleven lines are all kept",
         {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"},
         {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
        {"the twelfth drops the first five",
         {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"},
         {"5", "6", "7", "8", "9", "10", "11"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        info().clear();
        for (const std::string& s : c.added) info().addInfo(s, 0);
        EXPECT_EQ(texts(), c.expect);
        EXPECT_FALSE(info().isDone);
    }
}

TEST_F(InfoMeTest, TheBubbleStartsBesideTheCharacterBehindItsFacing) {
    struct Case {
        const char* name;
        int dir, expectX;
    };
    // The own character at x 100, the camera at 24.
    const Case cases[] = {{"facing left: to its right", -1, 100 - 24 + 20},
                          {"facing right: to its left", 1, 100 - 24 - 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        info().clear();
        Char& me = meAt(100, 192);
        me.cdir = c.dir;
        GameScr::cmx = 24;
        info().addInfo("first", 0);
        EXPECT_EQ(info().cmx, c.expectX);
        EXPECT_EQ(info().cmy, 0);
        // A second line waits; the bubble keeps its place.
        info().cmy = 6;
        me.cdir = -c.dir;
        info().addInfo("second", 0);
        EXPECT_EQ(info().cmx, c.expectX);
        EXPECT_EQ(info().cmy, 6);
    }
}

TEST_F(InfoMeTest, TheRouteFinderSeesEveryLineAndTheLuckyWheelMayDropOrRewordIt) {
    std::vector<std::string> seen;
    GameScrHooks::infoRouteFinder = [&](const std::string& s) { seen.push_back(s); };
    GameScrHooks::infoLuckyWheel = [](std::string& s) {
        if (s == "drop") return false;
        if (s == "full") s = "reworded";
        return true;
    };
    for (const char* s : {"a", "a", "drop", "full"}) GameScr::addInfo(s);
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "a", "drop", "full"}));
    EXPECT_EQ(texts(), (std::vector<std::string>{"a", "reworded"}));
}

TEST_F(InfoMeTest, EachLineIsShownForItsTimeThenTheNextUntilNoneIsLeft) {
    meAt(100, 192);
    info().addInfo("one", 0);
    info().addInfo("two", 0);
    for (int t = 1; t < InfoMe::kShowTicks; ++t) info().update();
    EXPECT_EQ(texts(), (std::vector<std::string>{"one", "two"}));
    EXPECT_GT(info().cmy, 0);  // it rose as the line appeared
    info().update();
    EXPECT_EQ(texts(), (std::vector<std::string>{"two"}));
    EXPECT_EQ(info().cmy, 0);
    EXPECT_FALSE(info().isDone);
    for (int t = 0; t < InfoMe::kShowTicks; ++t) info().update();
    EXPECT_TRUE(info().info.empty());
    EXPECT_TRUE(info().isDone);
    // The game screen's tick moves it too.
    info().addInfo("three", 0);
    GameScr::loadCamera(false, -1, -1);
    for (int t = 0; t < InfoMe::kShowTicks; ++t) GameScr::gI().update();
    EXPECT_TRUE(info().info.empty());
}

TEST_F(InfoMeTest, ALineOfACharacterCarriesItsSpeaker) {
    Char& c = other(7, 50, 192);
    c.cName = "Bulma";
    info().addInfoWithChar("xin chào", &c, false);
    EXPECT_EQ(info().playerID, 7);
    ASSERT_EQ(info().info.size(), 1u);
    EXPECT_EQ(info().info[0].type, InfoMe::TYPE_CHAR);
    EXPECT_EQ(info().info[0].charId, 7);
    EXPECT_EQ(info().info[0].charName, "Bulma");
}

// The face beside a line said by a character: its own while it is in the map, else the
// messenger's of the own race (the default looks of character creation).
TEST_F(InfoMeTest, TheSpeakersFaceOrTheMessengersOfTheOwnRace) {
    info().loadCharId();
    EXPECT_EQ(info().charId[0], (std::array<int, 3>{64, 57, 58}));
    EXPECT_EQ(info().charId[2], (std::array<int, 3>{6, 61, 62}));
    Char& c = other(7, 50, 192);
    c.head = 31;
    info().addInfoWithChar("xin chào", &c, false);
    EXPECT_EQ(info().speakerHead(info().info[0]), 31);
    GameScr::vCharInMap.clear();
    Char::myCharz().cgender = 1;
    EXPECT_EQ(info().speakerHead(info().info[0]), 9) << "gone from the map";
    Char::myCharz().cgender = 9;  // out of range: the last race
    EXPECT_EQ(info().speakerHead(info().info[0]), 6);
    Char::myCharz().cgender = 0;
}

}  // namespace
}  // namespace worldtest
