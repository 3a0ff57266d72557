#include "app/GameCanvas.h"

#include <fmt/format.h>

#include "app/GameMidlet.h"
#include "app/Main.h"
#include "app/Rms.h"
#include "app/TabManager.h"
#include "app/mScreen.h"
#include "app/mSystem.h"
#include "gfx/MotherCanvas.h"
#include "gfx/mFont.h"
#include "gfx/mGraphics.h"
#include "platform/Device.h"
#include "platform/Host.h"

namespace KV_CLIENT_NS {

GameCanvas::GameCanvas() {
    const int64_t now = mSystem::currentTimeMillis();
    timefps = timeup = now + 1000;
    count = 1;
    // Stored data of an older layout or client version is dropped.
    const int languageVersion = Rms::loadRMSInt("languageVersion");
    if (languageVersion != 2) {
        if (languageVersion != -1 && Main::main) Main::main->doClearRMS();
        Rms::saveRMSInt("languageVersion", 2);
    }
    clearOldData = Rms::loadRMSInt(GameMidlet::VERSION);
    if (clearOldData != 1) {
        if (Main::main) Main::main->doClearRMS();
        Rms::saveRMSInt(GameMidlet::VERSION, 1);
    }
    initGame();
}

GameCanvas::~GameCanvas() {
    if (instance == this) instance = nullptr;
}

void GameCanvas::initGame() {
    MotherCanvas* mother = MotherCanvas::instance;
    if (mother) {
        mother->setChildCanvas(this);
        w = mother->getWidthz();
        h = mother->getHeightz();
    }
    hw = w / 2;
    hh = h / 2;
    isTouch = true;
    isTouchControl = w >= 240;
    isTouchControlSmallScreen = w < 320;
    isTouchControlLargeScreen = w >= 320;
    if (h <= 160) mScreen::cmdH = 17;
    instance = this;
    mFont::init();
    mScreen::ITEM_HEIGHT = mFont::tahoma_8b->getHeight() + 8;
    imgShuriken = Image::createImage("/mainImage/myTexture2df.png");
    imgClear = Image::createImage("/mainImage/myTexture2der.png");
    for (int i = 0; i < 3; ++i)
        imgBorder[static_cast<size_t>(i)] = Image::createImage(fmt::format("/mainImage/myTexture2dbd{}.png", i));
    if (imgBorder[0]) {
        borderConnerW = imgBorder[0]->getWidth();
        borderConnerH = imgBorder[0]->getHeight();
    }
    if (imgBorder[1]) {
        borderCenterW = imgBorder[1]->getWidth();
        borderCenterH = imgBorder[1]->getHeight();
    }
    xThongBaoTranslate = w - 60;
}

void GameCanvas::updatePulses(int64_t now) {
    // A pulse is true for one tick once its period has passed since the last one.
    const bool wasEff1 = isEff1, wasEff2 = isEff2;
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
        timefps += 1000;
        fpsLastSecond = count;
        count = 0;
    }
    ++count;
    // 2. Announcements play one at a time, in arrival order.
    if (!messageServer.empty() && !thongBaoTest) {
        startserverThongBao(messageServer.front());
        messageServer.erase(messageServer.begin());
    }
    // 3.
    if (gameTick % 5 == 0) timeNow = now;
    // 5. The on-screen keyboard pushes the canvas up once it has been open a moment.
    if (!Main::engine || !Main::engine->textInputActive()) {
        mGraphics::addYWhenOpenKeyBoard = 0;
        timeOpenKeyBoard = 0;
    } else if (++timeOpenKeyBoard > (Main::isWindowsPhone ? 5 : 10)) {
        mGraphics::addYWhenOpenKeyBoard = 94;
    }
    // 7.
    updatePulses(now);
    // 8.
    if (++gameTick > 10000) gameTick = 0;
    // 9. The open tab bar takes the input of this update.
    if (!TabManager::Instance().isUpdate()) {
        // 10.
        if (currentScreen) {
            if (!isLoading) currentScreen->update();
            currentScreen->updateKey();
        }
    }
    // 12.
    if (resetToLoginScr) resetToLoginScr = false;
    // 13.
    handleConnectionEvents();
    // 15.
    updateAnnouncementTicker();
}

void GameCanvas::updateAnnouncementTicker() {
    if (!thongBaoTest) return;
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
    g.reset();
    g.setClip(0, 0, w, h);
    g.reset();
    TabManager::Instance().paint(g);
}

void GameCanvas::startserverThongBao(const std::string& msgSv) {
    thongBaoTest = msgSv;
    dir_ = -1;
    xThongBaoTranslate = w - 60;
}

bool GameCanvas::isWaiting() {
    // The wait states (information dialog, wait message, map loading, login in progress) belong
    // to screens that register them here as they are built; none exists yet.
    return false;
}

void GameCanvas::closeKeyBoard() {
    mGraphics::addYWhenOpenKeyBoard = 0;
    timeOpenKeyBoard = 0;
    Main::closeKeyBoard();
}

void GameCanvas::perform(int idAction, std::any p) {
    try {
        switch (idAction) {
            case 8881:
                if (auto* url = std::any_cast<std::string>(&p)) platform::device::openUrl(*url);
                break;
            case 8885: Main::exit(); break;
            default: break;
        }
    } catch (const std::exception& e) {
        mSystem::println(fmt::format("Loi tai {} Gamescavas {}", idAction, e.what()));
    }
}

void GameCanvas::resetStatics() {
    instance = nullptr;
    bRun = true;
    currentScreen = nullptr;
    splashScr.reset();
    isLoading = false;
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
    timeLoading = 15;
    messageServer.clear();
    thongBaoTest.reset();
    dir_ = -1;
    imgShuriken.reset();
    imgClear.reset();
    imgBorder = {};
}

}  // namespace KV_CLIENT_NS
