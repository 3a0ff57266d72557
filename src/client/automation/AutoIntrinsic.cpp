// The intrinsic roll: the chosen line and the wanted value, then NPC 5 is asked again and again
// (open the roll, roll) until a rolled text of that name reaches the value.
#include <fmt/format.h>

#include "app/GameCanvas.h"
#include "app/Menu.h"
#include "app/mSystem.h"
#include "automation/AutoJobs.h"
#include "automation/ModFunc.h"
#include "gfx/Utf8.h"
#include "net/Service.h"
#include "world/GameScr.h"

namespace KV_CLIENT_NS {
namespace {

constexpr int kNpc = 5;
constexpr int64_t kStepMs = 500;

// The whole text as a non-negative number, or -1.
int parseNumber(const std::string& text) {
    const std::string t(utf8::trim(text));
    if (t.empty() || t.size() > 9) return -1;
    int v = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

void closeMenu() {
    if (GameCanvas::menu) GameCanvas::menu->doCloseMenu();
}

}  // namespace

void ModFunc::SetAutoIntrinsic(int value) {
    if (curSelectIntrinsic.empty()) {
        GameScr::addInfo("Chỉ số đã chọn không đúng! (1)");
        return;
    }
    const size_t to = curSelectIntrinsic.find("đến ");
    int maximum = -1;
    if (to != std::string::npos) {
        const std::string rest = curSelectIntrinsic.substr(to + std::string("đến ").size());
        maximum = parseNumber(rest.substr(0, rest.find('%')));
    }
    if (value < 1 || maximum < 0 || maximum < value) {
        GameScr::addInfo("Chỉ số đã chọn không đúng! (0)");
        return;
    }
    paramIntrinsic = value;
    std::string name;
    if (const size_t plus = curSelectIntrinsic.find('+'); plus != std::string::npos)
        name = utf8::trim(curSelectIntrinsic.substr(0, plus));
    else if (const size_t below = curSelectIntrinsic.find("dưới"); below != std::string::npos)
        name = utf8::trim(curSelectIntrinsic.substr(0, below));
    else {
        paramIntrinsic = -1;
        curSelectIntrinsic.clear();
        GameScr::addInfo("Có lỗi xảy ra, vui lòng liên hệ ADMIN!");
        return;
    }
    curSelectIntrinsic = name;
    // The status line shows what is rolled for; the running flag lets Q and the stop button end it.
    CurrentNoiTai = name;
    ChiSoNoiTai = value;
    isAutoNoitai = true;
    intrinsicJob->start(mSystem::currentTimeMillis());
}

void ModFunc::StopAutoIntrinsic() {
    isAutoNoitai = false;
    paramIntrinsic = -1;
    ChiSoNoiTai = -1;
    curSelectIntrinsic.clear();
    CurrentNoiTai.clear();
}

void ModFunc::CheckAutoIntrinsic(const std::string& text) {
    intrinsicJob->answered();
    if (paramIntrinsic == -1) return;
    const size_t plus = text.find('+');
    const size_t below = text.find("dưới ");
    if (plus == std::string::npos && text.find("dưới") == std::string::npos) {
        StopAutoIntrinsic();
        closeMenu();
        return;
    }
    std::string name, rest;
    if (plus != std::string::npos) {
        name = utf8::trim(text.substr(0, plus));
        rest = text.substr(plus + 1);
    } else if (below != std::string::npos) {
        name = utf8::trim(text.substr(0, below));
        rest = text.substr(below + std::string("dưới ").size());
    } else {
        return;  // "dưới" without the space: nothing to read, keep rolling
    }
    const int rolled = parseNumber(rest.substr(0, rest.find('%')));
    if (rolled < 0 || name != curSelectIntrinsic) return;
    currentPlayerNoiTai = name;
    if (rolled < paramIntrinsic) return;
    GameScr::addInfo(fmt::format("Mở nội tại {} {}% thành công!", name, paramIntrinsic));
    StopAutoIntrinsic();
    if (Menu* menu = GameCanvas::menu.get(); menu && menu->showMenu && !menu->menuItems.empty()) {
        menu->menuSelectedItem = static_cast<int>(menu->menuItems.size()) - 1;
        menu->performSelect();
    }
    closeMenu();
}

void AutoIntrinsic::start(int64_t now) {
    state_ = State::Open;
    at_ = now - kStepMs;  // the first request goes at once
}

void AutoIntrinsic::step(int64_t now) {
    ModFunc& m = ModFunc::GI();
    if (state_ == State::Idle) return;
    if (m.paramIntrinsic == -1 || !ModFunc::isAutoNoitai) {
        state_ = State::Idle;
        m.StopAutoIntrinsic();
        return;
    }
    switch (state_) {
        case State::Open:
            if (now - at_ < kStepMs) return;
            Service::gI().confirmMenu(kNpc, 2);
            ++m.sentBy.intrinsic;
            state_ = State::Roll;
            at_ = now;
            return;
        case State::Roll:
            if (now - at_ < kStepMs) return;
            answered_ = false;
            Service::gI().confirmMenu(kNpc, 0);
            ++m.sentBy.intrinsic;
            state_ = State::WaitAnswer;
            at_ = now;
            return;
        case State::WaitAnswer:
            // The next roll waits for this one's text (at least the pause, at most the time-out).
            if (now - at_ < kStepMs || (!answered_ && now - at_ < kAnswerTimeoutMs)) return;
            state_ = State::Open;
            at_ = now - kStepMs;
            return step(now);  // the next pair starts in this tick
        case State::Idle:
            return;
    }
}

}  // namespace KV_CLIENT_NS
