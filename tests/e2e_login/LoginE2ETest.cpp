// The headless client against kavira-server over loopback, driven by input scripts: a first
// start through the server grid, login with a new account, character creation and selection,
// the data download and the first map; a second start that downloads nothing; both tabs
// logged in with two accounts at once; a client sending garbage is dropped meanwhile.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "e2e_login/ClientRunFixture.h"
#include "e2e_login/ServerProcess.h"
#include "platform/ImageFile.h"
#include "support/Process.h"

namespace {

using e2elogin::Request;
using e2elogin::ServerProcess;

constexpr uint32_t kPopUp = 0xF0E6C3;  // the login box

struct Rgb {
    int r, g, b;
};
Rgb rgb(uint32_t argb) {
    return {int((argb >> 16) & 0xFF), int((argb >> 8) & 0xFF), int(argb & 0xFF)};
}

class LoginE2E : public e2elogin::ClientRunFixture {
  protected:
    LoginE2E() : ClientRunFixture("e2e_login") {}

    // The commands of one connection, in the order the server received them.
    static std::vector<std::string> of(const std::vector<Request>& all, int connection) {
        std::vector<std::string> out;
        for (const Request& r : all)
            if (r.connection == connection) out.push_back(r.command);
        return out;
    }
    static int connectionOf(const std::vector<Request>& all, const std::string& command) {
        for (const Request& r : all)
            if (r.command == command) return r.connection;
        return -1;
    }
    static bool inOrder(const std::vector<std::string>& seen, const std::vector<std::string>& wanted) {
        size_t at = 0;
        for (const std::string& s : seen)
            if (at < wanted.size() && s == wanted[at]) ++at;
        return at == wanted.size();
    }
    static std::string join(const std::vector<std::string>& v) {
        std::string s;
        for (const auto& x : v) s += x + " ";
        return s;
    }
};

// Sends bytes that are no frame at all, and reports whether the server then hung up.
bool garbageIsDropped(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return false;
    }
    const char garbage[] = "GET / HTTP/1.1\r\nHost: nonsense\r\n\r\n\xff\xfe\x00\x01";
    ::send(fd, garbage, sizeof garbage, MSG_NOSIGNAL);
    timeval tv{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    char buf[256];
    ssize_t n;
    while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0) {
    }
    ::close(fd);
    return n == 0;
}

// First start: grid, server, new account, new character, data download, first map.
const char* kFirstStart =
    "40 tap 512 295\n"   // the only server of the grid
    "200 tap 512 250\n"  // "Chơi mới": the login screen with empty fields
    "230 text newhero\n"
    "235 press Tab\n"
    "240 text secret1\n"
    "245 press Return\n"
    "600 text Aruhero\n"  // the creation screen: name, Enter
    "605 press Return\n"
    "800 press Return\n";  // the selection screen: "Vào game"

