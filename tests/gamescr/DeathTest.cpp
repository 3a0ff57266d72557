// The own character's death: thrown onto the place of death, lying there with a grave marker,
// the choices of what to do (wait, back to town, revive here) and the revival.
#include <array>
#include <vector>

#include "app/GameCanvas.h"
#include "app/Menu.h"
#include "gfx/SmallImage.h"
#include "gfx/mGraphics.h"
#include "gfx/mResources.h"
#include "world/Part.h"
#include "world/WorldFixture.h"

namespace worldtest {
namespace {

using ::KV_CLIENT_NS::GameCanvas;
using ::KV_CLIENT_NS::mGraphics;
using ::KV_CLIENT_NS::mResources;
using ::KV_CLIENT_NS::Part;
using ::KV_CLIENT_NS::SmallImage;

// Takes the own character through death and revival by delivering server messages, then reads its
// state, the menu and the requests sent. die() empties the health and delivers message -17, which
// opens the choices at once; ticks then carry the body from A_DEADFLY to A_DEAD, and message -16
// stands it up again. The last test skips the messages and checks only the painting of a dead
// body. Menu, keys and picture tables are static and shared by the tests, so TearDown closes the
// menu and resets the pictures.
class DeathTest : public WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        GameCanvas::w = 480;
        GameCanvas::h = 320;
        makeMap(40, 10);
        // Row 8 begins at 8 * 24 = 192, so a character placed at y 192 stands exactly on the
        // ground.
        ground(8, 0, 39);
        meAt(300, 192);
    }
    void TearDown() override {
        // The painting test installs a hook that refers to its own locals; it must go before
        // anything else paints.
        GameScr::drawSmallImage = nullptr;
        SmallImage::resetState();
        GameCanvas::menu->showMenu = false;
        WorldTest::TearDown();
    }
    // -17: cPk byte, x short, y short, power long
    void die(int x, int y) {
        // The message has no field for health, so it is emptied by hand first.
        Char::myCharz().cHP = 0;
        deliver(-17, Payload().b(0).s(x).s(y).l(1234));
    }
    static std::vector<std::string> menuCaptions() {
        std::vector<std::string> out;
        if (GameCanvas::menu->showMenu)
            for (const auto& c : GameCanvas::menu->menuItems) out.push_back(c.caption);
        return out;
    }
    static void choose(size_t line) {
        GameCanvas::menu->menuSelectedItem = static_cast<int>(line);
        GameCanvas::menu->performSelect();
        // Closed by hand, so that captions seen after a later key press can only come from the
        // menu opening again.
        GameCanvas::menu->showMenu = false;
    }
    static void pressFire() {
        GameCanvas::keyPressed[25] = GameCanvas::keyPressed[5] = true;
        GameScr::gI().updateKey();
    }
    const std::vector<std::string> kChoices{mResources::DIES[1], mResources::DIES[2], mResources::DIES[3]};
};

TEST_F(DeathTest, DyingThrowsTheBodyOntoThePlaceOfDeathAndOffersTheChoices) {
    Char& me = Char::myCharz();
    die(260, 192);
    EXPECT_EQ(me.statusMe, Char::A_DEADFLY);
    EXPECT_TRUE(me.meDead);
    EXPECT_EQ(me.cPower, 1234);
    EXPECT_EQ(menuCaptions(), kChoices);
    tick(me, 60);
    EXPECT_EQ(me.statusMe, Char::A_DEAD);
    EXPECT_EQ(me.cx, 260);
    EXPECT_EQ(me.cy, 192);
    // The keys move nothing while it lies there.
    GameCanvas::menu->showMenu = false;
    // The same key walks the character to the right after its revival, so an unchanged x here is
    // due to death and not to a dead key.
    GameCanvas::keyHold[24] = true;
    GameScr::gI().updateKey();
    GameCanvas::keyHold[24] = false;
    tick(me, 5);
    EXPECT_EQ(me.cx, 260);
    EXPECT_EQ(me.statusMe, Char::A_DEAD);
}

