// The control console: malformed lines are refused with a reason, and kavira-server --control
// driven through a pipe reaches a connected player with every command.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include "LiveWorldClient.h"
#include "server/ByteReader.h"
#include "server/ControlConsole.h"
#include "server/GameServer.h"
#include "server/LiveWorld.h"
#include "server/World.h"
#include "support/Process.h"

// Tests the console at two levels. First, lines go straight to ControlConsole::handle over a world
// without players, which checks parsing and refusals. Then the real server binary runs as a child
// process: Program sends a command down one pipe and reads the answer line from the other, while a
// logged-in WorldPlayer receives the resulting message over its socket. Commands and answers are
// paired only by order, so a command that gave two lines, or none, would upset each answer after
// it.
extern char** environ;

using kvserver::ByteReader;
using kvserver::Message;
using servertest::only;
using servertest::WorldPlayer;

namespace {

// Nobody is connected to this world, so the answer "no player Nobody" shows that a line passed the
// argument checks and got as far as the player lookup. A usage or hex error shows that it was
// stopped before that.
TEST(ControlConsole, RefusesMalformedLinesWithAReason) {
    std::string error;
    auto world = kvserver::World::load(kvserver::GameServer::defaultWorldDir(), error);
    ASSERT_TRUE(world) << error;
    kvserver::LiveWorld live(*world, nullptr);
    kvserver::ControlConsole console(live);

    struct Case {
        std::string line, answer;  // the answer starts with this
    };
    // Many cases sit just past a limit. The commands 128 and -129 are one outside the range of a
    // signed byte, and 2 * 32768 hex digits make 32768 bytes, one more than a signed 16-bit length
    // can express. Neighbouring lines with valid arguments, such as "timer Nobody 7 30", show that
    // the same command is otherwise accepted.
    const std::vector<Case> cases = {
        {"", "error: empty line"},
        {"    ", "error: empty line"},
        {"frobnicate now", "error: unknown command frobnicate"},
        {"say", "error: usage: say PLAYER TEXT"},
        {"say Nobody", "error: usage: say PLAYER TEXT"},
        {"say Nobody hello", "error: no player Nobody in the world"},
        {"say Nobody a\x01z", "error: control characters"},
        {"vip", "error: usage: vip TEXT"},
        {"vip the boss is here", "ok: vip line to 0 players"},
        {"send Nobody", "error: usage: send PLAYER CMD"},
        {"send Nobody 128 00", "error: usage: send PLAYER CMD"},
        {"send Nobody -129", "error: usage: send PLAYER CMD"},
        {"send Nobody 1x 00", "error: usage: send PLAYER CMD"},
        {"send Nobody 94 0", "error: bad hex payload"},
        {"send Nobody 94 0g", "error: bad hex payload"},
        {"send Nobody 94 00 11", "error: usage: send PLAYER CMD"},
        {"send Nobody 94 " + std::string(2 * 32768, 'a'), "error: bad hex payload"},
        {"send Nobody -25 0001", "error: no player Nobody in the world"},
        {"timer Nobody 7", "error: usage: timer"},
        {"timer Nobody 7 -1", "error: usage: timer"},
        {"timer Nobody 7 30", "error: no player Nobody in the world"},
        {"give Nobody 6", "error: usage: give"},
        {"give Nobody 6 0", "error: usage: give"},
        {"give Nobody 6 3", "error: no player Nobody in the world"},
        {"task Nobody 200", "error: usage: task"},
        {"task Nobody 31", "error: no player Nobody in the world"},
        {"boss 1", "error: usage: boss TEMPLATE MAP ZONE"},
        {"boss 99 0 0", "error: no boss template 99"},
        {"boss 1 200 0", "error: no map 200 zone 0 in the world"},
        {"ext Nobody", "error: usage: ext PLAYER NAME (NAME one of: "},
        {"ext Nobody nothing", "error: no extended message nothing"},
        {"ext Nobody radar", "error: no player Nobody in the world"},
        {"autoplay Nobody 2", "error: usage: autoplay"},
        {"autoplay Nobody 1", "error: no player Nobody in the world"},
        {"bubble Nobody 3", "error: usage: bubble"},
        {"bubble Nobody 3 Chào", "error: no player Nobody in the world"},
        {"tick Nobody", "error: usage: tick"},
        {"form Nobody", "error: usage: form"},
        {"store Nobody 7 0", "error: bad hex data"},
        {"store Nobody 7 0102", "error: no player Nobody in the world"},
        {"load Nobody x", "error: usage: load"},
        {"check Nobody room", "error: usage: check"},
        {"check Nobody map", "error: no player Nobody in the world"},
        {"effect Nobody 5", "error: usage: effect"},
        {"reset 0", "ok: map 0 starts over"},
        {"reset 254", "error: no map 254 in the world"},
        {"reset", "error: usage: reset MAP"},
        {std::string(kvserver::ControlConsole::kMaxLine + 1, 'x'), "error: line too long"},
        {"help", "ok: say PLAYER TEXT"},
    };
    for (const Case& c : cases) {
        std::string got = console.handle(c.line);
        // Only the start is compared, so usage texts and lists of names may go on after it.
        EXPECT_EQ(got.substr(0, c.answer.size()), c.answer) << c.line.substr(0, 60);
        // An answer has to stay on one line, because whoever reads the pipe takes one line as one
        // answer.
        EXPECT_EQ(got.find('\n'), std::string::npos);
    }
}

// kavira-server --control with its standard input and output on pipes.
struct Program {
    // Above 0 only while there is a child that has not been reaped; the destructor relies on this.
    pid_t pid = -1;
    // The parent's ends of the two pipes, with -1 for one that is not open.
    int in = -1, out = -1;
    // Output already read from the pipe but not yet returned; one read may bring several lines or
    // part of one.
    std::string buffered;

