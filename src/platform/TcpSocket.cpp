/*
 * Opens outgoing TCP connections, moves bytes over them and accepts clients on the loopback
 * interface. connect resolves the host and hands its addresses one by one to connectOne, which
 * waits on a non-blocking descriptor and returns it in blocking mode for sendAll and recvSome.
 * Ending a socket or listener sets an atomic flag first and then shuts the descriptor down, so
 * that a thread woken by the shutdown finds the flag set.
 */
#include "platform/TcpSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace platform {
namespace {

constexpr int kPollSliceMillis = 10;  // how often a waiting connect or accept looks at its cancel flag

// A monotonic clock, so setting the system time does not move a deadline.
int64_t steadyMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void setError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// Reads the flags first so that the descriptor's other flags survive.
bool setBlocking(int fd, bool blocking) {
    const int flags = fcntl(fd, F_GETFL, 0);
    if (flags < 0) return false;
    return fcntl(fd, F_SETFL, blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK)) == 0;
}

// One non-blocking connect to one address, waited for in short slices.
int connectOne(const addrinfo& ai, int64_t deadline, const std::atomic<bool>* cancel, std::string* error) {
    int fd = ::socket(ai.ai_family, ai.ai_socktype | SOCK_CLOEXEC, ai.ai_protocol);
    if (fd < 0) {
        setError(error, std::string("socket: ") + std::strerror(errno));
        return -1;
    }
    if (!setBlocking(fd, false)) {
        ::close(fd);
        setError(error, "fcntl failed");
        return -1;
    }
    int rc = ::connect(fd, ai.ai_addr, ai.ai_addrlen);
    // EINPROGRESS is the normal answer of a non-blocking connect. A connect that succeeds at once
    // has rc 0 and skips the waiting loop.
    if (rc != 0 && errno != EINPROGRESS) {
        // The message is built before close, which may overwrite errno.
        setError(error, std::string("connect: ") + std::strerror(errno));
        ::close(fd);
        return -1;
    }
    while (rc != 0) {
        if (cancel && cancel->load()) {
            setError(error, "cancelled");
            ::close(fd);
            return -1;
        }
        const int64_t left = deadline - steadyMillis();
        if (left <= 0) {
            setError(error, "connect timed out");
            ::close(fd);
            return -1;
        }
        pollfd p{fd, POLLOUT, 0};
        // With 5000 ms left this waits 10 ms, with 3 ms left only 3. A time-out or EINTR just goes
        // round again to the cancel and deadline checks.
        const int n = ::poll(&p, 1, static_cast<int>(std::min<int64_t>(left, kPollSliceMillis)));
        if (n < 0 && errno != EINTR) {
            setError(error, std::string("poll: ") + std::strerror(errno));
            ::close(fd);
            return -1;
        }
        if (n > 0) {
            int soError = 0;
            socklen_t len = sizeof soError;
            // poll reports a failed connect as ready too; only a pending error of 0 means the
            // connection stands.
            if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len) != 0 || soError != 0) {
                setError(error, std::string("connect: ") + std::strerror(soError ? soError : errno));
                ::close(fd);
                return -1;
            }
            rc = 0;
        }
    }
    if (!setBlocking(fd, true)) {
        ::close(fd);
        setError(error, "fcntl failed");
        return -1;
    }
    // Small writes go out at once instead of waiting to be merged.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

}  // namespace

TcpSocket::TcpSocket(int fd) : fd_(fd) {}

TcpSocket::~TcpSocket() {
    if (fd_ >= 0) ::close(fd_);
}

std::unique_ptr<TcpSocket> TcpSocket::connect(const std::string& host, int port, int timeoutMillis,
                                              const std::atomic<bool>* cancel, std::string* error) {
    if (port < 1 || port > 65535) {
        setError(error, "bad port " + std::to_string(port));
        return nullptr;
    }
    // c_str() would end at an embedded zero byte, and a different, shorter name would be resolved.
    if (host.empty() || host.find('\0') != std::string::npos) {
        setError(error, "bad host");
        return nullptr;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Without a socket type the resolver may list the same address once per type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    const std::string service = std::to_string(port);
    const int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &list);
    if (rc != 0) {
        setError(error, std::string("resolve: ") + ::gai_strerror(rc));
        return nullptr;
    }
    std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> owner(list, &::freeaddrinfo);
    // One deadline for all the addresses: of 3000 ms, an attempt that takes 2000 leaves 1000 for
    // the next.
    const int64_t deadline = steadyMillis() + timeoutMillis;
    for (const addrinfo* ai = list; ai; ai = ai->ai_next) {
        // Each failure overwrites *error, so the caller sees that of the last address tried.
        const int fd = connectOne(*ai, deadline, cancel, error);
        if (fd >= 0) return std::unique_ptr<TcpSocket>(new TcpSocket(fd));
        if (cancel && cancel->load()) break;
    }
    return nullptr;
}

// The lock is held for the whole buffer, so messages of two threads never interleave. A false
// return may come after part of the bytes has gone out.
bool TcpSocket::sendAll(const void* data, size_t length) {
    std::lock_guard lock(sendMutex_);
    const auto* p = static_cast<const char*>(data);
    while (length > 0) {
        if (shutdown_.load()) return false;
        // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that would
        // end the process. send may take only part: 4096 of 10000 bytes leaves 5904 for the next
        // round.
        const ssize_t n = ::send(fd_, p, length, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

long TcpSocket::recvSome(void* buffer, size_t capacity) {
    for (;;) {
        if (shutdown_.load()) return 0;
        const ssize_t n = ::recv(fd_, buffer, capacity, 0);
        if (n < 0 && errno == EINTR) continue;
        return static_cast<long>(n);
    }
}

// End of stream and socket errors count as readable too, since recv then returns at once. A
// negative time-out waits without limit.
bool TcpSocket::waitReadable(int timeoutMillis) {
    pollfd p{fd_, POLLIN, 0};
    return ::poll(&p, 1, timeoutMillis) > 0;
}

// Does not take sendMutex_: a sender blocked in send holds it, and this call is what wakes it.
void TcpSocket::shutdown() {
    if (shutdown_.exchange(true)) return;
    ::shutdown(fd_, SHUT_RDWR);
}

TcpListener::~TcpListener() {
    if (fd_ >= 0) ::close(fd_);
}

std::unique_ptr<TcpListener> TcpListener::listenLoopback(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return nullptr;
    // Lets the port be bound again while connections of an earlier run are still in TIME_WAIT.
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0) {
        ::close(fd);
        return nullptr;
    }
    // Reads the address back, because for port 0 the system has chosen the number.
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    return std::unique_ptr<TcpListener>(new TcpListener(fd, ntohs(addr.sin_port)));
}

// A time-out of 0 returns null without looking for a client. A failed poll or accept4 is retried
// until the deadline or close().
std::unique_ptr<TcpSocket> TcpListener::accept(int timeoutMillis) {
    const int64_t deadline = steadyMillis() + timeoutMillis;
    while (!closed_.load()) {
        const int64_t left = deadline - steadyMillis();
        if (left <= 0) return nullptr;
        pollfd p{fd_, POLLIN, 0};
        const int n = ::poll(&p, 1, static_cast<int>(std::min<int64_t>(left, kPollSliceMillis)));
        if (n <= 0) continue;
        const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        const int yes = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        return std::unique_ptr<TcpSocket>(new TcpSocket(fd));
    }
    return nullptr;
}

void TcpListener::close() {
    if (closed_.exchange(true)) return;
    ::shutdown(fd_, SHUT_RDWR);
}

}  // namespace platform
