/*
 * Turns key codes and typed text into edits of a code-point string and paints the result.
 * typeText() decodes UTF-8 and feeds keyPressed(), which deletes, moves the caret or hands the key
 * to keyPressedAscii(); that inserts the letter and may let processTelex() rewrite the letters
 * before the caret. Edits are followed by setPasswordTest() and setOffset(), which bring the
 * masked copy and the horizontal scroll back in line with the text and caret. All fields share
 * currentTField, which setFocus() and the destructor maintain.
 */
#include "app/TField.h"

#include "gfx/Utf8.h"

#include <algorithm>

#include "app/GameCanvas.h"
#include "app/Main.h"
#include "app/mScreen.h"
#include "app/mSystem.h"
#include "automation/ModFunc.h"
#include "gfx/mFont.h"
#include "gfx/mGraphics.h"
#include "gfx/mResources.h"
#include "platform/Host.h"

namespace KV_CLIENT_NS {

// Twelve groups of six: a base vowel, then its acute, grave, hook, tilde and dot-below forms.
// addMark() computes positions from this order, so a letter must not be added or moved.
const std::u32string TField::printDau =
    U"aáàảãạâấầẩẫậăắằẳẵặeéèẻẽẹêếềểễệiíìỉĩịoóòỏõọôốồổỗộơớờởỡợuúùủũụưứừửữựyýỳỷỹỵ";

// Key and value joined by '|'; the tone keys carry the combining mark of their tone.
const char32_t* const TField::telexMap[13] = {U"aw|ă",     U"aa|â",     U"dd|đ",    U"ow|ơ",     U"oo|ô",
                                              U"ee|ê",     U"uw|ư",     U"w|ư",     U"s|\u0301", U"f|\u0300",
                                              U"r|\u0309", U"x|\u0303", U"j|\u0323"};

namespace {
constexpr int kTile = 29;  // imgTf tiles: 29 x 27, left end / middle / right end, focused row below
constexpr int kTileH = 27;
// Each of these opens a group of six in printDau, which addMark() relies on.
const std::u32string kHatVowels = U"âăêôơư";
const std::u32string kPlainGroups[6] = {U"aáàảãạ", U"eéèẻẽẹ", U"iíìỉĩị", U"oóòỏõọ", U"uúùủũụ", U"yýỳỷỹỵ"};

// Printable ASCII apart from the space, letters and digits.
bool isPunctuation(int c) {
    return (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || (c >= 123 && c <= 126);
}

bool isAsciiAlnum(int c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// "w" is a single-letter key too, but its value is a letter that replaces it, not a mark for the
// letter before.
bool isToneKey(const std::u32string& key) {
    return key.size() == 1 && std::u32string(U"sfrxj").find(key[0]) != std::u32string::npos;
}
}  // namespace

// The top bits of the lead byte give the sequence length and the rest its first payload bits. For
// the bytes C3 A9 the length is 2, the lead leaves 3, and 3 << 6 joined with 29 hex gives E9, "é".
std::u32string TField::fromUtf8(const std::string& s) {
    std::u32string out;
    size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + static_cast<size_t>(len) > s.size()) {
            ++i;  // a stray or cut byte is dropped
            continue;
        }
        char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            const auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((c >> 6) != 2) ok = false;
            cp = (cp << 6) | (c & 0x3F);
        }
        // Surrogates, values past the Unicode range and broken sequences are dropped. Only the
        // lead byte is skipped here, so a valid letter that follows a broken lead is still read;
        // leftover continuation bytes fall out as stray ones.
        if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(len);
    }
    return out;
}

std::string TField::toUtf8(const std::u32string& s) {
    std::string out;
    for (char32_t c : s) utf8::append(out, c);
    return out;
}

TField::TField() {
    CARET_HEIGHT = mScreen::ITEM_HEIGHT + 1;
    cmdClear = std::make_unique<Command>(mResources::DELETE, this, 1000, std::any{});
}

TField::TField(int px, int py, int w, int h) : TField() {
    x = px;
    y = py;
    width = w;
    height = h;
}

