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

void GameCanvas::handleConnectionEvents() {
    const bool fromMain = Controller::isMain.load();
    if (Controller::isConnectOK.exchange(false)) {
        // These wait in the queue until the key exchange completes.
        if (fromMain) {
            const auto i = static_cast<size_t>(ServerListScreen::ipSelect);
            if (i < ServerListScreen::address.size()) {
                GameMidlet::IP = ServerListScreen::address[i];
                GameMidlet::PORT = ServerListScreen::port[i];
            }
            ServerListScreen::testConnect = 2;
            Rms::saveRMSInt("svselect", ServerListScreen::ipSelect);
            Service::gI().setClientType();
            Service::gI().androidPack();
        } else {
            Service::gI().setClientType2();
            Service::gI().androidPack2();
        }
    }
    if (Controller::isDisconnected.exchange(false)) {
        if (fromMain) {
            onDisconnected();
        } else if (!Service::reciveFromMainSession) {
            // The secondary session matters only while the server list or login screen waits on it.
            if (serverScreen && currentScreen == serverScreen.get())
                serverScreen->cancel();
            else if (loginScr && currentScreen == loginScr.get())
                onDisconnected();
        }
    }
    if (Controller::isConnectionFail.exchange(false)) {
        mSystem::println("connect fail");
        if (fromMain) {
            if (Session_ME::isCompareIPConnect()) onConnectionFail();
        } else if (!Service::reciveFromMainSession) {
            if (serverScreen && currentScreen == serverScreen.get() && ServerListScreen::isGetData) {
                ServerListScreen::testConnect = 0;
                serverScreen->cancel();
            } else if (loginScr && currentScreen == loginScr.get()) {
                onConnectionFail();
            }
        }
    }
}

void GameCanvas::onDisconnected() {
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
    if (Controller::isMain) ServerListScreen::testConnect = 0;
    resetToLoginScr = true;
    // The server list reconnects by itself; elsewhere the user is told why the game ended.
    if (onServerList)
        endDlg();
    else
        startOKDlg(mResources::maychutathoacmatsong);
    mSystem::endKey();
}

void GameCanvas::onConnectionFail() {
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
    if (!loginScr)
        loginScr = std::make_shared<LoginScr>();
    else
        resetToLoginScr = true;
    const auto i = static_cast<size_t>(ServerListScreen::ipSelect);
    if (i < ServerListScreen::nameServer.size()) LoginScr::serverName = ServerListScreen::nameServer[i];
    if (serverScreen && currentScreen == serverScreen.get()) {
        endDlg();
        ServerListScreen::loadScreen = true;
        serverScreen->switchToMe();
    } else {
        ServerListScreen::countDieConnect = 0;
    }
    Char::isLoadingMap = false;
    if (Controller::isMain) ServerListScreen::testConnect = 0;
    mSystem::endKey();
}

}  // namespace KV_CLIENT_NS
