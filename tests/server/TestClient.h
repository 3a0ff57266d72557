#pragma once
// A small game client for the server tests: it speaks the client's side of the framing over
// a real loopback socket (key request, key derivation, scrambling, 2- and 3-byte lengths) and
// builds the login-flow requests byte by byte.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "server/ByteReader.h"
#include "server/ByteWriter.h"
#include "server/Message.h"

namespace servertest {

using kvserver::Message;

class TestClient {
  public:
    TestClient() = default;
    ~TestClient();
    TestClient(const TestClient&) = delete;
    TestClient& operator=(const TestClient&) = delete;

    bool connect(int port, int receiveBuffer = 0);
    void close();
    bool sendRaw(std::span<const uint8_t> bytes);
    // Sends E5 00 00 and reads the key message.
    bool handshake();
    // A scrambled frame with a 2-byte length, as the client sends them.
    bool send(int8_t command, const std::vector<uint8_t>& payload = {});
    // The same frame's bytes, scrambled, for a test that sends them itself (a byte at a time).
    std::vector<uint8_t> frame(int8_t command, const std::vector<uint8_t>& payload = {});
    // The next frame, unscrambled; nothing on timeout or when the server closed.
    std::optional<Message> read(int timeoutMs = 5000);
    // Skips frames until one with this command (and sub-command byte, when given) arrives.
    std::optional<Message> readUntil(int8_t command, int sub = -1, int timeoutMs = 5000);
    // True when the server closes the connection within the time.
    bool waitClosed(int timeoutMs = 5000);

    // The secondary session reads -28 and 66 with a 2-byte length.
    bool secondary = false;
    std::vector<uint8_t> rawKey, key;
    std::string ip2;
    int32_t port2 = 0;
    bool isConnect2 = false;

    // Requests of the login flow.
    bool clientType(bool secondarySession, int zoom = 2);
    bool login(const std::string& user, const std::string& password, int type = 0);
    bool createChar(const std::string& name, int gender, int hair);
    bool notInMap(int sub, const std::vector<uint8_t>& rest = {});
    bool selectChar(int32_t id);

  private:
    bool fill(size_t n, int timeoutMs);
    uint8_t take();
    int fd_ = -1;
    std::vector<uint8_t> buffer_;
    size_t pos_ = 0;
    size_t curR_ = 0, curW_ = 0;
};

// Logs in with a fresh handshake; returns the messages up to the version announcement.
bool connectAndLogin(TestClient& c, int port, const std::string& user, const std::string& password);

}  // namespace servertest