TField::~TField() {
    // Prevents the shared pointer from outliving the field it points to.
    if (currentTField == this) currentTField = nullptr;
}

void TField::loadImage() {
    imgTf = GameCanvas::loadImage("/mainImage/myTexture2dtf.png");
}

int TField::textWidth(const std::u32string& s) const {
    return mFont::tahoma_8b ? mFont::tahoma_8b->getWidth(toUtf8(s)) : 0;
}

// The result tells which path the key took, not whether the text changed: a letter refused by the
// filter or the length limit still returns false.
bool TField::keyPressed(int keyCode) {
    if (Main::isPC && keyCode == -8) {
        // A held backspace deletes at most one letter per update.
        if (timeDelayKyCode < 1) {
            clear();
            // update() counts this back to 0, which lets the next backspace through.
            timeDelayKyCode = 1;
        }
        return true;
    }
    if (keyCode == -8 || keyCode == 8 || keyCode == 204) {
        clear();
        return true;
    }
    if (keyCode > 31) {
        keyPressedAscii(keyCode);
        return false;
    }
    if (keyCode == 19)
        clear();
    else if (keyCode == 15)
        moveCaret(1);
    else if (keyCode == 14)
        moveCaret(-1);
    else
        lastKey = keyCode;
    return true;
}

void TField::typeText(const std::string& utf8) {
    for (char32_t c : fromUtf8(utf8))
        if (c > 31 && c != 127) keyPressed(static_cast<int>(c));
}

void TField::moveCaret(int by) {
    if (lockArrow) return;
    const int to = caretPos + by;
    // A step beyond either end is ignored; position 0 is before the first letter and text.size()
    // after the last.
    if (to < 0 || to > static_cast<int>(text.size())) return;
    caretPos = to;
    // Keeps the caret lit for the next updates, so it does not blink out while it moves.
    showCaretCounter = MAX_SHOW_CARET_COUNER;
    setOffset();
}

void TField::keyPressedAscii(int c) {
    const bool punct = isPunctuation(c);
    if (!punct && (inputType == INPUT_TYPE_PASSWORD || inputType == INPUT_ALPHA_NUMBER_ONLY) &&
        !isAsciiAlnum(c))
        return;
    const bool telex = !punct && inputType == INPUT_TYPE_ANY && Main::isPC && ModFunc::isVietnamese;
    const bool full = static_cast<int>(text.size()) >= maxTextLenght;
    // A full field still takes a Telex key that only marks the letters typed before it.
    if (full && !telex) return;
    // A copy is needed only for a full field, since the insertion can exceed the limit only there
    // and Telex never lengthens the text. With a limit of 3, "vie" plus "e" becomes "viê" and
    // fits, while "vie" plus "n" is rolled back.
    const std::u32string before = full ? text : std::u32string{};
    const int caretBefore = caretPos;
    // The insertion below needs a position inside the text, and caretPos is a public field.
    caretPos = std::clamp(caretPos, 0, static_cast<int>(text.size()));
    text.insert(text.begin() + caretPos, static_cast<char32_t>(c));
    ++caretPos;
    setPasswordTest();
    setOffset();
    // Must run after the insertion, because processTelex() expects the typed key to stand just
    // before the caret.
    if (telex) processTelex(static_cast<char32_t>(c));
    if (static_cast<int>(text.size()) > maxTextLenght) {
        text = before;
        caretPos = caretBefore;
        // The rejected key must not count as the first half of a later pair. The buffer is already
        // empty if a rule matched.
        if (!telexBuffer.empty()) telexBuffer.pop_back();
        setPasswordTest();
        setOffset();
    }
    syncKeyboardText();
}

