// The automation layer's on-screen controls: the button positions' record, the geometry of the
// buttons and of the filter list window, and the pointer gestures that run, drag, save and reset
// the buttons and move, resize, scroll and edit the window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include <map>
#include <string>
#include <vector>

#include "app/GameCanvas.h"
#include "app/GamePad.h"
#include "app/Main.h"
#include "app/Rms.h"
#include "automation/ModFunc.h"
#include "dispatch/DispatchFixture.h"
#include "panel/ChatTextField.h"
#include "panel/Panel.h"
#include "platform/Clock.h"
#include "world/GameScr.h"
#include "world/InfoMe.h"
#include "world/TileMap.h"

namespace {

using namespace dispatchtest;
using Positions = std::map<std::string, Point>;
using Rect = ModFunc::WindowRect;

constexpr int kW = 512, kH = 300;  // 1024 x 600 at zoom 2

// Much of what the controls read and write here is static (ModFunc, GameCanvas, InfoMe), so it
// would carry over from one test to the next. The fixture therefore resets it both before and
// after each test.
class OverlayTest : public DispatchTest {
  protected:
    void SetUp() override {
        DispatchTest::SetUp();
        ModFunc::resetInstance();
        ModFunc::listFilterItems.clear();
        ModFunc::isAutoFilterItem = false;
        // A fixed screen size: the expected numbers below are worked out from kW and kH. Tests
        // that change the size rely on this line to restore it for the next one.
        GameCanvas::w = kW;
        GameCanvas::h = kH;
        GameCanvas::currentScreen = &GameScr::gI();
        // Starts the notices empty, so infoLines() shows just what the test itself caused.
        InfoMe::gI().clear();
    }
    void TearDown() override {
        ModFunc::resetInstance();
        ModFunc::listFilterItems.clear();
        GameCanvas::currentScreen = nullptr;
        // A press or release left set here would be seen by the first tick of the next test as a
        // gesture of its own.
        GameCanvas::isPointerDown = GameCanvas::isPointerJustRelease = GameCanvas::isPointerClick = false;
        DispatchTest::TearDown();
    }

    // One tick of the pointer controls after each pointer event, as the frame loop runs them.
    static void tick() { ModFunc::GI().UpdateTouch(); }
    static void press(int x, int y) {
        GameCanvas::pointerPressed(x, y);
        tick();
    }
    static void drag(int x, int y) {
        GameCanvas::pointerDragged(x, y);
        tick();
    }
    // After the tick, isPointerJustRelease tells who got the gesture: false means the overlay took
    // it, true means it is left for the game screen. Many tests below check just that.
    static void release(int x, int y) {
        GameCanvas::pointerReleased(x, y);
        tick();
    }
    // Press and release each get their own tick, at the same point, so the controls see a gesture
    // with no movement between them.
    static void tap(int x, int y) {
        press(x, y);
        release(x, y);
    }
    // A press at `from`, a drag in a few steps and the release at `to`.
    static void dragFromTo(int fx, int fy, int tx, int ty) {
        press(fx, fy);
        // Multiplying before dividing keeps the steps even in whole numbers and makes the fourth
        // land exactly on the target: a move of -60 goes -15, -30, -45, -60. Dividing k by 4 first
        // would give 0 until the last step.
        for (int k = 1; k <= 4; ++k) drag(fx + (tx - fx) * k / 4, fy + (ty - fy) * k / 4);
        release(tx, ty);
    }
    // Stored positions are offsets from the anchor, so the screen point is anchor plus offset. The
    // anchor is placed by a tick, so a test must tick once before calling this; an unknown name
    // makes at() throw.
    static Point centre(const std::string& button) {
        const Point p = ModFunc::buttonPositions.at(button);
        return Point{ModFunc::modKeyPosX + p.x, ModFunc::modKeyPosY + p.y};
    }
    // Returns copies of the notice texts in order. Callers that take back() need at least one
    // notice to have been added, since back() on an empty vector is undefined.
    static std::vector<std::string> infoLines() {
        std::vector<std::string> out;
        for (const auto& l : InfoMe::gI().info) out.push_back(l.s);
        return out;
    }
    static std::optional<std::string> savedPositions() { return Rms::loadRMSString("buttonPositions"); }
    // The name carries the item's starting index, so after a removal it shows which entry went:
    // with entry 2 gone, index 2 holds "Vật 3".
    static void filterItems(int n) {
        ModFunc::listFilterItems.clear();
        for (int k = 0; k < n; ++k)
            ModFunc::listFilterItems.push_back(ItemAutoFilter{k, 100 + k, "Vật " + std::to_string(k)});
    }
};

const Positions kDefaults = ModFunc::defaultButtonPositions;

// Works on a copy, so kDefaults stays unchanged. The subscript would add a name that is not there
// rather than fail, so pass one of the six button names.
Positions defaultsWith(const std::string& name, Point p) {
    Positions out = kDefaults;
    out[name] = p;
    return out;
}

// ---- the record ----

TEST_F(OverlayTest, ThePositionsRecordReadsANameAndTwoIntegersPerPieceAndSkipsEveryOtherPiece) {
    struct Case {
        const char* name;
        std::string text;
        Positions expect;
    };
    // Most damaged pieces are followed by a good Zone piece, which shows that a bad piece is
    // dropped alone and reading goes on after it. For example "Capsule,1;Zone,3,4;" gives only
    // Zone at 3, 4.
    const Case cases[] = {
        {"empty", "", {}},
        {"one piece", "Capsule,1,2;", {{"Capsule", {1, 2}}}},
        {"no closing separator", "Capsule,1,2", {{"Capsule", {1, 2}}}},
        {"negative numbers", "Zone,-66,62;MapLeft,-106,-1;", {{"Zone", {-66, 62}}, {"MapLeft", {-106, -1}}}},
        {"empty pieces", ";;Capsule,1,2;;", {{"Capsule", {1, 2}}}},
        {"blanks and a plus sign around a number", "Capsule, 1 ,+2;", {{"Capsule", {1, 2}}}},
        {"two parts", "Capsule,1;Zone,3,4;", {{"Zone", {3, 4}}}},
        {"four parts", "Capsule,1,2,3;Zone,3,4;", {{"Zone", {3, 4}}}},
        {"no name", ",1,2;Zone,3,4;", {{"Zone", {3, 4}}}},
        {"letters for a number", "Capsule,a,2;Fusion,1,2b;Zone,3,4;", {{"Zone", {3, 4}}}},
        {"a number beyond 32 bits", "Capsule,99999999999,2;Zone,3,4;", {{"Zone", {3, 4}}}},
        {"a sign alone", "Capsule,-,2;Capsule,+,2;Zone,3,4;", {{"Zone", {3, 4}}}},
        {"the last piece of a name wins", "Capsule,1,2;Capsule,3,4;", {{"Capsule", {3, 4}}}},
    };
    // The trace puts the case's name into a failure message, which would otherwise show only the
    // shared line in the loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ModFunc::ParseButtonPositions(c.text), c.expect);
    }
}

