// The canvas's side of connection events: the sessions only raise flags (on their threads);
// the canvas acts on them here, in its update.
#include "app/GameCanvas.h"
#include "app/Main.h"
#include "app/mSystem.h"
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
            Service::gI().setClientType();
            Service::gI().androidPack();
        } else {
            Service::gI().setClientType2();
            Service::gI().androidPack2();
        }
    }
    if (Controller::isDisconnected.exchange(false)) {
        // The secondary session matters only while the server list or login screen waits on it.
        if (fromMain) onDisconnected();
    }
    if (Controller::isConnectionFail.exchange(false)) {
        mSystem::println("connect fail");
        if (fromMain && Session_ME::isCompareIPConnect()) onConnectionFail();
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
        Controller::isDisconnected = false;
        return;
    }
    Char::isLoadingMap = false;
    resetToLoginScr = true;
    mSystem::endKey();
}

void GameCanvas::onConnectionFail() {
    Session_ME::gI().clearSendingMessage();
    Session_ME2::gI().clearSendingMessage();
    if (Controller::isLoadingData) {
        Controller::isConnectionFail = false;
        return;
    }
    isResume = true;
    Char::isLoadingMap = false;
    mSystem::endKey();
}

}  // namespace KV_CLIENT_NS
