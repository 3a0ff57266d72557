/*
 * Shows a modal panel over the running map where a player types a code or picks one from a
 * scrolling list, then sends it to the server. setData stores the entries, computes the layout and
 * switches to the screen; after that, updateKey and keyPress turn taps and keys into edits of one
 * shared text field. Picking a row just fills that field, so the button, the Enter key and perform
 * all send through submitGiftCode. The painting methods and the hit tests read the same
 * rectangles, which initLayout must have filled first.
 */
#include "services/GiftCodeScreen.h"

#include <algorithm>

#include "app/GameCanvas.h"
#include "app/Menu.h"
#include "app/mSystem.h"
#include "gfx/mFont.h"
#include "gfx/mGraphics.h"
#include "net/Service.h"
#include "platform/Clipboard.h"
#include "services/ServiceDraw.h"
#include "world/GameScr.h"

namespace KV_CLIENT_NS {
namespace {

// The instance sits in a function-local static, so it is constructed on first use and both gI and
// resetInstance reach the same pointer.
std::unique_ptr<GiftCodeScreen>& slot() {
    static std::unique_ptr<GiftCodeScreen> screen;
    return screen;
}

constexpr const char* kHint = "Nhập giftcode...";

}  // namespace

GiftCodeScreen& GiftCodeScreen::gI() {
    if (!slot()) slot() = std::make_unique<GiftCodeScreen>();
    return *slot();
}

// currentScreen is a raw pointer, so it is cleared before the object it points to is destroyed.
void GiftCodeScreen::resetInstance() {
    if (slot() && GameCanvas::currentScreen == slot().get()) GameCanvas::currentScreen = nullptr;
    slot().reset();
}

GiftCodeScreen::GiftCodeScreen() = default;

// The field dies with this screen, so the global focus pointer must let go of it or it would
// dangle.
GiftCodeScreen::~GiftCodeScreen() {
    if (input && TField::currentTField == input.get()) TField::currentTField = nullptr;
}

// Entries have to be stored before initLayout, because the scroll area is sized from their count.
void GiftCodeScreen::setData(const std::string& panelTitle, std::vector<GiftCodeEntry> data) {
    title = panelTitle.empty() ? "Giftcode" : panelTitle;
    entries = std::move(data);
    initLayout();
    switchToMe();
}

// Width is held to 270..410 and height to 200..240, with the minimum winning on a small canvas.
// For a 480x320 canvas, w = 390, h = 240, x = 45 and y = 34. With less than 24 pixels of vertical
// room, y is pinned to 6 instead of centred.
void GiftCodeScreen::initLayout() {
    const int W = GameCanvas::w, H = GameCanvas::h;
    w = std::max(270, std::min(W - 90, 410));
    h = std::max(200, std::min(H - 70, 240));
    x = (W - w) / 2;
    y = H - h < 24 ? 6 : (H - h) / 2 - 6;
    const int half = w / 2;
    leftX = x + 14, leftY = y + 30, leftW = half - 20, leftH = h - 52;
    rightX = x + half + 6, rightY = y + 30, rightW = half - 20, rightH = h - 52;
    inputX = x + 28, inputY = y + 76, inputW = half - 48, inputH = 32;
    // The clear button ends at the input's right edge (both at x + half - 20), so it lies inside
    // the input rectangle; hit tests and text clipping must allow for that.
    clearX = x + half - 44, clearY = y + 76, clearW = 24, clearH = 32;
    submitX = x + (half - 124) / 2 + 14, submitY = y + 122, submitW = 104, submitH = 28;
    closeX = x + w - 20, closeY = y + 5, closeW = 15, closeH = 15;
    // The field is created once, so a later layout moves it but keeps what was typed.
    if (!input) {
        input = std::make_unique<TField>();
        input->setIputType(TField::INPUT_TYPE_ANY);
        input->setMaxTextLenght(64);
        input->showSubTextField = true;
        input->parentScr = this;
    }
    input->name = kHint;
    input->x = inputX, input->y = inputY, input->width = inputW, input->height = inputH;
    input->setFocus(false);
    scroll.clear();
    scroll.setStyle(static_cast<int>(entries.size()), rowH, rightX, rightY, rightW, rightH, true, 1);
}

void GiftCodeScreen::switchToMe() {
    mScreen::switchToMe();
    if (GameCanvas::menu) GameCanvas::menu->showMenu = false;
    if (input) input->setFocus(false);
}

// Line breaks and tabs are removed wherever they occur, then spaces are trimmed from both ends;
// inner spaces stay. Stripping first lets "AB \n" become "AB " and then "AB". Input with nothing
// else left gives an empty string.
std::string GiftCodeScreen::sanitizeCode(const std::string& code) {
    std::string out;
    out.reserve(code.size());
    for (char c : code)
        if (c != '\n' && c != '\r' && c != '\t') out.push_back(c);
    const auto first = out.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    const auto last = out.find_last_not_of(' ');
    return out.substr(first, last - first + 1);
}

void GiftCodeScreen::submitGiftCode() {
    if (!input) return;
    const std::string code = sanitizeCode(input->getText());
    if (code.empty()) {
        GameCanvas::startOKDlg("Vui lòng nhập giftcode");
        input->setFocus(true);
        return;
    }
    // The cleaned text is written back so the field shows exactly what is sent.
    input->setText(code);
    input->setFocus(false);
    Service::gI().sendGiftCodeAction(1, code);
}

// Rows with a status other than 0 ignore the click. An available code goes to the clipboard
// unchanged and into the field sanitized, but it isn't submitted; the player still has to confirm.
void GiftCodeScreen::handleListClick(int index) {
    if (index < 0 || index >= static_cast<int>(entries.size())) return;
    const GiftCodeEntry& e = entries[static_cast<size_t>(index)];
    if (e.status != 0) return;
    platform::clipboard::setText(e.code);
    if (!input) return;
    input->setText(sanitizeCode(e.code));
    input->setFocus(true);
}

// The right and bottom edges are excluded: a 15 wide box at 100 accepts 100 to 114, so boxes that
// touch don't both match.
bool GiftCodeScreen::inside(int px, int py, int rx, int ry, int rw, int rh) {
    return px >= rx && px < rx + rw && py >= ry && py < ry + rh;
}

void GiftCodeScreen::updateKey() {
    if (!input) initLayout();
    input->update();
    const ScrollResult r = scroll.updateKey();
    // A row click focuses the field here. The pointer checks below leave that focus alone, since
    // the list lies inside the panel but outside the input.
    if (r.isFinish && r.selected >= 0) handleListClick(r.selected);
    if (GameCanvas::isPointerJustRelease) {
        const int px = GameCanvas::px, py = GameCanvas::py;
        if (inside(px, py, closeX, closeY, closeW, closeH)) {
            // The release is consumed before leaving, so code that reads the flag later doesn't
            // act on the same tap.
            GameCanvas::isPointerJustRelease = false;
            perform(1, {});
            return;
        }
        if (inside(px, py, submitX, submitY, submitW, submitH)) {
            GameCanvas::isPointerJustRelease = false;
            // This must be tested before the input rectangle, which contains it; otherwise a tap
            // on the X would just focus the field.
            submitGiftCode();
        } else if (inside(px, py, clearX, clearY, clearW, clearH)) {
            GameCanvas::isPointerJustRelease = false;
            input->setText("");
            input->setFocus(true);
        } else if (inside(px, py, inputX, inputY, inputW, inputH + 4)) {
            input->setFocus(true);
        } else if (!inside(px, py, x, y, w, h)) {
            input->setFocus(false);
        }
    }
    mScreen::updateKey();
}

void GiftCodeScreen::keyPress(int keyCode) {
    if (!input) initLayout();
    // Key 8 empties the whole field at once, focused or not. When the field is already empty, the
    // key takes the ordinary path below.
    if (keyCode == 8 && !input->getText().empty()) {
        input->setText("");
        return;
    }
    if (keyCode == 10 || keyCode == 13) {
        submitGiftCode();
        return;
    }
    if (input->isFocused()) input->keyPressed(keyCode);
    mScreen::keyPress(keyCode);
}

// Action 1 closes back to the map and action 2 submits; the close button in updateKey uses this
// route too.
void GiftCodeScreen::perform(int idAction, std::any /*p*/) {
    if (idAction == 2)
        submitGiftCode();
    else if (idAction == 1) {
        if (input) input->setFocus(false);
        GameScr::gI().switchToMe();
    }
}

// The map is updated as well, so the game keeps moving behind the panel.
void GiftCodeScreen::update() {
    GameScr::gI().update();
    if (input) input->update();
    scroll.updatecm();
}

// Length is the visible share of the content, at least 24, and top maps the scroll offset onto the
// remaining track. With 20 rows of 30 and rightH = 188, content is 600, maxOffset 412 and length
// 58; an offset of 206 puts the top 65 below rightY. The clamp needs rightH >= 24, which
// initLayout ensures with at least 148.
GiftCodeScreen::Thumb GiftCodeScreen::thumb() const {
    const int content = static_cast<int>(entries.size()) * rowH;
    const int maxOffset = content - rightH;
    if (content <= 0 || maxOffset <= 0) return {};
    Thumb t;
    t.length = std::clamp(static_cast<int>(static_cast<long long>(rightH) * rightH / content), 24, rightH);
    const int offset = std::clamp(scroll.cmy, 0, maxOffset);
    t.top = rightY + static_cast<int>(static_cast<long long>(offset) * (rightH - t.length) / maxOffset);
    return t;
}

void GiftCodeScreen::paintInput(mGraphics& g) {
    using servicedraw::box;
    const bool focused = input && input->isFocused();
    const std::string text = input ? input->getText() : "";
    box(g, inputX - 2, inputY - 2, inputW + 4, inputH + 4, 0xB98A45, 8);
    box(g, inputX - 1, inputY - 1, inputW + 2, inputH + 2, focused ? 0xF6E4BF : 0xF0D39A, 7);
    box(g, inputX, inputY, inputW, inputH, 0xE6BD7D, 6);
    box(g, inputX + 2, inputY + 2, inputW - 4, inputH - 4, 0xF9EDD0, 5);
    if (!text.empty()) {
        box(g, clearX, clearY + 4, clearW - 4, clearH - 8, 0xB98A45, 5);
        box(g, clearX + 1, clearY + 5, clearW - 6, clearH - 10, 0xF4DEC0, 4);
        mFont::tahoma_7b_dark->drawString(g, "X", clearX + (clearW - 4) / 2, clearY + clearH / 2 - 6,
                                          mFont::CENTER);
    }
    // Once there is text, the clear button's width is taken off the clip so long codes don't run
    // under the X: 147 - 16 - 24 = 107.
    const int clipW = inputW - 16 - (text.empty() ? 0 : clearW);
    g.setClip(inputX + 4, inputY + 2, std::max(0, clipW), inputH - 4);
    if (!text.empty()) {
        const mFont& f = *mFont::tahoma_8b;
        f.drawString(g, text, inputX + 8, inputY + (inputH - f.getHeight()) / 2, mFont::LEFT);
    } else {
        const mFont& f = *mFont::tahoma_7b_unfocus;
        f.drawString(g, kHint, inputX + 8, inputY + (inputH - f.getHeight()) / 2 + 1, mFont::LEFT);
    }
    // The caret is shown for 300 ms and hidden for the next 300. Its position is measured with the
    // font the text is drawn in, so the two must change together.
    if (focused && (mSystem::currentTimeMillis() / 300) % 2 == 0) {
        g.setColor(0x7C5422);
        g.fillRect(inputX + mFont::tahoma_8b->getWidth(text) + 9, inputY + 6, 1, inputH - 12);
    }
    g.reset();
    g.setClip(0, 0, GameCanvas::w, GameCanvas::h);
}

void GiftCodeScreen::paintList(mGraphics& g) {
    using servicedraw::box;
    g.setClip(rightX, rightY, rightW, rightH);
    g.translate(0, -scroll.cmy);
    const int rw = rightW - 10, rh = 24;
    for (size_t i = 0; i < entries.size(); ++i) {
        const int rx = rightX, ry = rightY + rowH * static_cast<int>(i);
        // Rows are placed in unscrolled coordinates, so the visible window is shifted by cmy. At
        // cmy = 60 and rightH = 188, rows 0 and 1 end at 24 and 54 and are skipped, rows 2 to 8
        // are drawn, and row 9 starts at 270, past 248.
        if (ry + rh < rightY + scroll.cmy || ry > rightY + scroll.cmy + rightH) continue;
        const int status = entries[i].status;
        const bool done = status == 1 || status == 2;
        box(g, rx, ry, rw, rh, 0x8C642B, 7);
        box(g, rx + 1, ry + 1, rw - 2, rh - 2, done ? 0x736A61 : 0xF2E3CF, 6);
        const int bx = rx + rw - 53, by = ry + 4, bw = 45, bh = rh - 8;
        box(g, bx, by, bw, bh, 0x8C642B, 7);
        box(g, bx + 1, by + 1, bw - 2, bh - 2, done ? 0x9F968D : 0xF8EBDC, 6);
        const mFont& f = *mFont::tahoma_7b_dark;
        f.drawString(g, entries[i].code, rx + 10, ry + (rh - f.getHeight()) / 2, mFont::LEFT);
        const char* badge = status == 1 ? "Đã nhập" : status == 2 ? "Hết hạn" : "Nhập code";
        f.drawString(g, badge, rx + rw - 31, ry + (rh - f.getHeight()) / 2, mFont::CENTER);
    }
    // The scroll bar uses screen coordinates, so the list's translation has to be dropped before
    // it is drawn.
    g.reset();
    g.setClip(0, 0, GameCanvas::w, GameCanvas::h);
    box(g, rightX + rightW - 6, rightY, 4, rightH, 0x8C642B, 2);
    const Thumb t = thumb();
    if (t.length > 0) box(g, rightX + rightW - 6, t.top, 4, t.length, 0xE7D2B0, 2);
}

void GiftCodeScreen::paint(mGraphics& g) {
    using servicedraw::box;
    // The map goes down first and the panel over it. Borders come from a larger dark box under a
    // smaller light one, so the order of each pair matters.
    GameScr::gI().paint(g);
    g.reset();
    g.setClip(0, 0, GameCanvas::w, GameCanvas::h);
    box(g, x, y, w, h, 0x9B6E31, 10);
    box(g, x + 1, y + 1, w - 2, h - 2, 0xDEC8A7, 9);
    mFont::tahoma_7b_dark->drawString(g, title, x + 14, y + 11, mFont::LEFT);
    box(g, closeX, closeY, closeW, closeH, 0x8A2C09, 4);
    box(g, closeX + 1, closeY + 1, closeW - 2, closeH - 2, 0xE26C24, 3);
    mFont::tahoma_7b_white->drawString(g, "X", closeX + closeW / 2, closeY + 2, mFont::CENTER);
    box(g, leftX, leftY, leftW, leftH, 0x8C642B, 8);
    box(g, leftX + 1, leftY + 1, leftW - 2, leftH - 2, 0xEBDCC7, 7);
    mFont::tahoma_7b_dark->drawString(g, "Nhập mã Giftcode", leftX + 14, leftY + 18, mFont::LEFT);
    paintInput(g);
    box(g, submitX, submitY, submitW, submitH, 0x89330E, 8);
    box(g, submitX + 1, submitY + 1, submitW - 2, submitH - 2, 0xF29B3A, 7);
    mFont::tahoma_7b_dark->drawString(g, "Nhập Code", submitX + submitW / 2,
                                      submitY + (submitH - mFont::tahoma_7b_dark->getHeight()) / 2,
                                      mFont::CENTER);
    paintList(g);
}

}  // namespace KV_CLIENT_NS
