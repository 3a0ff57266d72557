// The game screen on a small map: the camera at the map edges and its easing, the HP bar's
// smoothing, the paint order, taps in the map (walk, talk, pick up, attack) and the automatic
// play's choice of target and skill.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/Command.h"
#include "app/GameCanvas.h"
#include "app/mSystem.h"
#include "automation/ModFunc.h"
#include "gfx/mGraphics.h"
#include "gfx/mResources.h"
#include "net/ItemTemplates.h"
#include "net/SkillTemplates.h"
#include "platform/Clock.h"
#include "world/GameScrHooks.h"
#include "world/InfoMe.h"
#include "world/Part.h"
#include "world/WorldFixture.h"

namespace worldtest {
namespace {

using ::KV_CLIENT_NS::GameCanvas;
using ::KV_CLIENT_NS::mGraphics;
using ::KV_CLIENT_NS::Skill;
using ::KV_CLIENT_NS::SkillTemplate;

// Drives the game screen through its own entry points and reads the outcome from the camera
// fields, the character's focus and movement, the paint hooks and the messages in main.sent. A
// typical test lays ground, places the player and some objects, loads the camera, and then taps,
// fires, paints or ticks. Skills built here are owned through `templates`, while the player and
// the skill bars hold plain pointers to them, so TearDown clears those pointers while the skills
// still exist. It also drops the drawing hooks, which may refer to a finished test's locals.
class GameScrTest : public WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        // The expected numbers below are worked out for this 240 by 160 screen; centring the view,
        // for example, takes 240 / 2 = 120 off the player's x.
        GameCanvas::w = 240;
        GameCanvas::h = 160;
    }
    void TearDown() override {
        Char::myCharz().myskill = nullptr;
        Char::myCharz().vSkill.clear();
        GameScr::keySkill.fill(nullptr);
        GameScr::onScreenSkill.fill(nullptr);
        GameScr::drawSmallImage = nullptr;
        GameScr::drawMobFrame = nullptr;
        GameScr::drawSmallImageFrame = nullptr;
        WorldTest::TearDown();
    }
    GameScr& scr() { return GameScr::gI(); }

    // An attacking skill of template `id` with its cool-down, cost and reach.
    Skill& skill(int id, int coolDown, int manaUse, int manaUseType = 0) {
        auto t = std::make_unique<SkillTemplate>();
        t->id = static_cast<int8_t>(id);
        t->type = 1;
        t->manaUseType = manaUseType;
        auto s = std::make_unique<Skill>();
        // The template owns the skill and the skill points back at it, so both live exactly as
        // long as the entry in `templates`.
        s->template_ = t.get();
        s->skillId = static_cast<int16_t>(id);
        s->coolDown = coolDown;
        s->manaUse = manaUse;
        // A player at x 100 and a monster at 130 are 30 apart, inside this reach, so the attack
        // tests need no walk first.
        s->dx = 40;
        s->dy = 40;
        // Taken before the move: moving the unique_ptr leaves the skill where it is, so the
        // reference stays good.
        Skill& ref = *s;
        t->skills.push_back(std::move(s));
        templates.push_back(std::move(t));
        // The player has to know the skill as well, since nothing else here makes it known to the
        // client and the skill bar test looks skills up by id.
        Char::myCharz().vSkill.push_back(&ref);
        return ref;
    }
    Npc& npc(int x, int y, int templateId) {
        // The list owns the NPC through a pointer, so the returned reference survives later
        // additions but not a clearing of vNpc.
        GameScr::vNpc.push_back(std::make_unique<Npc>(0, 1, x, y, templateId, 0));
        return *GameScr::vNpc.back();
    }
    std::vector<std::unique_ptr<SkillTemplate>> templates;
};

// ---- camera ----

TEST_F(GameScrTest, TheCameraIsClampedToTheMapEdges) {
    struct Case {
        const char* name;
        int mapColumns, playerX, expectCmx;
    };
    // Screen 240 wide; cmxLim = (columns - 1) * 24 - 240.
    const Case cases[] = {
        {"left edge: at least 24", 40, 30, 24},
        {"right edge: at most cmxLim", 40, 950, 39 * 24 - 240},
        {"middle: centred and looking ahead", 40, 500, 500 - 120 + 40},
        {"narrow map: the upper clamp wins", 8, 60, 7 * 24 - 240},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeMap(c.mapColumns, 10);
        // Facing right is what adds the 40 pixels of looking ahead to the expected positions.
        meAt(c.playerX, 192).cdir = 1;
        GameScr::loadCamera(false, -1, -1);
        EXPECT_EQ(GameScr::cmx, c.expectCmx);
        EXPECT_EQ(GameScr::cmtoX, c.expectCmx);
        // 160 * 2 / 3 is 106, so the view would start at 192 - 106 = 86; the map is only 9 * 24 -
        // 160 = 56 taller than the screen, which makes it 56.
        EXPECT_EQ(GameScr::cmy, std::clamp(192 - 160 * 2 / 3, 0, 9 * 24 - 160));
        // These are tile columns. For cmx 420 the first is 420 / 24 - 1 = 16 and the end 16 + 10 +
        // 2 = 28; the negative cmx of the narrow map is held at column 0.
        EXPECT_EQ(GameScr::gssx, std::max(0, GameScr::cmx / 24 - 1));
        EXPECT_EQ(GameScr::gssxe, GameScr::gssx + 240 / 24 + 2);
    }
}

