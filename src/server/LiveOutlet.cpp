#include "server/LiveOutlet.h"

namespace kvserver {

LiveOutlet::LiveOutlet(Deliver deliver, size_t maxQueued)
    : deliver_(std::move(deliver)), maxQueued_(maxQueued) {}

LiveOutlet::LiveOutlet(DeliverEach deliver, size_t maxQueued)
    : LiveOutlet(
          [each = std::move(deliver)](std::span<const Message> batch) {
              for (const Message& m : batch)
                  if (!each(m)) return false;
              return true;
          },
          maxQueued) {}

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
    if (ownerWrites_) {
        // While the owner keeps up, it writes. A queue an eighth full means its thread has not
        // run for a while (a busy machine): then this thread writes, as without an owner, so
        // the queue does not overflow while the client is reading.
        bool ownerBehind = false;
        {
            std::lock_guard lock(queueMutex_);
            ownerBehind = queue_.size() >= maxQueued_ / 8;
        }
        std::lock_guard lock(wakeMutex_);
        if (wake_ && !wakePending_.exchange(true)) wake_();
        if (!ownerBehind) return;
    }
    drainWanted_ = true;
    for (;;) {
        // A thread already delivering takes our messages too, in its next batch: it looks at
        // drainWanted_ again after it lets go of the lock.
        std::unique_lock deliverLock(deliverMutex_, std::try_to_lock);
        if (!deliverLock) return;
        while (drainWanted_.exchange(false)) deliverQueued();
        deliverLock.unlock();
        if (!drainWanted_) return;
    }
}

void LiveOutlet::flush() {
    wakePending_ = false;  // what is pushed after this wakes the owner again
    std::lock_guard deliverLock(deliverMutex_);
    deliverQueued();
}

void LiveOutlet::deliverQueued() {
    for (;;) {
        delivering_.clear();
        {
            std::lock_guard lock(queueMutex_);
            if (queue_.empty()) return;
            delivering_.swap(queue_);  // both keep their capacity: no allocation once warm
        }
        if (deliver_ && !broken_ && !deliver_(delivering_)) broken_ = true;
    }
}

void LiveOutlet::close() {
    {
        std::lock_guard lock(wakeMutex_);
        wake_ = nullptr;
    }
    std::lock_guard deliverLock(deliverMutex_);
    deliver_ = nullptr;
    std::lock_guard lock(queueMutex_);
    queue_.clear();
}

}  // namespace kvserver
