/*
 * Plays the client's side of the server's binary protocol over a loopback socket. fill() gathers
 * received bytes in buffer_, take() hands them out one at a time and decrypts them, read() builds
 * a message from them and readUntil() picks the wanted one. handshake() has to follow connect()
 * and come before any framed message, since it fetches the key for both directions. Each direction
 * keeps its own place in the key, curR_ and curW_, so message bytes must be decrypted or encrypted
 * once each and in stream order.
 */
#include "TestClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "server/ClientIdentity.h"

namespace servertest {

TestClient::~TestClient() {
    close();
}

void TestClient::close() {
    if (fd_ >= 0) ::close(fd_);
    // Lets close() be called again, as the destructor does, without closing a descriptor number
    // that has since been reused.
    fd_ = -1;
}

bool TestClient::connect(int port, int receiveBuffer) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd_ < 0) return false;
    // Set before connecting, because TCP settles the window scale while the connection is opened.
    if (receiveBuffer > 0) ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
}

bool TestClient::sendRaw(std::span<const uint8_t> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL makes a closed
        // connection return an error here instead of raising SIGPIPE, which would end the test
        // program.
        ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Waits until at least n unread bytes are buffered, without consuming them. One deadline covers
// all the reads, and what arrived before a failure stays in buffer_.
bool TestClient::fill(size_t n, int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (buffer_.size() - pos_ < n) {
        int left = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                .count());
        if (left <= 0) return false;
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, left) <= 0) return false;
        uint8_t chunk[65536];
        ssize_t got = ::recv(fd_, chunk, sizeof chunk, 0);
        if (got <= 0) return false;
        // The buffer is emptied only when all of it has been taken, so unread bytes are never lost
        // or moved.
        if (pos_ > 0 && pos_ == buffer_.size()) {
            buffer_.clear();
            pos_ = 0;
        }
        buffer_.insert(buffer_.end(), chunk, chunk + got);
    }
    return true;
}

// The caller must have made the byte available with fill(). Bytes pass unchanged as long as key is
// empty, which is how the handshake itself is read.
uint8_t TestClient::take() {
    uint8_t b = buffer_[pos_++];
    if (key.empty()) return b;
    uint8_t k = key[curR_];
    if (++curR_ >= key.size()) curR_ = 0;
    return b ^ k;
}

bool TestClient::handshake() {
    const uint8_t request[] = {0xE5, 0x00, 0x00};
    if (!sendRaw(request)) return false;
    if (!fill(3, 5000)) return false;
    uint8_t command = take();
    size_t length = static_cast<size_t>(take()) << 8;
    // A statement of its own, because the order of two take() calls within one expression would
    // not be fixed.
    length |= take();
    if (command != 0xE5 || !fill(length, 5000)) return false;
    std::vector<uint8_t> payload(length);
    for (auto& b : payload) b = take();
    kvserver::ByteReader r(payload);
    int n = r.readByte();
    rawKey.clear();
    for (int i = 0; i < n; ++i) rawKey.push_back(r.readUnsignedByte());
    ip2 = r.readUTF();
    port2 = r.readInt();
    isConnect2 = r.readByte() != 0;
    // Set only after the whole answer has been taken, since take() decrypts as soon as key is not
    // empty. Later bytes that are already buffered are still raw and come out right.
    key = rawKey;
    // Each byte is XORed with the already changed one before it: raw 1, 2, 3 becomes 1, 3, 0.
    for (size_t i = 0; i + 1 < key.size(); ++i) key[i + 1] ^= key[i];
    curR_ = curW_ = 0;
    return true;
}

bool TestClient::send(int8_t command, const std::vector<uint8_t>& payload) {
    return sendRaw(frame(command, payload));
}

// Moves curW_ on, so a frame must be sent once and in the order it was built, or the server's
// place in the key no longer agrees. It needs the key from handshake(), and the two length bytes
// hold at most 65535.
std::vector<uint8_t> TestClient::frame(int8_t command, const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> frame;
    frame.push_back(static_cast<uint8_t>(command));
    frame.push_back(static_cast<uint8_t>(payload.size() >> 8));
    frame.push_back(static_cast<uint8_t>(payload.size()));
    frame.insert(frame.end(), payload.begin(), payload.end());
    for (auto& b : frame) {
        b ^= key[curW_];
        if (++curW_ >= key.size()) curW_ = 0;
    }
    return frame;
}

