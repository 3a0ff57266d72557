/*
 * Drives the client's screens: it builds the shared interface state at start, then updates and
 * paints the current screen with the layers above it. In update() one layer at a time is offered
 * the input, from the tab bar down through pop-up, dialog, top-up window, menu and panels, while
 * paint() draws from the screen upwards. The dialog helpers refill the one msgdlg, and the buttons
 * they build answer through perform(), which passes ids it does not handle to
 * performDialogAction(). The state is nearly all static, so initGame() has to fill it before use
 * and resetStatics() empties it between hosts.
 */
#include "app/GameCanvas.h"

#include <fmt/format.h>

#include "app/ChooseCharScr.h"
#include "app/ClientHooks.h"
#include "app/CreateCharScr.h"
#include "app/GameMidlet.h"
#include "app/InfoDlg.h"
#include "app/LoginScr.h"
#include "app/Main.h"
#include "app/PopUp.h"
#include "app/RegisterScreen.h"
#include "app/Rms.h"
#include "app/ServerListScreen.h"
#include "app/ServerScr.h"
#include "app/TField.h"
#include "app/TabManager.h"
#include "app/ipKeyboard.h"
#include "app/mScreen.h"
#include "app/mSystem.h"
#include "gfx/MotherCanvas.h"
#include "gfx/SmallImage.h"
#include "gfx/mFont.h"
#include "gfx/mGraphics.h"
#include "gfx/mResources.h"
#include "net/Service.h"
#include "platform/Device.h"
#include "platform/Host.h"
#include "services/NapThe.h"
#include "world/Char.h"
#include "world/ChatPopup.h"
#include "world/GameScr.h"

