// The canvas's part in the login flow: connecting, the reset to the server list, the
// background behind the login screens and the loading overlay.
#include <fmt/format.h>

#include "app/ChooseCharScr.h"
#include "app/ClientHooks.h"
#include "app/GameCanvas.h"
#include "app/GameMidlet.h"
#include "app/InfoDlg.h"
#include "app/LoginScr.h"
#include "app/Main.h"
#include "app/ServerListScreen.h"
#include "app/SplashScr.h"
#include "app/mSystem.h"
#include "automation/ModFunc.h"
#include "gfx/SmallImage.h"
#include "gfx/mFont.h"
#include "gfx/mGraphics.h"
#include "gfx/mResources.h"
#include "net/Controller.h"
#include "net/Session_ME.h"
#include "net/Session_ME2.h"
#include "panel/ChatTextField.h"
#include "world/Char.h"
#include "world/ChatPopup.h"
#include "world/EffecMn.h"
#include "world/GameScr.h"
#include "world/ServerEffect.h"
#include "world/Teleport.h"
#include "world/TileMap.h"

namespace KV_CLIENT_NS {

void GameCanvas::connect() {
    Session_ME& s = Session_ME::gI();
    if (s.isConnected() || s.connecting.load() || GameMidlet::IP.empty()) return;
    s.connect(GameMidlet::IP, GameMidlet::PORT);
}

void GameCanvas::connect2() {
    Session_ME2& s = Session_ME2::gI();
    if (s.isConnected() || s.connecting.load()) return;
    mSystem::println(fmt::format("IP2= {} PORT 2= {}", GameMidlet::IP2, GameMidlet::PORT2));
    s.connect(GameMidlet::IP2, GameMidlet::PORT2);
}

void GameCanvas::doResetToLoginScr(mScreen* screen) {
    try {
        // A download view and the login it held end with the game they belonged to.
        ServerListScreen::cancelDownloadView();
        LoginScr::isContinueToLogin = false;
        LoginScr::isLoggingIn = false;
        // The map position counters.
        TileMap::lastTileID = TileMap::lastBgID = TileMap::lastType = -1;
        TileMap::lastPlanetId = -1;
        Char::clearMyChar();
        // The next server may draw its back accessories otherwise: asked for afresh.
        Char::bagFrames.clear();
        Char::bagsRequested.clear();
        GameScr::clearGameScr();
        GameScr::resetAllvector();
        InfoDlg::hide();
        GameScr::info1.hide();
        GameScr::info2.hide();
        GameScr::textTime.clear();
        thongBaoTest.reset();
        messageServer.clear();
        // The chat line and the pop-ups belong to the game that ended.
        ChatTextField::gI().close();
        ChatPopup::resetState();
        Controller::isStopReadMessage = false;
        Controller::isLoadingData = false;
        GameScr::cmx = GameScr::cmy = 0;
        GameScr::cmtoX = GameScr::cmtoY = 0;
        GameScr::flyTexts.clear();
        GameScr::serverEffects.clear();
        EffecMn::resetState();
        ServerEffect::vEffect2.clear();
        Teleport::vTeleport.clear();
        if (menu) {
            menu->showMenu = false;
            menu->menuItems.clear();
        }
        panel = std::make_unique<Panel>();
        panel2.reset();
        if (mGraphics::zoomLevel == 1) SmallImage::clearHastable();
        Session_ME::gI().close();
        Session_ME2::gI().close();
        if (chooseCharScr) chooseCharScr->isEnteringGame = false;
        if (screen) screen->switchToMe();
    } catch (const std::exception& e) {
        mSystem::println(std::string("Loi tai doResetToLoginScr ") + e.what());
    }
    ServerListScreen::countDieConnect = 0;
    ServerListScreen::testConnect = -1;
    ServerListScreen::loadScreen = true;
    ServerListScreen::isAutoConect = true;
}

void GameCanvas::loadBG(int typeBG) {
    typeBg = typeBG;
}

// A sky in bands over green hills: the map's own background pictures come with the map drawing.
void GameCanvas::paintBGGameScr(mGraphics& g) {
    static constexpr int kSky[] = {0x1E5AA8, 0x2F6DBA, 0x4482CB, 0x5C98D8, 0x78AEE2, 0x97C4EA};
    const int bands = static_cast<int>(std::size(kSky));
    const int skyH = h * 2 / 3;
    for (int i = 0; i < bands; ++i) {
        g.setColor(kSky[i]);
        g.fillRect(0, skyH * i / bands, w, skyH / bands + 1);
    }
    // Slow hills that scroll with the camera, as the login screens move GameScr::cmx.
    g.setColor(0x3E8E41);
    const int shift = (GameScr::cmx / 3) % 160;
    for (int x = -shift - 160; x < w + 160; x += 160) g.fillRect(x, skyH - 20, 120, 20);
    g.setColor(0x2E7D32);
    g.fillRect(0, skyH, w, h - skyH);
    g.setColor(0x1B5E20);
    g.fillRect(0, skyH, w, 3);
}

bool GameCanvas::isLoadingOverlayShown() {
    return Char::isLoadingMap || LoginScr::isContinueToLogin || ServerListScreen::waitToLogin ||
           ServerListScreen::isWait;
}

void GameCanvas::paintChangeMap(mGraphics& g) {
    g.reset();
    g.setClip(0, 0, w, h);
    g.setColor(0x000000);
    g.fillRect(0, 0, w, h);
    // The mod logo above the centre (when the logo is on), above the spinning shuriken.
    ModFunc::GI().PaintLogoGif(g, hw, hh - 40);
    paintShukiren(hw, hh + 24, g);
    std::string text = mResources::PLEASEWAIT;
    if (LoginScr::timeLogin >= 1) text += fmt::format(" {}s", LoginScr::timeLogin);
    if (mFont::tahoma_7b_white) mFont::tahoma_7b_white->drawString(g, text, hw, hh + 40, mFont::CENTER);
    const int64_t now = mSystem::currentTimeMillis();
    if (timeLoading > 0 && LoginScr::timeLogin < 1 && now - time >= 1000) {
        time = now;
        if (--timeLoading <= 0) timeLoading = 15;
        mSystem::println(fmt::format("[COUNT] == {}", timeLoading));
    }
}

void GameCanvas::updateLoadingBreak(int64_t now) {
    if (!isLoadingOverlayShown() || !LoginScr::isLoggingIn) return;
    if (timeBreakLoading == 0 || now <= timeBreakLoading) return;
    timeBreakLoading = now + 30000;
    const bool onLogin = loginScr && currentScreen == loginScr.get();
    const bool onHub = serverScreen && currentScreen == serverScreen.get();
    if (!onLogin && !onHub) return;
    // The server took the connection but never answered the login: back to the server list,
    // and the player is told why.
    mSystem::println("login not answered in 30 s");
    Char::isLoadingMap = false;
    LoginScr::isContinueToLogin = false;
    LoginScr::isLoggingIn = false;
    ServerListScreen::waitToLogin = ServerListScreen::isWait = false;
    resetToLoginScr = true;
    startOKDlg(mResources::maychutathoacmatsong);
}

void GameCanvas::updateMapLoadingBreak(int64_t now) {
    const bool onGameScr = ClientHooks::ask(ClientHooks::isGameScrCurrent);
    if (!onGameScr || !Char::isLoadingMap) {
        timeBreakMapLoading = 0;
        return;
    }
    if (timeBreakMapLoading == 0) {
        timeBreakMapLoading = now + 30000;
        return;
    }
    if (now <= timeBreakMapLoading) return;
    timeBreakMapLoading = 0;
    // A map that never finished loading: back into the map as it is, without the overlay.
    mSystem::println("map not loaded in 30 s");
    Char::isLoadingMap = false;
    GameScr::gI().switchToMe();
}

}  // namespace KV_CLIENT_NS