TEST_F(DeathTest, EachChoiceSendsItsRequestAndWaitingKeepsAWayBack) {
    struct Case {
        size_t line;
        int command;  // 0: nothing is sent
    };
    for (const Case& c : {Case{0, 0}, Case{1, -15}, Case{2, -16}}) {
        SCOPED_TRACE(c.line);
        main.sent.clear();
        meAt(300, 192);
        die(300, 192);
        tick(Char::myCharz(), 60);
        choose(c.line);
        if (c.command == 0) {
            EXPECT_TRUE(sentOf(-15).empty() && sentOf(-16).empty());
            // Waiting: the fire key brings the choices back.
            pressFire();
            EXPECT_EQ(menuCaptions(), kChoices);
            GameCanvas::menu->showMenu = false;
        } else {
            EXPECT_EQ(sentOf(c.command).size(), 1u);
        }
    }
}

TEST_F(DeathTest, RevivalStandsTheCharacterUpWithFullHealthAndClosesTheChoices) {
    Char& me = Char::myCharz();
    die(300, 192);
    tick(me, 60);
    ASSERT_FALSE(menuCaptions().empty());
    // The message is empty: the full health has to come from the client's own cHPFull.
    deliver(-16, Payload());
    EXPECT_EQ(me.statusMe, Char::A_STAND);
    EXPECT_EQ(me.cHP, me.cHPFull);
    EXPECT_FALSE(me.meDead);
    EXPECT_TRUE(menuCaptions().empty());
    // It walks again.
    GameCanvas::keyHold[24] = true;
    GameScr::gI().updateKey();
    GameCanvas::keyHold[24] = false;
    tick(me, 3);
    EXPECT_GT(me.cx, 300);
}

TEST_F(DeathTest, TheDeadLieOnTheGroundBesideAGrave) {
    // Head, body and leg parts, each a picture of known size.
    GameScr::parts.assign(3, Part{});
    for (int k = 0; k < 3; ++k) {
        GameScr::parts[static_cast<size_t>(k)].type = k;
        // Every picture of part k has the id 100 + k, so whichever one is painted, the id tells
        // the part.
        for (int p = 0; p < Part::imageCount(k); ++p)
            GameScr::parts[static_cast<size_t>(k)].pi.push_back({static_cast<int16_t>(100 + k), 0, 0});
    }
    SmallImage::bigLoaded = SmallImage::hasTable = true;
    SmallImage::smallImg.assign(110, {0, 0, 0, 0, 0});
    SmallImage::smallImg[100] = {0, 0, 0, 16, 20};  // head
    SmallImage::smallImg[101] = {0, 0, 0, 18, 16};  // body
    SmallImage::smallImg[102] = {0, 0, 0, 14, 12};  // leg
    struct Drawn {
        int id, x, y, trans;
    };
    std::vector<Drawn> drawn;
    GameScr::drawSmallImage = [&](mGraphics&, int id, int x, int y, int trans, int anchor) {
        EXPECT_EQ(anchor, mGraphics::HCENTER | mGraphics::VCENTER);
        drawn.push_back({id, x, y, trans});
    };
    for (int dir : {1, -1}) {
        SCOPED_TRACE(dir);
        Char& me = meAt(300, 192, Char::A_DEAD);
        me.head = 0;
        me.body = 1;
        me.leg = 2;
        me.cdir = dir;
        drawn.clear();
        mGraphics g;
        me.paint(g);
        ASSERT_EQ(drawn.size(), 3u) << "leg, body and head, once each";
        for (const Drawn& d : drawn) {
            EXPECT_EQ(d.trans, dir == 1 ? 6 : 7) << "turned a quarter";
            // After a quarter turn the picture's width runs up and down, and y is its centre. The
            // body, 18 wide, reaches 9 below its centre, so its y may be 183 at most for the edge
            // to stay at 192.
            const int w = SmallImage::smallImg[static_cast<size_t>(d.id)][3];
            EXPECT_LE(d.y + w / 2, 192) << "not below the ground";
            EXPECT_GE(d.y + w / 2, 192 - 30) << "lying, not standing";
        }
        // The head lies behind, away from the facing.
        EXPECT_LT((drawn[2].x - 300) * dir, (drawn[0].x - 300) * dir);
    }
}

}  // namespace
}  // namespace worldtest
