/*
 * Runs the travel animation and decides when to ask for the arrival. start sets the trip and shows
 * the screen; each update then moves two layers of stars and advances currSpeed, the vehicle's
 * offset, by trip time, by a fixed step or by the faster option. Once that offset reaches a
 * threshold, transportNow is called a single time until the screen is entered again.
 */
#include "app/TransportScr.h"

#include "app/GameCanvas.h"
#include "app/mSystem.h"
#include "gfx/mGraphics.h"
#include "gfx/mResources.h"
#include "net/Controller.h"
#include "net/Service.h"
#include "world/Char.h"

namespace KV_CLIENT_NS {

TransportScr& TransportScr::gI() {
    if (!instance_) instance_ = std::make_unique<TransportScr>();
    return *instance_;
}

void TransportScr::resetInstance() {
    // The canvas does not share ownership of a screen held by unique_ptr, so its pointer must be
    // cleared before the screen is freed.
    if (instance_ && GameCanvas::currentScreen == instance_.get()) GameCanvas::currentScreen = nullptr;
    instance_.reset();
}

TransportScr::TransportScr() {
    // At least 1, so that the random ranges stay valid when the canvas size is 0.
    const int w = std::max(1, GameCanvas::w), h = std::max(1, GameCanvas::h);
    std::uniform_int_distribution<int> rx(0, w - 1), ry(0, h - 1);
    for (int i = 0; i < n; ++i) {
        posX[i] = rx(GameCanvas::r);
        posY[i] = ry(GameCanvas::r);
        posX2[i] = rx(GameCanvas::r);
        posY2[i] = ry(GameCanvas::r);
    }
}

void TransportScr::start(int16_t trip, int8_t vehicle) {
    time = 0;
    maxTime = trip;
    last = curr = mSystem::currentTimeMillis();
    // Must be set before switchToMe, which offers the faster command for type 0 only.
    type = vehicle;
    switchToMe();
}

void TransportScr::switchToMe() {
    if (!ship) ship = GameCanvas::loadImage("/mainImage/myTexture2dfutherShip.png");
    if (!taungam) taungam = GameCanvas::loadImage("/mainImage/taungam.png");
    isSpeed = transNow = false;
    currSpeed = 0;
    const Char& me = Char::myCharz();
    if (type == 0 && int64_t{me.luong} + me.luongKhoa > 0)  // gems from the server may sum past int
        center = std::make_unique<Command>(mResources::faster, this, 1, std::any{});
    else
        center.reset();
    mScreen::switchToMe();
}

void TransportScr::update() {
    const int w = GameCanvas::w;
    if (type == 1) {
        currSpeed += 2;
    } else if (!isSpeed) {
        // With w 400 and maxTime 20, 10 seconds give 10 * 200 / 20 = 100. The threshold below,
        // 230, is met at 23 seconds, a little after the trip time.
        currSpeed = maxTime == 0 ? 0 : static_cast<int>(int64_t{time} * (w / 2) / maxTime);
    }
    Controller::isStopReadMessage = false;
    // Type 0 closes about an eighth of the gap to w / 2 per update: with w 400, cmx goes 0, 25, 46
    // and settles at 193.
    if (type == 1)
        cmx = 0;
    else
        cmx = (cmx + (cmx + (cmx + w / 2) / 2) / 2) / 2;
    for (int i = 0; i < n; ++i) {
        posX[i] -= speed / 2;
        if (posX[i] <= -21) posX[i] = w;
        posX2[i] -= speed;
        if (posX2[i] <= -21) posX2[i] = w;
    }
    if (GameCanvas::gameTick % 3 == 0) speed = std::min(speed + (isSpeed ? 2 : 1), isSpeed ? 80 : 25);
    curr = mSystem::currentTimeMillis();
    if (curr - last >= 1000) {
        ++time;
        last = curr;
    }
    // Adds to the offset reached so far, as the time formula above is skipped once isSpeed is set.
    if (isSpeed) currSpeed += 3;
    if (currSpeed >= w / 2 + 30 && !transNow) {
        transNow = true;
        Service::gI().transportNow();
    }
}

void TransportScr::updateKey() {
    mScreen::updateKey();
}

void TransportScr::paint(mGraphics& g) {
    const int w = GameCanvas::w, h = GameCanvas::h;
    g.reset();
    g.setClip(0, 0, w, h);
    g.setColor(type == 0 ? 0x000000 : 0x2EA4FF);
    g.fillRect(0, 0, w, h);
    g.setColor(type == 0 ? 0xE1DEDE : 0xA9FEFF);
    for (int i = 0; i < n; ++i) g.fillRect(posX[i], posY[i], 10, 2);
    const int vx = cmx + currSpeed, vy = h / 2;
    if (type == 0) {
        if (ship) g.drawRegion(ship, 0, 0, 72, 95, 7, vx, vy, mGraphics::HCENTER | mGraphics::VCENTER);
    } else if (taungam) {
        g.drawRegion(taungam, 0, 0, 144, 79, 2, vx, vy, mGraphics::HCENTER | mGraphics::VCENTER);
    }
    // Drawn after the vehicle, so this faster layer passes in front of it.
    g.setColor(type == 0 ? 0xE3E3E3 : 0x72FDFF);
    for (int i = 0; i < n; ++i) g.fillRect(posX2[i], posY2[i], 18, 3);
    mScreen::paint(g);
}

void TransportScr::perform(int idAction, std::any /*p*/) {
    const Char& me = Char::myCharz();
    switch (idAction) {
        case 1:
            GameCanvas::startYesNoDlg(mResources::fasterQuestion,
                                      Command(mResources::YES, this, 2, std::any{}),
                                      Command(mResources::NO, this, 3, std::any{}));
            break;
        case 2:
            // Tested again, as the balance may have changed while the question was open.
            if (int64_t{me.luong} + me.luongKhoa > 0) {
                isSpeed = true;
                GameCanvas::endDlg();
                center.reset();
            }
            break;
        case 3:
            GameCanvas::endDlg();
            break;
        default:
            break;
    }
}

}  // namespace KV_CLIENT_NS
