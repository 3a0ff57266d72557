// Messages dispatched per second for a mix seen while playing: other characters moving, monster
// hp changes and chat. The dispatcher alone: no sessions, no one-message-per-event pacing; but
// with tab 1's log as shipped: every debug line it writes goes to standard error, pointed here
// at /dev/null or at a file. The same mix with debug lines off (as in tab 2) is the baseline.
// Rates are per second of real time (the log writer runs on a thread of its own); vs_goal is
// the rate against the 4 M messages/s we want with the log on.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/Controller.h"
#include "net/ISession.h"
#include "net/Service.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "world/Char.h"
#include "world/GameScr.h"

using namespace S1;

namespace {

class DropSession : public ISession {
  public:
    void sendMessage(std::unique_ptr<Message>) override {}
};

struct Bytes {
    std::vector<int8_t> v;
    Bytes& b(int x) {
        v.push_back(static_cast<int8_t>(x));
        return *this;
    }
    Bytes& s(int x) { return b(x >> 8).b(x); }
    Bytes& i(int x) { return s(x >> 16).s(x); }
    Bytes& t(const std::string& text) {
        s(static_cast<int>(text.size()));
        for (char c : text) b(c);
        return *this;
    }
};

double processCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(u.ru_utime) + seconds(u.ru_stime);
}

enum class LogTo { DevNull, File, Off };

// Standard error pointed elsewhere for one benchmark, and back afterwards.
class StandardErrorTo {
  public:
    explicit StandardErrorTo(const std::string& path) : saved_(::dup(STDERR_FILENO)) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) {
            ::dup2(fd, STDERR_FILENO);
            ::close(fd);
        }
    }
    ~StandardErrorTo() {
        platform::flushLog();
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }

  private:
    int saved_;
};

void BM_DispatchMix(benchmark::State& state, LogTo logTo) {
    static DropSession dropped;
    char dir[] = "/tmp/kavira-bench-XXXXXX";
    if (!mkdtemp(dir)) {
        state.SkipWithError("no temp dir");
        return;
    }
    platform::files::setDataDir(std::string(dir) + "/data");
    platform::files::setConfigFile(std::string(dir) + "/kavira.conf");
    const std::string logFile = std::string(dir) + "/stderr.log";
    std::optional<StandardErrorTo> redirect;
    redirect.emplace(logTo == LogTo::File ? logFile : "/dev/null");
    platform::setLogLevel(logTo == LogTo::Off ? platform::LogLevel::Info : platform::LogLevel::Debug);
    Service& service = Service::gI();
    service.mainSession = service.secondSession = service.session = &dropped;
    GameScr::resetAllvector();
    for (int id = 1; id <= 20; ++id) {
        auto c = std::make_unique<Char>();
        c->charID = id;
        GameScr::vCharInMap.push_back(std::move(c));
    }
    for (int k = 0; k < 20; ++k) GameScr::vMob.push_back(std::make_unique<Mob>());

    // 6 moves, 3 monster hp changes, 1 chat in every 10 messages.
    struct Kind {
        int command;
        std::vector<int8_t> payload;
    };
    std::vector<Kind> mix;
    for (int k = 0; k < 6; ++k) mix.push_back({-7, Bytes().i(1 + k * 3).s(100 + k).s(200).v});
    for (int k = 0; k < 3; ++k) mix.push_back({45, Bytes().b(k).i(1000 - k).v});
    mix.push_back({44, Bytes().i(7).t("Có ai đi săn boss không?").v});

    Controller& c = Controller::gI();
    size_t n = 0;
    const double cpuBefore = processCpuSeconds();
    for (auto _ : state) {
        const Kind& k = mix[n++ % mix.size()];
        Message m(static_cast<int8_t>(k.command), k.payload);
        c.onMessage(m);
        // The file's blocks are given back now and then (its size still counts every byte).
        if (logTo == LogTo::File && (n & 0xFFFFF) == 0) [[maybe_unused]]
            int r = ::ftruncate(STDERR_FILENO, 0);
        if (GameScr::flyTexts.size() > 1000) GameScr::flyTexts.clear();  // the game screen ages them out
    }
    // At most the writer's bound of lines (1 MiB) is still unwritten here, and is not timed.
    redirect.reset();
    // Both threads' CPU, the log writer's included: what the log costs when cores are scarce.
    state.counters["process_cpu_ns_per_msg"] =
        (processCpuSeconds() - cpuBefore) * 1e9 / static_cast<double>(n);
    platform::setLogLevel(platform::LogLevel::Debug);
    state.SetItemsProcessed(static_cast<int64_t>(n));
    state.counters["vs_goal"] = benchmark::Counter(static_cast<double>(n) / 4e6, benchmark::Counter::kIsRate);
    if (logTo == LogTo::File) {
        struct stat st {};
        if (::stat(logFile.c_str(), &st) == 0)
            state.counters["log_bytes_per_msg"] = static_cast<double>(st.st_size) / static_cast<double>(n);
        ::unlink(logFile.c_str());
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK_CAPTURE(BM_DispatchMix, log_to_dev_null, LogTo::DevNull)->UseRealTime();
BENCHMARK_CAPTURE(BM_DispatchMix, log_to_file, LogTo::File)->UseRealTime();
BENCHMARK_CAPTURE(BM_DispatchMix, debug_lines_off, LogTo::Off)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
