/*
 * Collects a name, a planet and a hair style, previews the figure and asks the server to create
 * it. switchToMe lays out the buttons and focuses the name field. Taps on the buttons pass through
 * perform and arrow keys change the choice directly, but both end in the static indexGender and
 * indexHair, which paint and the creation request read. The name is checked locally before
 * anything is sent. The name field is static too, so its text outlasts a single screen object
 * until resetState drops it.
 */
#include "app/CreateCharScr.h"

#include <fmt/format.h>

#include <algorithm>

#include "app/GameCanvas.h"
#include "app/LoginScr.h"
#include "app/Main.h"
#include "app/Rms.h"
#include "app/ServerListScreen.h"
#include "gfx/Paint.h"
#include "gfx/Utf8.h"
#include "gfx/mFont.h"
#include "gfx/mGraphics.h"
#include "gfx/mResources.h"
#include "net/Service.h"
#include "net/Session_ME.h"
#include "world/CharLook.h"
#include "world/GameScr.h"

namespace KV_CLIENT_NS {

CreateCharScr::CreateCharScr() {
    if (!tAddName) {
        tAddName = std::make_unique<TField>();
        tAddName->name = mResources::char_name;
        tAddName->setMaxTextLenght(20);
    }
    // The field may come from an earlier screen object, so it is pointed at this one on each
    // construction.
    tAddName->parentScr = this;
    cmdOK = std::make_unique<Command>(mResources::NEWCHAR, this, 8000, std::any{});
    cmdBack = std::make_unique<Command>(mResources::BACK, this, 8001, std::any{});
}

CreateCharScr::~CreateCharScr() {
    // A newer screen may already have claimed the shared field; its link must survive the
    // destruction of this one.
    if (tAddName && tAddName->parentScr == this) tAddName->parentScr = nullptr;
}

std::optional<std::string> CreateCharScr::checkName(const std::string& name) {
    // Length is taken after decoding, so an accented letter does not count once per byte. Lengths
    // 5 to 15 pass. The field is set up with a limit of 20, so names that are too long can be
    // typed and are refused here.
    const size_t n = utf8::decode(name).size();
    if (n == 0) return mResources::char_name_blank;
    if (n <= 4) return mResources::char_name_short;
    if (n >= 16) return mResources::char_name_long;
    return std::nullopt;
}

// The box: the name field on top, the planet and hair buttons in two rows on the left and the
// figure the choice makes on the right.
void CreateCharScr::layout() {
    const int fieldW = 180;
    tAddName->x = GameCanvas::hw - kBoxW / 2 + 12;
    tAddName->y = GameCanvas::hh - 70;
    tAddName->width = fieldW;
    tAddName->height = mScreen::ITEM_HEIGHT + 2;
    // layout runs on each switchToMe; without clearing, the buttons would pile up.
    cmdGender.clear();
    cmdHair.clear();
    for (int i = 0; i < 3; ++i) {
        const std::string& caption = mResources::MENUGENDER[static_cast<size_t>(i)];
        // The number is the choice plus a base, 100 for planets and 200 for hair, which perform
        // subtracts again: 202 selects hair 2. An empty caption falls back to the number of the
        // button.
        Command g(caption.empty() ? fmt::format("{}", i + 1) : caption, this, 100 + i, std::any{});
        g.x = GameCanvas::hw - kBoxW / 2 + 10 + i * 80;
        g.y = GameCanvas::hh - 30;
        cmdGender.push_back(std::move(g));
        Command h(fmt::format("Tóc {}", i + 1), this, 200 + i, std::any{});
        h.x = g.x;
        h.y = GameCanvas::hh + 10;
        cmdHair.push_back(std::move(h));
    }
    const int barY = GameCanvas::h - mScreen::cmdH - 4;
    // fitCaption may widen the button, so the centring uses the width it returns and not the one
    // from before.
    cmdOK->x = GameCanvas::hw - cmdOK->fitCaption() / 2;
    cmdOK->y = barY;
    cmdBack->fitCaption();
    cmdBack->x = 4;
    cmdBack->y = barY;
    // The soft keys are copies, so they are made after the positions and widths are final; later
    // changes to cmdOK or cmdBack do not reach them.
    center = std::make_unique<Command>(*cmdOK);
    left = std::make_unique<Command>(*cmdBack);
}

void CreateCharScr::switchToMe() {
    layout();
    isCreateChar = true;
    tAddName->setFocus(true);
    mScreen::switchToMe();
}

void CreateCharScr::keyPress(int keyCode) {
    if (tAddName->isFocused()) tAddName->keyPressed(keyCode);
}

void CreateCharScr::update() {
    GameScr::cmx += 1;
    // The background scrolls one step per update and jumps back to 100 once it passes three screen
    // widths plus 100.
    if (GameScr::cmx > 3 * GameCanvas::w + 100) GameScr::cmx = 100;
    tAddName->update();
    for (size_t i = 0; i < cmdGender.size(); ++i) cmdGender[i].isFocus = static_cast<int>(i) == indexGender;
    for (size_t i = 0; i < cmdHair.size(); ++i) cmdHair[i].isFocus = static_cast<int>(i) == indexHair;
}

void CreateCharScr::updateKey() {
    if (GameCanvas::currentDialog || (GameCanvas::menu && GameCanvas::menu->showMenu)) return;
    auto& key = GameCanvas::keyPressed;
    // Running perform inside the loops is fine for these numbers: they change an index and leave
    // both vectors as they are.
    for (Command& c : cmdGender)
        if (mScreen::getCmdPointerLast(&c)) perform(c.idAction, std::any{});
    for (Command& c : cmdHair)
        if (mScreen::getCmdPointerLast(&c)) perform(c.idAction, std::any{});
    if (GameCanvas::isPointerJustRelease &&
        GameCanvas::isPointerHoldIn(tAddName->x, tAddName->y, tAddName->width, tAddName->height))
        tAddName->setFocus(true);
    // Adding 2 modulo 3 steps back without going negative: 0 becomes 2, and 2 becomes 1.
    if (key[23]) indexGender = (indexGender + 2) % 3;
    if (key[24]) indexGender = (indexGender + 1) % 3;
    if (key[21]) indexHair = (indexHair + 2) % 3;
    if (key[22]) indexHair = (indexHair + 1) % 3;
    // The confirm key is handled here and the method returns, so the same press does not go on to
    // mScreen::updateKey.
    if (Main::isPC && key[25]) {
        key[25] = false;
        perform(8000, std::any{});
        GameCanvas::clearKeyPressed();
        return;
    }
    mScreen::updateKey();
    GameCanvas::clearKeyPressed();
}

void CreateCharScr::paint(mGraphics& g) {
    GameCanvas::paintBGGameScr(g);
    Paint::paintPopUp(g, GameCanvas::hw - kBoxW / 2, tAddName->y - 30, kBoxW, 150);
    if (mFont::tahoma_7b_dark)
        mFont::tahoma_7b_dark->drawString(g, mResources::NEWCHAR, GameCanvas::hw, tAddName->y - 24,
                                          mFont::CENTER);
    tAddName->paint(g);
    // The chosen planet and hair show as focused buttons (the pointer test clears focus).
    for (size_t i = 0; i < cmdGender.size(); ++i) {
        cmdGender[i].isFocus = static_cast<int>(i) == indexGender;
        cmdGender[i].paint(g);
    }
    for (size_t i = 0; i < cmdHair.size(); ++i) {
        cmdHair[i].isFocus = static_cast<int>(i) == indexHair;
        cmdHair[i].paint(g);
    }
    // The figure of the chosen planet and hair, as the character will look in the map.
    const size_t gender = static_cast<size_t>(std::clamp(indexGender, 0, 2));
    const size_t hair = static_cast<size_t>(std::clamp(indexHair, 0, 2));
    const int previewX = GameCanvas::hw + kBoxW / 2 - 38, previewY = GameCanvas::hh + 30;
    Paint::paintFrameSimple(g, previewX - 26, previewY - 62, 52, 72);
    // The last argument alternates the pose over 30 ticks: 0 for ticks 0 to 19, then 1 for ticks
    // 20 to 29.
    paintCharLook(g, hairIDOld[gender][hair], defaultBody[gender], defaultLeg[gender], previewX,
                  previewY - 10, 1, GameCanvas::gameTick % 30 > 19 ? 1 : 0);
    mScreen::paint(g);
}

void CreateCharScr::perform(int idAction, std::any /*p*/) {
    switch (idAction) {
        case 8000: {
            const std::string name = tAddName->getText();
            // A refused name shows its message and leaves the screen and the typed text as they
            // are, so the player can correct it.
            if (const auto problem = checkName(name)) {
                GameCanvas::startOKDlg(*problem);
                return;
            }
            GameCanvas::startWaitDlg(mResources::PLEASEWAIT);
            const auto g = static_cast<size_t>(indexGender), h = static_cast<size_t>(indexHair);
            // Sends the head id from the table, not the hair index: planet 1 with hair 2 sends 32.
            // The preview reads the same table, so it shows the head that is requested.
            Service::gI().createChar(name, indexGender, hairIDOld[g][h]);
            break;
        }
        case 8001:
            // In the isLogin2 state leaving needs a confirmation, and only the yes answer (10019)
            // closes the session before returning to login. Otherwise the login screen comes back
            // at once.
            if (GameCanvas::loginScr && GameCanvas::loginScr->isLogin2) {
                GameCanvas::startYesNoDlg(mResources::DOYOUWANTEXIT,
                                          Command(mResources::YES, this, 10019, std::any{}),
                                          Command(mResources::NO, this, 10020, std::any{}));
            } else {
                GameCanvas::gI()->resetToLoginScrz();
            }
            break;
        case 10019:
            GameCanvas::endDlg();
            Session_ME::gI().close();
            GameCanvas::gI()->resetToLoginScrz();
            break;
        case 10020:
            GameCanvas::endDlg();
            break;
        default:
            if (idAction >= 100 && idAction < 103)
                indexGender = idAction - 100;
            else if (idAction >= 200 && idAction < 203)
                indexHair = idAction - 200;
            break;
    }
}

void CreateCharScr::resetState() {
    // The other methods use the field without a null test, so a new CreateCharScr has to be
    // constructed before the screen is used again.
    tAddName.reset();
    indexGender = indexHair = 0;
    isCreateChar = false;
}

}  // namespace KV_CLIENT_NS
