#include "platform/Log.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace platform {
namespace {

constexpr auto kWriteInterval = std::chrono::milliseconds(50);  // how long a debug line may wait
constexpr size_t kMaxGathered = 1 << 20;  // beyond this the logging thread writes out itself

void writeAll(const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(STDERR_FILENO, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // standard error is gone: nothing more to do with the lines
        data += n;
        size -= static_cast<size_t>(n);
    }
}

// Lines logged but not yet written, and the thread that writes them.
//
// gatherMutex guards `gathered` and the writer's state; writeMutex is held from taking the
// gathered lines until they are written, so lines reach standard error in the order logged
// whoever writes them.
struct Gatherer {
    std::mutex gatherMutex;
    std::condition_variable wake;
    std::string gathered;
    std::thread writer;
    bool started = false;
    bool stopping = false;
    bool stopped = false;  // after exit began: lines are written at once
    std::mutex writeMutex;
    std::string writing;  // under writeMutex

    std::function<void(std::string_view)> sink;  // under gatherMutex

    // Writes out what is gathered. Takes writeMutex, then gatherMutex.
    void writeOut() {
        std::lock_guard w(writeMutex);
        {
            std::lock_guard g(gatherMutex);
            writing.swap(gathered);
        }
        writeAll(writing.data(), writing.size());
        writing.clear();
    }

    void run() {
        std::unique_lock g(gatherMutex);
        while (!stopping) {
            wake.wait_for(g, kWriteInterval, [&] { return stopping || !gathered.empty(); });
            if (gathered.empty()) continue;
            g.unlock();
            writeOut();
            g.lock();
        }
    }
};

// Never destroyed: threads and static destructors may still log while the process ends.
union NeverDestroyed {
    Gatherer g;
    NeverDestroyed() : g() {}
    ~NeverDestroyed() {}
};

Gatherer& gatherer() {
    static NeverDestroyed holder;
    return holder.g;
}

// At exit: stop the writer and write what is left; later lines are written at once.
void stopAtExit() {
    Gatherer& g = gatherer();
    {
        std::lock_guard lock(g.gatherMutex);
        g.stopping = true;
    }
    g.wake.notify_one();
    if (g.writer.joinable()) g.writer.join();
    g.writeOut();
    std::lock_guard lock(g.gatherMutex);
    g.stopped = true;
}

// A crash writes what is gathered before the previous handler (or the default action) runs.
// The gatherer's lock may be held by the crashing thread, so the lines are read without it:
// at worst a line is cut.
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction previousActions[sizeof kCrashSignals / sizeof kCrashSignals[0]];

void onCrash(int signal) {
    Gatherer& g = gatherer();
    writeAll(g.writing.data(), g.writing.size());
    writeAll(g.gathered.data(), g.gathered.size());
    g.writing.clear();
    g.gathered.clear();
    for (size_t i = 0; i < std::size(kCrashSignals); ++i)
        if (kCrashSignals[i] == signal) sigaction(signal, &previousActions[i], nullptr);
    // Returning runs the faulting instruction again, now under the previous handler; abort()
    // raises again by itself.
}

void installCrashHandlers() {
    struct sigaction action {};
    action.sa_handler = onCrash;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (size_t i = 0; i < std::size(kCrashSignals); ++i)
        sigaction(kCrashSignals[i], &action, &previousActions[i]);
}

// Under gatherMutex.
void startWriterLocked(Gatherer& g) {
    g.started = true;
    g.gathered.reserve(64 * 1024);
    g.writer = std::thread([&g] { g.run(); });
    std::atexit(stopAtExit);
    installCrashHandlers();
}

// "[tab1] debug: " and the like, for each tab (-1 the host) and level. Plain constants: lines
// are logged from destructors that run while the process ends, after any static object of this
// file could have been destroyed.
void appendPrefix(fmt::memory_buffer& line, int tab, LogLevel level) {
    static constexpr const char* kLevels[] = {"debug", "info", "warning", "error"};
    static constexpr const char* kTabs[] = {"[host] ", "[tab1] ", "[tab2] "};
    const char* t = kTabs[tab < 0 ? 0 : tab == 0 ? 1 : 2];
    const char* l = kLevels[static_cast<size_t>(level)];
    line.append(std::string_view(t));
    line.append(std::string_view(l));
    line.append(std::string_view(": "));
}

void emit(int tab, LogLevel level, fmt::string_view format, fmt::format_args args) {
    // Formatted outside the lock, on the stack (its inline storage holds most lines). Not a
    // thread_local: lines are still logged while threads and the process end, after such a
    // buffer would have been destroyed.
    fmt::memory_buffer line;
    appendPrefix(line, tab, level);
    fmt::vformat_to(fmt::appender(line), format, args);

    Gatherer& g = gatherer();
    bool writeNow = false;
    {
        std::unique_lock lock(g.gatherMutex);
        if (g.sink) {
            g.sink(std::string_view(line.data(), line.size()));
            return;
        }
        if (!g.started) startWriterLocked(g);
        g.gathered.append(line.data(), line.size());
        g.gathered.push_back('\n');
        // Warnings and errors, and lines logged while the process ends, are written before
        // this returns; so is a backlog the writer has not kept up with.
        writeNow = level >= LogLevel::Warning || g.stopped || g.gathered.size() > kMaxGathered;
    }
    if (writeNow) g.writeOut();
}

}  // namespace

namespace detail {
void logFormatted(int tab, LogLevel level, fmt::string_view format, fmt::format_args args) {
    emit(tab, level, format, args);
}
}  // namespace detail

void setLogLevel(LogLevel minimum) {
    detail::minimumLogLevel.store(static_cast<int>(minimum), std::memory_order_relaxed);
}

void logLine(int tab, LogLevel level, std::string_view text) {
    if (!logEnabled(level)) return;
    emit(tab, level, "{}", fmt::make_format_args(text));
}

void setLogSink(std::function<void(std::string_view)> sink) {
    flushLog();  // lines logged before go where they were meant to
    Gatherer& g = gatherer();
    std::lock_guard lock(g.gatherMutex);
    g.sink = std::move(sink);
}

void flushLog() {
    gatherer().writeOut();
}

}  // namespace platform
