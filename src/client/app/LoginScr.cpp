/*
 * Runs the login form: two text fields in a popup box, a remember option and soft-key commands,
 * whose numbers are answered in perform(). A login goes from perform() or doLogin() into
 * loginWith(), which connects if needed, sends the request and puts up a wait dialog. savePass()
 * and the server-choice action 2008 write the typed account to the records, and setUserPass()
 * reads it back when the screen is built. The login countdown and the update flag are static, so
 * other code can set them without holding the screen, and update() acts on them.
 */
#include "app/LoginScr.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

#include "app/GameCanvas.h"
#include "app/GameMidlet.h"
#include "app/Main.h"
#include "app/RegisterScreen.h"
#include "app/Rms.h"
#include "app/ServerListScreen.h"
#include "app/TabManager.h"
#include "app/mSystem.h"
#include "automation/ModFunc.h"
#include "gfx/Paint.h"
#include "gfx/mFont.h"
#include "gfx/mGraphics.h"
#include "gfx/mResources.h"
#include "net/Controller.h"
#include "net/Service.h"
#include "net/Session_ME.h"
#include "shared/TabObject.h"
#include "world/GameScr.h"

namespace KV_CLIENT_NS {
namespace {

// update() steps through these with the array's own size as the modulus, so a tip can be added or
// removed freely as long as one remains.
const char* const kTips[] = {
    "Đăng nhập bằng tài khoản mới sẽ tạo tài khoản đó",
    "Chọn \"Ghi nhớ\" để lần sau vào game ngay",
    "Phím Tab chuyển giữa tài khoản và mật khẩu",
};

}  // namespace

std::string LoginScr::accRecord() {
    return Rms::tabRecordName("acc");
}
std::string LoginScr::passRecord() {
    return Rms::tabRecordName("pass");
}
// A negative index counts as 0, so having no server chosen shares the record of the first entry.
std::string LoginScr::quickPlayRecord(int server) {
    return Rms::tabRecordName("userAo", std::to_string(std::max(server, 0)));
}

// Spaces inside the text stay; only the ends are cut. For "  AbC " b is 2 and e is 4, so three
// characters are kept and the result is "abc".
std::string LoginScr::lowerTrim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t\r\n");
    // Text made of blanks alone ends here as an empty string, since substr() throws when it starts
    // at npos.
    if (b == std::string::npos) return {};
    const size_t e = s.find_last_not_of(" \t\r\n");
    std::string out = s.substr(b, e - b + 1);
    // Only ASCII letters change case; the letters of a Vietnamese name stay as typed.
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

LoginScr::LoginScr() {
    tfUser = std::make_unique<TField>();
    tfUser->name = mResources::phone;
    tfUser->setMaxTextLenght(30);
    tfUser->parentScr = this;
    tfPass = std::make_unique<TField>();
    tfPass->name = mResources::password;
    tfPass->setIputType(TField::INPUT_TYPE_PASSWORD);
    tfPass->setMaxTextLenght(64);
    tfPass->parentScr = this;
    const int check = Rms::loadRMSInt("check");
    // Only a stored 2 turns the option off; any other value leaves it on. savePass() and action
    // 36425 write the same 1 and 2.
    isCheck = check != 2;
    cmdOK = std::make_unique<Command>(mResources::login, this, 2001, std::any{});
    cmdLogin = std::make_unique<Command>(mResources::login, this, 2001, std::any{});
    cmdRes = std::make_unique<Command>(mResources::register_, this, 2002, std::any{});
    cmdMenu = std::make_unique<Command>(mResources::MENU, this, 2003, std::any{});
    cmdBackFromRegister = std::make_unique<Command>(mResources::BACK, this, 10021, std::any{});
    cmdCheck = std::make_unique<Command>(mResources::remember, this, 36425, std::any{});
    cmdSelect = std::make_unique<Command>(mResources::SELECT, this, 2001, std::any{});
    // Sized first: a field scrolls its text to the caret by its width.
    layout();
    setUserPass();
    ModFunc::LoadAcc();
}

// currentTField is a plain pointer shared by the whole copy, and the fields die with this screen.
// Main::checkInput() reads through it on the next event, so it must not keep pointing at one of
// them.
LoginScr::~LoginScr() {
    if (TField::currentTField == tfUser.get() || TField::currentTField == tfPass.get())
        TField::currentTField = nullptr;
}

// Places everything from the canvas size, top to bottom, as each y builds on the one before. With
// w 300, hw 150, hh 100 and no logo, the box is 240 wide at x 30 and 110 high at y 35, and the
// fields are 200 wide.
void LoginScr::layout() {
    // The mod logo sits in the box under its title, on screens tall enough for it.
    logoH = GameCanvas::h > 160 ? ModFunc::GI().LogoHeight() : 0;
    wLog = std::min(240, GameCanvas::w - 20);
    hLog = 110 + logoH;
    xLog = GameCanvas::hw - wLog / 2;
    yLog = std::max(2, GameCanvas::hh - hLog / 2 - 10);
    const int fieldW = wLog - 40, fieldH = mScreen::ITEM_HEIGHT + 2;
    tfUser->x = tfPass->x = xLog + 20;
    for (TField* f : {tfUser.get(), tfPass.get()}) {
        // An unchanged width skips the setText() below, which is there only to scroll the text
        // anew.
        if (f->width == fieldW) continue;
        f->width = fieldW;
        // The text scrolls again for the new width.
        if (!f->getText().empty()) f->setText(f->getText());
    }
    tfUser->height = tfPass->height = fieldH;
    tfUser->y = yLog + 28 + logoH;
    tfPass->y = tfUser->y + fieldH + 10;
    const int barY = GameCanvas::h - mScreen::cmdH - 4;
    cmdOK->x = GameCanvas::hw - 38;
    cmdOK->y = barY;
    cmdRes->x = cmdOK->x;
    cmdRes->y = barY;
    cmdMenu->x = 4;
    cmdMenu->y = barY;
    cmdBackFromRegister->x = 4;
    cmdBackFromRegister->y = barY;
    cmdCheck->x = xLog + 20;
    cmdCheck->y = tfPass->y + fieldH + 6;
    // This command belongs to ModFunc and is changed in place; update() copies it with this
    // position into the right soft key on touch builds.
    Command& acc = ModFunc::cmdAccManager();
    acc.w = Command::kPlainWidth;
    acc.h = mScreen::cmdH;
    acc.x = GameCanvas::w - 4 - acc.w;
    acc.y = barY;
}

// The layout is computed again on each entry, as the canvas or logo may differ from the last time.
// The stored focus is then applied to the fields; after a login attempt it is back on the account
// field.
void LoginScr::switchToMe() {
    TabManager::Instance().updateCaptionTab(kavira::TabObject::tabNames);
    layout();
    focusField(focus);
    mScreen::switchToMe();
}

// Remembers the choice even when neither field may take it: during a quick-play login (isLogin2)
// outside registration both lose the focus, and keyPress() then drops typed keys.
void LoginScr::focusField(int f) {
    focus = f;
    const bool noCaret = isLogin2 && !isRes;
    tfUser->setFocus(!noCaret && focus == 0);
    tfPass->setFocus(!noCaret && focus == 1);
}

// A missing or empty record leaves the field's present text alone instead of blanking it.
void LoginScr::setUserPass() {
    const auto user = Rms::loadRMSString(accRecord());
    const auto pass = Rms::loadRMSString(passRecord());
    if (user && !user->empty()) tfUser->setText(*user);
    if (pass && !pass->empty()) tfPass->setText(*pass);
}

// With the option off, the records are overwritten with empty strings, so the next doLogin() finds
// no account and turns to the quick-play one.
void LoginScr::savePass() {
    if (isCheck) {
        Rms::saveRMSInt("check", 1);
        Rms::saveRMSString(accRecord(), lowerTrim(tfUser->getText()));
        Rms::saveRMSString(passRecord(), lowerTrim(tfPass->getText()));
        // An account the server accepted joins the account manager's list.
        ModFunc::AddAccount(lowerTrim(tfUser->getText()), lowerTrim(tfPass->getText()));
    } else {
        Rms::saveRMSInt("check", 2);
        Rms::saveRMSString(accRecord(), "");
        Rms::saveRMSString(passRecord(), "");
    }
}

// Uses the records, not the fields. A missing record becomes an empty string, which loginWith()
// handles like an empty one.
void LoginScr::doLogin() {
    loginWith(Rms::loadRMSString(accRecord()).value_or(""), Rms::loadRMSString(passRecord()).value_or(""));
}

// An empty account is replaced by the quick-play one, and without that nothing is sent. An empty
// password sends nothing either and moves the focus to the password field.
void LoginScr::loginWith(std::string user, std::string pass) {
    if (user.empty()) {
        const std::string quick = ServerListScreen::quickPlayUser();
        if (quick.empty()) return;
        isLogin2 = true;
        user = quick;
        pass = std::string(1, 'a');  // the quick-play accounts' fixed password
    }
    if (pass.empty()) {
        focusField(1);
        if (!GameCanvas::isTouch && tfPass->cmdClear) right = std::make_unique<Command>(*tfPass->cmdClear);
        return;
    }
    // Events of earlier connections are dropped before this one starts: a connection that
    // fails at once is then still reported.
    Controller::isConnectionFail = false;
    Controller::isDisconnected = false;
    if (!Session_ME::gI().isConnected()) GameCanvas::connect();
    isLoggingIn = true;
    currTimeLogin = mSystem::currentTimeMillis();
    Service::gI().login(user, pass, GameMidlet::VERSION, isLogin2 ? 1 : 0);
    // A connection still being set up is no failure, so the error dialog needs both tests to be
    // false; otherwise the wait dialog covers the time until the answer.
    if (!Session_ME::gI().isConnected() && !Session_ME::gI().connecting.load())
        GameCanvas::startOKDlg(mResources::maychutathoacmatsong);
    else
        GameCanvas::startWaitDlg();
    focus = 0;
    if (!isLogin2) actRegisterLeft();
    // The limit lies 30 seconds after this request, in the same milliseconds as
    // currentTimeMillis().
    GameCanvas::timeBreakLoading = mSystem::currentTimeMillis() + 30000;
}

// The register screen is built on first use and then kept, so a later visit finds the same object.
void LoginScr::doRegister() {
    if (!GameCanvas::registerScr) GameCanvas::registerScr = std::make_shared<RegisterScreen>();
    GameCanvas::registerScr->switchToMe();
}

void LoginScr::actRegister() {
    doRegister();
}

// With isRes cleared, the next update() puts the login and menu commands back on the soft keys.
void LoginScr::actRegisterLeft() {
    isRes = false;
}

// The entries carry the same numbers as the screen's commands, so both take the same path through
// perform(). The on/off mark is fixed when the menu opens.
void LoginScr::doMenu() {
    std::vector<Command> items;
    items.emplace_back(mResources::register_, this, 2002, std::any{});
    items.emplace_back(mResources::remember + (isCheck ? " [Bật]" : " [Tắt]"), this, 36425, std::any{});
    items.emplace_back(mResources::select_server, this, 2008, std::any{});
    GameCanvas::menu->startAt(std::move(items), 0);
}

void LoginScr::perform(int idAction, std::any p) {
    switch (idAction) {
        case 1000:
            // The pointer form of any_cast gives null for a value of another type, so a missing
            // link opens nothing and the dialog still closes.
            if (auto* url = std::any_cast<std::string>(&p)) GameMidlet::platformRequest(*url);
            GameCanvas::endDlg();
            break;
        case 1001:
            GameCanvas::endDlg();
            break;
        case 1002: {
            const std::string quick = ServerListScreen::quickPlayUser();
            GameCanvas::connect();
            if (!quick.empty()) {
                Service::gI().login2(quick);
            } else {
                // The client type goes out ahead of the login on the new connection.
                Service::gI().setClientType();
                doLogin();
            }
            break;
        }
        case 1003:
        case 2003:
            doMenu();
            break;
        case 1004:
            if (GameCanvas::serverScreen) GameCanvas::serverScreen->doUpdateServer();
            break;
        case 2001: {
            // The typed account is remembered (savePass) only once the server has accepted it.
            if (lowerTrim(tfUser->getText()).empty()) {
                focusField(0);
                break;
            }
            // Clears the mark a quick-play login may have left; otherwise loginWith() would send
            // this typed account with type 1.
            isLogin2 = false;
            loginWith(lowerTrim(tfUser->getText()), lowerTrim(tfPass->getText()));
            break;
        }
        case 2002:
        case 4000:
            doRegister();
            break;
        case 2004:
            actRegister();
            break;
        // Leaving for the server list keeps a typed account, whatever the remember option says. An
        // empty account field leaves the records as they were.
        case 2008: {
            const std::string user = lowerTrim(tfUser->getText());
            const std::string pass = lowerTrim(tfPass->getText());
            if (!user.empty()) {
                ModFunc::AddAccount(user, pass);
                Rms::saveRMSString(accRecord(), user);
                Rms::saveRMSString(passRecord(), pass);
            }
            if (GameCanvas::serverScreen) GameCanvas::serverScreen->show2();
            break;
        }
        case 10021:
            actRegisterLeft();
            break;
        case 10041:
            Rms::saveRMSInt("lowGraphic", std::any_cast<int>(&p) ? *std::any_cast<int>(&p) : 0);
            GameCanvas::startOK(mResources::pls_restart_game_error, 8885, std::any{});
            break;
        case 36425:
            isCheck = !isCheck;
            // Only the choice is stored at once; the account records stay until savePass() runs.
            Rms::saveRMSInt("check", isCheck ? 1 : 2);
            break;
        case 13:
            GameMidlet::platformRequest(ServerListScreen::linkweb);
            break;
        default:
            break;
    }
}

void LoginScr::update() {
    if (ModFunc::AutoLogin()) return;
    // The logo's height can change after the last layout(). This test must mirror the one in
    // layout(), or the two would disagree and the screen would be laid out on every step.
    if (logoH != (GameCanvas::h > 160 ? ModFunc::GI().LogoHeight() : 0)) layout();
    const int64_t now = mSystem::currentTimeMillis();
    // timeLogin counts seconds. With 3 set and lastTimeLogin at 0, the first step already lowers
    // it to 2, and the login follows two seconds later.
    if (timeLogin > 0) {
        GameCanvas::startWaitDlg();
        if (now - lastTimeLogin >= 1000) {
            --timeLogin;
            lastTimeLogin = now;
            if (timeLogin <= 0 && GameCanvas::loginScr) GameCanvas::loginScr->doLogin();
        }
    }
    tfUser->name = mResources::phone;
    tfPass->name = mResources::password;
    const bool noCaret = isLogin2 && !isRes;
    tfUser->update();
    tfPass->update();
    // Comes after both field updates, so the caret stays hidden whatever they set.
    if (noCaret) tfUser->isPaintCarret = tfPass->isPaintCarret = false;
    if (isUpdateAll && !Controller::isUpdateData && !Controller::isUpdateItem && !Controller::isUpdateMap &&
        !Controller::isUpdateSkill) {
        // Cleared before the report, so the server hears only once that all four data bodies are
        // in.
        isUpdateAll = false;
        mSystem::gcc();
        Service::gI().finishUpdate();
    }
    GameScr::cmx += 1;
    // With a canvas 300 wide, the camera runs up to 1000 and then jumps back to 100.
    if (GameScr::cmx > 3 * GameCanvas::w + 100) GameScr::cmx = 100;
    if (GameCanvas::gameTick % 100 == 0) tipid = (tipid + 1) % static_cast<int>(std::size(kTips));
    if (isRes) {
        // The soft keys are fresh copies on each step, so they follow both isRes and the positions
        // set in layout().
        center = std::make_unique<Command>(*cmdRes);
        left = std::make_unique<Command>(*cmdBackFromRegister);
    } else {
        center = std::make_unique<Command>(*cmdOK);
        left = std::make_unique<Command>(*cmdMenu);
        // The account manager's command: right on touch builds, where no clear command is.
        if (GameCanvas::isTouch && !ModFunc::isOpenAccMAnager)
            right = std::make_unique<Command>(ModFunc::cmdAccManager());
        else if (GameCanvas::isTouch)
            right.reset();
    }
}

void LoginScr::keyPress(int keyCode) {
    TField* f = focus == 0 ? tfUser.get() : tfPass.get();
    if (f->isFocused()) f->keyPressed(keyCode);
}

void LoginScr::updateKey() {
    if (isContinueToLogin) return;
    auto& key = GameCanvas::keyPressed;
    // Returns without clearing the keys, so the open dialog or menu can still read them.
    if (GameCanvas::currentDialog || (GameCanvas::menu && GameCanvas::menu->showMenu)) return;
    if (!GameCanvas::isTouch) right.reset();
    if (ModFunc::isOpenAccMAnager) {
        // The open list takes the taps; the fields under it take none.
        if (GameCanvas::isPointerJustRelease) ModFunc::UpdateAccManagerTouch();
        if (key[12] || key[13]) ModFunc::isOpenAccMAnager = false;
        GameCanvas::clearKeyPressed();
        return;
    }
    // With two fields, up and down both mean the other one. Slots 2 and 8 are the pad's, 21 and 22
    // the desktop's, and 16 is Tab.
    if (key[2] || key[21])
        focusField(focus == 0 ? 1 : 0);
    else if (key[8] || key[22] || key[16])
        focusField(focus == 0 ? 1 : 0);
    if (GameCanvas::isPointerJustRelease) {
        if (GameCanvas::isPointerHoldIn(tfUser->x, tfUser->y, tfUser->width, tfUser->height))
            focusField(0);
        else if (GameCanvas::isPointerHoldIn(tfPass->x, tfPass->y, tfPass->width, tfPass->height))
            focusField(1);
        else if (mScreen::getCmdPointerLast(cmdCheck.get()))
            perform(36425, std::any{});
    }
    if (Main::isPC && key[25] && center) {
        // The slot is cleared and the command copied before it runs, because its action may read
        // the keys or replace center.
        key[25] = false;
        Command fired = *center;
        fired.performAction();
        GameCanvas::clearKeyPressed();
        return;
    }
    mScreen::updateKey();
    GameCanvas::clearKeyPressed();
}

// Drawn from back to front: the account manager comes last and lies over the box and soft keys.
// Text is skipped while its font is not loaded.
void LoginScr::paint(mGraphics& g) {
    GameCanvas::paintBGGameScr(g);
    if (mFont::tahoma_7_white)
        mFont::tahoma_7_white->drawString(g, "v" + GameMidlet::VERSION, GameCanvas::w - 2, 20, mFont::RIGHT);
    Paint::paintPopUp(g, xLog, yLog, wLog, hLog);
    if (mFont::tahoma_7b_dark) {
        mFont::tahoma_7b_dark->drawString(g, serverName.empty() ? mResources::login : serverName,
                                          GameCanvas::hw, yLog + 8, mFont::CENTER);
        mFont::tahoma_7b_dark->drawString(g, (isCheck ? "[x] " : "[ ] ") + mResources::remember, xLog + 20,
                                          cmdCheck->y, mFont::LEFT);
    }
    tfUser->paint(g);
    tfPass->paint(g);
    if (logoH > 0) ModFunc::GI().PaintLogoGif(g, GameCanvas::hw, yLog + 22 + logoH / 2);
    if (mFont::tahoma_7_white)
        mFont::tahoma_7_white->drawString(g, kTips[tipid], GameCanvas::hw, yLog + hLog + 8, mFont::CENTER);
    if (mFont::tahoma_7b_white)
        mFont::tahoma_7b_white->drawString(g, ServerListScreen::linkweb, GameCanvas::hw, 10, mFont::CENTER);
    mScreen::paint(g);
    ModFunc::PaintAccManager(g, xLog, yLog, wLog);
}

// Resets the static members only; the fields, focus and layout belong to the screen object and go
// with it.
void LoginScr::resetState() {
    isContinueToLogin = false;
    serverName.clear();
    timeLogin = 0;
    lastTimeLogin = currTimeLogin = 0;
    isLoggingIn = false;
    canDeleteAccount = false;
    isUpdateAll = false;
}

}  // namespace KV_CLIENT_NS
