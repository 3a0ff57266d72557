// The canvas's side of connection events: the sessions only raise flags (on their threads);
// the canvas acts on them here, in its update.
#include "app/GameCanvas.h"
#include "app/GameMidlet.h"
#include "app/LoginScr.h"
#include "app/Main.h"
#include "app/Rms.h"
#include "app/ServerListScreen.h"
#include "app/SplashScr.h"
#include "app/mSystem.h"
#include "gfx/mResources.h"
#include "net/Controller.h"
#include "net/Service.h"
#include "net/Session_ME.h"
#include "net/Session_ME2.h"
#include "world/Char.h"

namespace KV_CLIENT_NS {

bool GameCanvas::isWaitBoxShown() {
    return msgdlg && currentDialog == msgdlg.get() && msgdlg->text == mResources::PLEASEWAIT;
}

void GameCanvas::handleConnectionEvents() {
    // Each session's events have flags of their own, so both can end in the same tick and
    // each end is handled.
    if (Controller::isConnectOK.exchange(false)) {
        // These wait in the queue until the key exchange completes.
        const auto i = static_cast<size_t>(ServerListScreen::ipSelect);
        if (i < ServerListScreen::address.size()) {
            GameMidlet::IP = ServerListScreen::address[i];
            GameMidlet::PORT = ServerListScreen::port[i];
        }
        ServerListScreen::testConnect = 2;
        Rms::saveRMSInt("svselect", ServerListScreen::ipSelect);
        Service::gI().setClientType();
        Service::gI().androidPack();
    }
    if (Controller::isConnectOK2.exchange(false)) {
        Service::gI().setClientType2();
        Service::gI().androidPack2();
    }
    if (Controller::isDisconnected.exchange(false)) onDisconnected(true);
    if (Controller::isDisconnected2.exchange(false) && !Service::reciveFromMainSession) {
        // The secondary session matters only while the server list or login screen waits on it.
        if (serverScreen && currentScreen == serverScreen.get())
            serverScreen->cancel();
        else if (loginScr && currentScreen == loginScr.get())
            onDisconnected(false);
    }
    if (Controller::isConnectionFail.exchange(false)) {
        mSystem::println("connect fail");
        if (Session_ME::isCompareIPConnect()) onConnectionFail(true);
    }
    if (Controller::isConnectionFail2.exchange(false) && !Service::reciveFromMainSession) {
        mSystem::println("connect fail (second server)");
        if (serverScreen && currentScreen == serverScreen.get() && ServerListScreen::isGetData) {
            ServerListScreen::testConnect = 0;
            serverScreen->cancel();
        } else if (loginScr && currentScreen == loginScr.get()) {
            onConnectionFail(false);
        }
    }
}

void GameCanvas::onDisconnected(bool fromMain) {
    Controller::isConnectionFail = false;
    isResume = true;
    Session_ME::gI().clearSendingMessage();
    Session_ME2::gI().clearSendingMessage();
    Session_ME::gI().close();
    Session_ME2::gI().close();
    if (Controller::isLoadingData) {
        resetToLoginScr = true;
        startOK(mResources::pls_restart_game_error, 8885, std::any{});
        Controller::isDisconnected = false;
        return;
    }
    const bool onServerList = serverScreen && currentScreen == serverScreen.get();
    Char::isLoadingMap = false;
    LoginScr::isLoggingIn = false;
    if (fromMain) ServerListScreen::testConnect = 0;
    resetToLoginScr = true;
    // The server list reconnects by itself; elsewhere the user is told why the game ended.
    if (onServerList)
        endDlg();
    else
        startOKDlg(mResources::maychutathoacmatsong);
    mSystem::endKey();
}

void GameCanvas::onConnectionFail(bool fromMain) {
    if (splashScr && currentScreen == splashScr.get()) {
        // The first connection at start: try the first entry of the default list again.
        ServerListScreen::GetServerList(ServerListScreen::linkDefault);
        ServerListScreen::hasConnected[0] = true;
        ServerListScreen::ipSelect = 0;
        if (!ServerListScreen::address.empty()) GameMidlet::IP = ServerListScreen::address[0];
        Rms::saveRMSInt("svselect", 0);
        connect();
        return;
    }
    Session_ME::gI().clearSendingMessage();
    Session_ME2::gI().clearSendingMessage();
    ServerListScreen::isWait = false;
    if (Controller::isLoadingData) {
        startOK(mResources::pls_restart_game_error, 8885, std::any{});
        Controller::isConnectionFail = false;
        return;
    }
    isResume = true;
    LoginScr::isContinueToLogin = false;
    // A login under way when the server could not be reached: the player is told why it ended.
    const bool wasLoggingIn = LoginScr::isLoggingIn || Char::isLoadingMap;
    LoginScr::isLoggingIn = false;
    if (!loginScr)
        loginScr = std::make_shared<LoginScr>();
    else
        resetToLoginScr = true;
    const auto i = static_cast<size_t>(ServerListScreen::ipSelect);
    if (i < ServerListScreen::nameServer.size()) LoginScr::serverName = ServerListScreen::nameServer[i];
    if (serverScreen && currentScreen == serverScreen.get()) {
        // The hub's own wait box closes; a message the player has still to read stays.
        if (isWaitBoxShown()) endDlg();
        ServerListScreen::loadScreen = true;
        serverScreen->switchToMe();
    } else {
        ServerListScreen::countDieConnect = 0;
    }
    Char::isLoadingMap = false;
    if (fromMain) ServerListScreen::testConnect = 0;
    if (wasLoggingIn && fromMain) startOKDlg(mResources::maychutathoacmatsong);
    mSystem::endKey();
}

}  // namespace KV_CLIENT_NS
