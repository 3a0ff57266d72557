// What the world objects hand to the picture drawers: the parts of a character's body frame at
// their offsets, mirrored when facing left; a monster's replacement look; an item's icon.
#include <algorithm>

#include "automation/ModFunc.h"
#include "gfx/mGraphics.h"
#include "world/WorldFixture.h"

namespace worldtest {
namespace {

using ::KV_CLIENT_NS::mGraphics;
using ::KV_CLIENT_NS::Part;
using ::KV_CLIENT_NS::PartImage;

struct Drawn {
    int id, x, y, trans, anchor;
    bool operator==(const Drawn&) const = default;
};

class WorldPaintTest : public WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        GameScr::drawSmallImage = [this](mGraphics&, int id, int x, int y, int trans, int anchor) {
            drawn.push_back({id, x, y, trans, anchor});
        };
        // Part 0: a head whose picture k is id 10 + k, offset (k, -k); part 1: a leg, ids 20 + k;
        // part 2: a body, ids 30 + k, no offsets.
        auto make = [](int type, int base, bool offsets) {
            Part p;
            p.type = type;
            for (int k = 0; k < Part::imageCount(type); ++k)
                p.pi.push_back(PartImage{static_cast<int16_t>(base + k), static_cast<int8_t>(offsets ? k : 0),
                                         static_cast<int8_t>(offsets ? -k : 0)});
            return p;
        };
        GameScr::parts = {make(Part::HEAD, 10, true), make(Part::LEG, 20, false),
                          make(Part::BODY, 30, false)};
    }
    void TearDown() override {
        GameScr::drawSmallImage = nullptr;
        WorldTest::TearDown();
    }
    std::vector<Drawn> drawn;
    mGraphics g;
};

TEST_F(WorldPaintTest, TheBodyFrameDrawsHeadLegBodyAndTheHeadAgain) {
    Char& c = other(5, 100, 200);
    c.head = 0;
    c.leg = 1;
    c.body = 2;
    const int tl = mGraphics::TOP | mGraphics::LEFT, tr = mGraphics::TOP | mGraphics::RIGHT;
    // Frame 2 (running): head picture 1 at (-10, 33), leg 2 at (-10, 11), body 2 at (-8, 16).
    c.paintCharBody(g, 100, 200, 1, 2, false);
    EXPECT_EQ(drawn, (std::vector<Drawn>{{11, 100 - 10 + 1, 200 - 33 - 1, 0, tl},
                                         {22, 100 - 10, 200 - 11, 0, tl},
                                         {32, 100 - 8, 200 - 16, 0, tl},
                                         {11, 100 - 10 + 1, 200 - 33 - 1, 0, tl}}));
    drawn.clear();
    c.paintCharBody(g, 100, 200, -1, 2, false);  // facing left: offsets mirrored
    EXPECT_EQ(drawn[0], (Drawn{11, 100 + 10 - 1, 200 - 33 - 1, 2, tr}));
    EXPECT_EQ(drawn[2], (Drawn{32, 100 + 8, 200 - 16, 2, tr}));
    // A part that does not exist draws nothing; the others still do.
    drawn.clear();
    c.body = 9;
    c.paintCharBody(g, 100, 200, 1, 0, false);
    EXPECT_EQ(drawn.size(), 3u);
}

TEST_F(WorldPaintTest, ABackAccessoryHangsBehindTheBodyIsAskedForOnceAndTheSwitchHidesIt) {
    using ::KV_CLIENT_NS::ModFunc;
    Char& c = other(5, 100, 200);
    c.head = 0;
    c.leg = 1;
    c.body = 2;
    c.bag = 3;
    Char::bagFrames.clear();
    Char::bagsRequested.clear();
    main.sent.clear();
    const int tl = mGraphics::TOP | mGraphics::LEFT, tr = mGraphics::TOP | mGraphics::RIGHT;
    // Its pictures unknown: asked of the server once, nothing drawn behind the body meanwhile.
    c.paintCharBody(g, 100, 200, 1, 0, true);
    c.paintCharBody(g, 100, 200, 1, 0, true);
    ASSERT_EQ(sentOf(-63).size(), 1u);
    EXPECT_EQ(sentOf(-63)[0].payload, "03");
    EXPECT_EQ(drawn.size(), 8u) << "the body parts only";
    // Known: first, behind the body; frame 0's body sits at (-9, 16), the picture 7 px further back.
    Char::bagFrames[3] = {1503};
    drawn.clear();
    c.paintCharBody(g, 100, 200, 1, 0, true);
    ASSERT_EQ(drawn.size(), 5u);
    EXPECT_EQ(drawn[0], (Drawn{1503, 100 - 16, 200 - 20, 0, tl}));
    drawn.clear();
    c.paintCharBody(g, 100, 200, -1, 0, true);
    EXPECT_EQ(drawn[0], (Drawn{1503, 100 + 16, 200 - 20, 2, tr})) << "mirrored facing left";
    // Not asked for, or none worn: no picture.
    drawn.clear();
    c.paintCharBody(g, 100, 200, 1, 0, false);
    EXPECT_EQ(drawn.size(), 4u);
    c.bag = Char::kNoBag;
    drawn.clear();
    c.paintCharBody(g, 100, 200, 1, 0, true);
    EXPECT_EQ(drawn.size(), 4u);
    // The hide switch of the mod layer.
    c.bag = 3;
    auto bagDrawn = [&] {
        drawn.clear();
        c.paint(g);
        return std::count_if(drawn.begin(), drawn.end(), [](const Drawn& d) { return d.id == 1503; });
    };
    EXPECT_EQ(bagDrawn(), 1);
    ModFunc::AnPhuKienLung = true;
    EXPECT_EQ(bagDrawn(), 0);
    ModFunc::AnPhuKienLung = false;
    EXPECT_EQ(sentOf(-63).size(), 1u);
    Char::bagFrames.clear();
    Char::bagsRequested.clear();
}

TEST_F(WorldPaintTest, HiddenCharactersAndNpcsDrawNothing) {
    Char& c = other(5, 100, 200);
    c.head = 0;
    c.statusMe = Char::A_HIDE;
    c.paint(g);
    GameScr::vNpc.push_back(std::make_unique<Npc>(0, 0, 50, 200, 1, 0));
    GameScr::vNpc.back()->head = 0;
    GameScr::vNpc.back()->isHide = true;
    GameScr::vNpc.back()->paint(g);
    EXPECT_TRUE(drawn.empty());
    GameScr::vNpc.back()->isHide = false;
    GameScr::vNpc.back()->paint(g);
    EXPECT_EQ(drawn.size(), 2u);  // the head, twice
}

TEST_F(WorldPaintTest, AMonsterInAnotherLookDrawsItsSmallImageAndAnItemItsIcon) {
    Mob& m = mob(100, 100);
    m.setBody(77);
    m.dir = -1;
    m.paint(g);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0], (Drawn{77, 100, 91, 2, mGraphics::BOTTOM | mGraphics::HCENTER}));
    drawn.clear();
    m.x = 2000;  // out of view
    m.paint(g);
    EXPECT_TRUE(drawn.empty());

    ::KV_CLIENT_NS::ItemTemplate t;
    t.id = 3;
    t.iconID = 444;
    ::KV_CLIENT_NS::ItemTemplates::add(t);
    ItemMap it(1, 3, 60, 80, 60, 80);
    it.paint(g);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].id, 444);
}

}  // namespace
}  // namespace worldtest
