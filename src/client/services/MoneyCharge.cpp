/*
 * Runs a small form over the map that collects a card's serial and code and sends them to the
 * server. The constructor builds two text fields and two commands without positions; switchToMe
 * lays them out, so it has to run before the form is painted or tapped. Enter and the send command
 * both end in sendCard, which validates the input, sends it and returns to the map.
 */
#include "services/MoneyCharge.h"

#include <algorithm>

#include "app/GameCanvas.h"
#include "gfx/mFont.h"
#include "gfx/mGraphics.h"
#include "gfx/mResources.h"
#include "net/Service.h"
#include "services/ServiceDraw.h"
#include "world/GameScr.h"

namespace KV_CLIENT_NS {
namespace {

std::unique_ptr<MoneyCharge>& slot() {
    static std::unique_ptr<MoneyCharge> screen;
    return screen;
}

constexpr int kSend = 1, kClose = 2;

// Strips whitespace from both ends but keeps it inside: " 12 34\n" becomes "12 34". Blank input
// gives an empty string, which sendCard relies on to detect a missing value.
std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

}  // namespace

MoneyCharge& MoneyCharge::gI() {
    if (!slot()) slot() = std::make_unique<MoneyCharge>();
    return *slot();
}

void MoneyCharge::resetInstance() {
    if (slot() && GameCanvas::currentScreen == slot().get()) GameCanvas::currentScreen = nullptr;
    slot().reset();
}

MoneyCharge::MoneyCharge() {
    auto make = [this](const std::string& name, int max) {
        auto f = std::make_unique<TField>();
        f->name = name;
        f->setIputType(TField::INPUT_TYPE_ANY);
        f->setMaxTextLenght(max);
        f->parentScr = this;
        return f;
    };
    tfSerial = make(mResources::SERI_NUM, 20);
    tfCode = make(mResources::CARD_CODE, 20);
    left = std::make_unique<Command>(mResources::pay_card, this, kSend, std::any{});
    right = std::make_unique<Command>(mResources::CLOSE, this, kClose, std::any{});
}

// The global focus pointer may refer to either field, and both are freed with this screen.
MoneyCharge::~MoneyCharge() {
    for (TField* f : {tfSerial.get(), tfCode.get()})
        if (TField::currentTField == f) TField::currentTField = nullptr;
}

// Width is capped at 220 and otherwise leaves 10 pixels on each side: a 200 wide canvas gives w =
// 180 and x = 10. Fields fall back to a height of 24 while ITEM_HEIGHT is not positive.
void MoneyCharge::layout() {
    w = std::min(GameCanvas::w - 20, 220);
    h = 120;
    x = (GameCanvas::w - w) / 2;
    y = (GameCanvas::h - h) / 2;
    tfSerial->x = tfCode->x = x + 10;
    tfSerial->width = tfCode->width = w - 20;
    tfSerial->height = tfCode->height = mScreen::ITEM_HEIGHT > 0 ? mScreen::ITEM_HEIGHT + 2 : 24;
    tfSerial->y = y + 26;
    tfCode->y = y + 70;
    left->x = x + 4, left->y = y + h + 4;
    right->x = x + w - 72, right->y = y + h + 4;
}

// Each opening recomputes the layout for the current canvas size and starts with blank fields, so
// an earlier card's numbers don't reappear.
void MoneyCharge::switchToMe() {
    layout();
    tfSerial->setText("");
    tfCode->setText("");
    mScreen::switchToMe();
    tfSerial->setFocus(true);
}

// The serial is checked first, so just one dialog opens when both are blank. A failed check leaves
// the form open with its text; a successful one returns to the map without waiting for a reply.
void MoneyCharge::sendCard() {
    const std::string serial = trimmed(tfSerial->getText()), code = trimmed(tfCode->getText());
    if (serial.empty()) {
        GameCanvas::startOKDlg(mResources::serial_blank);
        return;
    }
    if (code.empty()) {
        GameCanvas::startOKDlg(mResources::card_code_blank);
        return;
    }
    Service::gI().sendCardInfo(serial, code);
    GameScr::gI().switchToMe();
}

void MoneyCharge::perform(int idAction, std::any /*p*/) {
    if (idAction == kSend)
        sendCard();
    else if (idAction == kClose)
        GameScr::gI().switchToMe();
}

void MoneyCharge::update() {
    GameScr::gI().update();
    tfSerial->update();
    tfCode->update();
}

void MoneyCharge::updateKey() {
    if (GameCanvas::isPointerJustRelease) {
        // A tap on one field focuses it and unfocuses the other. A tap elsewhere leaves the focus
        // as it was.
        for (TField* f : {tfSerial.get(), tfCode.get()})
            if (GameCanvas::isPointerHoldIn(f->x, f->y, f->width, f->height)) {
                tfSerial->setFocus(f == tfSerial.get());
                tfCode->setFocus(f == tfCode.get());
            }
    }
    mScreen::updateKey();
}

void MoneyCharge::keyPress(int keyCode) {
    TField* focused = tfSerial->isFocused() ? tfSerial.get() : tfCode->isFocused() ? tfCode.get() : nullptr;
    // Enter in the serial field moves on to the code field; in the code field, or with neither
    // focused, it sends. It returns early, so the base class doesn't receive the key.
    if (keyCode == 13 || keyCode == 10) {
        if (focused == tfSerial.get()) {
            tfSerial->setFocus(false);
            tfCode->setFocus(true);
        } else {
            sendCard();
        }
        return;
    }
    if (focused) focused->keyPressed(keyCode);
    mScreen::keyPress(keyCode);
}

void MoneyCharge::paint(mGraphics& g) {
    GameScr::gI().paint(g);
    g.reset();
    g.setClip(0, 0, GameCanvas::w, GameCanvas::h);
    servicedraw::box(g, x, y, w, h, 0x683B1B, 8);
    servicedraw::box(g, x + 2, y + 2, w - 4, h - 4, 0xF3E1BE, 7);
    mFont::tahoma_7b_dark->drawString(g, mResources::pay_card, x + w / 2, y + 6, mFont::CENTER);
    // Labels are placed relative to the fields, 12 pixels above, so they follow any change in
    // layout.
    mFont::tahoma_7b_dark->drawString(g, mResources::SERI_NUM, x + 10, tfSerial->y - 12, mFont::LEFT);
    mFont::tahoma_7b_dark->drawString(g, mResources::CARD_CODE, x + 10, tfCode->y - 12, mFont::LEFT);
    tfSerial->paint(g);
    tfCode->paint(g);
    // Clip and state are restored after the fields have painted, so the base class draws over the
    // full canvas.
    g.reset();
    g.setClip(0, 0, GameCanvas::w, GameCanvas::h);
    mScreen::paint(g);
}

}  // namespace KV_CLIENT_NS
