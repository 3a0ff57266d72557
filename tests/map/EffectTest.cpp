/*
 * Drives the client's sprite effects, server effects and arrival ship through the static lists
 * that hold them, one update call standing for one frame. Sprite data is hand-built as bytes and
 * either fed in as a -66 message, as the server would send it, or read straight into an
 * EffectData. Painting goes to the fixture's surface, where lit pixels show that something was
 * drawn. The lists and flags are static, so the order of adding, updating and painting decides
 * what each check sees.
 */
#include "images/ImageFixture.h"
#include "world/Teleport.h"

namespace imagetest {
namespace {

class EffectTest : public ImageTest {
  protected:
    // Sprite data: one image info, `frames` one-part frames, then the sequence.
    static std::vector<int8_t> spriteData(int frames, const std::vector<int>& sequence) {
        Payload p;
        p.b(1).b(0).b(0).b(0).b(16).b(16);
        p.s(frames);
        // Offsets of -8 both ways centre the 16 x 16 image on the anchor.
        for (int f = 0; f < frames; ++f) p.b(1).s(-8).s(-8).b(0);
        p.s(static_cast<int>(sequence.size()));
        for (int v : sequence) p.s(v);
        return p.bytes;
    }
    // Answers the request for effect `id`: the id, then the sprite data and the picture as two
    // arrays. The same picture serves whatever id is asked for.
    void deliverData(int id, const std::vector<int8_t>& data) {
        Payload p = withArray(Payload().s(id), data);
        deliver(-66, withArray(p, resourceBytes("server/x1/effect/1/img.png")));
    }
};

TEST_F(EffectTest, AnEffectWaitsForItsDataThenPlaysItsSequenceToTheEndAndIsRemoved) {
    EffecMn::addEff(std::make_unique<Effect>(7, 50, 50, 2, false, 1));
    ASSERT_EQ(sentOf(-66), 1);  // not packaged: asked for
    // The request carries just the id as a two-byte number, high byte first.
    EXPECT_EQ(main.sent[0].payload, "00 07");
    for (int k = 0; k < 5; ++k) EffecMn::update();
    ASSERT_EQ(EffecMn::vEff.size(), 1u);
    EXPECT_EQ(EffecMn::vEff[0]->t, 0);  // did not advance without data

    // Four sequence entries over three frames: frame 1 comes round twice, so the check follows the
    // sequence and not the frame order.
    deliverData(7, spriteData(3, {0, 1, 2, 1}));
    std::vector<int> played;
    for (int k = 0; k < 4; ++k) {
        EffecMn::update();
        ASSERT_EQ(EffecMn::vEff.size(), 1u);
        played.push_back(EffecMn::vEff[0]->currFrame);
        clear();
        EffecMn::paintLayer2(*g);
        EXPECT_GT(litPixels(), 0);
    }
    EXPECT_EQ(played, (std::vector<int>{0, 1, 2, 1}));
    // The fifth update finds the sequence used up and removes the effect. The data is not asked
    // for again on the way.
    EffecMn::update();
    EXPECT_TRUE(EffecMn::vEff.empty());
    EXPECT_EQ(sentOf(-66), 1);
}

TEST_F(EffectTest, NumberedSequencesSplitAtTheirMarkers) {
    EffectData d;
    d.ID = 201;
    // Negative entries are markers that close a sequence: -500 ends {1, 2, 3} and -499 ends {4,
    // 5}. arrFrame keeps the raw list, so its size is 5 frames plus 2 markers, 7.
    d.readData(spriteData(6, {1, 2, 3, -500, 4, 5, -499}));
    EXPECT_EQ(d.get(0), (std::vector<int16_t>{1, 2, 3}));
    EXPECT_EQ(d.get(1), (std::vector<int16_t>{4, 5}));
    EXPECT_TRUE(d.get(5).empty());  // copies of sequence 2, empty here
    EXPECT_EQ(d.get(16), d.get(0));
    EXPECT_EQ(d.arrFrame.size(), 7u);
    EXPECT_EQ(d.width, 16);
}

TEST_F(EffectTest, TwentyTwoDataSetsKeepTheLatest21) {
    // Loading the 22nd set pushes out the oldest, id 1. No data message is delivered here, so a
    // set takes its place in the list from the load call on.
    for (int id = 1; id <= 22; ++id) Effect::loadEffData(id);
    EXPECT_EQ(Effect::vEffData.size(), 21u);
    EXPECT_EQ(Effect::getEffDataById(1), nullptr);
    EXPECT_NE(Effect::getEffDataById(22), nullptr);
}

TEST_F(EffectTest, AMirroredPartEndsAtTheAnchorMinusItsOffset) {
    EffectData d;
    Payload p;
    p.b(1).b(0).b(0).b(0).b(10).b(10);
    // One frame with one part, 5 pixels right of the anchor and taken from the 10 pixel wide
    // image.
    p.s(1).b(1).s(5).s(0).b(0);
    p.s(1).s(0);
    myReader r(p.bytes);
    d.readEffect(r);
    d.img = Image::createImage(resourceBytes("server/x1/icon/5.png"));  // opaque at its left edge
    d.paintFrame(*g, 0, 100, 20, 1, 4);
    const auto lit = litBox(frame());
    // Mirrored, the part covers x 85 to 94: it ends 5 pixels left of the anchor at 100, and x1 is
    // the last lit column, hence the extra -1.
    EXPECT_EQ(lit.x1, 100 - 5 - 1);
    d.paintFrame(*g, 3, 100, 20, 0, 4);  // no such frame: nothing
}

TEST_F(EffectTest, ServerEffectsRunTheirLoopsAndEnd) {
    // One template, id 1, with two steps of three numbers each.
    Payload table = Payload().s(1).s(1).b(2).s(5).s(0).s(0).s(6).s(0).s(0);
    EffectCharPaint::readTable(table.bytes);
    ASSERT_EQ(EffectCharPaint::efs.size(), 1u);
    ServerEffect::addServerEffect(1, 40, 40, 2);
    ServerEffect::addServerEffect(9, 40, 40, 2);  // no such template
    ASSERT_EQ(ServerEffect::vEffect2.size(), 1u);
    // Two steps times two loops make four updates: the effect is still listed after three and gone
    // after the fourth.
    for (int k = 0; k < 3; ++k) ServerEffect::updateAll();
    EXPECT_EQ(ServerEffect::vEffect2.size(), 1u);
    ServerEffect::updateAll();
    EXPECT_TRUE(ServerEffect::vEffect2.empty());
}

TEST_F(EffectTest, AnEffectOnACharacterThatLeftTheMapIsDroppedWithoutTouchingIt) {
    Payload table = Payload().s(1).s(1).b(2).s(5).s(0).s(0).s(6).s(0).s(0);
    EffectCharPaint::readTable(table.bytes);
    auto other = std::make_unique<Char>();
    other->charID = 77;
    other->cx = 60;
    other->cy = 60;
    ServerEffect::addServerEffect(1, other.get(), 100);
    EffecMn::addEff(std::make_unique<Effect>(7, other.get(), 1, true, 0, true));
    // The map's list now owns the character, while both effects were given a plain pointer to it.
    // Clearing the list therefore leaves them pointing at freed memory, and they have to notice
    // the absence without reading through it.
    GameScr::vCharInMap.push_back(std::move(other));
    ServerEffect::paintAll(*g);
    GameScr::vCharInMap.clear();  // the character leaves: its object is freed
    ServerEffect::paintAll(*g);
    EffecMn::update();
    EXPECT_TRUE(EffecMn::vEff.empty());
    GameCanvas::gameTick = 22;
    ServerEffect::updateAll();
    EXPECT_TRUE(ServerEffect::vEffect2.empty());
    // The tick is static and would carry over into the next test.
    GameCanvas::gameTick = 0;
}

}  // namespace
}  // namespace imagetest

