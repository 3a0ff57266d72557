#pragma once
// The outgoing queue of a session and the loop of its send thread.
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

#include "app/TabTraits.h"
#include "net/Message.h"

namespace platform {
class TcpSocket;
}

namespace KV_CLIENT_NS {

class Session_ME;

class Sender {
  public:
    // Frame bytes the queue may hold: a server that stops reading cannot make the client grow
    // without end. A message that would pass it is refused.
    size_t maxQueuedBytes = size_t{8} * 1024 * 1024;

    // False (and the message dropped) when the queue is full.
    bool addMessage(std::unique_ptr<Message> message);
    void clear();
    size_t size() const;
    size_t queuedBytes() const;
    // Wakes the send loop early (a key arrived, a message was queued, the session closes).
    void wake();
    // The send thread: while the session is connected, sends every queued message once the key
    // is known, oldest first, then sleeps until woken.
    void run(Session_ME& session, platform::TcpSocket& socket);

  private:
    std::unique_ptr<Message> takeFirst();

    mutable std::mutex mutex_;
    std::condition_variable wakeUp_;
    bool woken_ = false;
    std::deque<std::unique_ptr<Message>> sendingMessage;
    size_t queuedBytes_ = 0;
};

}  // namespace KV_CLIENT_NS