    // Creates one pipe per direction, starts the server with its ends as descriptors 0 and 1, and
    // keeps the other ends. The parent closes its copies of the child's ends; otherwise a read
    // from out would never report end of file after the child exits.
    bool start(const std::vector<std::string>& args) {
        int toChild[2], fromChild[2];
        if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) return false;
        std::vector<std::string> all{KAVIRA_SERVER_BIN};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        // These pointers refer to the strings in all, which must stay alive and unchanged until
        // the spawn call returns.
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
        // The child must not keep the parent's ends. If it held the writing end of its own input,
        // closing in on this side would never give it an end of file.
        posix_spawn_file_actions_addclose(&actions, toChild[1]);
        posix_spawn_file_actions_addclose(&actions, fromChild[0]);
        // posix_spawn returns the error number itself, with 0 for success. Passing environ gives
        // the child this process's environment.
        int rc = ::posix_spawn(&pid, KAVIRA_SERVER_BIN, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(toChild[0]);
        ::close(fromChild[1]);
        in = toChild[1];
        out = fromChild[0];
        return rc == 0;
    }

    bool write(const std::string& line) {
        std::string all = line + "\n";
        size_t done = 0;
        while (done < all.size()) {
            // A pipe may accept only part of the data, so the loop goes on from the first byte not
            // yet written.
            ssize_t n = ::write(in, all.data() + done, all.size() - done);
            if (n <= 0) return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }

    // The next line of standard output, without its newline; empty on timeout.
    std::string line(int timeoutMs = 10000) {
        // One deadline covers all the reads, so output that arrives in small pieces cannot extend
        // the wait.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (buffered.find('\n') == std::string::npos) {
            int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            deadline - std::chrono::steady_clock::now())
                                            .count());
            pollfd p{out, POLLIN, 0};
            // The test for left comes first because poll takes a negative timeout as waiting
            // without end.
            if (left <= 0 || ::poll(&p, 1, left) <= 0) return {};
            char buf[512];
            ssize_t n = ::read(out, buf, sizeof buf);
            // End of file and read errors give an empty string too, so a caller cannot tell them
            // from a timeout or a blank line.
            if (n <= 0) return {};
            buffered.append(buf, static_cast<size_t>(n));
        }
        size_t e = buffered.find('\n');
        std::string l = buffered.substr(0, e);
        // Removes the line with its newline and leaves whatever follows for the next call.
        buffered.erase(0, e + 1);
        return l;
    }

    // Reads exactly one line per command. A failed write gives an empty string at once instead of
    // waiting for an answer.
    std::string ask(const std::string& command) { return write(command) ? line() : std::string(); }

    // Polls about every 10 ms and returns the exit code, 128 plus the signal number if a signal
    // ended the child, or -1 on timeout. A child killed by SIGTERM, signal 15, would give 143, so
    // a result of 0 means that it exited by itself.
    int wait(int timeoutMs) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                // The child is reaped and its number may be reused, so the destructor must not
                // signal it.
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            ::usleep(10000);
        }
        return -1;
    }

    // A failed ASSERT leaves a test early with the server still running. It is killed and then
    // reaped here, so neither a process nor a zombie remains.
    ~Program() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (in >= 0) ::close(in);
        if (out >= 0) ::close(out);
    }
};

// The next message of this command the player gets, skipping the world's other traffic.
std::optional<Message> next(WorldPlayer& p, int8_t command) {
    return p.c.readUntil(command, -1, 5000);
}

