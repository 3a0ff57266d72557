/*
 * Starts one client copy and ends it. Construction runs initGame, which creates the canvases,
 * makes the splash screen current and ties both network sessions to the Controller. The static
 * exit and platformRequest need no instance.
 */
#include "app/GameMidlet.h"

#include <cstdlib>

#include "app/GameCanvas.h"
#include "app/Main.h"
#include "app/SplashScr.h"
#include "app/mSystem.h"
#include "net/Controller.h"
#include "net/Session_ME.h"
#include "net/Session_ME2.h"
#include "gfx/MotherCanvas.h"
#include "platform/Device.h"

namespace KV_CLIENT_NS {

GameMidlet::GameMidlet() { initGame(); }

GameMidlet::~GameMidlet() {
    // Clears the pointer only if no later object has replaced this one.
    if (instance == this) instance = nullptr;
}

void GameMidlet::initGame() {
    instance = this;
    motherCanvas_ = std::make_unique<MotherCanvas>();
    gameCanvas = std::make_unique<GameCanvas>();
    SplashScr::LoadImg();
    SplashScr::loadSplashScr();
    GameCanvas::splashScr = std::make_shared<SplashScr>();
    // currentScreen is a plain pointer; the shared splashScr keeps the object alive.
    GameCanvas::currentScreen = GameCanvas::splashScr.get();
    // Both sessions report to this copy's dispatcher (unless a handler was given before the
    // client started) and pause with it.
    if (!Session_ME::gI().handler()) Session_ME::gI().setHandler(&Controller::gI());
    if (!Session_ME2::gI().handler()) Session_ME2::gI().setHandler(&Controller::gI());
    Session_ME2::gI().isMainSession.store(false);
    // The sessions get the flag's address, not its value, so one change to it reaches both.
    Session_ME::gI().isStopReadMessage = &Controller::isStopReadMessage;
    Session_ME2::gI().isStopReadMessage = &Controller::isStopReadMessage;
    Controller::loadStoredVersions();
}

void GameMidlet::exit() {
    // For client type 6 the request is ignored and the canvas keeps running.
    if (Main::typeClient == 6) return;
    GameCanvas::bRun = false;
    mSystem::gcc();
    Main::exit();
}

void GameMidlet::platformRequest(const std::string& url) {
    if (!platform::device::openUrl(url)) mSystem::println("cannot open " + url);
}

}  // namespace KV_CLIENT_NS