TEST_F(LoginE2E, FirstStartToTheFirstMapThenASecondStartDownloadsNothing) {
    bool dropped = false;
    std::thread garbage([&] {
        std::this_thread::sleep_for(std::chrono::seconds(8));  // while the client logs in
        dropped = garbageIsDropped(server->port());
    });
    auto r = play(kFirstStart, 1000, {"grid@35", "login@244", "create@599", "choose@799", "game@1000"});
    garbage.join();
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(dropped) << "the garbage client was hung up on";
    const std::string log = server->log();
    EXPECT_TRUE(std::regex_search(log, std::regex("server: #\\d+ .* dropped: "))) << log;

    // What the server received, in order.
    const auto all = server->requests();
    const int main = connectionOf(all, "-29/0");
    ASSERT_GT(main, 0) << log;
    const auto mainSeen = of(all, main);
    EXPECT_TRUE(inOrder(mainSeen, {"-29/2", "-29/0", "-28/13", "-28/2", "-38", "-28/10"})) << join(mainSeen);
    const int data = connectionOf(all, "-87");
    ASSERT_GT(data, 0) << "the data come over the secondary session";
    EXPECT_NE(data, main);
    // The resources first (count, files, end: the login waits in the download view), then the
    // four bodies of game data.
    EXPECT_TRUE(inOrder(of(all, data), {"-29/2", "-74", "-74", "-74", "-87", "-28/6", "-28/7", "-28/8"}))
        << join(of(all, data));
    // The data were all in before the client said it was ready.
    const auto pos = [&](const std::string& c, int conn) {
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i].command == c && all[i].connection == conn) return static_cast<int>(i);
        return -1;
    };
    EXPECT_LT(pos("-28/8", data), pos("-28/13", main));
    EXPECT_NE(log.find("new account \"newhero\""), std::string::npos);
    EXPECT_NE(log.find("enters map 21 as \"Aruhero\""), std::string::npos);
    std::smatch timing;
    ASSERT_TRUE(
        std::regex_search(r.output, timing,
                          std::regex("entered map 21 \"[^\"]+\" as \"Aruhero\", (\\d+) ms after the start, "
                                     "(\\d+) ms after the login, (\\d+) ms after the selection")))
        << r.output;
    std::smatch creation;
    ASSERT_TRUE(
        std::regex_search(r.output, creation, std::regex("character creation (\\d+) ms after the login")));
    std::printf(
        "[ timing ] first start: creation screen %s ms after the login (account made, every body and "
        "picture downloaded); map %s ms after \"Vào game\"; game screen %s ms after the start\n",
        creation[1].str().c_str(), timing[3].str().c_str(), timing[1].str().c_str());

    // The pictures along the way.
    auto grid = shot("grid"), login = shot("login"), create = shot("create"), choose = shot("choose"),
         game = shot("game");
    ASSERT_TRUE(grid && login && create && choose && game);
    EXPECT_NE(grid->rgb(512, 295), grid->rgb(300, 295)) << "the server button in the middle of the grid";
    EXPECT_EQ(login->rgb(290, 300), kPopUp) << "the login box";
    EXPECT_EQ(create->rgb(300, 140), kPopUp) << "the creation box";
    EXPECT_NE(choose->rgb(512, 365), choose->rgb(300, 365)) << "the character's button";
    // The first map is entered: the game screen draws its sky.
    const Rgb sky = rgb(game->rgb(512, 200));
    EXPECT_GT(sky.b, sky.r + 40) << "the sky of the first map";

    // Second start with the same data directory: the stored choice connects at once, the
    // remembered account logs in, and every version is current, so nothing is downloaded.
    const size_t before = all.size();
    auto again = play("200 tap 512 219\n500 press Return\n", 700, {"hub@190", "again@700"});
    ASSERT_EQ(again.status, 0) << again.output;
    const auto second = server->requests();
    std::vector<std::string> later;
    for (size_t i = before; i < second.size(); ++i) later.push_back(second[i].command);
    EXPECT_TRUE(inOrder(later, {"-29/2", "-29/0", "-28/13", "-38"})) << join(later);
    for (const char* download : {"-87", "-28/6", "-28/7", "-28/8", "-74"})
        EXPECT_EQ(std::count(later.begin(), later.end(), download), 0) << download << " in " << join(later);
    std::smatch list, entered;
    ASSERT_TRUE(std::regex_search(again.output, list, std::regex("character list (\\d+) ms after the login")))
        << again.output;
    ASSERT_TRUE(std::regex_search(again.output, entered,
                                  std::regex("entered map 21 .* (\\d+) ms after the selection")))
        << again.output;
    std::printf(
        "[ timing ] second start: character list %s ms after the login, map %s ms after \"Vào game\"\n",
        list[1].str().c_str(), entered[1].str().c_str());
    auto hub = shot("hub");
    ASSERT_TRUE(hub);
    EXPECT_NE(hub->rgb(512, 219), hub->rgb(200, 219)) << "the play command of the hub";
}

