#pragma once
// At most a number of events per key (a client address) in any window of time, for requests
// that cost the server something lasting, such as a new account. Shared by every connection
// thread, so it keeps its counts under a lock.
#include <chrono>
#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <string>

namespace kvserver {

class RateLimiter {
  public:
    using Clock = std::chrono::steady_clock;

    // limit 0: every event is allowed.
    RateLimiter(int limit, Clock::duration window) : limit_(limit), window_(window) {}

    // Counts one event for the key and returns true, or returns false (counting nothing)
    // when the key already had `limit` events within the window before now.
    bool take(const std::string& key, Clock::time_point now = Clock::now());

  private:
    void forgetBefore(Clock::time_point cutoff);

    int limit_;
    Clock::duration window_;
    std::mutex mutex_;
    std::map<std::string, std::deque<Clock::time_point>> events_;
    size_t takesSinceSweep_ = 0;
};

}  // namespace kvserver
