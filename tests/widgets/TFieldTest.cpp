// The text field: Telex composition, input types, maximum length, caret and deletion.
#include <gtest/gtest.h>

#include "app/GameCanvas.h"
#include "app/Main.h"
#include "app/TField.h"
#include "automation/ModFunc.h"

namespace S1 {
namespace {

// Composition depends on two global flags, isPC and isVietnamese. They are switched on before each
// test and off again afterwards, together with the canvas state, so that no other test inherits
// them.
class TFieldTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GameCanvas::resetStatics();
        Main::isPC = true;
        ModFunc::isVietnamese = true;
    }
    void TearDown() override {
        ModFunc::isVietnamese = false;
        Main::isPC = false;
        GameCanvas::resetStatics();
    }
    // Types each letter of utf8 as its own key.
    static std::string typed(const std::string& utf8, int type = TField::INPUT_TYPE_ANY) {
        // A new field for each call keeps letters remembered by one row out of the next one's
        // composition.
        TField f;
        f.setIputType(type);
        for (char32_t c : TField::fromUtf8(utf8)) f.keyPressed(static_cast<int>(c));
        return f.getText();
    }
};

// A key composes with the letter just before it: the second a makes "â", and s then gives "ấ". On
// a plain vowel a later tone replaces the first, so "asf" ends as "à", whereas "ấ" keeps its tone
// and the f is typed. A tone key with no vowel before it is an ordinary letter, as in "s" or "bs".
TEST_F(TFieldTest, TelexComposesVowelsAndTones) {
    const struct {
        const char* keys;
        const char* text;
    } rows[] = {
        {"aa", "â"},
        {"aw", "ă"},
        {"ee", "ê"},
        {"oo", "ô"},
        {"ow", "ơ"},
        {"uw", "ư"},
        {"w", "ư"},
        {"dd", "đ"},
        {"too", "tô"},
        {"aas", "ấ"},
        {"aasf", "ấf"},
        {"asf", "à"},
        {"as", "á"},
        {"af", "à"},
        {"ar", "ả"},
        {"ax", "ã"},
        {"aj", "ạ"},
        {"ys", "ý"},
        {"ws", "ứ"},
        {"owj", "ợ"},
        {"s", "s"},
        {"f", "f"},
        {"bs", "bs"},
        {"aadd", "âd"},
        {"owoo", "ơo"},
        {"wuw", "ưw"},
        {"eeaw", "êw"},
        {"AA", "AA"},
        {"a.a", "a.a"},
        {"ddaa", "đâ"},
        {"xin chaof", "xin chaò"},  // the tone goes on the letter just before it
        {"vieetj", "viêtj"},
    };
    for (const auto& row : rows) EXPECT_EQ(typed(row.keys), row.text) << "keys \"" << row.keys << "\"";
}

// Each condition is removed in turn: the plain input type, the Vietnamese switch, and the desktop
// flag. Without any one of them the keys are typed as they are.
TEST_F(TFieldTest, TelexOnlyInPlainFieldsWithVietnameseTypingOn) {
    EXPECT_EQ(typed("aa", TField::INPUT_ALPHA_NUMBER_ONLY), "aa");
    EXPECT_EQ(typed("aa", TField::INPUT_TYPE_NUMERIC), "aa");
    ModFunc::isVietnamese = false;
    EXPECT_EQ(typed("aas"), "aas");
    ModFunc::isVietnamese = true;
    Main::isPC = false;
    EXPECT_EQ(typed("aas"), "aas") << "phones type accents on their own keyboard";
}

