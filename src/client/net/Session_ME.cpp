#include "net/Session_ME.h"

#include <chrono>
#include <utility>

#include "app/GameMidlet.h"
#include "app/mSystem.h"
#include "net/MessageCollector.h"
#include "net/Session_ME2.h"
#include "platform/Clock.h"
#include "platform/Device.h"
#include "platform/TcpSocket.h"

namespace KV_CLIENT_NS {
namespace {
constexpr int8_t kKeyCommand = -27;
constexpr int64_t kConnectSpacingMillis = 50;
constexpr int64_t kFailWindowMillis = 500;  // an end this soon after connecting is a failed connect
const char* const kFrameThreadName = "Main";

std::string copyPrefix() {
    return kIsTab1 ? "S1 " : "S2 ";
}
}  // namespace

Session_ME& Session_ME::gI() {
    static Session_ME instance;
    return instance;
}

Session_ME::Session_ME(bool secondary)
    : secondary_(secondary),
      threadPrefix_(copyPrefix() + (secondary ? "2 " : "")),
      decoder_(secondary ? LengthForms::secondary() : LengthForms::primary(), *this) {
    if (!secondary_) {
        connect2Hook = [](const std::string& h, int p) {
            Session_ME2& second = Session_ME2::gI();
            if (second.isConnected()) return;
            mSystem::println("IP2= " + h + " PORT 2= " + std::to_string(p));
            second.connect(h, p);
        };
    }
}

Session_ME::~Session_ME() {
    // The parts behind the hooks may already be gone when a copy's singletons are destroyed.
    testConnectHook = nullptr;
    close();
}

int64_t Session_ME::currentTimeMillis() {
    return platform::clock::realNowMillis();
}

void Session_ME::debug(const std::string& line) const {
    mSystem::println(line);
}

void Session_ME::connect(const std::string& h, int p) {
    if (connected.load() || connecting.load()) return;
    const int64_t now = currentTimeMillis();
    if (now < timeWaitConnect) return;
    timeWaitConnect = now + kConnectSpacingMillis;
    if (!secondary_ && testConnectHook) testConnectHook(-1);
    host = h;
    port = p;
    getKeyComplete.store(false);
    close();
    sendCutOff_.store(false);
    debug("host: " + host + ":" + std::to_string(port));
    cancel_.store(false);
    {
        std::lock_guard lock(recvMutex_);
        queueOverflowed_ = false;
    }
    // Marked before the thread starts, so a second connect() right after this one sees it.
    connecting.store(true);
    connected.store(true);
    std::lock_guard lock(lifeMutex_);
    initThread = std::thread([this, h, p] { runConnect(h, p); });
}

void Session_ME::runConnect(std::string h, int p) {
    platform::device::setCurrentThreadName(threadPrefix_ + "connect");
    std::string error;
    std::shared_ptr<platform::TcpSocket> socket =
        platform::TcpSocket::connect(h, p, connectTimeoutMillis, &cancel_, &error);
    bool ok = false;
    if (socket) {
        std::lock_guard lock(lifeMutex_);
        if (!cancel_.load()) {
            // Recorded before the receive thread exists, so an end it sees at once is timed right.
            timeConnected.store(currentTimeMillis());
            sc = socket;
            hasSocket_.store(true);
            sendThread = std::thread([this, socket] {
                platform::device::setCurrentThreadName(threadPrefix_ + "send");
                sender.run(*this, *socket);
            });
            debug("new -----");
            collectorThread = std::thread([this, socket] {
                platform::device::setCurrentThreadName(threadPrefix_ + "recv");
                MessageCollector::run(*this, *socket);
            });
            connecting.store(false);
            ok = true;
        }
    }
    if (cancel_.load()) return;  // closed locally: nothing to report
    if (ok) {
        // The key request goes out first and unscrambled, ahead of anything queued.
        const uint8_t request[3] = {static_cast<uint8_t>(kKeyCommand), 0, 0};
        ok = socket->sendAll(request, sizeof request);
        if (!ok) error = "key request not sent";
    }
    if (!ok) {
        debug("connect failed: " + error);
        endFromNetwork(End::ConnectionFail);
        return;
    }
    std::lock_guard lock(eventMutex_);
    IMessageHandler* handler = messageHandler.load();
    if (connected.load() && !cancel_.load() && handler) handler->onConnectOK(isMainSession.load());
}

void Session_ME::endFromNetwork(End end) {
    std::lock_guard events(eventMutex_);
    if (!connected.exchange(false)) return;  // closed locally, or already reported
    connecting.store(false);
    {
        std::lock_guard lock(lifeMutex_);
        if (sc) sc->shutdown();  // the other thread of the connection sees it at once
        sc.reset();
        hasSocket_.store(false);
    }
    sender.wake();
    needsJoin_.store(true);
    if (!secondary_) markerResetPending_.store(true);
    IMessageHandler* handler = messageHandler.load();
    if (!handler) return;
    if (end == End::ConnectionFail)
        handler->onConnectionFail(isMainSession.load());
    else
        handler->onDisconnected(isMainSession.load());
}

void Session_ME::endByReceiveLoop() {
    const int64_t since = currentTimeMillis() - timeConnected.load();
    endFromNetwork(since <= kFailWindowMillis ? End::ConnectionFail : End::Disconnected);
}

bool Session_ME::isEstablished() const {
    return isConnected() && getKeyComplete.load() &&
           currentTimeMillis() - timeConnected.load() > kFailWindowMillis;
}

void Session_ME::sendMessage(std::unique_ptr<Message> message) {
    if (!message) return;
    const int command = message->command;
    debug("SEND MSG: " + std::to_string(command));
    // A connection cut off for a full queue takes nothing more while it ends.
    if (sendCutOff_.load()) return;
    if (sender.addMessage(std::move(message))) return;
    // The server has stopped reading (or there has been no connection for a long time): what
    // waits is dropped and the connection ends, which the receive loop then reports.
    mSystem::LogError("messages to send exceed " + std::to_string(sender.maxQueuedBytes) +
                      " bytes: message " + std::to_string(command) + " dropped, connection ended");
    sendCutOff_.store(true);
    sender.clear();
    std::lock_guard lock(lifeMutex_);
    if (sc) sc->shutdown();
}

void Session_ME::close() {
    {
        std::lock_guard events(eventMutex_);
        cancel_.store(true);
        connected.store(false);
        connecting.store(false);
    }
    {
        std::lock_guard lock(lifeMutex_);
        if (sc) sc->shutdown();
        sc.reset();
        hasSocket_.store(false);
    }
    sender.wake();
    joinThreads();
    needsJoin_.store(false);
    // Every thread of the connection is gone: the key and both positions start over.
    key.clear();
    decoder_.reset();
    markerResetPending_.store(false);
    if (!secondary_ && testConnectHook) testConnectHook(0);
}

void Session_ME::joinThreads() {
    std::thread threads[4];
    {
        std::lock_guard lock(lifeMutex_);
        threads[0] = std::move(initThread);
        threads[1] = std::move(sendThread);
        threads[2] = std::move(collectorThread);
        if (selfJoinLater_.joinable() && selfJoinLater_.get_id() != std::this_thread::get_id())
            threads[3] = std::move(selfJoinLater_);
    }
    for (auto& t : threads) {
        if (!t.joinable()) continue;
        if (t.get_id() == std::this_thread::get_id()) {
            // A thread cannot join itself; the next join from another thread takes it.
            std::lock_guard lock(lifeMutex_);
            selfJoinLater_ = std::move(t);
            continue;
        }
        t.join();
    }
}

void Session_ME::update() {
    // Plain loads first: the exchanges (full barriers) only when something happened.
    if (needsJoin_.load() && needsJoin_.exchange(false)) {
        joinThreads();
        // Left exactly as a local close leaves it, so the next connection starts from zero.
        if (!connected.load()) {
            key.clear();
            decoder_.reset();
        }
    }
    if (markerResetPending_.load() && markerResetPending_.exchange(false) && testConnectHook)
        testConnectHook(0);
    if (keyInfoPending_.load()) applyKeyInfo();
    if (isStopReadMessage && *isStopReadMessage) return;
    if (pendingAt_ == pending_.size() && !takeReceived()) return;
    const FrameView frame = pending_[pendingAt_++];
    IMessageHandler* handler = messageHandler.load();
    if (!handler) return;
    current_.command = static_cast<int8_t>(frame.command);
    if (!current_.dis) current_.dis.emplace();
    current_.dis->viewOf(frame.payload());
    try {
        handler->onMessage(current_);
    } catch (const std::exception& e) {
        // The dispatcher catches its own errors; this only keeps one message from ending the loop.
        mSystem::LogError(std::string("message ") + std::to_string(frame.command) + ": " + e.what());
    }
}

bool Session_ME::takeReceived() {
    pending_.clear();
    pendingAt_ = 0;
    std::lock_guard lock(recvMutex_);
    // Every frame of the last batch has been handled: its bytes and blocks are free again.
    queuedBytes_ -= std::min(queuedBytes_, pendingBytes_);
    pendingBytes_ = 0;
    for (ReadBlock* b : pendingBlocks_) blocks_.release(b);
    pendingBlocks_.clear();
    if (recieveMsg.empty()) return false;
    pending_.swap(recieveMsg);
    pendingBlocks_.swap(recvBlocks_);
    pendingBytes_ = std::exchange(recvBytes_, 0);
    return true;
}

ReadBlock* Session_ME::acquire(size_t capacity) {
    std::lock_guard lock(recvMutex_);
    return blocks_.acquire(capacity);
}

void Session_ME::release(ReadBlock* block) {
    std::lock_guard lock(recvMutex_);
    blocks_.release(block);
}

ReadBlock* Session_ME::renew(ReadBlock* current, size_t capacity) {
    std::lock_guard lock(recvMutex_);
    return blocks_.renew(current, capacity);
}

void Session_ME::applyKeyInfo() {
    if (!keyInfoPending_.load()) return;
    std::string ip2;
    int port2 = 0;
    bool connect2 = false;
    {
        std::lock_guard lock(keyInfoMutex_);
        if (!keyInfoPending_.load()) return;
        keyInfoPending_.store(false);
        ip2 = ip2_;
        port2 = port2_;
        connect2 = isConnect2_;
    }
    if (port2 < 0 || port2 > 65535) {
        // Not a port: there is no secondary server to open.
        debug("key message names port " + std::to_string(port2) + " for the second server: ignored");
        port2 = 0;
        connect2 = false;
    }
    GameMidlet::IP2 = ip2;
    GameMidlet::PORT2 = static_cast<uint16_t>(port2);
    GameMidlet::isConnect2 = connect2;
    if (!secondary_ && isMainSession.load() && connect2 && connect2Hook) connect2Hook(ip2, port2);
}

void Session_ME::handleKeyFrame(const FrameView& frame) {
    try {
        Message message(kKeyCommand, std::vector<int8_t>{});
        message.dis->viewOf(frame.payload());
        handleKeyMessage(message);
    } catch (const std::exception&) {
        debug("LOI NHAN  MESS THU 1");
    }
}

void Session_ME::receiveBytes(const uint8_t* data, size_t n) {
    // Copied and cut in pieces small enough to stay in the first-level cache in between: each
    // frame's header is read right where the copy left it. The rest of a long frame, having no
    // header to read, goes in one piece.
    constexpr size_t kPiece = 16 * 1024;
    for (size_t at = 0, m = 0; at < n; at += m) {
        m = std::min(std::max(kPiece, decoder_.frameRemaining()), n - at);
        if (decoder_.needsNewBlock(m)) flushReceived();  // the frames of a batch lie in one block
        decoder_.append(data + at, m);
        while (decoder_.cutInto(batch_, kKeyCommand)) {
            // The key message takes effect at once: the bytes after it are unscrambled with its key.
            const FrameView keyFrame = batch_.back();
            batch_.pop_back();
            handleKeyFrame(keyFrame);
        }
    }
    flushReceived();
}

void Session_ME::deliverNow() {
    // The handler may close the session, which gives the decoder's block back: held meanwhile.
    ReadBlock* block = decoder_.block();
    {
        std::lock_guard lock(recvMutex_);
        ReadBlockPool::addUser(block);
    }
    std::vector<FrameView> frames;
    frames.swap(batch_);
    Message message(int8_t{0}, std::vector<int8_t>{});
    for (const FrameView& frame : frames) {
        IMessageHandler* handler = messageHandler.load();
        if (!handler) break;
        message.command = static_cast<int8_t>(frame.command);
        if (!message.dis) message.dis.emplace();
        message.dis->viewOf(frame.payload());
        try {
            handler->onMessage(message);
        } catch (const std::exception&) {
            debug("LOI NHAN  MESS THU 1");
        }
    }
    release(block);
}

void Session_ME::flushReceived() {
    if (batch_.empty()) return;
    size_t batchBytes = 0;
    for (const FrameView& frame : batch_) {
        batchBytes += queueCost(frame);
        if (frame.command == -28 && !secondary_) debug("data - length" + std::to_string(frame.length));
    }
    // Thread names do not change once set, so each thread asks only once.
    static thread_local const bool onFrameThread = platform::device::currentThreadName() == kFrameThreadName;
    if (onFrameThread) {
        deliverNow();
        return;
    }
    bool overflowed = false;
    {
        std::lock_guard lock(recvMutex_);
        size_t took = 0;
        if (!queueOverflowed_ && queuedBytes_ + batchBytes <= maxQueuedBytes) {
            queuedBytes_ += batchBytes;
            recvBytes_ += batchBytes;
            took = batch_.size();
            if (recieveMsg.empty())
                recieveMsg.swap(batch_);
            else
                recieveMsg.insert(recieveMsg.end(), batch_.begin(), batch_.end());
        } else {
            // What fits goes on; the rest of a connection that overflowed is dropped.
            for (const FrameView& frame : batch_) {
                if (queueOverflowed_) break;
                if (queuedBytes_ + queueCost(frame) > maxQueuedBytes) {
                    queueOverflowed_ = overflowed = true;
                    break;
                }
                queuedBytes_ += queueCost(frame);
                recvBytes_ += queueCost(frame);
                recieveMsg.push_back(frame);
                ++took;
            }
        }
        ReadBlock* block = decoder_.block();
        if (took > 0 && (recvBlocks_.empty() || recvBlocks_.back() != block)) {
            ReadBlockPool::addUser(block);
            recvBlocks_.push_back(block);
        }
    }
    batch_.clear();
    if (!overflowed) return;
    mSystem::LogError("received messages exceed " + std::to_string(maxQueuedBytes) +
                      " bytes: connection ended");
    std::lock_guard lock(lifeMutex_);
    if (sc) sc->shutdown();  // the receive loop ends and reports it
}

void Session_ME::handleKeyMessage(Message& message) {
    if (decoder_.hasKey()) {
        // A connection has one key; a second one would shift the positions under the send thread.
        debug("key message ignored: the key is already set");
        return;
    }
    myReader& r = message.reader();
    const int n = r.readSByte();
    if (n < 1) throw ReadError("key length " + std::to_string(n));
    if (r.available() < n) throw ReadError("key shorter than announced");
    std::vector<int8_t> k(static_cast<size_t>(n));
    r.read(k);
    for (int i = 0; i + 1 < n; ++i) k[i + 1] = static_cast<int8_t>(k[i + 1] ^ k[i]);
    key = k;
    decoder_.setKey(k);
    getKeyComplete.store(true);
    sender.wake();
    std::string ip2 = r.readUTF();
    const int port2 = r.readInt();
    const bool connect2 = r.readByte() != 0;
    std::lock_guard lock(keyInfoMutex_);
    keyInfoPending_.store(true);
    ip2_ = std::move(ip2);
    port2_ = port2;
    isConnect2_ = connect2;
}

std::vector<int8_t> Session_ME::currentKey() const {
    return key;
}

size_t Session_ME::queuedReceived() const {
    std::lock_guard lock(recvMutex_);
    return recieveMsg.size() + (pending_.size() - pendingAt_);
}

}  // namespace KV_CLIENT_NS
