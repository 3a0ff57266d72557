// Auras, boss frames and players' fights applied to a small map: the messages (-23, -30/7,
// -30/35, 11, -60) and the state they leave, which characters show their aura under which
// switches, and an aura drawn once its effect data has come.
#include <functional>

#include "automation/ModFunc.h"
#include "gfx/mGraphics.h"
#include "world/Effect.h"
#include "world/WorldFixture.h"

namespace worldtest {
namespace {

using ::KV_CLIENT_NS::Effect;
using ::KV_CLIENT_NS::mGraphics;
using ::KV_CLIENT_NS::ModFunc;

// Applies server messages to a small hand-built map and checks what they leave on the characters,
// NPCs and monsters standing there. The table test rebuilds the map before a row, delivers the
// row's payload and runs its checks. The other tests cover messages that come before the map's
// objects exist, the switches that decide whether an aura shows, and the loading of effect data.
// Map, switches and effect tables are static state, so set-up and teardown must bring them back to
// a known start.
class AuraAndFightTest : public WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        setUpMap();
    }
    // The switches and effect tables are static and outlive the fixture object. Left as they are,
    // an aura switch turned on or an effect entry for 301 would carry over into the next test. The
    // base teardown runs last.
    void TearDown() override {
        Char::isPaintAura = Char::isPaintAura2 = false;
        ModFunc::AnHieuUng = ModFunc::GiamDungLuong = false;
        Effect::vEffData.clear();
        Effect::lastEff.clear();
        WorldTest::TearDown();
    }
    // Runs from SetUp and again before the table rows, so the reset has to come first: the pushes
    // then start at index 0. Index and template agree for the first two monsters and NPCs, which
    // lets npc(1) stand for template 1. Row 8 has its top at 8 * 24 = 192, the y at which
    // everything here stands.
    void setUpMap() {
        GameScr::resetAllvector();
        ground(8, 0, 19);
        meAt(100, 192);
        other(77, 150, 192);
        mob(200, 192);     // template 0
        mob(240, 192, 1);  // template 1
        GameScr::vNpc.push_back(std::make_unique<Npc>(0, 0, 50, 192, 0, 0));
        GameScr::vNpc.push_back(std::make_unique<Npc>(1, 0, 300, 192, 1, 0));
    }
    static Char& me() { return Char::myCharz(); }
    // Looked up by id on each call instead of being held, since a message may rebuild the
    // character. The result is dereferenced unchecked, so 77 must be in the map.
    static Char& c77() { return *GameScr::findCharInMap(77); }
    static Npc& npc(size_t i) { return *GameScr::vNpc[i]; }
    static Mob& mobAt(size_t i) { return *GameScr::vMob[i]; }
};

// One row of the table. The checks capture nothing, because the rows are built before the loop
// rebuilds the map; they reach the objects through the static accessors when they run.
struct MessageCase {
    const char* name;
    int command;
    Payload payload;
    std::function<void()> expect;
};

