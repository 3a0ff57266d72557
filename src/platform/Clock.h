#pragma once
// The host's clock. In a window it is the wall clock; headless it is a virtual clock that
// the host advances by exactly one frame per loop, so runs are deterministic.
#include <cstdint>

namespace platform::clock {

int64_t nowMillis();       // milliseconds since the Unix epoch (virtual when headless)
int64_t realNowMillis();   // always the wall clock (for network time-outs and measurements)

void useVirtual(int64_t startMillis);
void advanceVirtual(double millis);
bool isVirtual();

// The local wall-clock hour and minute of a time in ms since the epoch.
void localHourMinute(int64_t millis, int& hour, int& minute);

// The local calendar date and wall-clock time of a time in ms since the epoch.
struct LocalTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};
LocalTime localTime(int64_t millis);

}  // namespace platform::clock
