#pragma once
// The connection of one client copy to its game server: a connect thread opens the socket and
// sends the key request, a send thread drains the outgoing queue once the key is known, a
// receive thread reads frames, handles the key message itself and queues every other message
// for the frame thread, which takes them one per update().
//
// A received message is a view of its frame inside the read block the receive thread cut it
// from; frames go to the frame thread in batches, one lock per read and one per take. The
// Message handed to the handler is valid only during onMessage: a handler that keeps one
// beyond the call keeps a copy.
//
// Threads: connect(), sendMessage(), update() and close() are called on the frame thread.
// close() wakes and joins every thread of the session; after it returns no event is reported.
// A connection that the server ends is reported once (onConnectionFail within 500 ms of
// connecting, else onDisconnected) and its finished threads are joined by the next update(),
// connect() or close().
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/TabTraits.h"
#include "net/FrameCodec.h"
#include "net/IMessageHandler.h"
#include "net/ISession.h"
#include "net/Message.h"
#include "net/Sender.h"

namespace platform {
class TcpSocket;
}

namespace KV_CLIENT_NS {

class Session_ME : public ISession, private ReadBlockSource {
  public:
    static Session_ME& gI();

    Session_ME() : Session_ME(false) {}
    ~Session_ME() override;
    Session_ME(const Session_ME&) = delete;
    Session_ME& operator=(const Session_ME&) = delete;

    // Set at start-up, before the first connect.
    std::atomic<bool> isMainSession{true};
    std::atomic<bool> connected{false};
    std::atomic<bool> connecting{false};
    std::atomic<bool> getKeyComplete{false};
    std::atomic<int64_t> timeConnected{0};
    std::string host;
    int port = 0;
    int64_t timeWaitConnect = 0;
    Sender sender;
    // How long an attempt waits for the server to accept.
    int connectTimeoutMillis = 10000;
    // Payload bytes the received queue may hold (an empty frame counts as a few) before the
    // stream counts as broken: a server that sends faster than the frame thread takes cannot
    // make the client grow without end.
    size_t maxQueuedBytes = size_t{256} * 1024 * 1024;

    // Links to other parts of the client, all called on the frame thread:
    // the server list's connection-test marker (primary session only),
    std::function<void(int)> testConnectHook;
    // opening the secondary session that a key message names (primary session only; by default
    // Session_ME2 of this copy, unless already connected),
    std::function<void(const std::string& host, int port)> connect2Hook;
    // and the dispatcher's delivery pause.
    const bool* isStopReadMessage = nullptr;

    void setHandler(IMessageHandler* handler) { messageHandler.store(handler); }
    IMessageHandler* handler() const { return messageHandler.load(); }
    bool isConnected() const { return connected.load() && hasSocket_.load(); }
    // Connected, keyed, and past the window in which an end counts as a failed connect.
    bool isEstablished() const;
    void connect(const std::string& host, int port);
    void sendMessage(std::unique_ptr<Message> message) override;
    void close();
    void clearSendingMessage() { sender.clear(); }
    void update();
    static int64_t currentTimeMillis();
    static bool isCompareIPConnect() { return true; }

    // The receive path over bytes as they came off the socket: framing, unscrambling, the key
    // exchange and queueing for update(). The receive thread calls it for every read; tests and
    // fuzzing call it directly on a session without a connection.
    void receiveBytes(const uint8_t* data, size_t n);
    bool receiveInFrame() const { return decoder_.inFrame(); }
    // The receive path's usual block size (tests and fuzzing; before the first bytes arrive).
    void setReceiveBlockBytes(size_t bytes) { decoder_.setBlockBytes(bytes); }

    // The key of the current connection (empty before the exchange and after clean-up), and the
    // receive-side key position. Frame thread only, for diagnostics and tests.
    std::vector<int8_t> currentKey() const;
    size_t queuedReceived() const;

  protected:
    explicit Session_ME(bool secondary);

  private:
    friend class Sender;
    friend class MessageCollector;
    enum class End { ConnectionFail, Disconnected };

    void runConnect(std::string host, int port);
    // Receive thread: the key message, handled where it arrives.
    void handleKeyFrame(const FrameView& frame);
    // Receive thread: hands the frames of one read to the queue under one lock (or, on the frame
    // thread, straight to the handler).
    void flushReceived();
    void deliverNow();
    // Frame thread: gives back the blocks of the last batch and takes every queued frame in one
    // go; false when none waited.
    bool takeReceived();
    void handleKeyMessage(Message& message);
    // The decoder's blocks, from the pool under recvMutex_.
    ReadBlock* acquire(size_t capacity) override;
    void release(ReadBlock* block) override;
    ReadBlock* renew(ReadBlock* current, size_t capacity) override;
    // Queue bytes a frame counts for: its payload, and at least its place in the queue, so that
    // a flood of empty frames is bounded too.
    static size_t queueCost(const FrameView& f) { return std::max<size_t>(f.length, sizeof(FrameView)); }
    // Network threads: ends the connection and reports `end` unless it was closed locally.
    void endFromNetwork(End end);
    void endByReceiveLoop();
    // Frame thread: joins the threads of an ended connection.
    void joinThreads();
    void applyKeyInfo();
    void debug(const std::string& line) const;

    const bool secondary_;
    const std::string threadPrefix_;
    std::atomic<IMessageHandler*> messageHandler{nullptr};
    std::atomic<bool> cancel_{false};  // set by close(): the connect thread gives up quietly
    std::atomic<bool> hasSocket_{false};
    std::atomic<bool> needsJoin_{false};   // the connection ended on a network thread
    std::atomic<bool> sendCutOff_{false};  // the send queue overflowed: this connection is ending

    // The session key, chained. Written by the receive thread before getKeyComplete is set,
    // read by the send thread after it saw the flag, cleared only once both have been joined.
    std::vector<int8_t> key;

    std::mutex eventMutex_;  // orders event reports against close()
    std::mutex lifeMutex_;   // the socket and thread handles
    std::shared_ptr<platform::TcpSocket> sc;
    std::thread initThread, collectorThread, sendThread;
    std::thread selfJoinLater_;

    mutable std::mutex recvMutex_;
    ReadBlockPool blocks_;                // under recvMutex_
    std::vector<FrameView> recieveMsg;    // oldest first, under recvMutex_
    std::vector<ReadBlock*> recvBlocks_;  // the blocks those frames lie in, one user each
    size_t recvBytes_ = 0;                // their queue bytes (queueCost)
    size_t queuedBytes_ = 0;              // queue bytes received and not yet known to be handled
    bool queueOverflowed_ = false;

    FrameDecoder decoder_;          // receive thread only (holds the receive key position)
    std::vector<FrameView> batch_;  // receive thread: frames of the current read

    // Frame thread: the frames taken from recieveMsg in one go, the next one's index, their
    // blocks and queue bytes (given back at the next take, when all are handled), and the
    // message each frame is handed over in.
    std::vector<FrameView> pending_;
    size_t pendingAt_ = 0;
    std::vector<ReadBlock*> pendingBlocks_;
    size_t pendingBytes_ = 0;
    Message current_{int8_t{0}, std::vector<int8_t>{}};

    // What a key message said, handed from the receive thread to the frame thread.
    std::mutex keyInfoMutex_;
    std::atomic<bool> keyInfoPending_{false};  // set under keyInfoMutex_, read first without it
    std::string ip2_;
    int port2_ = 0;
    bool isConnect2_ = false;
    std::atomic<bool> markerResetPending_{false};
};

}  // namespace KV_CLIENT_NS
