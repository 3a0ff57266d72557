#pragma once
// Where the live world's messages to one player go. The world queues under its own lock and
// never touches a socket there; the queue is written out afterwards, outside that lock, by
// whichever thread produced the messages. One writer at a time keeps the order of the queue.
#include <atomic>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

#include "server/Message.h"

namespace kvserver {

class LiveOutlet {
  public:
    // Writes one message to the client; false when the client does not take it.
    using Deliver = std::function<bool(const Message&)>;

    explicit LiveOutlet(Deliver deliver, size_t maxQueued = 4096);

    // Never blocks on the client. A client that lets more than maxQueued messages pile up
    // is marked broken and gets nothing more.
    void push(Message m);
    // Writes what is queued, in order.
    void drain();
    // After this returns no delivery is running and none will run again.
    void close();
    bool broken() const { return broken_; }

  private:
    std::mutex queueMutex_;
    std::deque<Message> queue_;
    std::mutex deliverMutex_;
    Deliver deliver_;
    size_t maxQueued_;
    std::atomic<bool> broken_{false};
};

}  // namespace kvserver
