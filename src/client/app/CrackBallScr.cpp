/*
 * Lets the player pick balls, asks the server for a round and shows what it won. setUp resets the
 * round state and opens the screen; taps and digit keys then go through toggle, and the spin
 * command sends the number of picks. From that moment waiting blocks further picks and spins until
 * setResult delivers the prizes, clears the picks and counts the round. ballCentre supplies the
 * positions for both painting and hit testing, so the two cannot drift apart.
 */
#include "app/CrackBallScr.h"

#include <fmt/format.h>

#include <algorithm>

#include "app/ClientHooks.h"
#include "app/GameCanvas.h"
#include "gfx/mFont.h"
#include "gfx/mGraphics.h"
#include "gfx/mResources.h"
#include "net/Service.h"
#include "world/GameScr.h"

namespace KV_CLIENT_NS {
namespace {
constexpr int kBallRadius = 14;
constexpr int kBallColours[CrackBallScr::kBalls] = {0xE8473B, 0xF39C2B, 0xF2D438, 0x4CC45A,
                                                    0x3A9BE0, 0x5B5FD6, 0xB65BD6};
void text(mGraphics& g, const mFontPtr& f, const std::string& s, int x, int y, int align) {
    if (f) f->drawString(g, s, x, y, align);
}
// A filled disc of horizontal strips (the drawing surface has rectangles only).
void fillDisc(mGraphics& g, int cx, int cy, int r) {
    for (int dy = -r; dy <= r; ++dy) {
        // Finds the widest half-strip still inside the circle. For r = 4 and dy = 3, dx stops at
        // 2, as 4 + 9 fits within 16 but 9 + 9 does not, giving a strip 5 wide.
        int dx = 0;
        while ((dx + 1) * (dx + 1) + dy * dy <= r * r) ++dx;
        g.fillRect(cx - dx, cy + dy, 2 * dx + 1, 1);
    }
}
}  // namespace

CrackBallScr& CrackBallScr::gI() {
    if (!instance_) instance_ = std::make_shared<CrackBallScr>();
    return *instance_;
}

void CrackBallScr::resetInstance() {
    // currentScreen is a plain pointer, so it is cleared before the screen it points to is
    // released.
    if (instance_ && GameCanvas::currentScreen == instance_.get()) GameCanvas::currentScreen = nullptr;
    instance_.reset();
}

void CrackBallScr::setUp(int roundType, int icon, int rounds, int32_t roundPrice, int item) {
    type = roundType;
    ticketIcon = icon;
    // Negative values from the caller become 0. A maximum of 0 means no limit: perform skips its
    // check and paint leaves out the counter.
    maxRounds = std::max(0, rounds);
    price = std::max<int32_t>(0, roundPrice);
    ticketItem = item;
    roundsDone = 0;
    picked.fill(false);
    prizes.clear();
    waiting = false;
    switchToMe();
}

void CrackBallScr::setResult(const std::vector<int>& icons) {
    prizes = icons;
    // More prizes than balls are cut to seven, which bounds the row that paint draws.
    if (prizes.size() > kBalls) prizes.resize(kBalls);
    picked.fill(false);
    waiting = false;
    // Rounds are counted when the result arrives, not when the spin is sent, so an unanswered
    // request uses none up.
    ++roundsDone;
}

int CrackBallScr::pickedCount() const {
    return static_cast<int>(std::count(picked.begin(), picked.end(), true));
}

void CrackBallScr::toggle(int ball) {
    // Picks are frozen while a round is pending, and numbers outside 0 to 6 are ignored.
    if (ball < 0 || ball >= kBalls || waiting) return;
    picked[static_cast<size_t>(ball)] = !picked[static_cast<size_t>(ball)];
}

void CrackBallScr::ballCentre(int i, int& x, int& y) const {
    // The spacing follows the screen width but stays between 34 and 60. At width 320 it is 280 / 7
    // = 40, putting ball 0 at 160 - 3 * 40 = 40; at width 240 the quotient 28 is raised to 34 so
    // that the balls do not touch.
    const int step = std::max(2 * kBallRadius + 6, std::min(60, (GameCanvas::w - 40) / kBalls));
    x = GameCanvas::w / 2 + (i - kBalls / 2) * step;
    // A shallow arc: the middle ball highest.
    const int d = i - kBalls / 2;
    // Screen y grows downwards, so the outer balls (d = 3 or -3) sit 27 below the middle one.
    y = GameCanvas::h / 2 - 20 + d * d * 3;
}

void CrackBallScr::switchToMe() {
    // The hook captures nothing and reads the static instance when called, so it stays valid after
    // resetInstance and then returns false.
    ClientHooks::isCrackBallScrCurrent = [] {
        return instance_ && GameCanvas::currentScreen == instance_.get();
    };
    // Below the playing field: "Quay" in the middle, "Đóng" at the right.
    const int y = GameCanvas::h - 36;
    center = std::make_unique<Command>("Quay", this, A_SPIN, std::any{}, GameCanvas::w / 2 - 38, y);
    right = std::make_unique<Command>(mResources::CLOSE, this, A_CLOSE, std::any{}, GameCanvas::w - 88, y);
    mScreen::switchToMe();
}

void CrackBallScr::update() {
    if (GameCanvas::menu && GameCanvas::menu->showMenu) return;
}

void CrackBallScr::updateKey() {
    // Digits 1 to 7 pick the balls.
    for (int k = 1; k <= kBalls; ++k)
        if (GameCanvas::keyPressed[static_cast<size_t>(k)]) {
            // The key is consumed here so that mScreen::updateKey below does not see it as well.
            GameCanvas::keyPressed[static_cast<size_t>(k)] = false;
            toggle(k - 1);
        }
    if (GameCanvas::isPointerJustRelease && GameCanvas::isPointerClick) {
        for (int i = 0; i < kBalls; ++i) {
            int x = 0, y = 0;
            ballCentre(i, x, y);
            // The hit area is a square reaching 16 to each side of the centre. Centres are at
            // least 34 apart, so a tap can match one ball at most.
            if (std::abs(GameCanvas::px - x) <= kBallRadius + 2 &&
                std::abs(GameCanvas::py - y) <= kBallRadius + 2) {
                toggle(i);
                GameCanvas::isPointerClick = false;
                break;
            }
        }
    }
    mScreen::updateKey();
}

void CrackBallScr::paint(mGraphics& g) {
    const int w = GameCanvas::w, h = GameCanvas::h;
    g.reset();
    g.setClip(0, 0, w, h);
    g.setColor(0x1B2A4A);
    g.fillRect(0, 0, w, h);
    g.setColor(0x2C4170);
    g.fillRect(10, 30, w - 20, h - 70);
    text(g, mFont::tahoma_7b_yellow, "Vòng quay may mắn", w / 2, 38, mFont::CENTER);
    const std::string rounds =
        maxRounds > 0 ? fmt::format("Lượt: {}/{}", std::min(roundsDone, maxRounds), maxRounds) : "";
    text(g, mFont::tahoma_7_white, fmt::format("Giá: {} {} mỗi bóng  {}", price, mResources::LUONG, rounds),
         w / 2, 54, mFont::CENTER);
    for (int i = 0; i < kBalls; ++i) {
        int x = 0, y = 0;
        ballCentre(i, x, y);
        const bool on = picked[static_cast<size_t>(i)];
        if (on) {
            g.setColor(0xFFFFFF);
            // The larger white disc goes first; the coloured one covers all but a ring 3 wide,
            // which marks the pick.
            fillDisc(g, x, y, kBallRadius + 3);
        }
        g.setColor(kBallColours[i]);
        fillDisc(g, x, y, kBallRadius);
        g.setColor(0xFFFFFF, 0.6f);
        fillDisc(g, x - 5, y - 5, 4);
        text(g, mFont::tahoma_7b_white, std::to_string(i + 1), x, y - 6, mFont::CENTER);
    }
    const int prizeY = h / 2 + 50;
    if (!prizes.empty()) {
        text(g, mFont::tahoma_7b_yellow, mResources::kquaVongQuay, w / 2, prizeY - 18, mFont::CENTER);
        const int n = static_cast<int>(prizes.size());
        for (int i = 0; i < n; ++i) {
            // Centres the row for odd and even counts with a pitch of 32: three prizes sit at -32,
            // 0 and 32 from the middle, two at -16 and 16.
            const int x = w / 2 + (2 * i - (n - 1)) * 16;
            g.setColor(0xF4E3B5);
            g.fillRect(x - 14, prizeY - 2, 28, 28);
            if (GameScr::drawSmallImage)
                GameScr::drawSmallImage(g, prizes[static_cast<size_t>(i)], x, prizeY + 12, 0,
                                        mGraphics::HCENTER | mGraphics::VCENTER);
        }
    } else {
        text(g, mFont::tahoma_7_white, waiting ? "Đang quay..." : "Chọn bóng (phím 1 - 7) rồi bấm Quay",
             w / 2, prizeY, mFont::CENTER);
    }
    mScreen::paint(g);
}

void CrackBallScr::perform(int idAction, std::any) {
    switch (idAction) {
        case A_SPIN:
            if (waiting) return;
            if (pickedCount() == 0) {
                GameCanvas::startOKDlg("Hãy chọn ít nhất một quả bóng");
                return;
            }
            if (maxRounds > 0 && roundsDone >= maxRounds) {
                GameCanvas::startOKDlg("Đã hết lượt quay");
                return;
            }
            // Set before sending, so a second press of the button is refused until setResult or
            // setUp clears it.
            waiting = true;
            prizes.clear();
            // The server is told how many balls were picked, not which ones. The count is 1 to 7
            // here, so it fits the narrow type.
            Service::gI().SendCrackBall(static_cast<int8_t>(type), static_cast<int8_t>(pickedCount()));
            break;
        case A_CLOSE:
            GameScr::gI().switchToMe();
            break;
        default:
            break;
    }
}

}  // namespace KV_CLIENT_NS
