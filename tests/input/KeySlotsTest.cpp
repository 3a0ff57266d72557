// Key codes to key slots: the plain table, dialogs, the number pad of the game screen, the
// attacking rule and releases.
#include <gtest/gtest.h>

#include "app/MsgDlg.h"
#include "app/MyKeyMap.h"
#include "input/InputFixture.h"
#include "platform/Keys.h"

namespace S1 {
namespace {

// The size check catches added entries that the sampled rows would miss. A key without an entry
// maps to 0, as 'A' and '/' do, and different keys may share a code, as Return and KeypadEnter
// share -5.
TEST(MyKeyMap, HasTheFiftyThreeEntriesAndNothingElse) {
    namespace k = platform::keys;
    EXPECT_EQ(MyKeyMap::table().size(), 53u);
    const std::pair<platform::KeyCode, int> rows[] = {
        {'a', 97},          {'z', 122},       {'0', 48},
        {'9', 57},          {' ', 32},        {'-', 45},
        {'.', 46},          {',', 44},        {'@', 64},
        {k::Up, -1},        {k::Down, -2},    {k::Left, -3},
        {k::Right, -4},     {k::Return, -5},  {k::KeypadEnter, -5},
        {k::Backspace, -8}, {k::F1, -21},     {k::F2, -22},
        {k::F3, -23},       {k::Equals, -25}, {k::Tab, -26},
        {k::Escape, 0},     {'=', -25},       {k::LeftShift, 0},
        {'A', 0},           {'/', 0}};
    for (const auto& [key, code] : rows) EXPECT_EQ(MyKeyMap::map(key), code) << "host key " << key;
}

// Several codes lead to one slot, such as -1 and -38 to 21, and fire (-5 or 10) sets both 15 and
// 25. Digits 1 and 5 set nothing here because no play screen is current, while 0, 7 and 9 still
// do. Codes without a slot, such as -23, must reach the screen all the same.
TEST_F(InputTest, PlainScreenSlotsAndForwarding) {
    const struct {
        int code;
        std::set<int> slots;
    } rows[] = {
        {-21, {12}},    {-6, {12}},  {-22, {13}}, {-7, {13}}, {-23, {}},   {-25, {}},  {-5, {15, 25}},
        {10, {15, 25}}, {-1, {21}},  {-38, {21}}, {-2, {22}}, {-39, {22}}, {-3, {23}}, {-4, {24}},
        {-8, {14}},     {-26, {16}}, {113, {17}}, {42, {10}}, {35, {11}},  {48, {0}},  {55, {7}},
        {57, {9}},      {49, {}},    {53, {}},    {97, {}},   {32, {}},    {46, {}},   {64, {}},
    };
    for (const auto& row : rows) {
        // Presses accumulate in the slots and in the screen's list, so both are emptied for each
        // row.
        clearAllSlots();
        screen.keys.clear();
        GameCanvas::keyPressedz(row.code);
        EXPECT_EQ(pressedSlots(), row.slots) << "key " << row.code;
        EXPECT_EQ(heldSlots(), row.slots) << "key " << row.code;
        // Asserted because the next line reads the first element.
        ASSERT_EQ(screen.keys.size(), 1u) << "the screen sees every key first: " << row.code;
        EXPECT_EQ(screen.keys[0], row.code);
    }
}

TEST_F(InputTest, AsciiPressFollowsTheCharacterRanges) {
    // The rows probe the edges of the accepted ranges: 48 to 57 and 65 to 122 pass through, as do
    // 8, 10, 13, 31 and 32, while 64 and 123, just outside, give 0.
    const std::pair<int, int> rows[] = {{48, 48}, {57, 57}, {65, 65}, {122, 122}, {8, 8},  {10, 10}, {13, 13},
                                        {31, 31}, {32, 32}, {64, 0},  {45, 0},    {-5, 0}, {123, 0}};
    for (const auto& [code, ascii] : rows) {
        GameCanvas::keyAsciiPress = 0;
        GameCanvas::keyPressedz(code);
        EXPECT_EQ(GameCanvas::keyAsciiPress, ascii) << "key " << code;
    }
    GameCanvas::keyReleasedz(48);
    EXPECT_EQ(GameCanvas::keyAsciiPress, 0);
}

TEST_F(InputTest, DialogTakesEveryKeyAndOnlyUpDownFireAndSoftKeysMeanSomething) {
    MsgDlg dlg;
    GameCanvas::currentDialog = &dlg;
    const struct {
        int code;
        // Compared with the plain screen, fire sets only slot 25 and not 15, and left, right,
        // digits and backspace set nothing.
        std::set<int> slots;
    } rows[] = {{-1, {21}}, {-38, {21}}, {-2, {22}},  {-39, {22}}, {-3, {}},    {-4, {}},
                {-5, {25}}, {10, {25}},  {-21, {12}}, {-6, {12}},  {-22, {13}}, {-7, {13}},
                {48, {}},   {113, {}},   {-8, {}},    {97, {}}};
    for (const auto& row : rows) {
        clearAllSlots();
        GameCanvas::keyPressedz(row.code);
        EXPECT_EQ(pressedSlots(), row.slots) << "key " << row.code;
        // Holds even for 48 and 97, which are recorded as characters when no dialog is open.
        EXPECT_EQ(GameCanvas::keyAsciiPress, 0) << "key " << row.code;
    }
    EXPECT_TRUE(screen.keys.empty()) << "the screen behind a dialog sees no key";
}

TEST_F(InputTest, DialogOnAPhoneUsesThePhoneSlots) {
    Main::isPC = false;
    MsgDlg dlg;
    GameCanvas::currentDialog = &dlg;
    // The slots are not cleared between the three presses, so they gather in one set. The check
    // shows which slots are used on a phone, not which key set which slot.
    GameCanvas::keyPressedz(-1);
    GameCanvas::keyPressedz(-2);
    GameCanvas::keyPressedz(-5);
    EXPECT_EQ(pressedSlots(), (std::set<int>{2, 5, 8}));
}

struct NumberPadCase {
    const char* name;
    bool gameScr, crackBall, moveNumberPad, chatShown;
    bool digitsMove;  // 1-6 and 8 set their slots
};

TEST_F(InputTest, NumberPadDigitsMoveOnlyOnThePlayScreens) {
    // The number pad setting and the chat field decide the outcome on the game screen. On the
    // crack-ball screen the digits still move with the chat flag set, so that flag must not be
    // applied to both screens alike.
    const NumberPadCase rows[] = {
        {"other screen", false, false, true, false, false},
        {"game screen, number pad on", true, false, true, false, true},
        {"game screen, number pad off", true, false, false, false, false},
        {"game screen, chat open", true, false, true, true, false},
        {"crack-ball screen", false, true, false, true, true},
    };
    for (const auto& row : rows) {
        ClientHooks::isGameScrCurrent = [g = row.gameScr] { return g; };
        ClientHooks::isCrackBallScrCurrent = [c = row.crackBall] { return c; };
        ClientHooks::isChatFieldShown = [c = row.chatShown] { return c; };
        GameCanvas::isMoveNumberPad = row.moveNumberPad;
        for (int digit = 0; digit <= 9; ++digit) {
            clearAllSlots();
            GameCanvas::keyPressedz(48 + digit);
            // Digits 0, 7 and 9 set their slots on every row; the other seven depend on the row.
            // For example, digit 5 is code 53 and sets slot 5 only where digitsMove is true.
            const bool always = digit == 0 || digit == 7 || digit == 9;
            const bool expectSlot = always || row.digitsMove;
            EXPECT_EQ(GameCanvas::keyPressed[static_cast<size_t>(digit)], expectSlot)
                << row.name << ", digit " << digit;
            // Release follows the same conditions.
            GameCanvas::keyReleasedz(48 + digit);
            EXPECT_EQ(GameCanvas::keyReleased[static_cast<size_t>(digit)], expectSlot)
                << row.name << ", digit " << digit;
            // Holds in both cases: the slot was either never set or has been cleared by the
            // release.
            EXPECT_FALSE(GameCanvas::keyHold[static_cast<size_t>(digit)]);
        }
    }
}

TEST_F(InputTest, AttackingClearsEveryKeyInsteadOfMoving) {
    const struct {
        const char* name;
        bool gameScr, crackBall, attacking;
        bool blocked;
    } rows[] = {{"game screen, attacking", true, false, true, true},
                {"crack-ball screen, attacking", false, true, true, true},
                {"game screen, not attacking", true, false, false, false},
                {"other screen, attacking", false, false, true, false}};
    for (const auto& row : rows) {
        ClientHooks::isGameScrCurrent = [g = row.gameScr] { return g; };
        ClientHooks::isCrackBallScrCurrent = [c = row.crackBall] { return c; };
        ClientHooks::isMyCharAttacking = [a = row.attacking] { return a; };
        // These are the four directions, the two fire codes, and the alternative codes for up and
        // down.
        for (int code : {-1, -2, -3, -4, -5, 10, -38, -39}) {
            clearAllSlots();
            // Slot 12 is filled by hand to tell an ignored key from a cleared board: when blocked,
            // it must vanish too.
            GameCanvas::keyHold[12] = GameCanvas::keyPressed[12] = true;  // something held before
            GameCanvas::keyPressedz(code);
            if (row.blocked) {
                EXPECT_TRUE(pressedSlots().empty()) << row.name << ", key " << code;
                EXPECT_TRUE(heldSlots().empty()) << row.name << ", key " << code;
            } else {
                // At least two slots means that slot 12 survived and the key added its own: up
                // gives 12 and 21, fire gives 12, 15 and 25.
                EXPECT_GE(pressedSlots().size(), 2u) << row.name << ", key " << code;
            }
        }
        // Soft keys and digits are not moves.
        clearAllSlots();
        GameCanvas::keyPressedz(-21);
        GameCanvas::keyPressedz(48);
        // The soft key's slot 12 and the digit's slot 0 are set on every row, even while attacking
        // on a play screen.
        EXPECT_EQ(pressedSlots(), (std::set<int>{0, 12})) << row.name;
    }
}

// Clearing a held slot and reporting a release are separate effects. Directions and the codes -8
// and -26 clear their held slot but report nothing, while fire, the soft keys, 113, 42 and 48 do
// both.
TEST_F(InputTest, ReleasesReportOnlyTheirSlots) {
    const struct {
        int code;
        std::set<int> released;
        int heldSlot;
    } rows[] = {{-1, {}, 21},       {-2, {}, 22},    {-3, {}, 23},    {-4, {}, 24},  {-5, {15, 25}, 25},
                {10, {15, 25}, 15}, {-21, {12}, 12}, {-22, {13}, 13}, {-8, {}, 14},  {-26, {}, 16},
                {113, {17}, 17},    {42, {10}, 10},  {48, {0}, 0},    {-23, {}, -1}, {-25, {}, -1}};
    for (const auto& row : rows) {
        clearAllSlots();
        GameCanvas::keyPressedz(row.code);
        GameCanvas::keyReleasedz(row.code);
        EXPECT_EQ(releasedSlots(), row.released) << "key " << row.code;
        // A heldSlot of -1 marks a code without a slot; cast to size_t it would index far outside
        // the array.
        if (row.heldSlot >= 0) {
            EXPECT_FALSE(GameCanvas::keyHold[static_cast<size_t>(row.heldSlot)]) << "key " << row.code;
        }
        EXPECT_TRUE(heldSlots().empty()) << "key " << row.code;
    }
}

TEST_F(InputTest, ReleaseIgnoresTheDialogAndTheAttack) {
    // An open dialog and an attack on the game screen both change what a press does. With both
    // active, a fire release must still clear slot 25 and report it, or a key held when either
    // began would stay down.
    MsgDlg dlg;
    GameCanvas::currentDialog = &dlg;
    ClientHooks::isGameScrCurrent = [] { return true; };
    ClientHooks::isMyCharAttacking = [] { return true; };
    // Set directly, so that the test does not depend on how a press is handled in this state.
    GameCanvas::keyHold[25] = true;
    GameCanvas::keyReleasedz(-5);
    EXPECT_FALSE(GameCanvas::keyHold[25]);
    EXPECT_TRUE(GameCanvas::keyReleased[25]);
}

}  // namespace
}  // namespace S1