TEST_F(GameScrTest, TheCameraCoversAQuarterOfTheWayEachTick) {
    makeMap(60, 20);
    meAt(400, 300);
    GameScr::loadCamera(false, -1, -1);
    const int start = GameScr::cmx;
    // Only the target moves, and cmx has to follow it. The map is 60 columns wide, so start + 100
    // is well inside the limits and no clamp disturbs the steps.
    GameScr::cmtoX = start + 100;
    GameScr::updateCamera();
    EXPECT_EQ(GameScr::cmx, start + 25);
    GameScr::updateCamera();
    EXPECT_EQ(GameScr::cmx, start + 25 + 18);  // 75 * 4 / 16 = 18.75, the rest carried
    // In whole pixels a distance of 3 would give 3 * 4 / 16 = 0 and the camera would stop short;
    // carrying the rest is what lets it arrive exactly.
    for (int k = 0; k < 40; ++k) GameScr::updateCamera();
    EXPECT_EQ(GameScr::cmx, start + 100);
    // Another full-screen view freezes it.
    GameScr::isPaintOther = true;
    GameScr::cmtoX = start;
    GameScr::updateCamera();
    EXPECT_EQ(GameScr::cmx, start + 100);
}

// ---- HP bar ----

TEST_F(GameScrTest, TheHpBarFallsByHalvesAndHoldsStillAfterAHit) {
    Char& me = meAt(100, 192);
    me.cHPFull = 1000;
    me.cHP = 400;
    // dHP is the health the bar shows, kept apart from the real cHP that it follows.
    scr().dHP = 1000;
    std::vector<int64_t> shown;
    for (int k = 0; k < 4; ++k) {
        scr().updateHpMpBars();
        shown.push_back(scr().dHP);
    }
    // Each tick takes off half the gap, rounded down: 600 / 2 = 300 leaves 700, then 150, then 75,
    // and finally 75 / 2 = 37 leaves 438.
    EXPECT_EQ(shown, (std::vector<int64_t>{700, 550, 475, 438}));
    // Half of a gap of 1 rounds down to 0, so ending on exactly 400 also shows that the last point
    // is not left hanging.
    for (int k = 0; k < 20; ++k) scr().updateHpMpBars();
    EXPECT_EQ(scr().dHP, 400);
    // Healing shows at once; a hit holds the bar for 20 ticks.
    me.cHP = 900;
    scr().updateHpMpBars();
    EXPECT_EQ(scr().dHP, 900);
    me.cHP = 100;
    // The flag starts the hold. Calls 1 to 20 leave the bar at 900, the 21st may still do so, and
    // by the 22nd it must have begun to fall.
    scr().isInjureHp = true;
    for (int k = 0; k < 20; ++k) scr().updateHpMpBars();
    EXPECT_EQ(scr().dHP, 900);
    scr().updateHpMpBars();  // the hold ends
    scr().updateHpMpBars();
    EXPECT_LT(scr().dHP, 900);
}

// ---- paint order ----

TEST_F(GameScrTest, APaintDrawsTheMapThenTheWorldThenTheDisplay) {
    ground(8, 0, 19);
    meAt(100, 192);
    other(2, 140, 192);
    mob(180, 192);
    npc(60, 192, 0);
    GameScr::vItemMap.push_back(ItemMap::lying(-1, 7, 0, 120, 192, 0));
    std::vector<std::string> steps;
    // The hook gets the name of a step before that step draws, so the last name in the list tells
    // which step a picture belongs to.
    GameScr::onPaintStep = [&](const char* s) { steps.emplace_back(s); };
    // Who is drawn, in order: parts of NPCs, characters and the own one; monsters.
    std::vector<std::string> drawn;
    GameScr::drawMobFrame = [&](mGraphics&, const Mob&, int, int, int) { drawn.push_back("mob"); };
    GameScr::drawSmallImage = [&](mGraphics&, int, int, int, int, int) {
        // A question mark would show a picture drawn before the first step was announced.
        drawn.push_back(steps.empty() ? "?" : steps.back());
    };
    GameScr::loadCamera(false, -1, -1);
    mGraphics g;
    scr().paint(g);
    // Later steps cover earlier ones, so this list fixes what overlaps what: monsters, for one,
    // are painted over NPCs, players and the own character. A missing, extra or swapped step fails
    // the comparison.
    const std::vector<std::string> expected{"background",
                                            "effects-behind-tiles",
                                            "tiles",
                                            "bg-items-2",
                                            "effects",
                                            "npcs",
                                            "shadows",
                                            "effects-layer-2",
                                            "ships",
                                            "chars",
                                            "me",
                                            "items",
                                            "bg-items-3",
                                            "npc-names",
                                            "effects-layer-3",
                                            "front",
                                            "signs",
                                            "mobs",
                                            "fly-texts",
                                            "task-arrow",
                                            "hud"};
    EXPECT_EQ(steps, expected);
    ASSERT_FALSE(drawn.empty());
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), "mob"), drawn.end());
    // The translation is undone for the display: the painter ends where it began.
    EXPECT_EQ(g.getTranslateX(), 0);
    EXPECT_EQ(g.getTranslateY(), 0);
}