// A toned plain vowel swaps its mark, "á" to "à". A hatted vowel takes a tone if it has none, "â"
// to "ẩ", but "ấ" stays as it is. A letter that carries no tones, such as b, comes back unchanged.
TEST_F(TFieldTest, AddMarkRetonesPlainVowelsButNotHattedOnes) {
    const struct {
        char32_t c, mark, out;
    } rows[] = {{U'a', 0x0301, U'á'}, {U'á', 0x0300, U'à'}, {U'â', 0x0309, U'ẩ'}, {U'ấ', 0x0300, U'ấ'},
                {U'ư', 0x0323, U'ự'}, {U'y', 0x0303, U'ỹ'}, {U'b', 0x0301, U'b'}, {U'o', 0x0041, U'ó'},
                {U'ơ', 0x0301, U'ớ'}, {U'ị', 0x0309, U'ỉ'}};
    for (const auto& row : rows) EXPECT_EQ(TField::addMark(row.c, row.mark), row.out) << int(row.c);
}

TEST_F(TFieldTest, TelexNeverEatsTextTypedBeforeADeletion) {
    // "b", "a", backspace, "a": the buffer remembers "aa" but the text before the caret is "ba".
    TField f;
    f.keyPressed('b');
    f.keyPressed('a');
    f.keyPressed(8);
    // Composing on the remembered letters would replace the letter before the caret, which is now
    // b.
    f.keyPressed('a');
    EXPECT_EQ(f.getText(), "ba");
}

TEST_F(TFieldTest, TelexWorksAtTheCaretInsideTheText) {
    TField f;
    f.setText("xy");
    f.keyPressed(14);  // caret left: between x and y
    f.keyPressed('a');
    f.keyPressed('a');
    EXPECT_EQ(f.getText(), "xây");
    // Two keys made one letter, so the caret moves from 1 to 2, not to 3.
    EXPECT_EQ(f.caretPos, 2);
}

TEST_F(TFieldTest, PasswordFieldsMaskAndRejectSpaceAndLetters) {
    TField f;
    f.setIputType(TField::INPUT_TYPE_PASSWORD);
    // The space and the accented letter are refused, while the exclamation mark stays. That leaves
    // five characters, and so five stars in both the masked and the painted text.
    f.typeText("ab c1é!");
    EXPECT_EQ(f.getText(), "abc1!");
    EXPECT_EQ(TField::toUtf8(f.passwordText), "*****");
    EXPECT_EQ(TField::toUtf8(f.paintedText), "*****");
}

TEST_F(TFieldTest, InputTypesFilterCharacters) {
    const struct {
        int type;
        const char* in;
        const char* out;
    } rows[] = {{TField::INPUT_TYPE_ANY, "Xin chào, bạn!", "Xin chào, bạn!"},
                {TField::INPUT_ALPHA_NUMBER_ONLY, "ab c-d_é9", "abc-d_9"},
                {TField::INPUT_TYPE_NUMERIC, "12a", "12a"}};
    // With composition off, a difference between input and output can come from the filter alone.
    ModFunc::isVietnamese = false;
    for (const auto& row : rows) {
        TField f;
        f.setIputType(row.type);
        f.typeText(row.in);
        EXPECT_EQ(f.getText(), row.out) << row.type;
    }
}

TEST_F(TFieldTest, MaximumLengthCountsLettersAndStopsEveryKind) {
    // A letter, a punctuation mark and an accented letter are each tried on a full field, since a
    // check missing for one kind would let the text grow to 21.
    for (const char* extra : {"x", ".", "ễ"}) {
        TField f;
        f.setMaxTextLenght(20);
        f.typeText("ầầầầầầầầầầ0123456789");  // 20 letters, 30 bytes
        EXPECT_EQ(TField::fromUtf8(f.getText()).size(), 20u);
        f.typeText(extra);
        EXPECT_EQ(TField::fromUtf8(f.getText()).size(), 20u) << extra;
        EXPECT_EQ(f.caretPos, 20);
    }
    TField f;
    f.setMaxTextLenght(3);
    // A caller that wants its own maximum must therefore set the type first.
    f.setIputType(TField::INPUT_TYPE_ANY);
    EXPECT_EQ(f.maxTextLenght, 500) << "setting the type resets the maximum";
}

