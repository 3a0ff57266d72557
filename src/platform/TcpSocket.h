#pragma once
// TCP client and listening sockets over POSIX, with RAII ownership of the descriptor.
// A blocked recv() or send() on one thread is woken by shutdown() from another; the descriptor
// itself is closed only by the destructor, so it is never reused while a thread still uses it.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace platform {

class TcpSocket {
  public:
    ~TcpSocket();
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    // Opens a connection to host:port. Gives up after timeoutMillis, or soon after *cancel becomes
    // true (checked every few milliseconds). On failure returns null and sets *error when given.
    static std::unique_ptr<TcpSocket> connect(const std::string& host, int port, int timeoutMillis,
                                              const std::atomic<bool>* cancel = nullptr,
                                              std::string* error = nullptr);

    // Writes all bytes (concurrent callers are serialised). False on any error or after shutdown.
    bool sendAll(const void* data, size_t length);
    // Reads what is there, blocking until at least one byte arrives. Returns the count, 0 when the
    // peer closed the connection or the socket was shut down, -1 on an error.
    long recvSome(void* buffer, size_t capacity);
    // Waits up to timeoutMillis for bytes; true when a recv would not block.
    bool waitReadable(int timeoutMillis);
    // Ends both directions at once; wakes threads blocked in recvSome or sendAll. Idempotent.
    void shutdown();
    bool isShutdown() const { return shutdown_.load(); }

  private:
    friend class TcpListener;
    explicit TcpSocket(int fd);
    int fd_;
    std::atomic<bool> shutdown_{false};
    std::mutex sendMutex_;
};

// A listening socket on the loopback interface (the local server and the tests use it).
class TcpListener {
  public:
    ~TcpListener();
    TcpListener(const TcpListener&) = delete;
    TcpListener& operator=(const TcpListener&) = delete;

    // Listens on 127.0.0.1:port; port 0 picks a free one. Null on failure.
    static std::unique_ptr<TcpListener> listenLoopback(int port = 0);
    int port() const { return port_; }
    // Waits up to timeoutMillis for a client; null on time-out, error or after close().
    std::unique_ptr<TcpSocket> accept(int timeoutMillis);
    // Wakes a thread waiting in accept and refuses further clients.
    void close();

  private:
    TcpListener(int fd, int port) : fd_(fd), port_(port) {}
    int fd_;
    int port_;
    std::atomic<bool> closed_{false};
};

}  // namespace platform