TEST_F(GameScrTest, HideSwitchesLeaveTheirKindOutButNeverTheOwnCharacter) {
    using ::KV_CLIENT_NS::ItemTemplate;
    using ::KV_CLIENT_NS::ItemTemplates;
    using ::KV_CLIENT_NS::ModFunc;
    using ::KV_CLIENT_NS::Part;
    using ::KV_CLIENT_NS::PartImage;
    // Looks made of one picture per part, so that every character draws something.
    auto part = [](int type) {
        Part p;
        p.type = type;
        for (int k = 0; k < Part::imageCount(type); ++k) p.pi.push_back(PartImage{1, 0, 0});
        return p;
    };
    // dress() refers to these by index: 0 is the head, 1 the leg and 2 the body. The order here
    // and the numbers there must change together.
    GameScr::parts = {part(Part::HEAD), part(Part::LEG), part(Part::BODY)};
    const auto dress = [](Char& c) {
        c.head = 0;
        c.leg = 1;
        c.body = 2;
    };
    ItemTemplate stone;
    stone.id = 0;
    stone.iconID = 5;
    // Registered so that the item lying on the ground has an icon to draw.
    ItemTemplates::add(stone);
    ground(8, 0, 19);
    dress(meAt(100, 192));
    dress(other(2, 140, 192));
    mob(180, 192);
    dress(npc(60, 192, 0));
    GameScr::vItemMap.push_back(ItemMap::lying(-1, 7, 0, 120, 192, 0));
    std::string step;
    GameScr::onPaintStep = [&](const char* s) { step = s; };
    std::vector<std::string> drawn;
    GameScr::drawMobFrame = [&](mGraphics&, const Mob&, int, int, int) { drawn.push_back("mob"); };
    // Pictures are filed under the step that draws them, whereas monsters come through their own
    // hook and are filed as "mob".
    GameScr::drawSmallImage = [&](mGraphics&, int, int, int, int, int) { drawn.push_back(step); };
    GameScr::loadCamera(false, -1, -1);
    const auto has = [&](const std::string& what) {
        return std::find(drawn.begin(), drawn.end(), what) != drawn.end();
    };
    struct Case {
        bool* flag;
        const char* hidden;
    };
    const Case cases[] = {{&ModFunc::AnPlayer, "chars"},
                          {&ModFunc::AnNpc, "npcs"},
                          {&ModFunc::AnItem, "items"},
                          {&ModFunc::AnQuai, "mob"}};
    for (const Case& c : cases) {
        drawn.clear();
        mGraphics g;
        scr().paint(g);
        // The kind must be seen while its switch is off; without this check, a kind that never
        // draws would pass as hidden.
        EXPECT_TRUE(has(c.hidden)) << c.hidden << " drawn while shown";
        *c.flag = true;
        drawn.clear();
        scr().paint(g);
        EXPECT_FALSE(has(c.hidden)) << c.hidden << " hidden";
        // The own character is painted in the step "me", apart from "chars", so hiding the players
        // must not touch it.
        EXPECT_TRUE(has("me")) << "the own character with " << c.hidden << " hidden";
        *c.flag = false;
    }
    // Switches, parts and item templates are static and would otherwise carry over into the next
    // test.
    ModFunc::resetInstance();
    GameScr::parts.clear();
    ItemTemplates::itemTemplates.clear();
}

// ---- taps in the map ----

