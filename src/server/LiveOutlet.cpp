#include "server/LiveOutlet.h"

namespace kvserver {

LiveOutlet::LiveOutlet(Deliver deliver, size_t maxQueued)
    : deliver_(std::move(deliver)), maxQueued_(maxQueued) {}

void LiveOutlet::push(Message m) {
    if (broken_) return;
    std::lock_guard lock(queueMutex_);
    if (queue_.size() >= maxQueued_) {
        broken_ = true;
        queue_.clear();
        return;
    }
    queue_.push_back(std::move(m));
}

void LiveOutlet::drain() {
    std::lock_guard deliverLock(deliverMutex_);
    for (;;) {
        Message m;
        {
            std::lock_guard lock(queueMutex_);
            if (queue_.empty()) return;
            m = std::move(queue_.front());
            queue_.pop_front();
        }
        if (!deliver_ || broken_) continue;
        if (!deliver_(m)) broken_ = true;
    }
}

void LiveOutlet::close() {
    std::lock_guard deliverLock(deliverMutex_);
    deliver_ = nullptr;
    std::lock_guard lock(queueMutex_);
    queue_.clear();
}

}  // namespace kvserver