TEST_F(OverlayTest, ThePositionsAreWrittenAsNameXYPiecesThatReadBackTheSame) {
    // The pieces come out in name order because the positions sit in a std::map, not in the order
    // in which buttons were placed. That makes the text the same for equal positions, so tests can
    // compare records as strings.
    EXPECT_EQ(ModFunc::FormatButtonPositions(kDefaults),
              "Capsule,20,-26;Fusion,-21,21;MapCenter,-66,21;MapLeft,-106,62;MapRight,-21,-26;Zone,-66,62;");
    const Positions moved = defaultsWith("MapLeft", {-3, 7});
    // Comparing through the parser checks that writer and reader agree on the format, here with a
    // negative offset as well.
    EXPECT_EQ(ModFunc::ParseButtonPositions(ModFunc::FormatButtonPositions(moved)), moved);
}

TEST_F(OverlayTest, AtStartTheSixButtonsTakeTheSavedPlacesAndADamagedPieceKeepsItsDefault) {
    struct Case {
        const char* name;
        std::optional<std::string> record;
        Positions expect;
    };
    // Loading lays the readable pieces over the defaults. "MapLeft,10;Zone,1,2;" moves Zone to 1,
    // 2 and leaves MapLeft at its default, and a name outside the six is not added to the map.
    const Case cases[] = {
        {"no record", std::nullopt, kDefaults},
        {"an empty record", "", kDefaults},
        {"every button saved",
         "Capsule,1,1;Fusion,2,2;Zone,3,3;MapLeft,4,4;MapCenter,5,5;MapRight,6,6;",
         {{"Capsule", {1, 1}},
          {"Fusion", {2, 2}},
          {"Zone", {3, 3}},
          {"MapLeft", {4, 4}},
          {"MapCenter", {5, 5}},
          {"MapRight", {6, 6}}}},
        {"one button saved", "MapLeft,10,20;", defaultsWith("MapLeft", {10, 20})},
        {"a damaged piece", "MapLeft,10;Zone,1,2;", defaultsWith("Zone", {1, 2})},
        {"nothing readable", "garbage", kDefaults},
        {"a name of no button", "Teleport,1,2;", kDefaults},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the case with no record would read what an earlier run left, and the later
        // cases would not start from a known store.
        Rms::DeleteStorage("buttonPositions");
        if (c.record) Rms::saveRMSString("buttonPositions", *c.record);
        // Emptied so that the result can come only from the load and not from the positions of the
        // case before.
        ModFunc::buttonPositions.clear();
        ModFunc::LoadButtonPositions();
        EXPECT_EQ(ModFunc::buttonPositions, c.expect);
    }
}

TEST_F(OverlayTest, SavedOffsetsFromAnotherLayoutAreBroughtBackOnTheScreen) {
    // Offsets dragged against the old lower-left anchor: far right of the new one.
    Rms::saveRMSString("buttonPositions", "Capsule,300,50;MapLeft,-10,-200;");
    // Loading keeps the offsets as written; the tick below is what brings them back inside. The
    // two checks around it pin down that order.
    ModFunc::LoadButtonPositions();
    EXPECT_EQ(ModFunc::buttonPositions.at("Capsule"), (Point{300, 50})) << "read as saved";
    tick();
    const Point anchor = ModFunc::ButtonAnchor(kW, kH);
    for (const auto& [name, p] : ModFunc::buttonPositions) {
        SCOPED_TRACE(name);
        const Point c = centre(name);
        // The limits apply to the centre: x from 20 to 487 and y from 20 to 275 on this 512 x 300
        // screen, both ends included.
        EXPECT_TRUE(c.x >= 20 && c.x <= kW - 25 && c.y >= 20 && c.y <= kH - 25) << c.x << "," << c.y;
        if (name != "Capsule" && name != "MapLeft") {
            // Default offsets already lie within the limits, so the tick must leave them exactly
            // as they were.
            EXPECT_EQ(p, kDefaults.at(name));
        }
    }
    // Each axis is limited by itself: Capsule is stopped at the right edge but keeps its saved 50
    // below the anchor, while MapLeft keeps its x and is stopped at the top.
    EXPECT_EQ(centre("Capsule"), (Point{kW - 25, anchor.y + 50}));
    EXPECT_EQ(centre("MapLeft"), (Point{anchor.x - 10, 20}));
}

