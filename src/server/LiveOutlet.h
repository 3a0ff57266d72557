#pragma once
// Where the live world's messages to one player go. The world queues under its own lock and
// never touches a socket there; the queue is written out afterwards, outside that lock, by
// whichever thread produced the messages. One writer at a time keeps the order of the queue,
// and each drain hands the writer everything queued at once, so it can go out in one write.
#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <span>
#include <vector>

#include "server/Message.h"

namespace kvserver {

class LiveOutlet {
  public:
    // Writes these messages to the client, in order; false when the client does not take them.
    using Deliver = std::function<bool(std::span<const Message>)>;

    // One message at a time, for callers that have nothing to gain from the whole batch.
    using DeliverEach = std::function<bool(const Message&)>;

    explicit LiveOutlet(Deliver deliver, size_t maxQueued = 4096);
    explicit LiveOutlet(DeliverEach deliver, size_t maxQueued = 4096);

    // From now on drain() calls wake (once until the next flush) and the owner of the outlet
    // writes the queue out with flush(): on the client's own thread, whatever piled up from
    // every producer goes out in one write. Only when the owner falls an eighth of maxQueued
    // behind does drain() write as well. Set before the outlet is shared.
    void setWake(std::function<void()> wake) {
        wake_ = std::move(wake);
        ownerWrites_ = true;
    }

    // Never blocks on the client. A client that lets more than maxQueued messages pile up
    // is marked broken and gets nothing more.
    void push(Message m);
    // Writes what is queued, in order, in one delivery. When another thread is delivering to
    // this client at the time, that thread writes it out instead and this returns at once.
    void drain();
    // Writes what is queued and returns once it is written, waiting for another thread's
    // delivery in progress: what the client's own thread writes next comes after it.
    void flush();
    // After this returns no delivery is running and none will run again.
    void close();
    bool broken() const { return broken_; }

  private:
    void deliverQueued();  // under deliverMutex_

    std::mutex queueMutex_;
    std::vector<Message> queue_;
    std::vector<Message> delivering_;  // under deliverMutex_
    std::mutex deliverMutex_;
    Deliver deliver_;
    size_t maxQueued_;
    std::atomic<bool> broken_{false};
    std::atomic<bool> drainWanted_{false};
    std::mutex wakeMutex_;  // wake_ may be cleared by close() while a producer calls it
    std::function<void()> wake_;
    std::atomic<bool> wakePending_{false};
    std::atomic<bool> ownerWrites_{false};
};

}  // namespace kvserver
