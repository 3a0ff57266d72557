// Potential raising: one request of 100 points at a time for the chosen stat of the own
// character or the pet, the next only once the base value has changed (or the time-out).
#include <fmt/format.h>

#include <array>

#include "automation/AutoJobs.h"
#include "automation/ModFunc.h"
#include "gfx/Utf8.h"
#include "net/Service.h"
#include "world/Char.h"
#include "world/GameScr.h"

namespace KV_CLIENT_NS {
namespace {

// The order follows the stat numbers of baseValue(), since indexAutoPoint selects from both.
const std::array<std::string, 5> kPointTypes = {"HP", "MP", "Sức Đánh", "Giáp", "Chí mạng"};

}  // namespace

// Read afresh from the character or pet at every step; an unknown stat number gives 0.
int64_t AutoPotential::baseValue(bool forPet, int type) {
    const Char& c = forPet ? Char::myPetz() : Char::myCharz();
    switch (type) {
        case 0:
            return c.cHPGoc;
        case 1:
            return c.cMPGoc;
        case 2:
            return c.cDamGoc;
        case 3:
            return c.cDefGoc;
        case 4:
            return c.cCriticalGoc;
        default:
            return 0;
    }
}

// Accepts digits only. Ten digits are let through because 2147483647 has ten; the sum is kept in
// 64 bits, so 9999999999 is held correctly and then refused by the INT32_MAX test instead of
// wrapping.
void ModFunc::SetIncreasePoint(const std::string& text) {
    const std::string t(utf8::trim(text));
    int64_t n = 0;
    bool ok = !t.empty() && t.size() <= 10;
    for (char c : t) {
        // Once a character fails, ok stays false and n stops growing.
        ok = ok && c >= '0' && c <= '9';
        if (ok) n = n * 10 + (c - '0');
    }
    if (!ok || n <= 0 || n > INT32_MAX || indexAutoPoint < 0 || indexAutoPoint >= 5) {
        GameScr::addInfo("Có lỗi xảy ra (100)");
        return;
    }
    pointIncrease = static_cast<int>(n);
    potentialJob->start();
    GameScr::addInfo(
        fmt::format("Tự động tăng {} đến {}", kPointTypes[static_cast<size_t>(indexAutoPoint)], n));
}

void AutoPotential::start() {
    state_ = State::Ready;
    misses_ = 0;
}

// The stat, target and pet flag are read from ModFunc at each tick, so clearing indexAutoPoint or
// pointIncrease there stops the job.
void AutoPotential::step(int64_t now) {
    ModFunc& m = ModFunc::GI();
    if (state_ == State::Idle) return;
    const int type = ModFunc::indexAutoPoint;
    if (type < 0 || type >= 5 || ModFunc::pointIncrease < 1) {
        state_ = State::Idle;
        return;
    }
    const bool forPet = ModFunc::autoPointForPet;
    const int64_t base = baseValue(forPet, type);
    if (base >= ModFunc::pointIncrease) {
        ModFunc::indexAutoPoint = -1;
        ModFunc::pointIncrease = 0;
        GameScr::addInfo("Đã đạt chỉ số yêu cầu");
        state_ = State::Idle;
        return;
    }
    if (state_ == State::WaitAnswer) {
        // A changed base value is the answer: the count of misses starts over and the next request
        // goes out in this same tick.
        if (base != sentBase_) {
            misses_ = 0;
        } else if (now - at_ < kAnswerTimeoutMs) {
            // After a time-out the request is repeated until the third miss in a row. Sent at 0,
            // 3000 and 6000 ms without any change, the job gives up at about 9000 ms.
            return;
        } else if (++misses_ >= kMaxMisses) {
            // The server keeps refusing (no potential left): stop instead of asking forever.
            ModFunc::indexAutoPoint = -1;
            ModFunc::pointIncrease = 0;
            GameScr::addInfo("Có lỗi xảy ra (100)");
            state_ = State::Idle;
            return;
        }
    }
    Service::gI().upPotential(type, kAmount, forPet);
    ++m.sentBy.potential;
    // The value before the request is kept, as the answer is recognised only by a difference from
    // it.
    sentBase_ = base;
    at_ = now;
    state_ = State::WaitAnswer;
}

}  // namespace KV_CLIENT_NS