namespace KV_CLIENT_NS {

GameCanvas::GameCanvas() {
    const int64_t now = mSystem::currentTimeMillis();
    startTime = now;
    timefps = timeup = now + 1000;
    count = 1;
    // Stored data of an older layout or client version is dropped.
    const int languageVersion = Rms::loadRMSInt("languageVersion");
    // A stored -1 skips the wipe and only writes the mark; other values than 2 clear the stored
    // data first. The mark is written after the wipe so that the wipe cannot take it along.
    if (languageVersion != 2) {
        if (languageVersion != -1 && Main::main) Main::main->doClearRMS();
        Rms::saveRMSInt("languageVersion", 2);
    }
    // The version string itself is the key, so a new version finds no mark of its own, clears the
    // data once and then sets the mark to 1.
    clearOldData = Rms::loadRMSInt(GameMidlet::VERSION);
    if (clearOldData != 1) {
        if (Main::main) Main::main->doClearRMS();
        Rms::saveRMSInt(GameMidlet::VERSION, 1);
    }
    // Comes last because initGame() reads its settings from the stored data, which has to be past
    // both wipes by then.
    initGame();
}

GameCanvas::~GameCanvas() {
    // A newer canvas may have taken over instance by now; its pointer must survive the end of this
    // one.
    if (instance == this) instance = nullptr;
}

// With zoom 2, "/mainImage/a.png" becomes Main::res + "/x2/mainImage/a". The loop removes each
// ".png" in the whole name, not just one at the end.
ImagePtr GameCanvas::loadImage(const std::string& path) {
    std::string name = Main::res + "/x" + std::to_string(mGraphics::zoomLevel) + path;
    for (size_t at; (at = name.find(".png")) != std::string::npos;) name.erase(at, 4);
    return Image::createImage(name);
}

void GameCanvas::initGame() {
    MotherCanvas* mother = MotherCanvas::instance;
    // Without a mother canvas w and h keep their present values, and the layout below is worked
    // out from those.
    if (mother) {
        mother->setChildCanvas(this);
        w = mother->getWidthz();
        h = mother->getHeightz();
    }
    hw = w / 2;
    hh = h / 2;
    isTouch = true;
    // The flags overlap: a width of 300 sets both isTouchControl and the small-screen flag, while
    // 200 sets only the small-screen one.
    isTouchControl = w >= 240;
    isTouchControlSmallScreen = w < 320;
    isTouchControlLargeScreen = w >= 320;
    msgdlg = std::make_unique<MsgDlg>();
    if (h <= 160) {
        Paint::hTab = 15;
        mScreen::cmdH = 17;
    }
    instance = this;
    // The fonts have to be ready before the next line measures one: the item height is the bold
    // font's height plus 8.
    mFont::init();
    mScreen::ITEM_HEIGHT = mFont::tahoma_8b->getHeight() + 8;
    panel = std::make_unique<Panel>();
    // The panel never gets wider than the canvas: a width of 160 gives 160, a width of 320 gives
    // 176.
    Panel::WIDTH_PANEL = std::min(176, w);
    // The hook captures nothing and looks up the static panel at each call, so it stays valid when
    // the panel is replaced or reset, and answers false when there is none.
    ClientHooks::panelScrollMouse = [](int a) { return panel && panel->isShow && panel->updateScroolMouse(a); };
    imgShuriken = loadImage("/mainImage/myTexture2df.png");
    imgClear = loadImage("/mainImage/myTexture2der.png");
    for (int i = 0; i < 3; ++i)
        imgBorder[static_cast<size_t>(i)] = loadImage(fmt::format("/mainImage/myTexture2dbd{}.png", i));
    // A border picture that failed to load leaves its sizes as they were, so the null test guards
    // the calls below.
    if (imgBorder[0]) {
        borderConnerW = imgBorder[0]->getWidth();
        borderConnerH = imgBorder[0]->getHeight();
    }
    if (imgBorder[1]) {
        borderCenterW = imgBorder[1]->getWidth();
        borderCenterH = imgBorder[1]->getHeight();
    }
    // The stored client type counts when it is one this client knows; a larger one is replaced.
    if (const int type = Rms::loadRMSInt("clienttype"); type >= 8)
        Rms::saveRMSInt("clienttype", mSystem::clientType);
    else if (type >= 0)
        mSystem::clientType = type;
    // The flags differ in their default: low graphics and the auras are on only for a stored 1,
    // while the server chat is shown unless a 1 is stored.
    lowGraphic = Rms::loadRMSInt("lowGraphic") == 1;
    GameScr::isPaintChatVip = Rms::loadRMSInt("serverchat") != 1;
    Char::isPaintAura = Rms::loadRMSInt("isPaintAura") == 1;
    Char::isPaintAura2 = Rms::loadRMSInt("isPaintAura2") == 1;
    SmallImage::loadBigImage();
    Command::loadImages();
    Menu::loadBg();
    PopUp::loadBg();
    TField::loadImage();
    xThongBaoTranslate = w - 60;
    // The loading overlay of startWaitDlg() is the map-loading flag of the own character.
    ClientHooks::isLoadingMap = [] { return Char::isLoadingMap; };
    ClientHooks::setLoadingMap = [](bool on) { Char::isLoadingMap = on; };
    ClientHooks::isContinueToLogin = [] { return LoginScr::isContinueToLogin; };
    GameScr::installHooks();
    serverScreen = std::make_shared<ServerListScreen>();
    ServerListScreen::createDeleteRMS();
    serverScr = std::make_shared<ServerScr>();
    chooseCharScr = std::make_shared<ChooseCharScr>();
}

void GameCanvas::updatePulses(int64_t now) {
    // A pulse is true for one tick once its period has passed since the last one.
    const bool wasEff1 = isEff1, wasEff2 = isEff2;
    // The time restarts at now, not at the end of the period, so a late tick delays the next pulse
    // too. Testing wasEff1 keeps two ticks in a row from both pulsing, even after a stall longer
    // than 780 ms.
    isEff1 = !wasEff1 && now - timeTickEff1 >= 780;
    if (isEff1) timeTickEff1 = now;
    isEff2 = !wasEff2 && now - timeTickEff2 >= 7800;
    if (isEff2) timeTickEff2 = now;
    if (taskTick > 0) --taskTick;
}

void GameCanvas::update() {
    const int64_t now = mSystem::currentTimeMillis();
    // 1. Updates per second.
    if (now > timefps) {
        // Moving on by 1000 instead of restarting from now keeps the second marks evenly spaced.
        // After a long stall the next updates each close one overdue second.
        timefps += 1000;
        fpsLastSecond = count;
        count = 0;
    }
    ++count;
    // 2. Announcements play one at a time, in arrival order.
    if (!messageServer.empty() && !thongBaoTest) {
        // The text is copied into thongBaoTest before the erase, because the argument refers to
        // the element about to be removed.
        startserverThongBao(messageServer.front());
        messageServer.erase(messageServer.begin());
    }
    // 3.
    if (gameTick % 5 == 0) timeNow = now;
    // 5. The on-screen keyboard pushes the canvas up once it has been open a moment.
    // (A desktop has no on-screen keyboard to make room for; its text input is invisible.)
    if (Main::isPC || !Main::engine || !Main::engine->textInputActive()) {
        mGraphics::addYWhenOpenKeyBoard = 0;
        timeOpenKeyBoard = 0;
    } else if (++timeOpenKeyBoard > (Main::isWindowsPhone ? 5 : 10)) {
        // The counter must pass the limit, so the shift starts with the 11th update in a row that
        // finds the keyboard open, or the 6th on a Windows phone.
        mGraphics::addYWhenOpenKeyBoard = 94;
    }
    // 6. Tab 1's client only has the top-up window.
    if constexpr (kIsTab1) {
        if (NapThe::isShow) NapThe::update();
    }
    // 7.
    updatePulses(now);
    // 8.
    if (++gameTick > 10000) {
        // A login screen left alone for a long time: the server has most likely closed on it.
        if (loginScr && currentScreen == loginScr.get() && now - lastTimePress > 20000)
            startOKDlg(mResources::maychutathoacmatsong);
        // The counter runs from 0 to 10000 and restarts, so the idle test above is made once per
        // round, not on each tick. Code that stores gameTick must expect it to jump back.
        gameTick = 0;
    }
    // 9. The open tab bar takes the input of this update.
    if (!TabManager::Instance().isUpdate()) {
        // 10. The dialog, else the menu, takes the input; the screen still updates.
        if (currentScreen) {
            // Both flags are noted before the input is handed out. A panel or top-up window that
            // closes on this press still counts as shown below, so the same press does not also
            // reach the screen under it.
            const bool topUpShown = kIsTab1 && NapThe::isShow;
            const bool panelShown = panel && panel->isShow;
            if (ChatPopup::updateModal()) {
                // The server's pop-up, else the current one, took the input.
            } else if (currentDialog) {
                currentDialog->update();
            } else if (topUpShown) {
                NapThe::updateKey();
            } else if (menu && menu->showMenu) {
                menu->updateMenu();
                menu->updateMenuKey();
            } else if (panelShown) {
                updatePanels();
            }
            // isLoading holds back only the screen's update(); its updateKey() below is decided by
            // the panel, the top-up window and the server pop-up.
            if (!isLoading) currentScreen->update();
            if (!(panel && panel->isShow) && !panelShown && !topUpShown && !ChatPopup::serverChatPopUp)
                currentScreen->updateKey();
        }
    }
    // 11.
    InfoDlg::update();
    updateLoadingBreak(now);
    updateMapLoadingBreak(now);
    // 12.
    if (resetToLoginScr) {
        // Cleared before the call, so a request raised meanwhile is kept for the next update. A
        // disconnect handled in step 13 sets this flag after the test, so its reset also happens
        // one update later.
        resetToLoginScr = false;
        doResetToLoginScr(serverScreen.get());
    }
    // 13.
    handleConnectionEvents();
    // 14. Back from the background: the open dialog's left command answers.
    if (Main::isResume) {
        // This is the flag of Main, not the canvas's own isResume that the connection handlers
        // set.
        Main::isResume = false;
        if (currentDialog && currentDialog->left && currentDialog->left->actionListener) {
            // The command is copied because its action may refill or close the dialog, which would
            // destroy the original while it is still running.
            Command c = *currentDialog->left;
            c.performAction();
        }
    }
    // 15.
    updateAnnouncementTicker();
}

// Runs only while the first panel is shown, so the second panel gets no update or keys without it.
void GameCanvas::updatePanels() {
    panel->update();
    // Keyboard focus follows the pointer: where the two panels overlap the second wins, and a
    // pointer outside both leaves the focus as it was.
    if (panel->contains(px, py)) isFocusPanel2 = false;
    if (panel2 && panel2->isShow) {
        panel2->update();
        if (panel2->contains(px, py)) isFocusPanel2 = true;
    }
    // A hidden second panel cannot keep the keys, even if isFocusPanel2 is still true from before.
    if (!panel2 || !panel2->isShow || !isFocusPanel2) {
        if (panel) panel->updateKey();
    } else {
        panel2->updateKey();
    }
    // A click beside a finished upgrade closes the panel.
    if (panel && panel->isShow && isPointerJustRelease && panel->isDoneCombine &&
        isPointerHoldIn(panel->X + panel->W, 0, w - 2 * panel->W, h))
        panel->hide();
}

// The text stands still while another screen is current. With w = 320 it starts at 260, moves 2
// pixels a tick and stops at 60 after 100 ticks; the wait passes 150 on tick 250 and the text is
// dropped, which lets update() start the next one.
void GameCanvas::updateAnnouncementTicker() {
    if (!thongBaoTest || !ClientHooks::ask(ClientHooks::isGameScrCurrent)) return;
    xThongBaoTranslate += dir_ * 2;
    if (xThongBaoTranslate < 61) {
        dir_ = 0;
        if (++tickWaitThongBao > 150) {
            thongBaoTest.reset();
            tickWaitThongBao = 0;
        }
    }
}

void GameCanvas::paint(mGraphics& g) {
    if (currentScreen) currentScreen->paint(g);
    // Each layer starts from a reset graphics state and a full-canvas clip, so that what one layer
    // sets does not cut or shift the next.
    g.reset();
    g.setClip(0, 0, w, h);
    // 3.
    if (panel && panel->isShow) {
        // The second panel is drawn only together with the first, as updatePanels() also assumes.
        panel->paint(g);
        g.reset();
        g.setClip(0, 0, w, h);
        if (panel2 && panel2->isShow) panel2->paint(g);
        g.reset();
        g.setClip(0, 0, w, h);
    }
    // 4.
    if constexpr (kIsTab1) NapThe::paint(g);
    g.reset();
    g.setClip(0, 0, w, h);
    // 5.
    InfoDlg::paint(g);
    // 6.
    if (currentDialog) currentDialog->paint(g);
    else if (menu && menu->showMenu) menu->paintMenu(g);
    g.reset();
    g.setClip(0, 0, w, h);
    // 7.
    if (ClientHooks::ask(ClientHooks::isGameScrCurrent)) GameScr::paintInfoLines(g);
    ChatPopup::paintCurrent(g);
    ChatPopup::paintServer(g);
    g.reset();
    g.setClip(0, 0, w, h);
    // 8.
    if (isLoadingOverlayShown()) paintChangeMap(g);
    g.reset();
    g.setClip(0, 0, w, h);
    // 10.
    paintAnnouncementTicker(g);
    g.reset();
    g.setClip(0, 0, w, h);
    // Drawn last so that it lies over everything, which matches its first claim on the input in
    // update().
    TabManager::Instance().paint(g);
}

void GameCanvas::startserverThongBao(const std::string& msgSv) {
    thongBaoTest = msgSv;
    dir_ = -1;
    xThongBaoTranslate = w - 60;
}

// A wait box is told from other messages in the shared msgdlg by its text, so one opened with
// different words does not count as waiting.
bool GameCanvas::isWaiting() {
    return InfoDlg::isShow || (msgdlg && currentDialog == msgdlg.get() && msgdlg->text == mResources::PLEASEWAIT) ||
           ClientHooks::ask(ClientHooks::isLoadingMap) || ClientHooks::ask(ClientHooks::isContinueToLogin);
}

// Replaces whatever msgdlg was showing. OK sends 8882, which also stops the automatic connecting.
void GameCanvas::startOKDlg(const std::string& info) {
    if (!msgdlg) msgdlg = std::make_unique<MsgDlg>();
    closeKeyBoard();
    msgdlg->setInfo(info, nullptr, std::make_unique<Command>(mResources::OK, instance, 8882, std::any{}), nullptr);
    currentDialog = msgdlg.get();
}

// Despite its name this shows the wait box with a Cancel button; the flag plays no part.
void GameCanvas::startOKDlg(const std::string& info, bool /*isError*/) { startWaitDlg(info); }

// Opens no box: it raises the map-loading flag through the hook, and does nothing when initGame()
// has not installed that hook.
void GameCanvas::startWaitDlg() {
    closeKeyBoard();
    if (ClientHooks::setLoadingMap) ClientHooks::setLoadingMap(true);
}

void GameCanvas::startWaitDlg(const std::string& info) {
    if (!msgdlg) msgdlg = std::make_unique<MsgDlg>();
    closeKeyBoard();
    msgdlg->setInfo(info, nullptr, std::make_unique<Command>(mResources::CANCEL, instance, 8882, std::any{}), nullptr);
    currentDialog = msgdlg.get();
    msgdlg->isWait = true;
}

void GameCanvas::startOK(const std::string& info, int actionID, std::any p) {
    if (!msgdlg) msgdlg = std::make_unique<MsgDlg>();
    closeKeyBoard();
    msgdlg->setInfo(info, nullptr, std::make_unique<Command>(mResources::OK, instance, actionID, std::move(p)), nullptr);
    msgdlg->show();
}

// Yes sits on both the left and the centre command, the latter without a caption, so fire answers
// yes as well. pYes is therefore copied twice, while pNo is used once and can be moved.
void GameCanvas::startYesNoDlg(const std::string& info, int iYes, std::any pYes, int iNo, std::any pNo) {
    if (!msgdlg) msgdlg = std::make_unique<MsgDlg>();
    closeKeyBoard();
    msgdlg->setInfo(info, std::make_unique<Command>(mResources::YES, instance, iYes, pYes),
                    std::make_unique<Command>("", instance, iYes, pYes),
                    std::make_unique<Command>(mResources::NO, instance, iNo, std::move(pNo)));
    msgdlg->show();
}

// Both commands are copied, so the caller's may be temporaries. There is no centre command here,
// unlike in the overload above.
void GameCanvas::startYesNoDlg(const std::string& info, const Command& cmdYes, const Command& cmdNo) {
    if (!msgdlg) msgdlg = std::make_unique<MsgDlg>();
    closeKeyBoard();
    msgdlg->setInfo(info, std::make_unique<Command>(cmdYes), nullptr, std::make_unique<Command>(cmdNo));
    msgdlg->show();
}

// Only the pointer is cleared; msgdlg and inputDlg live on for the next use. The input dialog's
// delay is set whichever dialog was open.
void GameCanvas::endDlg() {
    if (inputDlg) inputDlg->delay = 500;
    currentDialog = nullptr;
    InfoDlg::hide();
}

void GameCanvas::paintShukiren(int x, int y, mGraphics& g) {
    if (!imgShuriken) return;
    // Frames are stacked 16 pixels high and last two ticks each: a height of 48 gives 3 frames,
    // and tick 10 picks frame 5 % 3 = 2 at y = 32. The minimum of 1 avoids a division by zero for
    // a lower picture.
    const int frames = std::max(1, imgShuriken->getHeight() / 16);
    const int f = (gameTick / 2) % frames;
    g.drawRegion(imgShuriken, 0, f * 16, 16, 16, 0, x, y, mGraphics::HCENTER | mGraphics::VCENTER);
}

void GameCanvas::closeKeyBoard() {
    // Drops the shift at once instead of leaving it to the next update.
    mGraphics::addYWhenOpenKeyBoard = 0;
    timeOpenKeyBoard = 0;
    Main::closeKeyBoard();
}

void GameCanvas::perform(int idAction, std::any p) {
    // An exception from an action is logged and ends there, so a failing button does not break off
    // the update that ran it.
    try {
        switch (idAction) {
            case 8881:
                // The pointer form of any_cast gives null for a payload of another type; then
                // nothing is opened and the dialog just closes.
                if (auto* url = std::any_cast<std::string>(&p)) platform::device::openUrl(*url);
                endDlg();
                break;
            case 8882:
                InfoDlg::hide();
                endDlg();
                // Dismissing a standard box also ends automatic connecting and clears the count of
                // failed connections; 8884 closes without either.
                ServerListScreen::isAutoConect = false;
                ServerListScreen::countDieConnect = 0;
                break;
            case 8884: endDlg(); break;
            case 8885: Main::exit(); break;
            case 9999:
                endDlg();
                // The connection is requested and the client type sent ahead of the login that
                // doLogin() starts.
                connect();
                Service::gI().setClientType();
                loginScr = std::make_shared<LoginScr>();
                loginScr->doLogin();
                break;
            case 101025:
                endDlg();
                if (serverScreen) serverScreen->show2();
                break;
            case 888393:
                closeKeyBoard();
                loginScr = std::make_shared<LoginScr>();
                loginScr->doLogin();
                break;
            default:
                // The result is ignored, so an id unknown to both switches has no effect.
                performDialogAction(idAction, p);
                break;
        }
    } catch (const std::exception& e) {
        mSystem::println(fmt::format("Loi tai {} Gamescavas {}", idAction, e.what()));
    }
}

void GameCanvas::resetStatics() {
    instance = nullptr;
    bRun = true;
    // Cleared before the screens are released below, and currentDialog likewise before the
    // dialogs, so neither is left pointing at a destroyed object.
    currentScreen = nullptr;
    splashScr.reset();
    serverScreen.reset();
    serverScr.reset();
    loginScr.reset();
    chooseCharScr.reset();
    createCharScr.reset();
    registerScr.reset();
    ServerListScreen::resetState();
    LoginScr::resetState();
    CreateCharScr::resetState();
    ChooseCharScr::playerData.clear();
    isLoading = false;
    currentDialog = nullptr;
    msgdlg.reset();
    inputDlg.reset();
    // The menu starts out as an object, not null like the panels, so it is replaced instead of
    // released.
    menu = std::make_unique<Menu>();
    panel.reset();
    panel2.reset();
    isFocusPanel2 = false;
    Panel::resetState();
    InfoDlg::hide();
    TField::currentTField = nullptr;
    ipKeyboard::reset();
    // The hooks go back to their unset state; the next initGame() has to install them again.
    ClientHooks::reset();
    w = h = hw = hh = 0;
    keyPressed = {};
    keyReleased = {};
    keyHold = {};
    keyAsciiPress = 0;
    lastTimePress = 0;
    isPointerDown = isPointerClick = isPointerJustRelease = isPointerMove = isPointerJustDown = false;
    px = py = pxFirst = pyFirst = pxLast = pyLast = pxMouse = pyMouse = 0;
    arrPos = {};
    curPos = 0;
    pXYScrollMouse = 0;
    gameTick = taskTick = 0;
    timeNow = 0;
    isEff1 = isEff2 = false;
    timeTickEff1 = timeTickEff2 = 0;
    timeOpenKeyBoard = 0;
    // Here and at dir_ the start value is not zero, so these must stay in step with the
    // initialisers in the class.
    timeLoading = 15;
    timeBreakMapLoading = 0;
    messageServer.clear();
    thongBaoTest.reset();
    dir_ = -1;
    imgShuriken.reset();
    imgClear.reset();
    imgBorder = {};
}

}  // namespace KV_CLIENT_NS
