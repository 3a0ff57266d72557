/*
 * Provides blocking TCP input and output: a listener that accepts connections, and helpers that
 * send and receive with time limits. listen binds the first usable address; accept then waits on
 * that socket and on a wake pipe together, so another thread can end the wait. WakeFd does the
 * same for a thread waiting in receive. SocketFd owns its descriptor, while the functions in net
 * borrow a raw one and never close it.
 */
#include "server/TcpListener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include <fmt/format.h>

namespace kvserver {

SocketFd& SocketFd::operator=(SocketFd&& o) noexcept {
    // Without this test a self-move would close the descriptor and then keep nothing.
    if (this != &o) {
        reset();
        fd_ = o.release();
    }
    return *this;
}

// Hands the descriptor to the caller, who now has to close it.
int SocketFd::release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
}

void SocketFd::reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

TcpListener::TcpListener() {
    // Without a pipe the listener still works, but wake() does nothing and accept waits on the
    // socket alone.
    if (::pipe2(wakePipe_, O_CLOEXEC | O_NONBLOCK) != 0) wakePipe_[0] = wakePipe_[1] = -1;
}

TcpListener::~TcpListener() {
    close();
    for (int& fd : wakePipe_)
        if (fd >= 0) ::close(fd), fd = -1;
}

bool TcpListener::listen(const std::string& address, int port) {
    if (port < 0 || port > 65535) {
        error_ = fmt::format("port {} is outside 0..65535", port);
        return false;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    std::string service = std::to_string(port);
    int rc = ::getaddrinfo(address.c_str(), service.c_str(), &hints, &found);
    if (rc != 0) {
        error_ = fmt::format("address {}: {}", address, gai_strerror(rc));
        return false;
    }
    // Takes the first address that can be bound. A failed attempt closes its socket when fd leaves
    // the loop body.
    for (addrinfo* a = found; a; a = a->ai_next) {
        SocketFd fd(::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol));
        if (!fd.valid()) continue;
        int one = 1;
        ::setsockopt(fd.get(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (::bind(fd.get(), a->ai_addr, a->ai_addrlen) != 0 || ::listen(fd.get(), 64) != 0) {
            error_ = fmt::format("cannot listen on {}:{}: {}", address, port, std::strerror(errno));
            continue;
        }
        // Port 0 lets the system choose, so the real port is read back from the socket.
        sockaddr_storage bound{};
        socklen_t len = sizeof bound;
        ::getsockname(fd.get(), reinterpret_cast<sockaddr*>(&bound), &len);
        port_ = bound.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                                            : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
        listenFd_ = std::move(fd);
        break;
    }
    ::freeaddrinfo(found);
    if (!listenFd_.valid() && error_.empty()) error_ = fmt::format("cannot listen on {}:{}", address, port);
    return listenFd_.valid();
}

std::optional<TcpListener::Accepted> TcpListener::accept() {
    while (listenFd_.valid()) {
        pollfd fds[2] = {{listenFd_.get(), POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
        // With only one entry polled, the second keeps its initial revents of 0 and the test below
        // stays false.
        int n = ::poll(fds, wakePipe_[0] >= 0 ? 2 : 1, -1);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        // Tested first, so a wake beats a waiting connection. The byte is not read here, so later
        // calls return nothing too.
        if (fds[1].revents) return std::nullopt;
        if (!(fds[0].revents & POLLIN)) {
            if (fds[0].revents & (POLLERR | POLLNVAL)) return std::nullopt;
            continue;
        }
        sockaddr_storage peer{};
        socklen_t len = sizeof peer;
        int fd = ::accept4(listenFd_.get(), reinterpret_cast<sockaddr*>(&peer), &len, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED || errno == EAGAIN) continue;
            if (errno == EMFILE || errno == ENFILE) {
                ::poll(nullptr, 0, 50);  // out of descriptors: do not spin
                continue;
            }
            return std::nullopt;
        }
        char host[NI_MAXHOST] = "?", serv[NI_MAXSERV] = "?";
        ::getnameinfo(reinterpret_cast<sockaddr*>(&peer), len, host, sizeof host, serv, sizeof serv,
                      NI_NUMERICHOST | NI_NUMERICSERV);
        return Accepted{SocketFd(fd), fmt::format("{}:{}", host, serv), host};
    }
    return std::nullopt;
}

void TcpListener::wake() {
    if (wakePipe_[1] >= 0) {
        uint8_t b = 1;
        // The pipe does not block; if it is full it is readable already, so a failed write loses
        // nothing.
        [[maybe_unused]] ssize_t n = ::write(wakePipe_[1], &b, 1);
    }
}

void TcpListener::close() {
    listenFd_.reset();
}

WakeFd::WakeFd() : fd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

void WakeFd::wake() {
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(fd_.get(), &one, sizeof one);  // a full counter is still awake
}

// One read sets the counter back to 0, so several wakes before it count as one. With nothing
// pending it returns at once.
void WakeFd::clear() {
    uint64_t count = 0;
    [[maybe_unused]] ssize_t n = ::read(fd_.get(), &count, sizeof count);
}

namespace net {

// Turns off the delay that gathers small writes, so short messages leave at once.
void prepareConnection(int fd) {
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

// One deadline covers the whole buffer, but it is looked at only when the socket cannot take more.
// On false, part of the bytes may already be sent.
bool sendAll(int fd, std::span<const uint8_t> bytes, int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    size_t done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE; MSG_DONTWAIT leaves
        // the waiting to poll, which knows the time left.
        ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n >= 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{fd, POLLOUT, 0};
        int ready = ::poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno != EINTR) return false;
        if (ready > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL))) return false;
    }
    return true;
}

// A result of 0 has two meanings: with timedOut set nothing arrived in time, otherwise the peer
// has closed its side. Negative is an error. An interrupted wait starts again with the full
// timeout.
long receive(int fd, uint8_t* buffer, size_t size, int timeoutMs, bool& timedOut) {
    timedOut = false;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        int n = ::poll(&p, 1, timeoutMs);
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) {
            timedOut = true;
            return 0;
        }
        ssize_t got = ::recv(fd, buffer, size, 0);
        if (got < 0 && errno == EINTR) continue;
        return static_cast<long>(got);
    }
}

long receive(int fd, WakeFd& wake, uint8_t* buffer, size_t size, int timeoutMs, bool& timedOut, bool& woken) {
    timedOut = woken = false;
    for (;;) {
        pollfd p[2] = {{fd, POLLIN, 0}, {wake.get(), POLLIN, 0}};
        int n = ::poll(p, 2, timeoutMs);
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) {
            timedOut = true;
            return 0;
        }
        // A wake goes before data that is ready at the same time; those bytes stay in the socket
        // for the next call.
        if (p[1].revents & POLLIN) {
            wake.clear();
            woken = true;
            return 0;
        }
        ssize_t got = ::recv(fd, buffer, size, 0);
        if (got < 0 && errno == EINTR) continue;
        return static_cast<long>(got);
    }
}

// Ends traffic both ways but leaves the descriptor open, so a thread waiting in receive returns
// while its number stays reserved.
void shutdownBoth(int fd) {
    ::shutdown(fd, SHUT_RDWR);
}

}  // namespace net

}  // namespace kvserver
