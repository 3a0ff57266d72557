#pragma once
// A small game-server side for the session tests: listens on loopback, reads what a client
// sends (raw or as frames), answers with the key message and with frames in either length
// form, and drops the connection when told. Its scrambling is written here independently of the
// client's, so a fault in one is not hidden by the same fault in the other.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/TcpSocket.h"

namespace loopback {

struct Frame {
    int8_t command = 0;
    std::vector<int8_t> payload;
};

class ServerConnection {
  public:
    explicit ServerConnection(std::unique_ptr<platform::TcpSocket> socket) : socket_(std::move(socket)) {}

    // Exactly n bytes as they came off the wire, or nothing after timeoutMillis.
    std::optional<std::vector<uint8_t>> readRaw(size_t n, int timeoutMillis = 2000);
    // True when no byte arrives within timeoutMillis.
    bool quietFor(int timeoutMillis);
    // One client frame (command, 2-byte length, payload), unscrambled once the key was sent.
    std::optional<Frame> readFrame(int timeoutMillis = 2000);

    // The key message (unscrambled): the key bytes as sent, the secondary address and the flag.
    // Afterwards both directions are scrambled with the chained key, from position 0.
    void sendKey(const std::vector<int8_t>& rawKey, const std::string& ip2 = "", int port2 = 0,
                 bool connect2 = false);
    // A frame with a 2-byte length, or a 3-byte one (low byte first, top bits flipped).
    void sendFrame(int8_t command, const std::vector<int8_t>& payload, bool threeByteLength = false);
    // Bytes as given, scrambled when `scramble` and a key exists.
    void sendRaw(const std::vector<uint8_t>& bytes, bool scramble = false);
    void drop() { socket_->shutdown(); }

    const std::vector<int8_t>& chainedKey() const { return key_; }

  private:
    uint8_t scrambleOut(uint8_t b);
    uint8_t unscrambleIn(uint8_t b);
    bool fill(size_t n, int timeoutMillis);

    std::unique_ptr<platform::TcpSocket> socket_;
    std::vector<uint8_t> pending_;
    std::vector<int8_t> key_;
    size_t outPos_ = 0, inPos_ = 0;
};

class LoopbackServer {
  public:
    LoopbackServer();
    int port() const { return listener_->port(); }
    // The next client, or null after timeoutMillis.
    std::unique_ptr<ServerConnection> accept(int timeoutMillis = 2000);

  private:
    std::unique_ptr<platform::TcpListener> listener_;
};

// Payload bytes of a key message, as the server lays them out.
std::vector<int8_t> keyPayload(const std::vector<int8_t>& rawKey, const std::string& ip2, int port2,
                               bool connect2);

}  // namespace loopback