TEST_F(AuraAndFightTest, EachMessageLeavesItsState) {
    const std::vector<MessageCase> cases = {
        {"-23 puts an aura on the NPCs of a template and takes one off", -23,
         Payload().b(2).b(0).s(302).b(1).s(-1),
         [] {
             // The count 2 is followed by pairs of template and aura: template 0 gets 302, and
             // template 1 gets -1, which takes off the 7 set before the row.
             EXPECT_EQ(npc(0).idAura, 302);
             EXPECT_EQ(npc(1).idAura, -1);
             EXPECT_EQ(npc(0).auraId(), 302);
         }},
        {"-23 for a template not in the map changes nothing", -23, Payload().b(1).b(9).s(302),
         [] {
             EXPECT_EQ(npc(0).idAura, -1);
             // No NPC has template 9, so the 7 set before the row is still there.
             EXPECT_EQ(npc(1).idAura, 7);
         }},
        {"-30/7 rebuilds another character with its aura", -30,
         Payload().b(7).i(77).i(-1).add(charBlock("Khác", 160, 192)).s(301).b(-1).s(-1),
         [] {
             EXPECT_EQ(c77().idAuraEff, 301);
             EXPECT_EQ(c77().cName, "Khác");
             EXPECT_EQ(c77().cx, 160);
         }},
        {"-30/7 of the own character takes only its looks", -30,
         Payload().b(7).i(1).i(-1).add(charBlock("Tên khác", 400, 100)).s(301).b(2).s(5),
         [] {
             EXPECT_EQ(me().idAuraEff, 301);
             EXPECT_EQ(me().idEff_Set_Item, 2);
             EXPECT_EQ(me().idHat, 5);
             EXPECT_EQ(me().cx, 100) << "the own position stays";
             EXPECT_EQ(me().cHP, 100);
             // The name was cleared before the row and the block carries another one, so an empty
             // name shows that the block is read past to reach 301, 2 and 5 without being applied.
             EXPECT_TRUE(me().cName.empty());
         }},
        {"-30/35 free for all drops the own targets of other kinds", -30, Payload().b(35).i(1).b(5),
         [] {
             EXPECT_EQ(me().cTypePk, Char::PK_TUDO);
             // The row starts with monster 0 as target, so the null comes from the message.
             EXPECT_EQ(me().mobFocus, nullptr);
             EXPECT_EQ(me().npcFocus, nullptr);
             EXPECT_TRUE(me().canAttackChar(&c77()));
         }},
        {"-30/35 of another character", -30, Payload().b(35).i(77).b(5),
         [] {
             EXPECT_EQ(c77().cTypePk, Char::PK_TUDO);
             EXPECT_NE(me().mobFocus, nullptr);
         }},
        {"11 gives a template's monsters their frames, kept for later maps", 11,
         Payload().b(0).b(2).b(2).b(2).s(1460).s(1461).b(3).b(1).s(1462),
         [] {
             // After template 0 comes the number of sequences, 2, then for each its kind, length
             // and frames: kind 2 with two frames fills stand, kind 3 with one frame fills
             // attack1.
             EXPECT_EQ(mobAt(0).stand, (std::vector<int>{1460, 1461}));
             EXPECT_EQ(mobAt(0).attack1, (std::vector<int>{1462}));
             EXPECT_TRUE(mobAt(1).stand.empty());
             ASSERT_EQ(::KV_CLIENT_NS::Controller::frameHT_NEWBOSS.count(0), 1u);
             // The status picks the sequence and the argument the frame in it: 0 gives the first
             // standing frame and 6 the second, while 6 in the one-frame attack gives its only
             // frame.
             mobAt(0).status = Mob::MA_STANDWAIT;
             EXPECT_EQ(mobAt(0).frameSmallImage(0), 1460);
             EXPECT_EQ(mobAt(0).frameSmallImage(6), 1461);
             mobAt(0).status = Mob::MA_ATTACK;
             EXPECT_EQ(mobAt(0).frameSmallImage(6), 1462);
             mobAt(0).status = Mob::MA_INJURE;
             EXPECT_EQ(mobAt(0).frameSmallImage(6), 1461) << "no hurt frames: it stands";
             EXPECT_EQ(mobAt(1).frameSmallImage(0), -1) << "the template's own picture";
         }},
        {"-60 with the blow only leaves the hp to its own message", -60, Payload().i(77).b(0).b(1).i(1).b(0),
         [] {
             EXPECT_EQ(me().cHP, 100);
             EXPECT_EQ(c77().charFocus, &me());
         }},
        {"56 after it takes the hp", 56, Payload().i(1).l(70).l(30).b(0).b(-1),
         [] {
             // The message carries both the hp left, 70, and the loss, 30, which becomes the
             // flying text.
             EXPECT_EQ(me().cHP, 70);
             // back() on an empty vector is undefined, hence the fatal check. It leaves only this
             // lambda; the loop goes on with the next row.
             ASSERT_FALSE(GameScr::flyTexts.empty());
             EXPECT_EQ(GameScr::flyTexts.back().text, "-30");
         }},
    };
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Comes before the settings below, because it replaces the monsters and NPCs they touch. A
        // mobFocus taken earlier would point at a destroyed monster.
        setUpMap();
        ::KV_CLIENT_NS::Controller::frameHT_NEWBOSS.clear();
        npc(1).idAura = 7;
        me().cTypePk = Char::PK_NORMAL;
        me().cName.clear();
        me().idAuraEff = -1;
        me().mobFocus = GameScr::vMob[0].get();
        me().npcFocus = nullptr;
        c77().cTypePk = Char::PK_NORMAL;
        deliver(c.command, c.payload);
        c.expect();
    }
}

