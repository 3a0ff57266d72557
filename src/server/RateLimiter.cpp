#include "server/RateLimiter.h"

#include <iterator>

namespace kvserver {

bool RateLimiter::take(const std::string& key, Clock::time_point now) {
    if (limit_ <= 0) return true;
    std::lock_guard lock(mutex_);
    const Clock::time_point cutoff = now - window_;
    // Keys that went quiet are dropped now and then, so the map holds only recent senders.
    if (++takesSinceSweep_ >= 256) {
        takesSinceSweep_ = 0;
        forgetBefore(cutoff);
    }
    std::deque<Clock::time_point>& times = events_[key];
    while (!times.empty() && times.front() <= cutoff) times.pop_front();
    if (times.size() >= static_cast<size_t>(limit_)) return false;
    times.push_back(now);
    return true;
}

void RateLimiter::forgetBefore(Clock::time_point cutoff) {
    for (auto it = events_.begin(); it != events_.end();) {
        while (!it->second.empty() && it->second.front() <= cutoff) it->second.pop_front();
        it = it->second.empty() ? events_.erase(it) : std::next(it);
    }
}

}  // namespace kvserver