// Looks for a telexMap key that ends both the buffer of recent keys and the text before the caret,
// and applies the first one found. Five remembered keys are enough, as the longest map key has two
// letters.
void TField::processTelex(char32_t c) {
    telexBuffer.push_back(c);
    if (telexBuffer.size() > 5) telexBuffer.erase(0, telexBuffer.size() - 5);
    // The order of the map matters: "uw" comes before "w", so u and w merge into "ư" instead of
    // leaving "uư".
    for (const char32_t* entry : telexMap) {
        const std::u32string e(entry);
        const size_t bar = e.find(U'|');
        const std::u32string key = e.substr(0, bar), value = e.substr(bar + 1);
        if (telexBuffer.size() < key.size() ||
            telexBuffer.compare(telexBuffer.size() - key.size(), key.size(), key) != 0)
            continue;
        // Index of the first letter of the key within the text.
        const int i = caretPos - static_cast<int>(key.size());
        if (i < 0) continue;
        // The buffer remembers keys typed before a deletion or a caret move; the letters must
        // still stand before the caret, or the replacement would eat other text.
        if (text.compare(static_cast<size_t>(i), key.size(), key) != 0) continue;
        const std::u32string suffix = text.substr(static_cast<size_t>(caretPos));
        if (isToneKey(key)) {
            // A tone needs a letter to its left; at the start of the text the key stays an
            // ordinary letter.
            if (i < 1) continue;
            const char32_t prev = text[static_cast<size_t>(i - 1)];
            const char32_t marked = addMark(prev, value[0]);
            // In "as" the caret is 2 and i is 1, so "a" becomes "á", the "s" goes and the caret
            // ends at 1. After a letter that takes no mark, as in "ts", the key stays as typed.
            if (marked != prev) {
                text = text.substr(0, static_cast<size_t>(i - 1)) + marked + suffix;
                caretPos = i;
            }
        } else {
            std::u32string replacement = value;
            // After a letter of kHatVowels the pair shrinks to its plain second letter: "ôoo"
            // becomes "ôo".
            if (key.size() == 2 && i >= 1 &&
                kHatVowels.find(text[static_cast<size_t>(i - 1)]) != std::u32string::npos)
                replacement = key.substr(1, 1);
            text = text.substr(0, static_cast<size_t>(i)) + replacement + suffix;
            // Every replacement is a single letter, so the caret lands right after it.
            caretPos = i + 1;
        }
        // Used keys are forgotten, so they cannot form part of the next match.
        telexBuffer.clear();
        setPasswordTest();
        setOffset();
        break;
    }
}

// Turns the mark into an offset of 1 to 5 within a group of six and returns the letter found
// there. A letter that has no place in the tables, such as a consonant, comes back unchanged,
// which processTelex() reads as "no mark possible".
char32_t TField::addMark(char32_t c, char32_t mark) {
    int tone = 1;
    switch (mark) {
        case 0x0301:
            tone = 1;
            break;
        case 0x0300:
            tone = 2;
            break;
        case 0x0309:
            tone = 3;
            break;
        case 0x0303:
            tone = 4;
            break;
        case 0x0323:
            tone = 5;
            break;
        default:
            tone = 1;
            break;
    }
    if (printDau.find(c) == std::u32string::npos) return c;
    const size_t hat = kHatVowels.find(c);
    if (hat != std::u32string::npos) {
        // For "ơ" and the dot below, start is 48 and tone is 5, so letter 53, "ợ", is returned.
        const size_t start = printDau.find(c);  // the group that starts with c
        return printDau[start + static_cast<size_t>(tone)];
    }
    // The search covers the whole group, so a new tone replaces an old one: "á" with the grave
    // mark gives "à".
    for (const std::u32string& group : kPlainGroups)
        if (group.find(c) != std::u32string::npos) return group[static_cast<size_t>(tone)];
    return c;
}

// Deletes the one letter before the caret; at position 0 or in an empty text nothing happens.
void TField::clear() {
    if (caretPos > 0 && !text.empty()) {
        caretPos = std::min(caretPos, static_cast<int>(text.size()));
        text.erase(static_cast<size_t>(caretPos - 1), 1);
        --caretPos;
        setOffset();
        setPasswordTest();
        syncKeyboardText();
    }
}

