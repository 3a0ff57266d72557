#pragma once
// POSIX TCP pieces of the server: a listening socket whose accept can be woken from another
// thread, and a connected socket with bounded-time sends.
#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace kvserver {

// An owned socket descriptor, closed on destruction.
class SocketFd {
  public:
    SocketFd() = default;
    explicit SocketFd(int fd) : fd_(fd) {}
    ~SocketFd() { reset(); }
    SocketFd(SocketFd&& o) noexcept : fd_(o.release()) {}
    SocketFd& operator=(SocketFd&& o) noexcept;
    SocketFd(const SocketFd&) = delete;
    SocketFd& operator=(const SocketFd&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release();
    void reset();

  private:
    int fd_ = -1;
};

// A descriptor another thread can wake a poll with (an eventfd); closed on destruction.
class WakeFd {
  public:
    WakeFd();
    bool valid() const { return fd_.valid(); }
    int get() const { return fd_.get(); }
    void wake();   // from any thread
    void clear();  // by the thread that polls it

  private:
    SocketFd fd_;
};

class TcpListener {
  public:
    TcpListener();
    ~TcpListener();
    TcpListener(const TcpListener&) = delete;
    TcpListener& operator=(const TcpListener&) = delete;

    // Binds address:port (port 0 picks a free one); false with error() on failure.
    bool listen(const std::string& address, int port);
    int port() const { return port_; }
    const std::string& error() const { return error_; }

    struct Accepted {
        SocketFd fd;
        std::string peer;     // address:port
        std::string address;  // the address alone
    };
    // Blocks until a client connects or wake() is called (then nothing).
    std::optional<Accepted> accept();
    void wake();
    void close();

  private:
    SocketFd listenFd_;
    int wakePipe_[2] = {-1, -1};
    int port_ = 0;
    std::string error_;
};

namespace net {
// Sets TCP_NODELAY on a connected socket.
void prepareConnection(int fd);
// Writes every byte; false on an error or when the whole of it is not taken within the time,
// so a peer that reads a byte now and then cannot hold the thread either.
bool sendAll(int fd, std::span<const uint8_t> bytes, int timeoutMs);
// Waits up to timeoutMs (-1: forever) for data, then reads; 0 on orderly close or timeout
// (timedOut set), -1 on error.
long receive(int fd, uint8_t* buffer, size_t size, int timeoutMs, bool& timedOut);
// The same, also returning (0, woken set, the wake cleared) when wake is woken first.
long receive(int fd, WakeFd& wake, uint8_t* buffer, size_t size, int timeoutMs, bool& timedOut, bool& woken);
// Wakes a thread blocked on the socket; the descriptor stays open.
void shutdownBoth(int fd);
}  // namespace net

}  // namespace kvserver
