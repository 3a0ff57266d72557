// Before the map: the character list, the login result, the -29 channel and the server's texts.
#include <fmt/format.h>

#include "app/ChooseCharScr.h"
#include "app/CreateCharScr.h"
#include "app/GameCanvas.h"
#include "app/LoginScr.h"
#include "app/Rms.h"
#include "app/ServerListScreen.h"
#include "app/mSystem.h"
#include "automation/ModFunc.h"
#include "net/Controller.h"
#include "platform/Settings.h"
#include "world/Char.h"
#include "world/GameScr.h"

namespace KV_CLIENT_NS {

// 0: n byte; n x [playerID int, name text, head short, body short, leg short, power long]
void Controller::charList(Message& msg) {
    myReader& r = msg.reader();
    const int n = r.readByte();
    mSystem::println(fmt::format("[LEN] sl nguoi choi {}", n));
    std::vector<PlayerData> list;
    for (int i = 0; i < n; ++i) {
        PlayerData p;
        p.playerID = r.readInt();
        p.name = r.readUTF();
        p.head = r.readShort();
        p.body = r.readShort();
        p.leg = r.readShort();
        p.powpoint = msg.readLong();
        list.push_back(std::move(p));
    }
    playerData = std::move(list);
    ChooseCharScr::playerData = playerData;
    mSystem::println(fmt::format("character list {} ms after the login",
                                 mSystem::currentTimeMillis() - LoginScr::currTimeLogin));
    Char::isLoadingMap = false;
    GameCanvas::endDlg();
    if (GameCanvas::chooseCharScr) GameCanvas::chooseCharScr->switchToMe();
}

// 1: ok bool; when false: text
void Controller::loginResult(Message& msg) {
    myReader& r = msg.reader();
    if (r.readBool()) {
        // The quick-play account of the selected server is used up.
        const int server = Rms::loadRMSInt("svselect");
        Rms::DeleteStorage(LoginScr::quickPlayRecord(server));
        GameCanvas::endDlg();
        if (GameCanvas::loginScr) GameCanvas::loginScr->doLogin();
        return;
    }
    serverDialogText = r.readUTF();
    Char::isLoadingMap = false;
    LoginScr::isContinueToLogin = false;
    LoginScr::isLoggingIn = false;
    // A refused account is not tried again and again by the automatic login.
    ModFunc::StopAutoLogin();
    GameCanvas::startOKDlg(serverDialogText);
}

// 2: (none). Opens character creation (login flow).
void Controller::charSelection(Message& /*msg*/) {
    playerData.clear();
    ChooseCharScr::playerData.clear();
    mSystem::println(fmt::format("character creation {} ms after the login",
                                 mSystem::currentTimeMillis() - LoginScr::currTimeLogin));
    Char::isLoadingMap = false;
    GameCanvas::endDlg();
    if (!GameCanvas::createCharScr) GameCanvas::createCharScr = std::make_shared<CreateCharScr>();
    GameCanvas::createCharScr->switchToMe();
}

// -26: text
void Controller::serverDialog(Message& msg) {
    const std::string text = msg.reader().readUTF();
    if (text.empty() || text == "Vui lòng mở giới hạn sức mạnh") {
        // The automation layer's automatic point spending stops here once it exists.
        GameScr::addInfo("Chỉ số đã đạt tối đa");
    }
    serverDialogText = text;
    ServerListScreen::testConnect = 2;
    // Before the game screen a server dialog ends the automatic login (a refusal).
    if (!dynamic_cast<GameScr*>(GameCanvas::currentScreen.get())) ModFunc::StopAutoLogin();
    // The wait box closes; login continuation and map loading stop.
    Char::isLoadingMap = false;
    LoginScr::isContinueToLogin = false;
    if (GameCanvas::loginScr && GameCanvas::currentScreen == GameCanvas::loginScr.get() &&
        GameCanvas::serverScreen)
        GameCanvas::serverScreen->switchToMe();
    GameCanvas::startOKDlg(text);
}

// -25: text
void Controller::serverInfo(Message& msg) {
    GameScr::addInfo(msg.reader().readUTF());
}

// 94: text
void Controller::infoText(Message& msg) {
    GameScr::addInfo(msg.reader().readUTF());
}

// -29: sub-command byte, then its payload
void Controller::messageNotLogin(Message& msg) {
    messageNotLoginSub(msg);
}

void Controller::messageNotLoginSub(Message& msg) {
    myReader& r = msg.reader();
    const int sub = r.readByte();
    switch (sub) {
        case 2: {
            // 2: server list text
            std::string link = r.readUTF();
            if (Rms::loadRMSInt("AdminLink") == 1) return;
            linkDefault = link;
            ServerListScreen::linkDefault = std::move(link);
            ServerListScreen::GetServerList(ServerListScreen::linkDefault);
            if (GameCanvas::serverScreen) GameCanvas::serverScreen->initCommand();
            break;
        }
        default:
            break;
    }
}

}  // namespace KV_CLIENT_NS