std::optional<Message> TestClient::read(int timeoutMs) {
    if (!fill(1, timeoutMs)) return std::nullopt;
    Message m;
    m.command = static_cast<int8_t>(take());
    bool longLength = false;
    // The listed commands have a length of three bytes, the others two. For -28 and 66 it depends
    // on the session: three on the main one, two on a secondary one.
    switch (m.command) {
        case -87:
        case -74:
        case -67:
        case -66:
        case -32:
        case 11:
            longLength = true;
            break;
        case -28:
        case 66:
            longLength = !secondary;
            break;
        default:
            break;
    }
    size_t length = 0;
    if (longLength) {
        if (!fill(3, timeoutMs)) return std::nullopt;
        // The low byte comes first and each is sent shifted by 128: 0x80, 0x81, 0x80 stand for 0,
        // 1, 0 and give a length of 256.
        for (int i = 0; i < 3; ++i)
            length |= static_cast<size_t>(static_cast<int8_t>(take()) + 128) << (8 * i);
    } else {
        if (!fill(2, timeoutMs)) return std::nullopt;
        length = static_cast<size_t>(take()) << 8;
        length |= take();
    }
    if (!fill(length, timeoutMs)) return std::nullopt;
    m.payload.resize(length);
    for (auto& b : m.payload) b = take();
    return m;
}

// Messages that do not match are dropped for good. A negative sub accepts any payload, even an
// empty one; otherwise the first byte must equal it as a signed number.
std::optional<Message> TestClient::readUntil(int8_t command, int sub, int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int left = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                .count());
        if (left <= 0) return std::nullopt;
        auto m = read(left);
        if (!m) return std::nullopt;
        if (m->command == command &&
            (sub < 0 || (!m->payload.empty() && static_cast<int8_t>(m->payload[0]) == sub)))
            return m;
    }
}

// Throws away what still arrives without moving curR_, so no message can be read afterwards. A
// connection error counts as closed too.
bool TestClient::waitClosed(int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int left = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                .count());
        if (left <= 0) return false;
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, left) <= 0) return false;
        uint8_t chunk[4096];
        ssize_t got = ::recv(fd_, chunk, sizeof chunk, 0);
        if (got <= 0) return true;
    }
}

bool TestClient::clientType(bool secondarySession, int zoom) {
    const auto& id = secondarySession ? kvserver::identity::kSecondary : kvserver::identity::kPrimary;
    kvserver::ByteWriter w;
    w.writeByte(2);  // sub-command
    w.writeByte(4);  // client type
    w.writeByte(zoom);
    w.writeBool(false);
    w.writeInt(1024);
    w.writeInt(600);
    w.writeBool(true);
    w.writeBool(false);
    w.writeUTF("linux|2.4.0");
    w.writeUTF(id.name);
    w.writeInt(id.build);
    w.writeUTF(id.platform);
    w.writeInt(id.flags);
    w.writeUTF(id.tag);
    // The tag with every character XORed with the key, as UTF-8.
    std::string mixed;
    for (char ch : std::string(id.tag)) {
        // Every character takes the three-byte form, even where UTF-8 would need one: 0x41 becomes
        // E0 81 81.
        uint32_t cp = (static_cast<uint8_t>(ch) ^ kvserver::identity::kXorKey) & 0xFFFF;
        mixed.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        mixed.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        mixed.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    w.writeUTF(mixed);
    return send(-29, w.bytes());
}

bool TestClient::login(const std::string& user, const std::string& password, int type) {
    kvserver::ByteWriter w;
    // Shares command -29 with clientType(); this first byte, 0 here and 2 there, tells them apart.
    w.writeByte(0);
    w.writeUTF(user);
    w.writeUTF(password);
    w.writeUTF("2.4.0");
    w.writeByte(type);
    return send(-29, w.bytes());
}

bool TestClient::createChar(const std::string& name, int gender, int hair) {
    kvserver::ByteWriter w;
    w.writeByte(2);
    w.writeUTF(name);
    w.writeByte(gender);
    w.writeByte(hair);
    return send(-28, w.bytes());
}

bool TestClient::notInMap(int sub, const std::vector<uint8_t>& rest) {
    std::vector<uint8_t> p{static_cast<uint8_t>(sub)};
    p.insert(p.end(), rest.begin(), rest.end());
    return send(-28, p);
}

bool TestClient::selectChar(int32_t id) {
    kvserver::ByteWriter w;
    w.writeInt(id);
    return send(-38, w.bytes());
}

bool connectAndLogin(TestClient& c, int port, const std::string& user, const std::string& password) {
    // Each step runs only if the one before it succeeded. The login counts as done when -28 with
    // sub 4 arrives; without it the result is false after readUntil's default timeout.
    return c.connect(port) && c.handshake() && c.clientType(false) && c.login(user, password) &&
           c.readUntil(-28, 4).has_value();
}

}  // namespace servertest