TEST_F(AuraAndFightTest, FramesAndAurasToldWhileTheMapWaitsForItsTilesAreTakenByItsObjects) {
    // Template 3, one sequence of kind 2 with the single frame 1460. No monster of that template
    // exists yet, so the frames must wait under the template.
    deliver(11, Payload().b(3).b(1).b(2).b(1).s(1460));
    // The map's contents (a monster of template 3, an NPC of template 2) wait for its tiles; the
    // NPC auras the server sends after the map come before them.
    deliver(-24, mapHeader(5).add(mapContents()).b(0));
    deliver(-23, Payload().b(1).b(2).s(302));
    Payload grid = Payload().b(10).b(20).b(20);
    // The two sizes of 20 call for 20 * 20 = 400 cell bytes.
    for (int k = 0; k < 400; ++k) grid.b(0);
    deliver(-28, grid);
    ASSERT_EQ(GameScr::vMob.size(), 1u);
    EXPECT_EQ(GameScr::vMob[0]->templateId, 3);
    EXPECT_EQ(GameScr::vMob[0]->stand, (std::vector<int>{1460}));
    ASSERT_EQ(GameScr::vNpc.size(), 1u);
    EXPECT_EQ(GameScr::vNpc[0]->idAura, 302);
    // The next map starts without them.
    deliver(-24, mapHeader(5).add(mapContents()).b(0));
    // No second grid is delivered: the NPC is there right after -24, and the aura told for the
    // earlier map is not given to it.
    ASSERT_EQ(GameScr::vNpc.size(), 1u);
    EXPECT_EQ(GameScr::vNpc[0]->idAura, -1);
}

TEST_F(AuraAndFightTest, WhoShowsAnAuraUnderWhichSwitches) {
    struct Case {
        const char* what;
        bool aura, aura2, pet, hideEffects, hidden;
        bool shows;
    };
    const Case cases[] = {
        {"aura on", true, false, false, false, false, true},
        {"aura off", false, true, false, false, false, false},
        {"a pet follows the second switch", true, false, true, false, false, false},
        {"a pet with it on", false, true, true, false, false, true},
        {"effects hidden by the mod layer", true, true, false, true, false, false},
        {"a hidden character", true, true, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Char::isPaintAura = c.aura;
        Char::isPaintAura2 = c.aura2;
        ModFunc::AnHieuUng = c.hideEffects;
        Char& x = c77();
        x.idAuraEff = 301;
        x.isPet = c.pet;
        x.statusMe = c.hidden ? Char::A_HIDE : Char::A_STAND;
        EXPECT_EQ(x.isShowAura(), c.shows);
    }
    // The last row leaves the character hidden. Clearing that and opening the switches makes the
    // missing aura the only reason for the false below.
    Char::isPaintAura = true;
    ModFunc::AnHieuUng = false;
    c77().isPet = false;
    c77().statusMe = Char::A_STAND;
    c77().idAuraEff = -1;
    EXPECT_FALSE(c77().isShowAura()) << "no aura to show";
    EXPECT_FALSE(npc(0).isShowAura());
    npc(0).idAura = 302;
    EXPECT_TRUE(npc(0).isShowAura());
}

TEST_F(AuraAndFightTest, AnAuraAsksForItsDataOnceAndKeepsItsTwoSequences) {
    Char::isPaintAura = true;
    c77().idAuraEff = 301;
    mGraphics g;
    // Both paints need the data. The first leaves an entry that is not loaded yet, and the second
    // finds it and sends no request of its own.
    c77().paintAuraBehind(g);
    c77().paintAuraFront(g);
    ASSERT_EQ(sentOf(-66).size(), 1u) << "one request for the effect data";
    const auto* d = Effect::getEffDataById(301);
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->isLoaded);
    // The data: one 4 x 4 picture info, two one-part frames, sequences 0 (-500) and 1 (-499).
    Payload data;
    data.b(1).b(0).b(0).b(0).b(4).b(4);
    data.s(2).b(1).s(-2).s(-4).b(0).b(1).s(-2).s(-4).b(0);
    // Four values follow the count. A negative marker closes the frames before it: 0 then -500
    // makes sequence 0, and 1 then -499 makes sequence 1.
    data.s(4).s(0).s(-500).s(1).s(-499);
    Effect::onEffData(301, data.bytes, {});
    // Looked up again, so the checks don't depend on the earlier pointer surviving the load.
    d = Effect::getEffDataById(301);
    ASSERT_TRUE(d->isLoaded);
    EXPECT_EQ(d->get(0), (std::vector<int16_t>{0}));
    EXPECT_EQ(d->get(1), (std::vector<int16_t>{1}));
    c77().paintAuraBehind(g);
    EXPECT_EQ(sentOf(-66).size(), 1u) << "asked for no more";
}

}  // namespace
}  // namespace worldtest
