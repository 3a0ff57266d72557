/*
 * Plays the server end of a TCP session for tests. Accepting a client yields a ServerConnection,
 * whose reads go through one pending buffer filled from the socket, so bytes that arrive beyond a
 * request wait for the next read. Until sendKey runs, frames pass unchanged in both directions;
 * afterwards their bytes are XORed with the chained key, with a separate position per direction.
 * Those positions advance with every byte handled, so frames must be read and written in wire
 * order.
 */
#include "support/LoopbackServer.h"

#include <chrono>
#include <stdexcept>

namespace loopback {
namespace {

int64_t nowMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// High byte first: 0x0102 goes out as 1, then 2.
void putShort(std::vector<int8_t>& out, int v) {
    out.push_back(static_cast<int8_t>(v >> 8));
    out.push_back(static_cast<int8_t>(v));
}

}  // namespace

std::vector<int8_t> keyPayload(const std::vector<int8_t>& rawKey, const std::string& ip2, int port2,
                               bool connect2) {
    std::vector<int8_t> p;
    // The key's length gets a single byte, so a key of more than 255 bytes cannot be described
    // here.
    p.push_back(static_cast<int8_t>(rawKey.size()));
    p.insert(p.end(), rawKey.begin(), rawKey.end());
    putShort(p, static_cast<int>(ip2.size()));
    p.insert(p.end(), ip2.begin(), ip2.end());
    // The port takes four bytes, high byte first: 258 becomes 0, 0, 1, 2.
    for (int shift = 24; shift >= 0; shift -= 8) p.push_back(static_cast<int8_t>(port2 >> shift));
    p.push_back(connect2 ? 1 : 0);
    return p;
}

bool ServerConnection::fill(size_t n, int timeoutMillis) {
    // One deadline covers the whole wait, so a client that trickles single bytes cannot stretch
    // it.
    const int64_t deadline = nowMillis() + timeoutMillis;
    uint8_t chunk[4096];
    while (pending_.size() < n) {
        const int64_t left = deadline - nowMillis();
        if (left <= 0 || !socket_->waitReadable(static_cast<int>(left))) return false;
        const long got = socket_->recvSome(chunk, sizeof chunk);
        // Bytes received before a close or a timeout stay in pending_ for a later read.
        if (got <= 0) return false;
        pending_.insert(pending_.end(), chunk, chunk + got);
    }
    return true;
}

std::optional<std::vector<uint8_t>> ServerConnection::readRaw(size_t n, int timeoutMillis) {
    if (!fill(n, timeoutMillis)) return std::nullopt;
    std::vector<uint8_t> out(pending_.begin(), pending_.begin() + static_cast<long>(n));
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(n));
    return out;
}

bool ServerConnection::quietFor(int timeoutMillis) {
    // A byte that does arrive stays in pending_ and is returned by the next read. A closed
    // connection counts as quiet too, because fill fails on it.
    return pending_.empty() && !fill(1, timeoutMillis);
}

std::optional<Frame> ServerConnection::readFrame(int timeoutMillis) {
    // Header and body each get the full timeout, so a call may last nearly twice timeoutMillis.
    auto head = readRaw(3, timeoutMillis);
    if (!head) return std::nullopt;
    Frame f;
    f.command = static_cast<int8_t>(unscrambleIn((*head)[0]));
    const int length = (unscrambleIn((*head)[1]) << 8) | unscrambleIn((*head)[2]);
    auto body = readRaw(static_cast<size_t>(length), timeoutMillis);
    if (!body) return std::nullopt;
    for (uint8_t b : *body) f.payload.push_back(static_cast<int8_t>(unscrambleIn(b)));
    return f;
}

void ServerConnection::sendKey(const std::vector<int8_t>& rawKey, const std::string& ip2, int port2,
                               bool connect2) {
    const std::vector<int8_t> payload = keyPayload(rawKey, ip2, port2, connect2);
    std::vector<uint8_t> frame = {0xE5, static_cast<uint8_t>(payload.size() >> 8),
                                  static_cast<uint8_t>(payload.size())};
    frame.insert(frame.end(), payload.begin(), payload.end());
    // The key message goes straight to the socket and so leaves in the clear, as the client cannot
    // unscramble anything before it has the key.
    socket_->sendAll(frame.data(), frame.size());
    key_ = rawKey;
    // Each byte is XORed with the already chained one before it: raw 1, 2, 4 becomes 1, 3, 7.
    for (size_t i = 1; i < key_.size(); ++i) key_[i] = static_cast<int8_t>(key_[i] ^ key_[i - 1]);
    outPos_ = inPos_ = 0;
}

uint8_t ServerConnection::scrambleOut(uint8_t b) {
    if (key_.empty()) return b;
    const uint8_t k = static_cast<uint8_t>(key_[outPos_]);
    outPos_ = (outPos_ + 1) % key_.size();
    return b ^ k;
}

uint8_t ServerConnection::unscrambleIn(uint8_t b) {
    if (key_.empty()) return b;
    const uint8_t k = static_cast<uint8_t>(key_[inPos_]);
    inPos_ = (inPos_ + 1) % key_.size();
    return b ^ k;
}

void ServerConnection::sendFrame(int8_t command, const std::vector<int8_t>& payload, bool threeByteLength) {
    std::vector<uint8_t> frame = {static_cast<uint8_t>(command)};
    const size_t n = payload.size();
    if (threeByteLength) {
        // A length of 300 (0x012C) goes out as 0xAC, 0x81, 0x80.
        for (int i = 0; i < 3; ++i) frame.push_back(static_cast<uint8_t>(((n >> (8 * i)) & 0xFF) ^ 0x80));
    } else {
        if (n > 0xFFFF) throw std::invalid_argument("payload too long for a 2-byte length");
        frame.push_back(static_cast<uint8_t>(n >> 8));
        frame.push_back(static_cast<uint8_t>(n));
    }
    frame.insert(frame.end(), payload.begin(), payload.end());
    // The command and the length are scrambled along with the payload.
    sendRaw(frame, true);
}

void ServerConnection::sendRaw(const std::vector<uint8_t>& bytes, bool scramble) {
    std::vector<uint8_t> out = bytes;
    if (scramble)
        for (auto& b : out) b = scrambleOut(b);
    socket_->sendAll(out.data(), out.size());
}

// Port 0 asks the system for a free port, which port() then reports, so parallel tests do not
// collide.
LoopbackServer::LoopbackServer() : listener_(platform::TcpListener::listenLoopback(0)) {
    if (!listener_) throw std::runtime_error("cannot listen on loopback");
}

std::unique_ptr<ServerConnection> LoopbackServer::accept(int timeoutMillis) {
    auto socket = listener_->accept(timeoutMillis);
    if (!socket) return nullptr;
    return std::make_unique<ServerConnection>(std::move(socket));
}

}  // namespace loopback