TEST_F(GameScrTest, ATapOnEmptyGroundWalksToTheGroundBelowIt) {
    ground(8, 0, 19);  // tops at y 192
    Char& me = meAt(100, 192);
    GameScr::isAutoPlay = true;
    GameScr::loadCamera(false, -1, -1);
    // Taps are given in screen pixels, hence the camera is taken off. The map point (300, 150) is
    // in the air, and the walk's target drops from there to 192, the top of the ground.
    scr().onMapTap(300 - GameScr::cmx, 150 - GameScr::cmy);
    EXPECT_TRUE(scr().clickMoving);
    EXPECT_TRUE(scr().clickOnTileTop);
    EXPECT_EQ(scr().clickToX, 300);
    EXPECT_EQ(scr().clickToY, 192);
    ASSERT_TRUE(me.currentMovePoint);
    EXPECT_EQ(me.currentMovePoint->xEnd, 300);
    EXPECT_EQ(me.currentMovePoint->yEnd, 192);
    EXPECT_EQ(me.cdir, 1);
    EXPECT_FALSE(GameScr::isAutoPlay);  // a tap takes over from the automatic play
}

TEST_F(GameScrTest, EdgeTapsWalkToTheMapEdgeAndTapsAtTheFeetAreIgnored) {
    ground(8, 0, 19);
    Char& me = meAt(200, 192);
    // Unlike onMapTap, this takes map coordinates. A tap at x 30 leads to 0 rather than 30, and on
    // the other side pxw - 10 leads to pxw.
    scr().checkClickMoveTo(30, 150);
    ASSERT_TRUE(me.currentMovePoint);
    EXPECT_EQ(me.currentMovePoint->xEnd, 0);
    EXPECT_FALSE(scr().clickMoving);
    // Forgets the first walk, so that the next assertion can only be met by a new one.
    me.currentMovePoint.reset();
    scr().checkClickMoveTo(TileMap::pxw - 10, 150);
    ASSERT_TRUE(me.currentMovePoint);
    EXPECT_EQ(me.currentMovePoint->xEnd, TileMap::pxw);
    me.currentMovePoint.reset();
    scr().checkClickMoveTo(205, 210);  // below the feet, within 12 pixels of x
    EXPECT_FALSE(me.currentMovePoint);
}