TEST_F(LoginE2E, BothTabsLogInWithTwoAccountsAtOnce) {
    // --server: no grid; each tab's splash connects, its hub comes up by itself.
    const std::string script =
        "200 tap 512 250\n"
        "225 text tabmot\n"
        "230 press Tab\n"
        "235 text matkhau1\n"
        "240 press Return\n"
        "520 text Tabmot1\n"
        "525 press Return\n"
        "700 press Return\n"
        // Tab 2: open the tab bar, press its second button; tab 2's client starts there.
        "800 tap 170 20\n"
        "815 tap 500 340\n"
        "1010 tap 512 250\n"
        "1035 text tabhai\n"
        "1040 press Tab\n"
        "1045 text matkhau2\n"
        "1050 press Return\n"
        "1330 text Tabhai2\n"
        "1335 press Return\n"
        "1510 press Return\n";
    auto r = play(script, 1700, {"tab1@790", "tab2@1700"},
                  {"--server", "Kavira:127.0.0.1:" + std::to_string(server->port())});
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string log = server->log();
    EXPECT_NE(log.find("new account \"tabmot\""), std::string::npos) << log;
    EXPECT_NE(log.find("new account \"tabhai\""), std::string::npos) << log;
    EXPECT_NE(log.find("enters map 21 as \"Tabmot1\""), std::string::npos);
    EXPECT_NE(log.find("enters map 21 as \"Tabhai2\""), std::string::npos);
    // Two primary sessions, one per tab, both kept open to the end.
    const auto all = server->requests();
    std::vector<int> logins;
    for (const Request& q : all)
        if (q.command == "-29/0") logins.push_back(q.connection);
    ASSERT_EQ(logins.size(), 2u);
    EXPECT_NE(logins[0], logins[1]);
    // Tab 1's session lasts while tab 2 logs in: it ends only when the client quits.
    const size_t tab1Ends = log.find("#" + std::to_string(logins[0]) + " disconnected");
    EXPECT_GT(tab1Ends, log.find("enters map 21 as \"Tabhai2\""));
    auto tab1 = shot("tab1"), tab2 = shot("tab2");
    ASSERT_TRUE(tab1 && tab2);
    const Rgb sky1 = rgb(tab1->rgb(512, 200)), sky2 = rgb(tab2->rgb(512, 200));
    EXPECT_GT(sky1.b, sky1.r + 40) << "tab 1 in its first map";
    EXPECT_GT(sky2.b, sky2.r + 40) << "tab 2 in its first map";
}

TEST(LocalServer, ClientStartsItsOwnServerAndPlaysOnIt) {
    const std::string dir = testsupport::tempDir("e2e_local");
    std::ofstream(dir + "/input.txt")
        << "40 tap 512 295\n200 tap 512 250\n230 text localhero\n235 press Tab\n"
           "240 text secret1\n245 press Return\n";
    auto r = testsupport::runProcess(
        KAVIRA_BIN,
        {"--local", "--headless", "--realtime", "--frames", "420", "--input", dir + "/input.txt", "--config",
         dir + "/kavira.conf", "--data-dir", dir + "/data", "--screenshot-at", "35:" + dir + "/grid.png"});
    ASSERT_EQ(r.status, 0) << r.output;
    std::smatch port;
    ASSERT_TRUE(std::regex_search(r.output, port, std::regex("local server on 127\\.0\\.0\\.1:(\\d+)")))
        << r.output;
    EXPECT_TRUE(std::regex_search(r.output, std::regex("host: 127\\.0\\.0\\.1:" + port[1].str())))
        << "tab 1 connects to it";
    EXPECT_NE(r.output.find("new account \"localhero\""), std::string::npos) << r.output;
    EXPECT_TRUE(std::filesystem::exists(dir + "/data/server/accounts.sqlite"));
    EXPECT_NE(r.output.find("server: stopped"), std::string::npos) << "stopped with the client";
}

}  // namespace
