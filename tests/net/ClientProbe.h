#pragma once
// A session of either client copy behind one interface, so a test can drive tab 1's and tab 2's
// sessions side by side (each copy's side is built in a source compiled against that copy).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace netprobe {

enum class Event { ConnectOK, ConnectionFail, Disconnected };

struct Received {
    int8_t command = 0;
    std::vector<int8_t> payload;
};

class Client {
  public:
    virtual ~Client() = default;
    virtual void connect(const std::string& host, int port) = 0;
    virtual void send(int8_t command, const std::vector<int8_t>& payload) = 0;
    virtual void close() = 0;
    virtual bool waitEvent(Event event, int timeoutMillis) = 0;
    virtual size_t eventCount() = 0;
    // Calls update() until n messages arrived or the time is up; gives what arrived.
    virtual std::vector<Received> receive(size_t n, int timeoutMillis) = 0;
    virtual bool keyComplete() = 0;
};

// The primary session (gI()) of tab 1's and of tab 2's copy.
std::unique_ptr<Client> makeS1Client();
std::unique_ptr<Client> makeS2Client();

}  // namespace netprobe
