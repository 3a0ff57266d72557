// The kavira-server program: options, the printed port, and a clean stop on SIGTERM.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "TestClient.h"
#include "shared/DefaultServer.h"
#include "shared/TabObject.h"
#include "support/Process.h"

// Runs the built server as a separate process and judges it from outside, by its output, its exit
// status and one client connection. Runs that end by themselves go through
// testsupport::runProcess; the test that needs a live server uses start() to spawn it into a
// Running, reads the port from its first line, logs a client in and then signals it. Running owns
// the child and the read end of its pipe, so an ASSERT that leaves the test early still ends the
// process. One test also compares README.md and scripts/run with the compiled constants.
extern char** environ;

namespace {

// Starts the program with its standard output on a pipe.
struct Running {
    // Above 0 while a child is still to be reaped. wait() sets it back to -1, so the destructor
    // cannot signal a pid the system has since given to another process.
    pid_t pid = -1;
    int out = -1;

    // Reads standard output until a line ends, or the time is up.
    std::string firstLine(int timeoutMs) {
        // The result may hold more than one line, because a read takes whatever the pipe has. It
        // has no newline when the time ran out or the output ended first.
        std::string text;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (text.find('\n') == std::string::npos) {
            // Worked out again in each round, so output that trickles in cannot stretch the total:
            // of 10000 ms with 4000 gone, poll gets 6000.
            int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            deadline - std::chrono::steady_clock::now())
                                            .count());
            pollfd p{out, POLLIN, 0};
            if (left <= 0 || ::poll(&p, 1, left) <= 0) break;
            char buf[256];
            ssize_t n = ::read(out, buf, sizeof buf);
            // A read of 0 means that no write end is open any more. The child's exit can bring
            // this about because start() closes the parent's copy.
            if (n <= 0) break;
            text.append(buf, static_cast<size_t>(n));
        }
        return text;
    }

    // The exit status, or -1 when it has not ended within the time.
    int wait(int timeoutMs) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                // Death by a signal gives 128 plus its number, as in a shell: a SIGTERM that
                // simply killed the server would give 143 and fail the test for 0.
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            ::usleep(10000);
        }
        return -1;
    }

    ~Running() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (out >= 0) ::close(out);
    }
};

bool start(Running& r, std::vector<std::string> args) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return false;
    std::vector<std::string> all{KAVIRA_SERVER_BIN};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into the strings of `all`, so that vector must not change until posix_spawn has
    // returned.
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    int rc = ::posix_spawn(&r.pid, KAVIRA_SERVER_BIN, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    r.out = pipeFds[0];
    return rc == 0;
}

std::string readSourceFile(const std::string& relative) {
    std::ifstream f(std::string(KAVIRA_SOURCE_DIR) + "/" + relative);
    std::stringstream all;
    all << f.rdbuf();
    return all.str();
}

}  // namespace

// The server listens where the client's default server list looks, and the README's way of
// starting it works after scripts/run.
TEST(ServerProgram, DefaultPortIsTheClientsDefaultServerAndTheReadmeCommandsAreBuilt) {
    const std::string port = std::to_string(kavira::kDefaultServerPort);
    auto help = testsupport::runProcess(KAVIRA_SERVER_BIN, {"--help"});
    EXPECT_NE(help.output.find("(default " + port + ";"), std::string::npos) << help.output;
    // The colons on both sides make the whole port number match, not a part of a longer one.
    EXPECT_NE(kavira::TabObject::defaultServerList("127.0.0.1").find(":127.0.0.1:" + port + ":"),
              std::string::npos);

    const std::string readme = readSourceFile("README.md");
    const std::string run = readSourceFile("scripts/run");
    ASSERT_FALSE(readme.empty());
    ASSERT_FALSE(run.empty());
    std::smatch m;
    ASSERT_TRUE(std::regex_search(readme, m, std::regex("kavira-server +# 127\\.0\\.0\\.1:([0-9]+)")));
    EXPECT_EQ(m[1].str(), port);
    // Every program the README starts from the release build is a target scripts/run builds.
    const std::map<std::string, std::string> targetOf = {{"src/kavira", "kavira"},
                                                         {"src/server/kavira-server", "kavira_server_bin"}};
    ASSERT_TRUE(std::regex_search(run, m, std::regex("--target ([^\\n]*)")));
    // With a space at both ends each target can be looked up as a whole word, so "kavira" is not
    // found inside "kavira_server_bin".
    const std::string targets = " " + m[1].str() + " ";
    const std::regex program("build/release/([a-z/_-]+)");
    int programs = 0;
    for (auto it = std::sregex_iterator(readme.begin(), readme.end(), program); it != std::sregex_iterator();
         ++it, ++programs) {
        const std::string path = (*it)[1].str();
        ASSERT_TRUE(targetOf.count(path)) << "the README starts " << path;
        EXPECT_NE(targets.find(" " + targetOf.at(path) + " "), std::string::npos) << path;
    }
    // Without this the loop would pass when the pattern matches nothing in the README.
    EXPECT_GE(programs, 2);
}

TEST(ServerProgram, HelpAndBadOptions) {
    auto help = testsupport::runProcess(KAVIRA_SERVER_BIN, {"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* option : {"--address", "--port", "--data-dir", "--world-dir", "--res-dir",
                               "--no-secondary", "--per-address", "--new-accounts", "--control"})
        EXPECT_NE(help.output.find(option), std::string::npos) << option;
    EXPECT_EQ(testsupport::runProcess(KAVIRA_SERVER_BIN, {"--bogus"}).status, 2);
    // 70000 is above 65535, the highest TCP port. Mistakes on the command line give 2, while a
    // start that fails later gives 1.
    EXPECT_EQ(testsupport::runProcess(KAVIRA_SERVER_BIN, {"--port", "70000"}).status, 2);
    EXPECT_EQ(testsupport::runProcess(KAVIRA_SERVER_BIN, {"--port"}).status, 2);
    EXPECT_EQ(testsupport::runProcess(KAVIRA_SERVER_BIN, {"--new-accounts", "many"}).status, 2);
    // A world that cannot be read stops the start with a message.
    auto noWorld = testsupport::runProcess(
        KAVIRA_SERVER_BIN, {"--port", "0", "--world-dir", testsupport::tempDir("noworld"), "--data-dir",
                            testsupport::tempDir("noworld-data")});
    EXPECT_EQ(noWorld.status, 1);
    EXPECT_NE(noWorld.output.find("world"), std::string::npos);
}

TEST(ServerProgram, PrintsItsFreePortServesAndStopsOnSigterm) {
    Running r;
    ASSERT_TRUE(start(r, {"--port", "0", "--data-dir", testsupport::tempDir("program")}));
    std::string line = r.firstLine(10000);
    std::smatch match;
    ASSERT_TRUE(std::regex_search(line, match, std::regex("listening on 127\\.0\\.0\\.1:([0-9]+)"))) << line;
    int port = std::stoi(match[1]);

    servertest::TestClient c;
    ASSERT_TRUE(servertest::connectAndLogin(c, port, "nina", "pass123"));
    ASSERT_EQ(::kill(r.pid, SIGTERM), 0);
    EXPECT_EQ(r.wait(5000), 0);
    EXPECT_TRUE(c.waitClosed(1000));
}
