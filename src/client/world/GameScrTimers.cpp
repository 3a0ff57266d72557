// The heads-up display of the extended messages (ExtendedHud).
#include <fmt/format.h>

#include "app/ClientInput.h"
#include "app/mSystem.h"
#include "automation/BossBuilder.h"
#include "automation/ShowBoss.h"
#include "gfx/mFont.h"
#include "gfx/mGraphics.h"
#include "world/ChatVip.h"
#include "world/ExtendedHud.h"
#include "world/ExtendedState.h"
#include "world/GameScr.h"
#include "world/ItemTime.h"

namespace KV_CLIENT_NS {

// Keeps and draws the timed extras of the game screen: the tick call ages item timers and
// character effects against one clock reading, the paint call draws what is left, and the reset
// empties the same shared lists. The chat line and the boss notices hang on the same calls.
void ExtendedHud::update() {
    const int64_t now = mSystem::currentTimeMillis();
    ItemTime::update(now);
    EffectCharTimes::update(now);
    ChatVip::update();
    ShowBoss::UpdateNotifications();
}

void ExtendedHud::paintItemTimers(mGraphics& g) {
    const int64_t now = mSystem::currentTimeMillis();
    int x = kTimerX;
    for (const ItemTime& t : ItemTime::vItemTime) {
        g.fillRect(x, kTimerY, kTimerSize, kTimerSize, 0x102030, 90);
        // The icon drawer is a hook that may be unset; box and label still appear without it.
        if (GameScr::drawSmallImage)
            GameScr::drawSmallImage(g, t.idIcon, x + kTimerSize / 2, kTimerY + kTimerSize / 2, 0,
                                    mGraphics::VCENTER | mGraphics::HCENTER);
        const int left = t.secondsLeft(now);
        // Minutes round down: 59 shows 59s, 60 shows 1' and 119 still shows 1'.
        const std::string text = left >= 60 ? fmt::format("{}'", left / 60) : fmt::format("{}s", left);
        if (mFont::tahoma_7_white)
            mFont::tahoma_7_white->drawStringBorder(g, text, x + kTimerSize / 2, kTimerY + kTimerSize,
                                                    mFont::CENTER, mFont::tahoma_7_grey.get());
        x += kTimerStep;
    }
}

// Later calls cover earlier ones, so boss notices lie over the timers.
void ExtendedHud::paint(mGraphics& g) {
    ChatVip::paint(g);
    paintItemTimers(g);
    ShowBoss::paintAll(g);
}

void ExtendedHud::resetState() {
    ItemTime::vItemTime.clear();
    EffectCharTimes::byChar.clear();
    ExtendedState::resetState();
    ChatVip::resetState();
    ShowBoss::resetState();
    BossManager::resetState();
    ClientInput::instance.reset();
}

}  // namespace KV_CLIENT_NS