// Drops the last letter of the text, not the one before the caret, and then takes the focus.
// clearAllText() is the method that empties the field.
void TField::clearAll() {
    if (!text.empty() && caretPos > 0) {
        text.pop_back();
        caretPos = std::min(caretPos - 1, static_cast<int>(text.size()));
        setOffset();
        setPasswordTest();
    }
    setFocusWithKb(true);
    syncKeyboardText();
}

void TField::clearAllText() {
    text.clear();
    clearKb();
    caretPos = 0;
    setOffset();
    setPasswordTest();
}

void TField::clearKb() {
    // The platform keyboard of this client is SDL's text input, which keeps no text of its own.
}

void TField::syncKeyboardText() {}

// Puts the caret at the end and applies neither the input filter nor the length limit of typed
// keys.
void TField::setText(const std::string& utf8) {
    lastKey = -1984;
    text = fromUtf8(utf8);
    paintedText = text;
    setPasswordTest();
    caretPos = static_cast<int>(text.size());
    setOffset();
}

std::string TField::getText() const {
    return toUtf8(text);
}

void TField::setIputType(int type) {
    inputType = type;
    // Resets the limit, so setMaxTextLenght() has to be called after this method to last.
    maxTextLenght = 500;
    setPasswordTest();
}

void TField::setPasswordTest() {
    // One star per code point keeps caretPos valid for the mask as well as for the text.
    if (inputType == INPUT_TYPE_PASSWORD) passwordText.assign(text.size(), U'*');
    paintedText = inputType == INPUT_TYPE_PASSWORD ? passwordText : text;
}

// Picks the scroll, zero or negative, that keeps the caret visible. Here cw is the width up to the
// caret and sw that of the whole shown text.
void TField::setOffset() {
    if (inputType == INPUT_TYPE_PASSWORD) passwordText.assign(text.size(), U'*');
    const std::u32string& shown = inputType == INPUT_TYPE_PASSWORD ? passwordText : text;
    const int cw = textWidth(
        shown.substr(0, static_cast<size_t>(std::clamp(caretPos, 0, static_cast<int>(shown.size())))));
    const int W = width - typingModeAreaWidth;
    const int sw = textWidth(shown);
    // After a deletion, a scrolled text is pulled right again so that no wide gap stays at its
    // end.
    if (offsetX < 0 && offsetX + sw < W - TEXT_GAP_X - 13) offsetX = W - sw - 10;
    // With W 100, cw 95 and no scroll, the caret passes 88 and offsetX becomes 100 - 95 - 8 - 10 =
    // -18. If the caret then goes back to cw 10, the first branch gives 30, which the last line
    // limits to 0.
    if (cw + offsetX < 1)
        offsetX = 40 - cw;
    else if (cw + offsetX >= W - 12)
        offsetX = W - cw - 2 * TEXT_GAP_X - 10;
    if (offsetX > 0) offsetX = 0;
}

void TField::setFocus(bool focus) {
    if (isFocus == focus) return;
    isFocus = focus;
    mode = 0;
    lastKey = -1984;
    timeChangeMode = mSystem::currentTimeMillis() / 1000;
    if (focus) {
        currentTField = this;
    } else if (currentTField == this) {
        currentTField = nullptr;
        if (Main::engine && Main::engine->textInputActive()) Main::engine->stopTextInput();
    }
}

void TField::openKeyboard() {
    // Desktop: no on-screen keyboard, but typed text (any layout, accents included) arrives
    // through the platform's text input, which is switched on while a field has the focus.
    if (Main::engine && !Main::engine->textInputActive()) Main::engine->startTextInput();
}

void TField::setFocusWithKb(bool focus) {
    if (!focus) {
        setFocus(false);
        return;
    }
    setFocus(true);
    // setFocus() returns early for a field that is already focused, so ownership is taken again
    // here in case another field holds it.
    currentTField = this;
    openKeyboard();
}