TEST_F(TFieldTest, DesktopBackspaceDeletesOneLetterPerUpdate) {
    TField f;
    f.setText("abcd");
    EXPECT_TRUE(f.keyPressed(-8));
    // The second -8 before an update is reported as handled but deletes nothing, so "abc" remains;
    // update allows the next deletion.
    EXPECT_TRUE(f.keyPressed(-8));
    EXPECT_EQ(f.getText(), "abc");
    f.update();
    f.keyPressed(-8);
    EXPECT_EQ(f.getText(), "ab");
    f.keyPressed(8);  // the character code is not guarded
    EXPECT_EQ(f.getText(), "a");
    f.perform(1000, {});  // the clear command
    EXPECT_EQ(f.getText(), "");
    // Backspace in an empty field must leave the caret at 0 and not take it below.
    f.keyPressed(8);
    EXPECT_EQ(f.caretPos, 0);
}

TEST_F(TFieldTest, CaretKeysMoveWithinTheTextUnlessLocked) {
    TField f;
    f.setText("abc");
    EXPECT_EQ(f.caretPos, 3);
    f.keyPressed(15);
    EXPECT_EQ(f.caretPos, 3) << "already at the end";
    f.keyPressed(14);
    f.keyPressed(14);
    EXPECT_EQ(f.caretPos, 1);
    // The caret is at 1, so the a before it goes and the caret drops to 0. The next move left has
    // to stop there.
    f.keyPressed(19);  // deletes like backspace
    EXPECT_EQ(f.getText(), "bc");
    EXPECT_EQ(f.caretPos, 0);
    f.keyPressed(14);
    EXPECT_EQ(f.caretPos, 0);
    f.lockArrow = true;
    // Without the lock this key would move the caret to 1.
    f.keyPressed(15);
    EXPECT_EQ(f.caretPos, 0);
    f.keyPressed(3);
    EXPECT_EQ(TField::lastKey, 3);
    EXPECT_FALSE(f.keyPressed('z')) << "a letter is consumed";
}

TEST_F(TFieldTest, Utf8EdgesDropBrokenBytes) {
    // The lone 0xC3 announces a second byte that never comes, so it is dropped and the a before it
    // is kept.
    EXPECT_EQ(TField::fromUtf8("a\xC3"), U"a");
    // 0xFF can never begin a letter, and 0xE1 0xBA lacks its third byte. The literal is split
    // because the b would otherwise be read as another hex digit of the escape.
    EXPECT_EQ(TField::fromUtf8("\xFF"
                               "b\xE1\xBA"),
              U"b");
    EXPECT_EQ(TField::fromUtf8("\xED\xA0\x80"), U"") << "surrogates are not letters";
    // The emoji lies beyond 0xFFFF and needs four bytes in UTF-8.
    EXPECT_EQ(TField::toUtf8(U"Việt 😀"), "Việt 😀");
    TField f;
    f.typeText(
        "a\x01\x7F"
        "b");
    EXPECT_EQ(f.getText(), "ab") << "control characters are not typed";
}

// The field spans x 10 to 110 and y 10 to 30. Pointer events take effect in update, so each press
// and release is followed by one.
TEST_F(TFieldTest, PointerReleaseFocusesClearsOrUnfocuses) {
    TField f(10, 10, 100, 20);
    f.setText("abc");
    GameCanvas::pointerPressed(30, 15);
    GameCanvas::pointerReleased(30, 15);
    f.update();
    EXPECT_TRUE(f.isFocused());
    EXPECT_EQ(TField::currentTField, &f);
    GameCanvas::pointerPressed(200, 200);
    GameCanvas::pointerReleased(200, 200);
    f.update();
    EXPECT_FALSE(f.isFocused());
    // Losing focus must also clear the shared pointer, or it would still name a field that no
    // longer has the focus.
    EXPECT_EQ(TField::currentTField, nullptr);
    // At this point the field is unfocused, so one tap on the button both empties the text and
    // brings the focus back.
    GameCanvas::pointerPressed(105, 15);  // the clear button at the right end
    GameCanvas::pointerReleased(105, 15);
    f.update();
    EXPECT_EQ(f.getText(), "");
    EXPECT_TRUE(f.isFocused());
}

}  // namespace
}  // namespace S1