namespace imagetest {
namespace {

class TeleportTest : public ImageTest {};

TEST_F(TeleportTest, TheOwnArrivalShipLandsLeavesAndEndsTheDeliveryHold) {
    Controller::isStopReadMessage = true;
    Char::myCharz().isTeleport = true;
    Teleport::addTeleport(std::make_unique<Teleport>(100, 100, 10, 1, 0, true, 0, true, -60));
    ASSERT_EQ(Teleport::vTeleport.size(), 1u);
    bool landed = false;
    int lowest = -1000;
    // The cap of 400 ticks makes a ship that never leaves fail the checks below rather than hang
    // the run.
    for (int tick = 0; tick < 400 && !Teleport::vTeleport.empty(); ++tick) {
        const Teleport& t = *Teleport::vTeleport[0];
        // y grows downwards, so the largest y is the lowest point reached; it must be exactly the
        // landing height of 100.
        lowest = std::max(lowest, t.y);
        if (t.tHole && !landed) {
            clear();
            Teleport::paintAll(*g);
            EXPECT_GT(litPixels(), 0);
        }
        // Read before updateAll, which may remove the ship and leave `t` dangling.
        landed |= t.tHole;
        Teleport::updateAll();
    }
    EXPECT_TRUE(Teleport::vTeleport.empty());
    EXPECT_TRUE(landed);
    EXPECT_EQ(lowest, 100);
    EXPECT_FALSE(Controller::isStopReadMessage);
    EXPECT_FALSE(Char::myCharz().isTeleport);
}

}  // namespace
}  // namespace imagetest
