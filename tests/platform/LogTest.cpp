// The log: levels decide before formatting, lines reach standard error in order whoever
// writes them, warnings at once, the rest by a flush, at exit or on a crash.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/Log.h"

namespace {

// Counts how often it is formatted.
struct Counted {
    // A pointer, so that a copy of the argument still counts in the test's own variable.
    int* formats;
};

}  // namespace

// A specialization must be declared in a namespace that encloses fmt, so the unnamed namespace is
// closed before it and opened again after it. The int formatter it derives from supplies the
// parsing of "{}".
template <>
struct fmt::formatter<Counted> : fmt::formatter<int> {
    // Counts first and prints the new count, so the number in a line tells which formatting
    // produced it.
    auto format(const Counted& c, fmt::format_context& ctx) const {
        ++*c.formats;
        return fmt::formatter<int>::format(*c.formats, ctx);
    }
};

namespace {

// Standard error into a file for the life of the object.
class CapturedStandardError {
  public:
    CapturedStandardError() : path_(testing::TempDir() + "kavira-log-" + std::to_string(getpid()) + ".txt") {
        // Lines gathered before the capture go to the old standard error, not into the file.
        platform::flushLog();
        saved_ = ::dup(STDERR_FILENO);
        FILE* f = std::fopen(path_.c_str(), "w");
        ::dup2(fileno(f), STDERR_FILENO);
        // Descriptor 2 is its own duplicate after dup2, so closing the stream leaves the
        // redirection in place.
        std::fclose(f);
    }
    ~CapturedStandardError() {
        // Must come before the descriptor is put back, or lines still gathered would miss the
        // file.
        platform::flushLog();
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        std::remove(path_.c_str());
    }
    // Does not flush, so it shows only what has really been written; the warning test depends on
    // that.
    std::string text() const {
        std::ifstream in(path_);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

  private:
    std::string path_;
    int saved_ = -1;
};

// Of the two lines with a Counted below Info and at Info, only the latter may be formatted. Had
// the first been formatted too, the text would read "info 2". The first argument picks the tag: -1
// is [host], 0 is [tab1], 1 is [tab2].
TEST(Log, LinesBelowTheLevelAreNeitherFormattedNorWritten) {
    std::vector<std::string> lines;
    platform::setLogSink([&](std::string_view line) { lines.emplace_back(line); });
    int formats = 0;
    platform::setLogLevel(platform::LogLevel::Info);
    platform::logf(0, platform::LogLevel::Debug, "debug {}", Counted{&formats});
    platform::logLine(1, platform::LogLevel::Debug, "debug text");
    platform::logf(-1, platform::LogLevel::Info, "info {}", Counted{&formats});
    platform::setLogLevel(platform::LogLevel::Debug);
    platform::logf(1, platform::LogLevel::Debug, "debug {}", Counted{&formats});
    // The sink refers to the local vector, so it has to go before the vector does.
    platform::setLogSink({});
    EXPECT_EQ(formats, 2);
    EXPECT_EQ(lines, (std::vector<std::string>{"[host] info: info 1", "[tab2] debug: debug 2"}));
}

TEST(Log, WarningsAreWrittenAtOnceAndEarlierLinesBeforeThemInOrder) {
    CapturedStandardError err;
    platform::logLine(0, platform::LogLevel::Debug, "first");
    platform::logf(-1, platform::LogLevel::Info, "second {}", 2);
    platform::logLine(1, platform::LogLevel::Warning, "third");
    // No flush: the warning took what was gathered before it along.
    EXPECT_EQ(err.text(), "[tab1] debug: first\n[host] info: second 2\n[tab2] warning: third\n");
    platform::logLine(0, platform::LogLevel::Debug, "fourth");
    platform::flushLog();
    // The file still holds the earlier lines; the search from the end picks the last [tab1] line.
    EXPECT_EQ(err.text().substr(err.text().rfind("[tab1]")), "[tab1] debug: fourth\n");
}

TEST(Log, AManyThreadedFloodLosesNoLine) {
    CapturedStandardError err;
    constexpr int kThreads = 4, kLines = 20000;  // several times the gathering bound
    std::vector<std::thread> threads;
    // Each thread takes its own copy of t, because the loop goes on changing it while the threads
    // run.
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i)
                platform::logf(t % 2, platform::LogLevel::Debug, "thread {} line {:05} of a long enough run",
                               t, i);
        });
    // After the joins every logf call has returned, so the flush has all 4 * 20000 = 80000 lines
    // to account for.
    for (auto& t : threads) t.join();
    platform::flushLog();
    const std::string text = err.text();
    size_t lines = 0;
    for (char c : text) lines += c == '\n';
    EXPECT_EQ(lines, static_cast<size_t>(kThreads * kLines));
    EXPECT_NE(text.find("thread 3 line 19999 of"), std::string::npos);
}

TEST(LogDeathTest, GatheredLinesAreWrittenAtExitAndOnACrash) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: the writer thread runs there
    // The line is below Warning and nobody flushes it, so only the work done at exit can bring it
    // out. The pattern is matched against the child's standard error.
    EXPECT_EXIT(
        {
            platform::logLine(0, platform::LogLevel::Debug, "said before exit");
            std::exit(3);
        },
        testing::ExitedWithCode(3), "\\[tab1\\] debug: said before exit");
    // abort runs no exit handlers or static destructors, so the line has to come out by another
    // way than in the case above.
    EXPECT_DEATH(
        {
            platform::logLine(1, platform::LogLevel::Debug, "said before abort");
            std::abort();
        },
        "\\[tab2\\] debug: said before abort");
}

}  // namespace
