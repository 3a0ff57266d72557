// The server list's download view. When the resources the client keeps are not those of the
// server (step 0 of the resource download), the hub takes over from the login screen: it shows
// the prompt, asks for the files (by itself after a moment, or at once by its command), draws
// the progress while they arrive, and hands back to the login once the download has ended.
//
// The login under way is held, not lost: the login screen stays kept by the canvas (so the
// remember choice is still saved once the server's version announcement is applied), the
// announcement that arrives meanwhile waits in the dispatcher, and the loading overlay is off
// while the view is shown (it returns when the login goes on).
#include <fmt/format.h>

#include <algorithm>

#include "app/ClientHooks.h"
#include "app/GameCanvas.h"
#include "app/Key.h"
#include "app/LoginScr.h"
#include "app/ServerListScreen.h"
#include "app/mSystem.h"
#include "gfx/mFont.h"
#include "gfx/mGraphics.h"
#include "gfx/mResources.h"
#include "net/Controller.h"
#include "net/Service.h"

namespace KV_CLIENT_NS {

void ServerListScreen::showDownloadView() {
    ServerListScreen* hub = GameCanvas::serverScreen.get();
    if (!hub) {
        // No hub to show it (a canvas not built): the files are asked for at once.
        Service::gI().getResource(1);
        return;
    }
    // A player in a map is not taken out of it: the files come with the next login.
    if (ClientHooks::ask(ClientHooks::isGameScrCurrent)) {
        mSystem::println("resources: another version announced in the map, left for the next login");
        return;
    }
    const bool loggingIn = LoginScr::isLoggingIn || LoginScr::isContinueToLogin;
    isLoginHeld = loggingIn;
    isDownloadView = true;
    isGetData = false;
    downloadViewTicks = 0;
    Controller::heldAnnouncement.reset();
    // The overlay of the login gives way to the view; the login's own flags stay, so the
    // automatic login does not start another one meanwhile.
    if (ClientHooks::setLoadingMap) ClientHooks::setLoadingMap(false);
    GameCanvas::endDlg();
    mSystem::println(fmt::format("resources: download view{}", loggingIn ? ", login held" : ""));
    if (GameCanvas::currentScreen != hub) hub->switchToMe();
    hub->initDownloadCommands();
}

void ServerListScreen::startDownload() {
    if (!isDownloadView || isGetData) return;
    isGetData = true;
    Controller::resourceTotal = Controller::resourceReceived = 0;
    Service::gI().getResource(1);
}

void ServerListScreen::endDownloadView() {
    if (!isDownloadView && !isLoginHeld) return;
    const bool held = isLoginHeld;
    isDownloadView = isGetData = isLoginHeld = false;
    downloadViewTicks = 0;
    ServerListScreen* hub = GameCanvas::serverScreen.get();
    if (hub) hub->initCommand();
    if (!held || !GameCanvas::loginScr) {
        Controller::heldAnnouncement.reset();
        return;
    }
    // Back to the login screen under its loading overlay; the game data comes next.
    mSystem::println("resources: downloaded, the login goes on");
    GameCanvas::loginScr->switchToMe();
    GameCanvas::startWaitDlg();
    GameCanvas::timeBreakLoading = mSystem::currentTimeMillis() + 30000;
    Controller::gI().resumeHeldLogin();
}

void ServerListScreen::cancelDownloadView() {
    if (!isDownloadView && !isLoginHeld) return;
    const bool held = isLoginHeld;
    isDownloadView = isGetData = isLoginHeld = false;
    downloadViewTicks = 0;
    Controller::heldAnnouncement.reset();
    if (held) {
        LoginScr::isLoggingIn = LoginScr::isContinueToLogin = false;
        // Not on screen any more: the hub is. Dropping it frees nothing in use.
        if (GameCanvas::loginScr && GameCanvas::currentScreen != GameCanvas::loginScr.get())
            GameCanvas::loginScr.reset();
    }
    if (ServerListScreen* hub = GameCanvas::serverScreen.get()) hub->initCommand();
}

int ServerListScreen::downloadPercent() {
    const int total = Controller::resourceTotal, received = Controller::resourceReceived;
    if (total <= 0) return 0;
    return std::clamp(static_cast<int>(int64_t{received} * 100 / total), 0, 100);
}

void ServerListScreen::initDownloadCommands() {
    cmd.clear();
    cmd.emplace_back(mResources::taidulieu, this, ACTION_DOWNLOAD, std::any{});
    cmd.emplace_back(mResources::huy, this, ACTION_CANCEL_DOWNLOAD, std::any{});
    const int n = static_cast<int>(cmd.size());
    for (int k = 0; k < n; ++k) {
        Command& c = cmd[static_cast<size_t>(k)];
        c.setType();
        c.h = mScreen::cmdH;
        c.x = GameCanvas::hw - c.hw;
        c.y = GameCanvas::hh + 16 + 30 * k;
    }
    cmdServer = nullptr;
}

void ServerListScreen::updateDownloadView() {
    ++downloadViewTicks;
    if (!isGetData && downloadViewTicks >= kDownloadAutoStartTicks) startDownload();
    if (GameCanvas::currentDialog || (GameCanvas::menu && GameCanvas::menu->showMenu)) return;
    if (!isGetData && GameCanvas::keyPressed[static_cast<size_t>(Key::FIRE)]) {
        GameCanvas::keyPressed[static_cast<size_t>(Key::FIRE)] = false;
        startDownload();
    }
}

void ServerListScreen::paintDownloadView(mGraphics& g) {
    const int w = GameCanvas::w, hw = GameCanvas::hw, hh = GameCanvas::hh;
    const int boxW = std::min(w - 20, 220), boxH = 58;
    const int x = hw - boxW / 2, y = hh - boxH - 6;
    g.setColor(0x000000, 0.6f);
    g.fillRect(x, y, boxW, boxH);
    g.setColor(0xFFD040);
    g.drawRect(x, y, boxW, boxH);
    if (mFont::tahoma_7b_white)
        mFont::tahoma_7b_white->drawString(g, mResources::taidulieudechoi, hw, y + 8, mFont::CENTER);
    const int percent = downloadPercent();
    // "Đang tải " and the share received, once the files are asked for.
    if (mFont::tahoma_7_yellow && isGetData)
        mFont::tahoma_7_yellow->drawString(g, fmt::format("{}{}%", mResources::downloading_data, percent), hw,
                                           y + 24, mFont::CENTER);
    // The bar fills with the files received.
    const int barX = x + 12, barY = y + 42, barW = boxW - 24, barH = 7;
    g.setColor(0x303030);
    g.fillRect(barX, barY, barW, barH);
    g.setColor(0x40C040);
    g.fillRect(barX, barY, barW * percent / 100, barH);
    g.setColor(0xFFFFFF);
    g.drawRect(barX, barY, barW, barH);
    // The download command stays until the files are asked for; cancelling stays offered.
    for (Command& c : cmd)
        if (!isGetData || c.idAction != ACTION_DOWNLOAD) c.paint(g);
}

}  // namespace KV_CLIENT_NS