void TField::setTextBox() {
    // The clearing strip is tested first because it overlaps the field. With x 10 and width 100 it
    // spans 90 to 130, so it also catches taps just past the right edge.
    if (GameCanvas::isPointerHoldIn(x + width - 20, y, 40, height)) {
        clearAllText();
        setFocusWithKb(true);
    } else if (!GameCanvas::isPointerHoldIn(x, y, width - 20, height)) {
        setFocus(false);
    } else {
        setFocusWithKb(true);
    }
}

void TField::update() {
    isPaintCarret = true;
    if (Main::isPC && timeDelayKyCode > 0) --timeDelayKyCode;
    ++counter;
    if (showCaretCounter > 0) --showCaretCounter;
    if (GameCanvas::isPointerJustRelease) setTextBox();
}

void TField::perform(int idAction, std::any /*p*/) {
    if (idAction == 1000) clear();
}

void TField::paint(mGraphics& g) {
    g.reset();
    g.setClip(0, 0, GameCanvas::w, GameCanvas::h);
    const std::u32string& shown = inputType == INPUT_TYPE_PASSWORD ? passwordText : text;
    if (imgTf) {
        const int row = isFocus ? kTileH : 0;
        const int by = y - 1 + (height + 5 - kTileH) / 2;
        g.drawRegion(imgTf, 0, row, kTile, kTileH, 0, x, by, mGraphics::TOP | mGraphics::LEFT);
        // The last middle tile is cut to fit. At width 100 there are 42 pixels between the ends:
        // one full tile of 29 and one of 13.
        for (int mx = x + kTile; mx < x + width - kTile; mx += kTile)
            g.drawRegion(imgTf, kTile, row, std::min(kTile, x + width - kTile - mx), kTileH, 0, mx, by,
                         mGraphics::TOP | mGraphics::LEFT);
        g.drawRegion(imgTf, 2 * kTile, row, kTile, kTileH, 0, x + width - kTile, by,
                     mGraphics::TOP | mGraphics::LEFT);
    } else {
        g.setColor(isFocus ? 0xE8A020 : 0x6A4A2A);
        g.fillRect(x, y, width, height);
        g.setColor(0xFFF8E8);
        g.fillRect(x + 1, y + 1, width - 2, height - 2);
    }
    // Dark letters on the light box.
    const mFont* f = mFont::tahoma_7b_dark.get();
    if (f) {
        const int ty = y + (height - f->getHeight()) / 2 + 2;
        // Scrolled text is wider than the box; the clip keeps it from spilling over the frame.
        g.setClip(x + 3, y + 1, width - 4, height - 2);
        if (shown.empty() && !isFocus)
            mFont::tahoma_7_grey->drawString(g, name, x + 1 + TEXT_GAP_X, ty + 1, mFont::LEFT);
        else
            f->drawString(g, toUtf8(shown), x + 1 + TEXT_GAP_X + offsetX, ty, mFont::LEFT);
        // The caret shows for 5 updates out of every 20, and without a break while
        // showCaretCounter runs.
        const bool blinkOn = showCaretCounter > 0 || (counter / CARET_SHOWING_TIME) % 4 == 0;
        if (isFocus && isPaintMouse && isPaintCarret && blinkOn) {
            const std::u32string before =
                shown.substr(0, static_cast<size_t>(std::clamp(caretPos, 0, static_cast<int>(shown.size()))));
            const int cx =
                x + TEXT_GAP_X + offsetX + textWidth(before + U"a") - CARET_WIDTH - textWidth(U"a") + 1;
            g.setColor(0x7A1125);
            g.fillRect(cx, y + (height - CARET_HEIGHT) / 2 + 5, CARET_WIDTH, CARET_HEIGHT);
        }
        g.setClip(0, 0, GameCanvas::w, GameCanvas::h);
    }
    // The mark lies inside the strip that setTextBox() treats as "clear all"; move both together.
    if (GameCanvas::isTouch && !text.empty())
        g.drawImage(GameCanvas::imgClear, x + width - 13, y + height / 2 + 3, mGraphics::HCENTER | mGraphics::VCENTER);
}

}  // namespace KV_CLIENT_NS
