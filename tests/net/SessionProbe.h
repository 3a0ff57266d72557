/*
 * Drives a session from the test's own thread and keeps what it hands out. RecordingHandler is set
 * as the session's handler: network threads report connection events to it under a lock, while
 * messages come in when the test calls update(), which pump() does until enough are there.
 * SessionClient ties one session and one handler together behind the netprobe interface, so a test
 * can use the session without seeing its types.
 */
#pragma once
// Test helpers over one client copy's session types (compiled into that copy's namespace).
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "ClientProbe.h"
#include "net/IMessageHandler.h"
#include "net/Session_ME.h"

namespace KV_CLIENT_NS::probe {

using netprobe::Event;
using netprobe::Received;

// Records messages (frame thread) and connection events (network threads).
class RecordingHandler : public IMessageHandler {
  public:
    std::vector<Received> messages;  // frame thread only

    void onMessage(Message& message) override {
        Received r;
        r.command = message.command;
        const auto bytes = message.reader().buffer();  // the message lives only for this call
        r.payload.assign(bytes.begin(), bytes.end());
        messages.push_back(std::move(r));
    }
    void onConnectionFail(bool isMain) override { record(Event::ConnectionFail, isMain); }
    void onDisconnected(bool isMain) override { record(Event::Disconnected, isMain); }
    void onConnectOK(bool isMain) override { record(Event::ConnectOK, isMain); }

    // Searches the whole history and removes nothing, so an event recorded before the call counts
    // too, and a timeout of 0 is a plain check.
    bool waitEvent(Event event, int timeoutMillis) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMillis), [&] {
            for (const auto& e : events_)
                if (e.first == event) return true;
            return false;
        });
    }
    // Gives a copy, so the caller can go through it while network threads add more.
    std::vector<std::pair<Event, bool>> events() {
        std::lock_guard lock(mutex_);
        return events_;
    }

  private:
    void record(Event e, bool isMain) {
        {
            std::lock_guard lock(mutex_);
            events_.emplace_back(e, isMain);
        }
        // Notifies once the lock is released, so a woken waiter can take the mutex at once.
        changed_.notify_all();
    }
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::pair<Event, bool>> events_;
};

// Runs the session's update() until the handler holds n messages or the time is up.
inline bool pump(Session_ME& session, RecordingHandler& handler, size_t n, int timeoutMillis = 2000) {
    // n is a total, as messages is not emptied here: with one message held, waiting for two more
    // means passing 3. If enough are there already, update() is not called.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMillis);
    while (handler.messages.size() < n) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        session.update();
        if (handler.messages.size() < n) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

inline std::unique_ptr<Message> makeMessage(int8_t command, const std::vector<int8_t>& payload) {
    auto m = std::make_unique<Message>(command);
    m->writer().write(payload);
    return m;
}

class SessionClient : public netprobe::Client {
  public:
    explicit SessionClient(Session_ME& session) : session_(session) { session_.setHandler(&handler_); }
    ~SessionClient() override {
        // A session from gI() outlives this client. Close it first, then detach handler_ before it
        // is destroyed, and drop what was not sent, since queued messages would otherwise go out
        // on the next connection.
        session_.close();
        session_.setHandler(nullptr);
        session_.clearSendingMessage();
    }
    void connect(const std::string& host, int port) override { session_.connect(host, port); }
    void send(int8_t command, const std::vector<int8_t>& payload) override {
        session_.sendMessage(makeMessage(command, payload));
    }
    void close() override { session_.close(); }
    bool waitEvent(Event event, int timeoutMillis) override {
        return handler_.waitEvent(event, timeoutMillis);
    }
    size_t eventCount() override { return handler_.events().size(); }
    std::vector<Received> receive(size_t n, int timeoutMillis) override {
        // After a timeout the caller simply gets fewer messages; those of earlier calls are
        // included.
        pump(session_, handler_, n, timeoutMillis);
        return handler_.messages;
    }
    bool keyComplete() override { return session_.getKeyComplete.load(); }

  private:
    Session_ME& session_;
    RecordingHandler handler_;
};

}  // namespace KV_CLIENT_NS::probe