TEST_F(GameScrTest, TappingAnNpcTalksWithinSixtyPixelsElseWalksThereFirst) {
    ground(8, 0, 19);
    struct Case {
        const char* name;
        int playerX;
        bool talks;
    };
    // The NPC stands at x 140, so the distances are 10, exactly 60 and 160: sixty itself still
    // talks.
    const Case cases[] = {{"beside", 150, true}, {"60 away", 200, true}, {"far", 300, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameScr::vNpc.clear();
        GameScr::tMenuDelay = 0;
        main.sent.clear();
        Char& me = meAt(c.playerX, 192);
        me.currentMovePoint.reset();
        Npc& n = npc(140, 192, 3);
        GameScr::loadCamera(false, -1, -1);
        // Twenty pixels above the feet, so that the tap lands on the figure and not on the ground.
        scr().onMapTap(n.cx - GameScr::cmx, n.cy - 20 - GameScr::cmy);
        EXPECT_EQ(me.npcFocus, &n);
        EXPECT_EQ(sentOf(33).size(), c.talks ? 1u : 0u);
        if (c.talks) {
            // The template id 3 as two bytes, high byte first.
            EXPECT_EQ(sentOf(33)[0].payload, "00 03");
        }
        EXPECT_EQ(static_cast<bool>(me.currentMovePoint), !c.talks);
        if (!c.talks) {
            // The talk is not lost: it is stored as the command to carry out when the walk ends.
            EXPECT_EQ(me.endMovePointCommand, Char::CMD_OPEN_NPC_MENU);
        }
        me.clearAllFocus();
    }
}

TEST_F(GameScrTest, TappingAnItemPicksItUpAndTappingAMonsterAttacksIt) {
    ground(8, 0, 19);
    Char& me = meAt(100, 192);
    GameScr::loadCamera(false, -1, -1);
    GameScr::vItemMap.push_back(ItemMap::lying(-1, 7, 0, 120, 192, 0));
    scr().onMapTap(120 - GameScr::cmx, 185 - GameScr::cmy);
    ASSERT_EQ(sentOf(-20).size(), 1u);
    EXPECT_EQ(sentOf(-20)[0].payload, "00 07");

    // With the item and the focus gone, the second tap can only find the monster.
    GameScr::vItemMap.clear();
    me.clearAllFocus();
    Skill& s = skill(0, 500, 1);
    me.myskill = &s;
    Mob& m = mob(130, 192);
    scr().onMapTap(m.getX() - GameScr::cmx, m.getY() - 10 - GameScr::cmy);
    EXPECT_EQ(me.mobFocus, &m);
    EXPECT_EQ(sentOf(54).size(), 1u);
}

TEST_F(GameScrTest, ADoubleTapActsOnItsObjectAndNamesAMonsterTheHuntListLeavesOut) {
    using ::KV_CLIENT_NS::GameScrHooks;
    using ::KV_CLIENT_NS::ModFunc;
    // The virtual clock makes the time between two taps exact to the millisecond. It is started
    // just once, so an already virtual clock keeps its time.
    if (!platform::clock::isVirtual()) platform::clock::useVirtual(1'000'000);
    ground(8, 0, 19);
    Char& me = meAt(100, 192);
    GameScr::loadCamera(false, -1, -1);
    Skill& s = skill(0, 500, 1);
    me.myskill = &s;
    // Rejects template 0, the kind of the monster tapped below, so a double tap on it has to give
    // the notice. The hook is static and is therefore set back to null after the monster checks.
    GameScrHooks::huntListRejects = [](int templateId) { return templateId == 0; };
    const std::string leftOut = "Quái đang đánh không có trong danh sách tàn sát";
    auto noticed = [&] {
        // The whole list is searched, so it has to be cleared before each check or an old notice
        // would count again.
        for (const auto& l : InfoMe::gI().info)
            if (l.s == leftOut) return true;
        return false;
    };
    auto tapAt = [&](int x, int y) { scr().onMapTap(x - GameScr::cmx, y - GameScr::cmy); };
    Mob& m = mob(130, 192);
    struct Case {
        const char* name;
        double apartMillis;
        bool isDouble;
    };
    // The limit of 400 milliseconds is inclusive: 400 still makes a double tap, 401 makes two
    // single ones.
    const Case cases[] = {{"two quick taps", 150, true}, {"just inside the time", 400, true}, {"too slow", 401, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InfoMe::gI().clear();
        // Without this, a first tap still waiting from the case before could turn this case's
        // first tap into a second one.
        scr().isWaitingDoubleClick = false;
        tapAt(m.getX(), m.getY() - 10);
        EXPECT_FALSE(noticed()) << "a single tap attacks without the notice";
        platform::clock::advanceVirtual(c.apartMillis);
        tapAt(m.getX(), m.getY() - 10);
        EXPECT_EQ(noticed(), c.isDouble);
        EXPECT_EQ(me.mobFocus, &m);
        platform::clock::advanceVirtual(1000);
    }
    // The layer's double tap is the game screen's: the same notice and attack.
    InfoMe::gI().clear();
    me.clearAllFocus();
    main.sent.clear();
    // Puts the last use far in the past. Otherwise the 500 millisecond cool-down from the taps
    // above could hold back the attack counted here.
    s.lastTimeUseThisSkill = 0;
    ModFunc::DoDoubleClickToObj(&m);
    EXPECT_TRUE(noticed());
    EXPECT_EQ(me.mobFocus, &m);
    EXPECT_EQ(sentOf(54).size(), 1u);
    GameScrHooks::huntListRejects = nullptr;
    GameScr::vMob.clear();
    me.clearAllFocus();

    // A player out of fight: the first tap looks at it, the double tap asks for its menu.
    Char& other = this->other(2, 160, 192);
    other.ch = 40;
    main.sent.clear();
    tapAt(160, 180);
    EXPECT_EQ(me.charFocus, &other);
    EXPECT_TRUE(sentOf(-30).empty());
    platform::clock::advanceVirtual(100);
    tapAt(160, 180);
    ASSERT_EQ(sentOf(-30).size(), 1u);
    EXPECT_EQ(sentOf(-30)[0].payload, "3F 00 00 00 02") << "the player menu of character 2";
    // In a fight zone the double tap attacks instead.
    me.clearAllFocus();
    other.cTypePk = Char::PK_TUDO;
    main.sent.clear();
    s.lastTimeUseThisSkill = 0;
    // Well past the double-tap limit, so the two taps on the player are over before the next call.
    platform::clock::advanceVirtual(1000);
    ModFunc::DoDoubleClickToObj(&other);
    EXPECT_EQ(me.charFocus, &other);
    EXPECT_TRUE(sentOf(-30).empty());
    GameScr::vCharInMap.clear();
    me.clearAllFocus();

    // An item: picked up by the first tap, the double tap asks again.
    GameScr::vItemMap.push_back(ItemMap::lying(-1, 7, 0, 120, 192, 0));
    main.sent.clear();
    tapAt(120, 185);
    platform::clock::advanceVirtual(100);
    tapAt(120, 185);
    EXPECT_EQ(sentOf(-20).size(), 2u);
    GameScr::vItemMap.clear();
}

// ---- the yes/no strip ----

TEST_F(GameScrTest, TheYesNoStripIsAcceptedByItsKeyOrATapOnYes) {
    struct Answer : ::KV_CLIENT_NS::IActionListener {
        std::vector<int> ids;
        // Only the command's id is kept: 7 stands for yes and 8 for no.
        void perform(int id, std::any) override { ids.push_back(id); }
    } answer;
    for (const bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "key" : "tap");
        answer.ids.clear();
        scr().startYesNoPopUp("Đồng ý?", std::make_unique<::KV_CLIENT_NS::Command>("Có", &answer, 7, std::any{}),
                              std::make_unique<::KV_CLIENT_NS::Command>("Không", &answer, 8, std::any{}));
        // The update has to come before the tap, since it lays out the strip and so gives the yes
        // button the position read below.
        ASSERT_TRUE(scr().popUpYesNo->update());
        if (byKey) {
            scr().keyPress('y');
        } else {
            const auto& yes = *scr().popUpYesNo->cmdYes;
            // The button's position is read for the last time before updateKey runs, because
            // accepting the question removes the strip.
            GameCanvas::pointerPressed(yes.x + 2, yes.y + 2);
            GameCanvas::pointerReleased(yes.x + 2, yes.y + 2);
            scr().updateKey();
        }
        // Exactly one 7: the answer is neither given twice nor followed by the refusal.
        EXPECT_EQ(answer.ids, std::vector<int>{7});
        EXPECT_FALSE(scr().popUpYesNo);
    }
    // Without a strip the key is the automation layer's again.
    EXPECT_FALSE(scr().acceptYesNoPopUp());
}

// ---- charged skills ----

TEST_F(GameScrTest, AChargedSkillGathersThenGoesOffOnTheTargetAndMovingCancelsIt) {
    ground(8, 0, 19);
    Char& me = meAt(100, 192);
    Skill& ball = skill(4, 5000, 20);
    // The fixture made the template as an ordinary object, so writing through the const pointer is
    // allowed. Type 4 replaces the type 1 that skill() gives, which would attack at once.
    const_cast<SkillTemplate*>(ball.template_)->type = 4;  // a special skill charges
    me.myskill = &ball;
    Mob& m = mob(130, 192);
    // The target is chosen before firing, since the finished charge goes off on the focus.
    me.FocusManualTo(&m);
    main.sent.clear();
    scr().doFire(false, true);
    EXPECT_TRUE(me.isCharge);
    EXPECT_TRUE(me.isStandAndCharge);
    ASSERT_EQ(sentOf(-45).size(), 1u);
    EXPECT_EQ(sentOf(-45)[0].payload, "01") << "the charge begins";
    EXPECT_TRUE(sentOf(54).empty()) << "nothing goes off yet";
    scr().doFire(false, true);
    EXPECT_EQ(sentOf(-45).size(), 1u) << "fire again while charging does nothing more";
    // The character's own update counts the charge and fires at its end; no further call to doFire
    // is needed.
    for (int k = 0; k < Char::kChargeTicks; ++k) me.update();
    EXPECT_FALSE(me.isCharge);
    EXPECT_EQ(sentOf(54).size(), 1u) << "the complete charge goes off on the target";
    EXPECT_EQ(sentOf(-45).size(), 1u) << "fired, not cancelled";

    // The next charge is cancelled by walking away.
    ball.lastTimeUseThisSkill = 0;
    main.sent.clear();
    scr().doFire(false, true);
    ASSERT_TRUE(me.isCharge);
    me.stopUseChargeSkill();
    ASSERT_EQ(sentOf(-45).size(), 2u);
    // Message -45 carries 01 when a charge begins and 02 when it is given up; a completed charge
    // sends no second one.
    EXPECT_EQ(sentOf(-45)[1].payload, "02");
    EXPECT_FALSE(me.isCharge);
}

// ---- automatic play ----

TEST_F(GameScrTest, AutomaticPlayAttacksTheFirstLivingMonsterWithTheStrongestUsableSkill) {
    ground(8, 0, 19);
    Char& me = meAt(100, 192);
    me.cMP = 50;
    Skill& cheap = skill(0, 500, 5);
    Skill& strong = skill(1, 3000, 20);
    Skill& tooDear = skill(2, 9000, 60);
    Skill& buff = skill(7, 20000, 1);  // never used by the automatic play
    Skill& sameCoolDown = skill(3, 3000, 1);
    // Strength is measured by cool-down. With 50 KI the 9000 skill costs 60 and drops out,
    // template 7 is passed over despite its 20000, and two skills remain level at 3000.
    GameScr::keySkill = {&cheap, &strong, &tooDear, &buff, &sameCoolDown};
    EXPECT_EQ(GameScr::chooseAutoSkill(), &strong);                  // the earlier slot wins the tie
    const_cast<SkillTemplate*>(tooDear.template_)->manaUseType = 1;  // 60 % of 100
    EXPECT_EQ(GameScr::chooseAutoSkill(), &strong);
    // With this kind of cost the 60 no longer counts and the price is 1, so the longest cool-down
    // among the allowed skills, 9000, wins.
    const_cast<SkillTemplate*>(tooDear.template_)->manaUseType = 2;  // cost 1
    EXPECT_EQ(GameScr::chooseAutoSkill(), &tooDear);
    // Put back to the plain cost, so that the play below picks `strong` again.
    const_cast<SkillTemplate*>(tooDear.template_)->manaUseType = 0;

    GameScr::canAutoPlay = true;
    // The dead monster comes first in the list, so taking the first entry without looking at its
    // state would fail.
    Mob& dead = mob(300, 192, 0, Mob::MA_DEADFLY);
    Mob& alive = mob(350, 192);
    (void)dead;
    scr().autoPlay();
    EXPECT_EQ(me.mobFocus, &alive);
    EXPECT_EQ(me.cx, alive.getX());  // placed at its position
    EXPECT_EQ(sentOf(-7).size(), 1u);
    EXPECT_EQ(me.myskill, &strong);
    EXPECT_EQ(sentOf(54).size(), 1u);
    EXPECT_EQ(GameScr::auto_, 10);
}

TEST_F(GameScrTest, AutomaticPlayWithEveryMonsterDeadDoesNothing) {
    ground(8, 0, 19);
    Char& me = meAt(100, 192);
    GameScr::canAutoPlay = true;
    Mob& m = mob(300, 192);
    me.FocusManualTo(&m);
    // It dies only after being focused, so the play must let go of a target it already has and not
    // merely avoid choosing a dead one.
    m.status = Mob::MA_DEADFLY;
    scr().autoPlay();
    EXPECT_EQ(me.mobFocus, nullptr);
    EXPECT_TRUE(main.sent.empty());
    // Not allowed in this map, or while changing zone: nothing either.
    m.status = Mob::MA_WALK;
    GameScr::canAutoPlay = false;
    scr().autoPlay();
    EXPECT_EQ(me.mobFocus, nullptr);
    GameScr::canAutoPlay = true;
    GameScr::isChangeZone = true;
    scr().autoPlay();
    EXPECT_EQ(me.mobFocus, nullptr);
}

TEST_F(GameScrTest, TheUpdateRunsAutomaticPlayEveryTwentyTicks) {
    ground(8, 0, 19);
    Char& me = meAt(100, 192);
    // One flag is the permission for the map, the other the player's switch; the update is tested
    // with both on.
    GameScr::canAutoPlay = GameScr::isAutoPlay = true;
    mob(300, 192);
    GameScr::loadCamera(false, -1, -1);
    // The tick counter is set by hand: 1 is not a multiple of 20 and 20 is, so two updates are
    // enough to show the rhythm.
    GameCanvas::gameTick = 1;
    scr().update();
    EXPECT_EQ(me.mobFocus, nullptr);
    GameCanvas::gameTick = 20;
    scr().update();
    EXPECT_NE(me.mobFocus, nullptr);
}

TEST_F(GameScrTest, SkillBarsComeFromTheServerOrTheFirstFightingSkills) {
    Skill& a = skill(0, 500, 1);
    Skill& b = skill(1, 500, 1);
    // Each position is a slot of the bar and each number a skill id, with -1 for an empty slot:
    // slot 0 gets skill 1, which is b, and slot 2 gets skill 0, which is a.
    GameScr::onKSkill({1, -1, 0, -1, -1, -1, -1, -1, -1, -1});
    EXPECT_EQ(GameScr::keySkill[0], &b);
    EXPECT_EQ(GameScr::keySkill[1], nullptr);
    EXPECT_EQ(GameScr::keySkill[2], &a);
    // Turning the bar back into bytes must give the same list, gaps included.
    EXPECT_EQ(GameScr::skillBarBytes(GameScr::keySkill),
              (std::vector<int8_t>{1, -1, 0, -1, -1, -1, -1, -1, -1, -1}));
    GameScr::onKSkill(std::vector<int8_t>(10, -1));  // empty: the defaults
    // The defaults follow the order in which the player learned the skills, so a comes before b.
    EXPECT_EQ(GameScr::keySkill[0], &a);
    EXPECT_EQ(GameScr::keySkill[1], &b);
}

// ---- potions ----

TEST_F(GameScrTest, ThePotionKeyEatsTheFirstBeanOfTheBagOrSaysWhyNot) {
    using ::KV_CLIENT_NS::Item;
    using ::KV_CLIENT_NS::ItemTemplate;
    using ::KV_CLIENT_NS::ItemTemplates;
    using ::KV_CLIENT_NS::mResources;
    // The template table is static; this copy is put back at the end of the test.
    const auto kinds = ItemTemplates::itemTemplates;
    ItemTemplate bean, shirt;
    bean.id = 595;
    bean.type = GameScr::kPotionItemType;
    shirt.id = 1;
    shirt.type = 0;
    ItemTemplates::add(bean);
    ItemTemplates::add(shirt);
    auto item = [](int16_t templateId, int quantity) {
        Item it;
        it.templateId = templateId;
        it.quantity = quantity;
        return std::optional<Item>(it);
    };
    struct Case {
        const char* name;
        std::vector<std::optional<Item>> bag;
        int64_t hp, mp;
        const char* payload;  // the use request, or null when none is sent
        const std::string* info;
    };
    // The last byte of the payload is the bag index, counted from 0 with empty slots included: the
    // bean after a shirt and a gap is 02, and the one behind a used-up slot is 01.
    const Case cases[] = {
        {"the bean after a shirt and an empty slot",
         {item(1, 1), std::nullopt, item(595, 3)},
         40,
         100,
         "00 01 02",
         nullptr},
        {"low KI alone is enough", {item(595, 1)}, 100, 10, "00 01 00", nullptr},
        {"a bean slot with nothing left is no bean",
         {item(595, 0), item(595, 2)},
         40,
         100,
         "00 01 01",
         nullptr},
        {"no bean at all", {item(1, 1)}, 40, 100, nullptr, &mResources::HP_EMPTY},
        {"an empty bag", {}, 40, 100, nullptr, &mResources::HP_EMPTY},
        {"HP and KI full", {item(595, 5)}, 100, 100, nullptr, &mResources::hp_ki_full},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Char& me = meAt(100, 192);
        me.arrItemBag = c.bag;
        me.cHP = c.hp;
        me.cMP = c.mp;
        // Forgets the last potion, or the pause after eating would refuse the next case.
        scr().lastUsePotion = 0;
        InfoMe::gI().clear();
        main.sent.clear();
        scr().doUseHP();
        const auto uses = sentOf(-43);
        if (c.payload) {
            ASSERT_EQ(uses.size(), 1u);
            EXPECT_EQ(uses[0].payload, c.payload);
        } else {
            EXPECT_TRUE(uses.empty());
        }
        if (c.info) {
            ASSERT_FALSE(InfoMe::gI().info.empty());
            // The newest notice is the last in the list.
            EXPECT_EQ(InfoMe::gI().info.back().s, *c.info);
        }
    }
    // A second press right after the first eats nothing.
    Char& me = meAt(100, 192);
    me.arrItemBag = {item(595, 3)};
    me.cHP = 10;
    main.sent.clear();
    scr().lastUsePotion = 0;
    scr().doUseHP();
    // Three beans were put in the bag and HP is set to 10, so neither a missing bean nor full
    // health explains the refusal; only the time since the last use does.
    scr().doUseHP();
    EXPECT_EQ(sentOf(-43).size(), 1u);
    me.arrItemBag.clear();
    ItemTemplates::itemTemplates = kinds;
}

// ---- the yes/no strip ----

TEST_F(GameScrTest, TheYesNoStripIsHeldAloneAndLeavesWhenItsSecondsRunOut) {
    using ::KV_CLIENT_NS::Command;
    using ::KV_CLIENT_NS::mSystem;
    meAt(100, 192);
    GameScr::loadCamera(false, -1, -1);
    scr().startYesNoPopUp("Nhận lời mời?", std::make_unique<Command>("Có", 1),
                          std::make_unique<Command>("Không", 2));
    // The refusing command may be null: the strip is still shown and still counts down.
    scr().startYesNoPopUp("Đổi khu?", std::make_unique<Command>("Có", 3), nullptr);
    ASSERT_NE(scr().popUpYesNo, nullptr);
    EXPECT_EQ(scr().popUpYesNo->info[0], "Đổi khu?") << "a new question replaces the old";
    EXPECT_EQ(scr().popUpYesNo->dem, 15);
    // The game screen's tick lays it out at the top right and counts its seconds.
    scr().popUpYesNo->dem = 2;
    // Dated one second back, so a single update takes exactly one second off: 2 becomes 1.
    scr().popUpYesNo->last = mSystem::currentTimeMillis() - 1000;
    scr().update();
    ASSERT_NE(scr().popUpYesNo, nullptr);
    EXPECT_EQ(scr().popUpYesNo->dem, 1);
    // A 240-pixel screen is too narrow for the top row: below the bars, at the right edge.
    EXPECT_EQ(scr().popUpYesNo->X, 240 - 120 - 5);
    EXPECT_EQ(scr().popUpYesNo->Y, 45);
    scr().popUpYesNo->last = mSystem::currentTimeMillis() - 1000;
    scr().update();
    // The second that brings the count from 1 to 0 removes the strip in the same update.
    EXPECT_EQ(scr().popUpYesNo, nullptr) << "expired";
}

}  // namespace
}  // namespace worldtest