TEST(ControlConsoleProgram, EveryCommandReachesAConnectedPlayerThroughThePipe) {
    Program prog;
    // Port 0 lets the system choose a free port; the test learns the real one from the first line
    // of output.
    ASSERT_TRUE(prog.start({"--control", "--port", "0", "--data-dir", testsupport::tempDir("console")}));
    std::string first = prog.line();
    std::smatch match;
    ASSERT_TRUE(std::regex_search(first, match, std::regex("listening on 127\\.0\\.0\\.1:([0-9]+)")))
        << first;
    const int port = std::stoi(match[1]);

    WorldPlayer a;
    ASSERT_TRUE(a.enter(port, "console1", "Console1", 0));

    EXPECT_EQ(prog.ask("say Console1 xin chào"), "ok: said to Console1");
    auto said = next(a, 94);
    ASSERT_TRUE(said);
    EXPECT_EQ(ByteReader(said->payload).readUTF(), "xin chào");

    EXPECT_EQ(prog.ask("vip Boss xuất hiện ở Làng Aru"), "ok: vip line to 1 players");
    auto vip = next(a, 93);
    ASSERT_TRUE(vip);
    EXPECT_EQ(ByteReader(vip->payload).readUTF(), "Boss xuất hiện ở Làng Aru");

    // The hex is a two-byte length of 3 followed by "ABC", which makes the 5 bytes reported.
    EXPECT_EQ(prog.ask("send Console1 -25 0003414243"), "ok: sent -25 (5 bytes) to Console1");
    auto raw = next(a, -25);
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->payload, (std::vector<uint8_t>{0x00, 0x03, 'A', 'B', 'C'}));
    // Without a hex argument the message goes out with an empty payload.
    EXPECT_EQ(prog.ask("send Console1 -88"), "ok: sent -88 (0 bytes) to Console1");
    auto empty = next(a, -88);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->payload.empty());

    EXPECT_EQ(prog.ask("timer Console1 7 30"), "ok: timer 7 for 30 s to Console1");
    auto timer = next(a, -106);
    ASSERT_TRUE(timer);
    EXPECT_EQ(timer->payload, (std::vector<uint8_t>{0, 7, 0, 30}));

    EXPECT_EQ(prog.ask("give Console1 193 2"), "ok: gave 193 x2 to Console1");
    auto bag = next(a, -36);
    ASSERT_TRUE(bag);
    ByteReader br(bag->payload);
    EXPECT_EQ(br.readByte(), 0);
    br.readUnsignedByte();
    // Slot 0 holds the starting beans; the capsules go to slot 1.
    ASSERT_NE(br.readShort(), -1);
    // Slot 0 has to be read field by field to reach slot 1, since its texts and options vary in
    // length.
    br.readInt(), br.readUTF(), br.readUTF();
    // The option count is read once, when the loop starts; each option is then two ints.
    for (int i = br.readUnsignedByte(); i > 0; --i) br.readInt(), br.readInt();
    EXPECT_EQ(br.readShort(), 193);
    EXPECT_EQ(br.readInt(), 2);

    EXPECT_EQ(prog.ask("task Console1 31"), "ok: task 31 to Console1");
    auto task = next(a, 40);
    ASSERT_TRUE(task);
    EXPECT_EQ(ByteReader(task->payload).readShort(), 31);

    // Refusals keep the console and the server going.
    EXPECT_EQ(prog.ask("boss 99 0 0"), "error: no boss template 99");
    EXPECT_EQ(prog.ask("send Console1 94 zz").substr(0, 21), "error: bad hex payloa");
    EXPECT_EQ(prog.ask("say Nobody hi"), "error: no player Nobody in the world");
    // The overlong line must yield a single answer and be dropped up to its newline. Any remainder
    // treated as a command would put an extra answer in front of the next one.
    EXPECT_EQ(prog.ask(std::string(3 * kvserver::ControlConsole::kMaxLine, 'q')), "error: line too long");
    EXPECT_EQ(prog.ask("say Console1 still here"), "ok: said to Console1");
    ASSERT_TRUE(next(a, 94));

    // The end of the input ends the console only; the server stops on SIGTERM.
    ::close(prog.in);
    // Keeps the destructor from closing this descriptor number again, as the client opened next
    // may have been given the same number.
    prog.in = -1;
    servertest::TestClient late;
    EXPECT_TRUE(servertest::connectAndLogin(late, port, "console2", "pass123"));
    ASSERT_EQ(::kill(prog.pid, SIGTERM), 0);
    EXPECT_EQ(prog.wait(5000), 0);
}

TEST(ControlConsoleProgram, IsOffWithoutTheOption) {
    Program prog;
    ASSERT_TRUE(prog.start({"--port", "0", "--data-dir", testsupport::tempDir("console-off")}));
    ASSERT_NE(prog.line().find("listening on"), std::string::npos);
    ASSERT_TRUE(prog.write("help"));
    // The write succeeds because the pipe is open, whether or not the server reads it. The wait is
    // short because a passing run uses up all of it.
    EXPECT_EQ(prog.line(500), "");  // nobody answers
    ASSERT_EQ(::kill(prog.pid, SIGTERM), 0);
    EXPECT_EQ(prog.wait(5000), 0);
}

}  // namespace
