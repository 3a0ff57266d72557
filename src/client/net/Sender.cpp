/*
 * Queues outgoing messages under a lock and, on the send thread, encodes and writes them in order.
 * Any thread may add; the loop drains the queue once the session key is known, then sleeps until
 * the wake flag is set.
 */
#include "net/Sender.h"

#include <algorithm>
#include <vector>

#include "app/mSystem.h"
#include "net/FrameCodec.h"
#include "net/Session_ME.h"
#include "platform/TcpSocket.h"

namespace KV_CLIENT_NS {
namespace {
// Three header bytes plus the payload: a 10-byte payload counts 13. The clamp keeps a negative
// position from becoming a huge unsigned size.
size_t frameBytes(const Message& m) {
    return 3 + (m.dos ? static_cast<size_t>(std::max(m.dos->posWrite, 0)) : 0);
}
}  // namespace

bool Sender::addMessage(std::unique_ptr<Message> message) {
    const size_t bytes = frameBytes(*message);
    {
        std::lock_guard lock(mutex_);
        // A message that lands exactly on the limit is still accepted.
        if (queuedBytes_ + bytes > maxQueuedBytes) return false;
        queuedBytes_ += bytes;
        sendingMessage.push_back(std::move(message));
        woken_ = true;
    }
    wakeUp_.notify_one();
    return true;
}

void Sender::clear() {
    std::lock_guard lock(mutex_);
    sendingMessage.clear();
    queuedBytes_ = 0;
}

size_t Sender::queuedBytes() const {
    std::lock_guard lock(mutex_);
    return queuedBytes_;
}

size_t Sender::size() const {
    std::lock_guard lock(mutex_);
    return sendingMessage.size();
}

void Sender::wake() {
    {
        std::lock_guard lock(mutex_);
        woken_ = true;
    }
    wakeUp_.notify_all();
}

std::unique_ptr<Message> Sender::takeFirst() {
    std::lock_guard lock(mutex_);
    if (sendingMessage.empty()) return nullptr;
    auto message = std::move(sendingMessage.front());
    sendingMessage.pop_front();
    // The size is computed anew here, so the minimum keeps the unsigned total from wrapping below
    // zero.
    queuedBytes_ -= std::min(queuedBytes_, frameBytes(*message));
    return message;
}

void Sender::run(Session_ME& session, platform::TcpSocket& socket) {
    KeyStream keys;  // the send-side key position starts at 0 for every connection
    std::vector<uint8_t> frame;
    while (session.connected.load()) {
        if (session.getKeyComplete.load()) {
            if (!keys.hasKey()) keys.setKey(session.key);
            while (session.connected.load()) {
                // The lock is held only while taking the message, so adding is not blocked during
                // a slow send.
                std::unique_ptr<Message> message = takeFirst();
                if (!message) break;
                if (!encodeFrame(*message, keys, frame)) {
                    mSystem::LogError("message " + std::to_string(message->command) +
                                      " dropped: payload of " +
                                      std::to_string(message->dos ? message->dos->posWrite : 0) + " bytes");
                    continue;
                }
                if (!socket.sendAll(frame.data(), frame.size()))
                    mSystem::println("send failed: message " + std::to_string(message->command));
            }
        }
        // Every change the loop waits for (a message queued, the key known, the session closing)
        // sets the flag under the lock, so a wake-up can't be missed and no time-out is needed.
        std::unique_lock lock(mutex_);
        wakeUp_.wait(lock, [this] { return woken_; });
        // Cleared under the lock before the queue is looked at again; a message added later sets
        // it anew and the next wait returns at once.
        woken_ = false;
    }
}

}  // namespace KV_CLIENT_NS
