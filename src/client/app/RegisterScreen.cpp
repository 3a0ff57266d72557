/*
 * Collects an account name, a password typed twice and a captcha code, and sends them as a
 * registration. The four fields are addressed by index, and that order drives layout, focus
 * movement and painting alike. switchToMe() has to run before painting, since it places the fields
 * and the box is drawn around them. Submitting goes through perform(), which validates first and
 * connects only when check() finds no problem.
 */
#include "app/RegisterScreen.h"

#include <fmt/format.h>

#include "app/GameCanvas.h"
#include "app/Main.h"
#include "app/ServerListScreen.h"
#include "gfx/Paint.h"
#include "gfx/Utf8.h"
#include "gfx/mFont.h"
#include "gfx/mGraphics.h"
#include "gfx/mResources.h"
#include "net/Service.h"

namespace KV_CLIENT_NS {
namespace {

// Counts decoded characters, not bytes, so an accented Vietnamese letter isn't counted several
// times.
size_t letters(const std::string& s) {
    return utf8::decode(s).size();
}

}  // namespace

RegisterScreen::RegisterScreen() {
    auto make = [this](const std::string& name, int type, int max) {
        auto f = std::make_unique<TField>();
        f->name = name;
        f->setIputType(type);
        f->setMaxTextLenght(max);
        f->parentScr = this;
        return f;
    };
    tfUsername = make("Tài khoản", TField::INPUT_TYPE_ANY, 30);
    tfPassword = make(mResources::password, TField::INPUT_TYPE_PASSWORD, 64);
    tfRePassword = make("Nhập lại mật khẩu", TField::INPUT_TYPE_PASSWORD, 64);
    tfCaptcha = make("Mã CAPTCHA", TField::INPUT_TYPE_NUMERIC, 6);
    cmdOK = std::make_unique<Command>(mResources::register_, this, 2008, std::any{});
    cmdExit = std::make_unique<Command>(mResources::BACK, this, 1003, std::any{});
    newCaptcha();
}

// TField::currentTField is shared and non-owning, so it must not keep pointing at a field that is
// destroyed with this screen.
RegisterScreen::~RegisterScreen() {
    for (int i = 0; i < 4; ++i)
        if (TField::currentTField == field(i)) TField::currentTField = nullptr;
}

// Any index other than 0 to 2 yields the captcha field, so the result is never null once the
// constructor has run.
TField* RegisterScreen::field(int i) const {
    switch (i) {
        case 0:
            return tfUsername.get();
        case 1:
            return tfPassword.get();
        case 2:
            return tfRePassword.get();
        default:
            return tfCaptcha.get();
    }
}

void RegisterScreen::newCaptcha() {
    // The offset of 100000 keeps the code at six digits without leading zeros, matching the
    // field's maximum length.
    captchaCode = std::to_string(100000 + static_cast<int>(GameCanvas::r() % 899999u));
}

// Returns the message for the first rule that fails, or an empty string when the form may be sent.
// The captcha comes last, so its message means that everything else has passed.
std::string RegisterScreen::check() const {
    const std::string user = tfUsername->getText(), pass = tfPassword->getText();
    if (user.empty() || pass.empty() || tfRePassword->getText().empty() || tfCaptcha->getText().empty())
        return "Vui lòng điền đầy đủ thông tin";
    if (letters(user) <= 5) return "Tài khoản phải trên 6 ký tự";
    if (letters(pass) <= 5) return "Mật khẩu phải trên 6 ký tự";
    if (tfRePassword->getText() != pass) return "Mật khẩu xác nhận không khớp";
    if (tfCaptcha->getText() != captchaCode) return "Mã CAPTCHA không đúng";
    return {};
}

void RegisterScreen::switchToMe() {
    const int w = std::min(260, GameCanvas::w - 20);
    const int x = GameCanvas::hw - w / 2;
    const int fh = mScreen::ITEM_HEIGHT + 2;
    // Rows are fh + 8 apart, and starting two rows above the middle puts the block of four roughly
    // in the centre.
    const int top = GameCanvas::hh - 2 * (fh + 8) - 10;
    for (int i = 0; i < 4; ++i) {
        TField* f = field(i);
        f->x = x + 20;
        f->width = w - 40;
        f->height = fh;
        f->y = top + i * (fh + 8);
    }
    const int barY = GameCanvas::h - mScreen::cmdH - 4;
    cmdOK->x = GameCanvas::hw - 38;
    cmdOK->y = barY;
    cmdExit->x = 4;
    cmdExit->y = barY;
    // These are copies, so the positions must be set on cmdOK and cmdExit beforehand; later
    // changes to the originals don't reach the soft keys.
    center = std::make_unique<Command>(*cmdOK);
    left = std::make_unique<Command>(*cmdExit);
    focus = 0;
    for (int i = 0; i < 4; ++i) field(i)->setFocus(i == focus);
    mScreen::switchToMe();
}

void RegisterScreen::keyPress(int keyCode) {
    if (TField* f = field(focus); f->isFocused()) f->keyPressed(keyCode);
}

void RegisterScreen::update() {
    for (int i = 0; i < 4; ++i) field(i)->update();
}

void RegisterScreen::updateKey() {
    // While a dialog or menu is open the form ignores input and leaves the pressed keys uncleared
    // for it.
    if (GameCanvas::currentDialog || (GameCanvas::menu && GameCanvas::menu->showMenu)) return;
    auto& key = GameCanvas::keyPressed;
    int next = focus;
    if (key[2] || key[21])
        next = (focus + 3) % 4;
    else if (key[8] || key[22] || key[16])
        next = (focus + 1) % 4;
    // Runs after the keys, so a tap on a field wins over a direction key in the same update.
    if (GameCanvas::isPointerJustRelease)
        for (int i = 0; i < 4; ++i) {
            TField* f = field(i);
            if (GameCanvas::isPointerHoldIn(f->x, f->y, f->width, f->height)) next = i;
        }
    if (next != focus) {
        focus = next;
        for (int i = 0; i < 4; ++i) field(i)->setFocus(i == focus);
    }
    if (Main::isPC && key[25]) {
        key[25] = false;
        perform(2008, std::any{});
        GameCanvas::clearKeyPressed();
        return;
    }
    mScreen::updateKey();
    // Cleared after the base class has run, because it still needs to see the keys.
    GameCanvas::clearKeyPressed();
}

void RegisterScreen::paint(mGraphics& g) {
    GameCanvas::paintBGGameScr(g);
    // The same width formula as in switchToMe(); the two must stay equal for the fields to sit
    // inside the box.
    const int w = std::min(260, GameCanvas::w - 20);
    const int top = tfUsername->y - 24;
    Paint::paintPopUp(g, GameCanvas::hw - w / 2, top, w, tfCaptcha->y + tfCaptcha->height + 30 - top);
    if (mFont::tahoma_7b_dark) {
        mFont::tahoma_7b_dark->drawString(g, mResources::registerNewAcc, GameCanvas::hw, top + 6,
                                          mFont::CENTER);
        mFont::tahoma_7b_dark->drawString(g, "CAPTCHA: " + captchaCode, GameCanvas::hw,
                                          tfCaptcha->y + tfCaptcha->height + 8, mFont::CENTER);
    }
    for (int i = 0; i < 4; ++i) field(i)->paint(g);
    mScreen::paint(g);
}

void RegisterScreen::perform(int idAction, std::any /*p*/) {
    switch (idAction) {
        case 2008: {
            const std::string problem = check();
            if (!problem.empty()) {
                GameCanvas::startOKDlg(problem);
                // The text must match the one in check() exactly, or a wrong entry would no longer
                // produce a new code.
                if (tfCaptcha->getText() != captchaCode && problem == "Mã CAPTCHA không đúng") newCaptcha();
                return;
            }
            GameCanvas::startWaitDlg(mResources::PLEASEWAIT);
            GameCanvas::connect();
            Service::gI().charInfo("1", "1", "1", "1", "1", "1", "-1", tfUsername->getText(),
                                   tfPassword->getText());
            // Happens after charInfo() has been given the texts; clearing earlier would send empty
            // values.
            for (int i = 0; i < 4; ++i) field(i)->clearAllText();
            newCaptcha();
            break;
        }
        case 1003:
            if (GameCanvas::serverScreen) GameCanvas::serverScreen->switchToMe();
            break;
        default:
            break;
    }
}

}  // namespace KV_CLIENT_NS