TEST_F(OverlayTest, TheEditModeSavedIsTheEditModeAtStart) {
    // The order matters: 1 turns the mode on, so the second round shows that a saved 0 turns it
    // off again and is not merely the starting value.
    for (int saved : {1, 0}) {
        Rms::saveRMSInt("editbutton", saved);
        ModFunc::LoadButtonPositions();
        EXPECT_EQ(ModFunc::isEditButton, saved == 1);
    }
    ModFunc::isEditButton = false;
    // Each call flips the mode, saves the new value and adds a notice, so two calls return to the
    // start with both values seen in the store.
    ModFunc::changeStatusEditButton();
    EXPECT_EQ(Rms::loadRMSInt("editbutton"), 1);
    EXPECT_EQ(infoLines().back(), "Đã bật chế độ chỉnh sửa nút");
    ModFunc::changeStatusEditButton();
    EXPECT_EQ(Rms::loadRMSInt("editbutton"), 0);
    EXPECT_EQ(infoLines().back(), "Đã tắt chế độ chỉnh sửa nút");
}

// ---- the lines ----

// Local time is UTC while a test reads the clock's lines.
class UtcZone {
  public:
    // The old value is copied into a string because setenv may invalidate the pointer getenv
    // returned. tzset makes the C library read the changed variable before the next local time
    // conversion.
    UtcZone() {
        if (const char* tz = std::getenv("TZ")) saved_ = tz;
        setenv("TZ", "UTC", 1);
        tzset();
    }
    // An unset TZ is put back as unset, since giving it a value would choose a zone instead of
    // leaving the system's default. The variable belongs to the whole process, so later tests
    // would otherwise run in UTC.
    ~UtcZone() {
        if (saved_)
            setenv("TZ", saved_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

  private:
    std::optional<std::string> saved_;
};

TEST_F(OverlayTest, TheStatusLinesTellTheGameClockThePlaceTheStarsAndTheMoney) {
    // It needs a name: an unnamed temporary would be destroyed at the end of this statement and
    // the lines below would be read in the machine's own zone.
    const UtcZone utc;
    platform::clock::useVirtual(1798177522000);  // 25 Dec 2026, 05:45:22 UTC
    TileMap::mapName = "Làng Aru";
    TileMap::mapID = 5;
    TileMap::zoneID = 3;
    Char& me = Char::myCharz();
    me.cx = 120;
    me.cy = 240;
    me.luong = 1234;
    me.luongKhoa = 7;
    me.xu = 1000000;
    Item bar;
    bar.templateId = ModFunc::kGoldBarTemplate;
    bar.quantity = 5;
    struct Case {
        const char* name;
        int maxStars, stars, barSlots;
        std::vector<std::string> expect;
    };
    const std::string time = "Time: 25/12/2026 | 05:45:22", place = "Làng Aru [5]  - Khu: 3",
                      at = "X: 120 - Y: 240", gems = "Ngọc Xanh : 1.234 Ngọc Hồng : 7";
    // maxPhale decides whether the two star lines appear: at -1 both are left out, and at 8 both
    // are shown even while currPhale is still -1, which is then printed as it is.
    const Case cases[] = {
        {"no upgrade, no gold bars",
         -1,
         -1,
         0,
         {time, place, at, gems, "Vàng : 1.000.000 Thỏi Vàng : Chưa Có"}},
        {"an upgrade set up",
         8,
         3,
         0,
         {time, place, at, "Số Sao : 3", "Số Sao Cần Đập : 8 Sao", gems,
          "Vàng : 1.000.000 Thỏi Vàng : Chưa Có"}},
        {"an upgrade whose stars are not read yet",
         8,
         -1,
         0,
         {time, place, at, "Số Sao : -1", "Số Sao Cần Đập : 8 Sao", gems,
          "Vàng : 1.000.000 Thỏi Vàng : Chưa Có"}},
        {"gold bars in two slots", -1, -1, 2, {time, place, at, gems, "Vàng : 1.000.000 Thỏi Vàng : 10"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModFunc::GI().maxPhale = c.maxStars;
        ModFunc::GI().currPhale = c.stars;
        // Four empty slots wipe the bars of the case before. The bars then go into slots 1 and 2,
        // so the count has to pass over empty slots and add up quantities: 5 + 5 gives the 10
        // expected.
        me.arrItemBag.assign(4, std::nullopt);
        for (int k = 0; k < c.barSlots; ++k) me.arrItemBag[static_cast<size_t>(k + 1)] = bar;
        EXPECT_EQ(ModFunc::GI().StatusLines(), c.expect);
    }
    // 61 seconds on from 05:45:22 is 05:46:23, which carries over into the minutes. Only the
    // virtual clock moved, so the line cannot come from the system's time.
    platform::clock::advanceVirtual(61'000);
    EXPECT_EQ(ModFunc::GI().StatusLines().front(), "Time: 25/12/2026 | 05:46:23") << "the game clock";
}

TEST_F(OverlayTest, TheCharactersListNumbersThePlayersSkipsTheHiddenAndStopsAtSixteenOrTheScreen) {
    ModFunc::GI().isShowButton = false;  // the list's own limits (the buttons' are below)
    // The list holds pointers, so the returned reference and the focus pointer taken from it stay
    // valid when twenty more characters are added and the list grows.
    auto add = [](int id, const std::string& name) -> Char& {
        auto c = std::make_unique<Char>();
        c->charID = id;
        c->cName = name;
        c->cHP = 12500;
        GameScr::vCharInMap.push_back(std::move(c));
        return *GameScr::vCharInMap.back();
    };
    add(1, "An");
    add(2, "");
    add(3, "Bóng").isInvisiblez = true;
    add(4, "Trọng Tài");
    Char& boss = add(5, "Kuro");
    boss.cTypePk = Char::PK_TUDO;
    add(6, "Bình").cgender = 1;
    Char::myCharz().charFocus = &boss;
    auto texts = [](const std::vector<ModFunc::CharRow>& rows) {
        std::vector<std::string> out;
        for (const auto& r : rows) out.push_back(r.text);
        return out;
    };
    // Row numbers count the listed players, not the places in vCharInMap: the empty name, the
    // invisible one and "Trọng Tài" are passed over, so Kuro, added fifth, is row 02.
    auto rows = ModFunc::GI().CharInMapRows(kH);
    EXPECT_EQ(texts(rows), (std::vector<std::string>{"01. [TĐ] An [ 12.500 ]", "02. [BOSS] Kuro [ 12.500 ]",
                                                     "03. [VL] Bình [ 12.500 ]"}));
    // charsInMap holds the ids in row order, which ties a row to its character: index 1 is id 5,
    // the row of Kuro.
    EXPECT_EQ(ModFunc::GI().charsInMap, (std::vector<int>{1, 5, 6}));
    EXPECT_TRUE(rows[1].isFocus);
    EXPECT_FALSE(rows[0].isFocus);
    EXPECT_EQ(rows[0].y, 92) << "under the boss notices";
    ModFunc::notifBoss = false;
    // With boss notices off the list starts 42 px higher, at y 50 instead of 92. The flag is set
    // back because the row counts below are worked out from 92.
    EXPECT_EQ(ModFunc::GI().CharInMapRows(kH)[0].y, 50);
    ModFunc::notifBoss = true;

    // Together with the three rows above there are now 23 players to list, more than either limit
    // in the table allows.
    for (int k = 0; k < 20; ++k) add(100 + k, "P" + std::to_string(k));
    struct Case {
        const char* name;
        int screenH;
        size_t listed;
    };
    const Case cases[] = {
        {"sixteen at most", kH, 16},
        // From y 92 on a 160 px screen, rows end 20 px above the bottom: four rows, 92 to 132.
        {"a short screen", 160, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rows = ModFunc::GI().CharInMapRows(c.screenH);
        // The extra row is the " ..." line. It stands for no character, so charsInMap stays one
        // shorter than the rows. The assertion stops the test before rows.back() is read on an
        // unexpected result.
        ASSERT_EQ(rows.size(), c.listed + 1);
        EXPECT_EQ(rows.back().text, " ...");
        EXPECT_TRUE(rows.back().isMore);
        EXPECT_EQ(ModFunc::GI().charsInMap.size(), c.listed);
    }
    // rows still holds the last case, the 160 px screen. Its fourth row starts at y 122 and ends
    // at 132; a fifth would end at 142, past the limit of 140.
    EXPECT_EQ(rows[3].text.substr(0, 4), "04. ");
    EXPECT_EQ(rows[3].y + 10, 132);
    Char::myCharz().charFocus = nullptr;
}

// ---- geometry ----

TEST_F(OverlayTest, TheDefaultButtonsStandAtTheLowerRightClearOfTheStickTheSkillBarAndTheTopButtons) {
    // The desktop client: no chat button at the top right.
    const bool wasPC = Main::isPC;
    Main::isPC = true;
    // Screens of 1024 x 600 and 720 x 320 at zoom 2, 1280 x 720 at zoom 2, 1024 x 600 at zoom 1.
    const std::pair<int, int> screens[] = {{512, 300}, {360, 160}, {640, 360}, {1024, 600}};
    auto overlaps = [](const Rect& a, const Rect& b) {
        // The comparisons are strict, so boxes that only touch do not overlap: one ending at x 32
        // and another starting there are clear of each other.
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    };
    for (const auto& [w, h] : screens) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        // GamePad and the two button rectangle functions take no size, so the global sizes and
        // their halves must be set before they are used below.
        GameCanvas::w = GameScr::gW = w;
        GameCanvas::h = GameScr::gH = h;
        GameCanvas::hw = w / 2;
        GameCanvas::hh = h / 2;
        const Point anchor = ModFunc::ButtonAnchor(w, h);
        // The skill bar of the game screen: ten 24 px slots centred at the bottom, 6 px up.
        const Rect skillBar{w / 2 - 5 * 24, h - 30, 10 * 24, 24};
        // The stick's grab zone (its bounds are inclusive).
        const GamePad pad;
        // wZone and hZone serve as the right and bottom bounds, not as sizes, so the size is their
        // difference plus one: bounds 0 and 9 span 10 px.
        const Rect stick{pad.xZone, pad.yZone, pad.wZone - pad.xZone + 1, pad.hZone - pad.yZone + 1};
        int x, y, bw, bh;
        GameScr::modButtonRect(x, y, bw, bh);
        const Rect modButton{x, y, bw, bh};
        GameScr::panelButtonRect(x, y, bw, bh);
        const Rect panelButton{x, y, bw, bh};
        const Rect group = ModFunc::ButtonGroupBox(w, h);
        EXPECT_GE(group.x, w / 3) << "on the right of the screen";
        EXPECT_GE(group.y + group.h, h / 2) << "in its lower half";
        for (const auto& [name, p] : kDefaults) {
            SCOPED_TRACE(name);
            // A button's position is its centre; its 32 px box reaches 16 px to each side.
            const Rect box{anchor.x + p.x - 16, anchor.y + p.y - 16, 32, 32};
            EXPECT_GE(box.x, 0);
            EXPECT_GE(box.y, 0);
            EXPECT_LE(box.x + box.w, w);
            EXPECT_LE(box.y + box.h, h);
            EXPECT_TRUE(box.x >= group.x && box.y >= group.y && box.x + box.w <= group.x + group.w &&
                        box.y + box.h <= group.y + group.h);
            EXPECT_FALSE(overlaps(box, skillBar));
            EXPECT_FALSE(overlaps(box, stick));
            EXPECT_FALSE(overlaps(box, modButton));
            EXPECT_FALSE(overlaps(box, panelButton));
            // Where a drag could not have put it.
            EXPECT_EQ(ModFunc::ClampButtonOffset(p, anchor, w, h), p);
        }
    }
    Main::isPC = wasPC;
}

TEST_F(OverlayTest, TheCharacterListEndsAboveTheButtonsWhereTheyStandUnderIt) {
    for (int k = 0; k < 20; ++k) {
        auto c = std::make_unique<Char>();
        c->charID = 100 + k;
        c->cName = "P" + std::to_string(k);
        GameScr::vCharInMap.push_back(std::move(c));
    }
    const Rect group = ModFunc::ButtonGroupBox(kW, kH);
    auto rows = ModFunc::GI().CharInMapRows(kH);
    // The checks below read the row before the last, so there must be a real row besides the more
    // line.
    ASSERT_GE(rows.size(), 2u);
    EXPECT_TRUE(rows.back().isMore);
    EXPECT_LE(rows[rows.size() - 2].y + 10, group.y) << "the last row ends above the buttons";
    // If the buttons began at y 150, the more line would have to end at 141 or later. One further
    // row of 10 px would then reach 151 and run into them.
    EXPECT_GT(rows.back().y + 10, group.y - 10) << "and no earlier than it must";
    ModFunc::GI().isShowButton = false;
    // With the buttons hidden their limit is gone. Sixteen rows from y 92 end at 252, above the
    // screen's own limit of 280, so the cap of sixteen is what ends the list.
    EXPECT_EQ(ModFunc::GI().CharInMapRows(kH).size(), 17u) << "sixteen rows and the more line";
    GameScr::vCharInMap.clear();
}

TEST_F(OverlayTest, ADraggedButtonsCentreStaysTwentyPixelsInsideTheLeftAndTopAndTwentyFiveInsideTheRest) {
    // The anchor is given by the test, so these numbers do not depend on where ButtonAnchor puts
    // it.
    const Point anchor{130, 188};
    struct Case {
        const char* name;
        Point offset;
        Point centre;  // where the centre ends
    };
    // Worked from the anchor 130, 188: an offset of -140 puts x at -10, which becomes 20, while y
    // stays 188. An offset of 100 down gives 288, which becomes 275. The last case shows that a
    // centre exactly on both limits is kept.
    const Case cases[] = {
        {"inside", {-50, 20}, {80, 208}},
        {"past the top left corner", {-500, -500}, {20, 20}},
        {"past the bottom right corner", {900, 900}, {kW - 25, kH - 25}},
        {"past the left edge only", {-140, 0}, {20, 188}},
        {"past the bottom edge only", {0, 100}, {130, kH - 25}},
        {"exactly at the limits", {20 - 130, kH - 25 - 188}, {20, kH - 25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The function takes and returns an offset, so the anchor is added back to compare the
        // centre on the screen.
        const Point p = ModFunc::ClampButtonOffset(c.offset, anchor, kW, kH);
        EXPECT_EQ((Point{anchor.x + p.x, anchor.y + p.y}), c.centre);
    }
}

TEST_F(OverlayTest, TheFilterWindowStartsAtAThirdOfTheWidthAndKeepsItsMinimumAndTheScreen) {
    EXPECT_EQ(ModFunc::DefaultFilterWindow(kW), (Rect{kW / 3 + 25, 15, 200, 170}));
    EXPECT_EQ(ModFunc::FilterWindow(), (Rect{kW / 3 + 25, 15, 200, 170})) << "placed on first use";
    const Rect start{100, 50, 200, 170};
    struct Case {
        const char* name;
        bool resize;
        int dx, dy;
        Rect expect;
    };
    // Moving keeps the size and limits the corner to 0..312 by 0..130. Resizing keeps the corner
    // and limits the size: 200 - 100 would be 100 wide, so the minimum of 180 holds, and growth
    // stops at the screen's edge, 512 - 100 = 412 wide.
    const Case cases[] = {
        {"moved", false, 30, -20, {130, 30, 200, 170}},
        {"moved past the top left", false, -500, -500, {0, 0, 200, 170}},
        {"moved past the bottom right", false, 900, 900, {kW - 200, kH - 170, 200, 170}},
        {"resized larger", true, 40, 30, {100, 50, 240, 200}},
        {"resized below the minimum", true, -100, -100, {100, 50, 180, 120}},
        {"resized past the screen", true, 900, 900, {100, 50, kW - 100, kH - 50}},
        {"resized to exactly the minimum", true, -20, -50, {100, 50, 180, 120}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Rect r = c.resize ? ModFunc::ResizeFilterWindow(start, c.dx, c.dy, kW, kH)
                                : ModFunc::MoveFilterWindow(start, c.dx, c.dy, kW, kH);
        EXPECT_EQ(r, c.expect);
    }
    // A screen smaller than the window pulls it back inside.
    ModFunc::panelX = 400;
    // Reading the window fits it to the current screen: the width of 200 fits at x 160, but 170 px
    // of height do not fit into 160, so the height shrinks and y becomes 0.
    ModFunc::panelY = 200;
    GameCanvas::w = 360;
    GameCanvas::h = 160;
    EXPECT_EQ(ModFunc::FilterWindow(), (Rect{160, 0, 200, 160}));
}

// ---- the buttons under the pointer ----

TEST_F(OverlayTest, ATapOnAButtonRunsItAndIsNotATapOnTheMap) {
    tick();  // the anchor is placed
    const Point caps = centre("Capsule");
    tap(caps.x, caps.y);
    EXPECT_FALSE(GameCanvas::isPointerJustRelease) << "taken from the game screen";
    // With no capsule in the bag the button still runs and says so. The notice is the proof that
    // the tap reached it.
    EXPECT_EQ(infoLines().back(), "Không tìm thấy vật phẩm");
    Char::myCharz().arrItemBag.resize(3);
    Item capsule;
    capsule.templateId = 194;
    capsule.quantity = 1;
    // Slot 2 is used because it shows up as the last byte of the message, where slot 0 could pass
    // for a default.
    Char::myCharz().arrItemBag[2] = capsule;
    main.sent.clear();
    tap(caps.x, caps.y);
    ASSERT_EQ(main.sent.size(), 1u);
    EXPECT_EQ(main.sent[0].command, -43);
    EXPECT_EQ(main.sent[0].payload, "00 01 02") << "use, from the bag, its slot";

    const Point zone = centre("Zone");
    main.sent.clear();
    tap(zone.x, zone.y);
    EXPECT_TRUE(ModFunc::GI().userOpenZones);
    ASSERT_FALSE(main.sent.empty());

    // Beside every button: the map's tap.
    tap(300, 100);
    EXPECT_TRUE(GameCanvas::isPointerJustRelease);
    // Hidden buttons take nothing.
    GameCanvas::isPointerJustRelease = false;
    ModFunc::GI().isShowButton = false;
    tap(caps.x, caps.y);
    EXPECT_TRUE(GameCanvas::isPointerJustRelease);
}

TEST_F(OverlayTest, InEditModeAButtonFollowsThePointerInsideTheEdgesAndTheReleaseSavesThePositions) {
    ModFunc::isEditButton = true;
    tick();
    const Point from = centre("MapCenter");
    // Grabbed 5 px right of its centre and pulled into the top left corner.
    dragFromTo(from.x + 5, from.y, 0, 0);
    EXPECT_FALSE(ModFunc::isDragging);
    // The pointer ends in the corner, but the centre stops at the limits of 20 px from the left
    // and top.
    EXPECT_EQ(centre("MapCenter"), (Point{20, 20}));
    ASSERT_TRUE(savedPositions());
    // The release writes the record by itself, with no tap on the save box, and it holds the
    // clamped place rather than the pointer's.
    EXPECT_EQ(ModFunc::ParseButtonPositions(*savedPositions()), ModFunc::buttonPositions);
    // The mode was switched on by setting the field, which stores nothing, so reading -1 shows
    // that the drag's save wrote only the positions.
    EXPECT_EQ(Rms::loadRMSInt("editbutton"), -1) << "a drag leaves the mode alone";

    // A tap on a button only selects it in edit mode: nothing runs.
    main.sent.clear();
    const Point zone = centre("Zone");
    tap(zone.x, zone.y);
    EXPECT_TRUE(main.sent.empty());
    // Pressing and releasing without movement leaves the centre exactly where it was, so selecting
    // a button does not nudge it.
    EXPECT_EQ(centre("Zone"), zone);

    // Pulled past the bottom right corner.
    dragFromTo(zone.x, zone.y, kW + 40, kH + 40);
    EXPECT_EQ(centre("Zone"), (Point{kW - 25, kH - 25}));
}

TEST_F(OverlayTest, TheEditorsSaveBoxSavesAndItsResetBoxRestoresTheDefaultsAndSavesThemAtOnce) {
    ModFunc::isEditButton = true;
    ModFunc::buttonPositions["Capsule"] = Point{1, 2};
    // The tap lands at x 221, to the left of the middle; the reset tap below lands at x 291, to
    // the right of it.
    tap(kW / 2 - 65 + 30, ModFunc::kEditBoxY + 12);
    EXPECT_EQ(savedPositions(), ModFunc::FormatButtonPositions(defaultsWith("Capsule", {1, 2})));
    EXPECT_EQ(infoLines().back(), "Đã lưu vị trí các nút");
    EXPECT_FALSE(GameCanvas::isPointerJustRelease);

    ModFunc::buttonPositions["Zone"] = Point{7, 7};
    tap(kW / 2 + 5 + 30, ModFunc::kEditBoxY + 12);
    // Reset covers every button, not just the last one changed: Capsule, already saved at 1, 2,
    // goes back too, and the stored record follows without a tap on the save box.
    EXPECT_EQ(ModFunc::buttonPositions, kDefaults);
    EXPECT_EQ(savedPositions(), ModFunc::FormatButtonPositions(kDefaults));
    EXPECT_EQ(infoLines().back(), "Đã reset vị trí các nút về mặc định");

    // Outside edit mode the boxes are not there.
    ModFunc::isEditButton = false;
    // The same tap as the reset above. Zone keeping 7, 7 shows that the box reacts only in edit
    // mode.
    ModFunc::buttonPositions["Zone"] = Point{7, 7};
    tap(kW / 2 + 5 + 30, ModFunc::kEditBoxY + 12);
    EXPECT_EQ(ModFunc::buttonPositions.at("Zone"), (Point{7, 7}));
}

TEST_F(OverlayTest, NothingIsTakenWhileAPanelOrTheChatLineIsOverTheMap) {
    ModFunc::isEditButton = true;
    ModFunc::isShowFilterList = true;
    // This tick comes before the panel is shown, so the anchor is placed and centre() gives a real
    // point to drag from.
    tick();
    GameCanvas::panel = std::make_unique<Panel>();
    GameCanvas::panel->isShow = true;
    const Point from = centre("MapCenter");
    dragFromTo(from.x, from.y, 0, 0);
    EXPECT_EQ(centre("MapCenter"), from);
    const Rect before = ModFunc::FilterWindow();
    dragFromTo(before.x + 10, before.y + 10, before.x + 60, before.y + 60);
    EXPECT_EQ(ModFunc::FilterWindow(), before);
    EXPECT_TRUE(GameCanvas::isPointerJustRelease) << "the release is the panel's";
    // The panel is static, so it is dropped here to keep it from covering the map in later tests.
    GameCanvas::panel.reset();
}

TEST_F(OverlayTest, TheChatLineOpeningStopsTheEditor) {
    ModFunc::installHooks();
    ModFunc::isEditButton = true;
    Rms::saveRMSInt("editbutton", 1);
    // The hook is filled by installHooks. The assertion ends the test here if it is not set,
    // before the call below.
    ASSERT_TRUE(ChatTextField::stopButtonEdit);
    ChatTextField::stopButtonEdit();
    // The store was set to 1 beforehand, so reading 0 next shows that the hook saves the change as
    // well as making it.
    EXPECT_FALSE(ModFunc::isEditButton);
    EXPECT_EQ(Rms::loadRMSInt("editbutton"), 0);
}

// ---- the filter list window under the pointer ----

TEST_F(OverlayTest, TheFilterWindowMovesByItsTitleStripAndResizesByItsCornerDownToTheMinimum) {
    ModFunc::isShowFilterList = true;
    filterItems(3);
    const Rect start = ModFunc::FilterWindow();
    // The window moves by the distance dragged, -60 and +40, not to the pointer. From 195, 15 it
    // goes to 135, 55 with its size unchanged.
    dragFromTo(start.x + 20, start.y + 10, start.x + 20 - 60, start.y + 10 + 40);
    EXPECT_EQ(ModFunc::FilterWindow(), (Rect{start.x - 60, start.y + 40, 200, 170}));
    EXPECT_FALSE(GameCanvas::isPointerJustRelease) << "the drag is the window's";

    const Rect moved = ModFunc::FilterWindow();
    dragFromTo(moved.x + 5, moved.y + 5, -1000, 5000);
    EXPECT_EQ(ModFunc::FilterWindow(), (Rect{0, kH - 170, 200, 170})) << "kept inside";

    // The bottom right corner: larger, then far below the minimum.
    Rect w = ModFunc::FilterWindow();
    // At y 130 the window already touches the bottom, 130 + 170 = 300, and could not grow in
    // height. Moving it up to 20 makes room.
    ModFunc::panelY = 20;
    w = ModFunc::FilterWindow();
    // Grabbed 5 px inside the corner and released 45 and 25 px outside it, so the drag is 50 by 30
    // and the size goes from 200 x 170 to 250 x 200.
    dragFromTo(w.x + w.w - 5, w.y + w.h - 5, w.x + w.w + 45, w.y + w.h + 25);
    EXPECT_EQ(ModFunc::FilterWindow(), (Rect{w.x, w.y, 250, 200}));
    w = ModFunc::FilterWindow();
    // The drag is -235 by -185, which would leave 15 x 15, so the minimum of 180 x 120 takes over
    // while the top left corner stays put.
    dragFromTo(w.x + w.w - 5, w.y + w.h - 5, w.x + 10, w.y + 10);
    EXPECT_EQ(ModFunc::FilterWindow(), (Rect{w.x, w.y, 180, 120}));
}

TEST_F(OverlayTest, TheFilterRowsScrollByDraggingAndByTheWheelWithinTheirLength) {
    ModFunc::isShowFilterList = true;
    filterItems(12);  // 300 px of rows in a list of 112
    const Rect w = ModFunc::FilterWindow();
    const Rect list = ModFunc::FilterListArea(w);
    const int maxScroll = ModFunc::MaxFilterScroll(w, 12);
    // 12 rows of 25 px less the list's 112 px leave 188 px to scroll, which brings the last row to
    // the bottom of the list.
    EXPECT_EQ(maxScroll, 12 * 25 - list.h);
    // Dragging up by 50 px moves the rows up, so scrollY grows by 50.
    dragFromTo(list.x + 20, list.y + 80, list.x + 20, list.y + 30);
    EXPECT_EQ(ModFunc::scrollY, 50);
    // The pointer leaves the list and the window on the way, and the drag still counts; the scroll
    // stops at the maximum instead of running on.
    dragFromTo(list.x + 20, list.y + 10, list.x + 20, list.y - 2000);
    EXPECT_EQ(ModFunc::scrollY, maxScroll);
    dragFromTo(list.x + 20, list.y + 10, list.x + 20, list.y + 2000);
    EXPECT_EQ(ModFunc::scrollY, 0);
    // The wheel over the window: a row a notch, down then up; beside the window it is left alone.
    GameCanvas::pointerMouse(list.x + 20, list.y + 20);
    // One notch is 10, and a negative value scrolls down: -20 is two notches and moves two rows of
    // 25 px, to 50. The +10 below goes back one row, to 25.
    GameCanvas::scrollMouse(-20);
    tick();
    EXPECT_EQ(ModFunc::scrollY, 50);
    EXPECT_EQ(GameCanvas::pXYScrollMouse, 0) << "taken";
    GameCanvas::scrollMouse(10);
    tick();
    EXPECT_EQ(ModFunc::scrollY, 25);
    GameCanvas::pointerMouse(w.x - 5, list.y + 20);
    GameCanvas::scrollMouse(-10);
    tick();
    EXPECT_EQ(ModFunc::scrollY, 25);
    EXPECT_EQ(GameCanvas::pXYScrollMouse, -10);
    // Nothing took this movement, so it would still be waiting for a later tick if it were not
    // cleared.
    GameCanvas::pXYScrollMouse = 0;
    ModFunc::listFilterItems.resize(2);
    // Two rows take 50 px of the 112, and the result is 0 rather than -62.
    EXPECT_EQ(ModFunc::MaxFilterScroll(w, 2), 0) << "short lists do not scroll";
}

TEST_F(OverlayTest, TapsInTheFilterWindowRemoveARowSwitchTheAutomaticDiscardAndCloseIt) {
    ModFunc::isShowFilterList = true;
    filterItems(12);
    const Rect w = ModFunc::FilterWindow();
    const Rect list = ModFunc::FilterListArea(w);
    // Scrolled by two rows: the first row shown is the third entry.
    dragFromTo(list.x + 20, list.y + 60, list.x + 20, list.y + 10);
    ASSERT_EQ(ModFunc::scrollY, 50);
    // The box depends on the entry and on the scroll, so it is asked for after the drag. The
    // assertion makes sure it lies inside the visible list before the tap aims at it.
    const Rect remove = ModFunc::FilterRemoveBox(w, 2, ModFunc::scrollY);
    ASSERT_TRUE(list.contains(remove.x, remove.y));
    tap(remove.x + 5, remove.y + 5);
    ASSERT_EQ(ModFunc::listFilterItems.size(), 11u);
    EXPECT_EQ(ModFunc::listFilterItems[2].name, "Vật 3");
    EXPECT_EQ(infoLines().back(), "Đã xóa Vật 2 khỏi DS lọc đồ");
    // A remove box scrolled out of the list is not there.
    const Rect hidden = ModFunc::FilterRemoveBox(w, 0, ModFunc::scrollY);
    // The box of entry 0 is still computed, 50 px higher than without scrolling, but it lies
    // outside the list, so a tap there must remove nothing.
    tap(hidden.x + 5, hidden.y + 5);
    EXPECT_EQ(ModFunc::listFilterItems.size(), 11u);

    const Rect autoBox = ModFunc::FilterAutoBox(w);
    tap(autoBox.x + 5, autoBox.y + 5);
    EXPECT_TRUE(ModFunc::isAutoFilterItem);
    EXPECT_EQ(infoLines().back(), "Đã bật auto lọc đồ");
    tap(autoBox.x + 5, autoBox.y + 5);
    EXPECT_FALSE(ModFunc::isAutoFilterItem);
    EXPECT_EQ(infoLines().back(), "Đã tắt auto lọc đồ");

    const Rect close = ModFunc::FilterCloseBox(w);
    // Closing clears only the shown flag. The window's place stays, so the same spot can be tapped
    // again below to show that a closed window lets the tap through.
    tap(close.x + 8, close.y + 8);
    EXPECT_FALSE(ModFunc::isShowFilterList);
    EXPECT_EQ(ModFunc::FilterWindow(), w) << "the place is kept for the next show";
    tap(close.x + 8, close.y + 8);
    EXPECT_TRUE(GameCanvas::isPointerJustRelease) << "a closed window takes nothing";
}

TEST_F(OverlayTest, TheFilterWindowOverAButtonTakesThePointerFirst) {
    ModFunc::isShowFilterList = true;
    tick();
    const Point caps = centre("Capsule");
    // Puts the button's centre 100 px across and 60 px down inside the 200 x 170 window. Even if
    // the window is pushed back from the screen's edge, it still covers that point.
    ModFunc::panelX = caps.x - 100;
    ModFunc::panelY = caps.y - 60;
    main.sent.clear();
    InfoMe::gI().clear();
    tap(caps.x, caps.y);
    // An empty bag would have brought the notice that no item was found, so having no notice at
    // all means that the button did not get the tap.
    EXPECT_TRUE(infoLines().empty()) << "the capsule did not run";
}

}  // namespace
