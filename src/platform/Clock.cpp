/*
 * Gives the time in milliseconds from either the system clock or a process-wide counter, and
 * splits such times into local calendar fields. After useVirtual, nowMillis stands still until
 * advanceVirtual moves the counter.
 */
#include "platform/Clock.h"

#include <atomic>
#include <chrono>
#include <ctime>

namespace platform::clock {
namespace {
std::atomic<bool> virtualMode{false};
// Virtual time in microseconds, so that frames of 1/30 s add up without drift.
std::atomic<int64_t> virtualMicros{0};
}  // namespace

int64_t realNowMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t nowMillis() { return virtualMode ? virtualMicros.load() / 1000 : realNowMillis(); }

void useVirtual(int64_t startMillis) {
    // The counter is set before the flag, so a reader that sees virtual mode also finds a start
    // time.
    virtualMicros = startMillis * 1000;
    virtualMode = true;
}

// A frame of 33.3333 ms adds 33333 microseconds; only the fraction below one is cut off.
void advanceVirtual(double millis) { virtualMicros += static_cast<int64_t>(millis * 1000.0); }

bool isVirtual() { return virtualMode; }

}  // namespace platform::clock

namespace platform::clock {

void localHourMinute(int64_t millis, int& hour, int& minute) {
    const std::time_t t = static_cast<std::time_t>(millis / 1000);
    std::tm local{};
    localtime_r(&t, &local);
    hour = local.tm_hour;
    minute = local.tm_min;
}

LocalTime localTime(int64_t millis) {
    const std::time_t t = static_cast<std::time_t>(millis / 1000);
    std::tm local{};
    localtime_r(&t, &local);
    // tm counts years from 1900 and months from 0.
    return LocalTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                     local.tm_hour,        local.tm_min,     local.tm_sec};
}

}  // namespace platform::clock
