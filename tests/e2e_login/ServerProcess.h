#pragma once
// kavira-server as a child process for the end-to-end tests: started on a free loopback port
// with every request logged, its log read back as the list of requests it received.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace e2elogin {

// One request as the server logged it: "server: #<connection> <- <command>[/<sub>]".
struct Request {
    int connection = 0;
    std::string command;  // "-29/0", "-87", ...
};

class ServerProcess {
  public:
    // extraArgs go after the usual ones (another world with --world-dir, for instance).
    ServerProcess(const std::string& dataDir, const std::string& logFile,
                  const std::vector<std::string>& extraArgs = {})
        : logFile_(logFile) {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) return;
        // With --control the console reads a pipe of ours (command()) and answers on standard
        // output, which stays open for it.
        const bool control = std::find(extraArgs.begin(), extraArgs.end(), "--control") != extraArgs.end();
        int inFds[2] = {-1, -1};
        if (control && ::pipe(inFds) != 0) return;
        std::vector<std::string> args{KAVIRA_SERVER_BIN, "--port", "0", "--data-dir", dataDir, "--verbose"};
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        if (control) {
            posix_spawn_file_actions_adddup2(&actions, inFds[0], 0);
            posix_spawn_file_actions_addclose(&actions, inFds[1]);
        }
        posix_spawn_file_actions_addopen(&actions, 2, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (::posix_spawn(&pid_, KAVIRA_SERVER_BIN, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeFds[1]);
        if (control) {
            ::close(inFds[0]);
            controlFd_ = inFds[1];
        }
        // "kavira-server listening on 127.0.0.1:<port>"
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd p{pipeFds[0], POLLIN, 0};
            if (::poll(&p, 1, 200) <= 0) continue;
            char buf[128];
            const ssize_t n = ::read(pipeFds[0], buf, sizeof buf);
            if (n <= 0) break;
            line.append(buf, static_cast<size_t>(n));
        }
        if (control)
            outFd_ = pipeFds[0];
        else
            ::close(pipeFds[0]);
        // Only the first line: more may have come in the same read (the QR service's address).
        line = line.substr(0, line.find('\n'));
        std::smatch m;
        if (std::regex_search(line, m, std::regex(":(\\d+)\\s*$"))) port_ = std::stoi(m[1]);
    }
    ~ServerProcess() { stop(); }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int port() const { return port_; }

    // One line to the control console (a server started with --control).
    bool command(const std::string& line) {
        if (controlFd_ < 0) return false;
        const std::string text = line + "\n";
        return ::write(controlFd_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    }

    // SIGTERM, then the exit status (-1 when it had to be killed).
    int stop() {
        if (controlFd_ >= 0) ::close(controlFd_), controlFd_ = -1;
        if (pid_ <= 0) {
            if (outFd_ >= 0) ::close(outFd_), outFd_ = -1;
            return status_;
        }
        ::kill(pid_, SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        int status = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                return status_;
            }
            ::usleep(10000);
        }
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
        return status_ = -1;
    }

    std::string log() const {
        std::ifstream in(logFile_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::vector<Request> requests() const {
        std::vector<Request> out;
        const std::string text = log();
        const std::regex line("server: #(\\d+) <- (-?\\d+(?:/-?\\d+)?) \\(");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator();
             ++it)
            out.push_back({std::stoi((*it)[1]), (*it)[2]});
        return out;
    }

  private:
    std::string logFile_;
    pid_t pid_ = -1;
    int controlFd_ = -1, outFd_ = -1;
    int port_ = 0;
    int status_ = -1;
};

}  // namespace e2elogin
