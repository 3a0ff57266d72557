// The server list's download view end to end: the headless client logs in to kavira-server and
// downloads its resources; the server is then started again with newer resources (files added
// to its resource folder), and the next login shows the download view, fetches them and goes on
// into the map by the same login.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "e2e_login/ClientRunFixture.h"
#include "e2e_login/ServerProcess.h"
#include "platform/ImageFile.h"

namespace {

namespace fs = std::filesystem;
using e2elogin::ServerProcess;

constexpr uint32_t kViewFrame = 0xFFD040;  // the frame of the download view's box
constexpr uint32_t kViewBar = 0x40C040;    // its progress bar
constexpr uint32_t kMiniEmpty = 0x503A0A;  // the mini-map's empty cells

class DownloadViewE2E : public e2elogin::ClientRunFixture {
  protected:
    DownloadViewE2E() : ClientRunFixture("e2e_download") {}

    std::vector<std::string> serverArgs() override {
        resDir = dir + "/res";
        std::error_code ec;
        fs::remove_all(resDir, ec);
        fs::copy(std::string(KAVIRA_TEST_RES_DIR) + "/server", resDir, fs::copy_options::recursive, ec);
        EXPECT_FALSE(ec) << ec.message();
        return {"--res-dir", resDir};
    }
    // A new server on the same accounts whose resources have `files` more pictures.
    void restartWithNewerResources(int files) {
        // On the same port: the client's stored server list names it.
        const std::string port = std::to_string(server->port());
        ASSERT_EQ(server->stop(), 0);
        for (int zoom = 1; zoom <= 4; ++zoom) {
            const fs::path folder = fs::path(resDir) / ("x" + std::to_string(zoom)) / "news";
            fs::create_directories(folder);
            for (int i = 0; i < files; ++i)
                std::ofstream(folder / ("tin" + std::to_string(i) + ".png"))
                    << std::string(4000, char('a' + i));
        }
        server =
            std::make_unique<ServerProcess>(dir + "/server", dir + "/server.log",
                                            std::vector<std::string>{"--res-dir", resDir, "--port", port});
        ASSERT_EQ(std::to_string(server->port()), port) << server->log();
    }
    static int count(const platform::PixelImage& p, uint32_t rgb) {
        int n = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) n += p.rgb(x, y) == rgb;
        return n;
    }
    static bool has(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }

    std::string resDir;
};

// First start: the only server of the grid, a new account, a new character, the first map.
const char* kFirstStart =
    "40 tap 512 295\n"
    "200 tap 512 250\n"
    "230 text newsreader\n"
    "235 press Tab\n"
    "240 text secret1\n"
    "245 press Return\n"
    "600 text Docbao\n"
    "605 press Return\n"
    "800 press Return\n";

TEST_F(DownloadViewE2E, NewerResourcesShowTheDownloadViewAndTheSameLoginGoesOn) {
    auto first = play(kFirstStart, 1000, {"first@1000"});
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_TRUE(has(first.output, "resources: download view, login held")) << "no stored resources yet";
    EXPECT_TRUE(has(first.output, "resources: downloaded, the login goes on"));
    EXPECT_TRUE(std::regex_search(first.output, std::regex("entered map 21 .* as \"Docbao\"")))
        << first.output;

    // The same client, with the remembered account, against a server with newer resources.
    restartWithNewerResources(6);
    std::vector<std::string> shots;
    for (int f = 202; f <= 330; f += 4) shots.push_back("view" + std::to_string(f) + "@" + std::to_string(f));
    shots.push_back("map@900");
    auto again = play("200 tap 512 219\n600 press Return\n840 press b\n", 900, shots);
    ASSERT_EQ(again.status, 0) << again.output;
    EXPECT_TRUE(has(again.output, "resources: download view, login held")) << again.output;
    EXPECT_TRUE(has(again.output, "resources: downloaded, the login goes on"));
    EXPECT_TRUE(std::regex_search(again.output, std::regex("entered map 21 .* as \"Docbao\"")))
        << again.output;
    const std::string log = server->log();
    // One login only: the download view held it and it went on.
    size_t logins = 0;
    for (size_t at = 0; (at = log.find("login \"newsreader\"", at)) != std::string::npos; ++at) ++logins;
    EXPECT_EQ(logins, 1u) << log;

    // The view on screen: its box, and its bar once the files come.
    int views = 0, bars = 0;
    std::string seen;
    for (const std::string& s : shots) {
        if (s.rfind("view", 0) != 0) continue;
        const std::string name = s.substr(0, s.find('@'));
        auto p = shot(name);
        ASSERT_TRUE(p) << name;
        const int frame = count(*p, kViewFrame), bar = count(*p, kViewBar);
        if (frame > 400) {
            ++views;
            seen += name + " ";
        }
        bars += bar > 200;
    }
    EXPECT_GT(views, 0) << "the download view was seen";
    EXPECT_GT(bars, 0) << "its bar filled";
    std::printf("[ download ] the view was on screen in %s\n", seen.c_str());
    auto map = shot("map");
    ASSERT_TRUE(map);
    EXPECT_EQ(count(*map, kViewBar), 0) << "gone in the map";
    // And "b" opened the mini-map of the home map at the top right.
    int miniEmpty = 0;
    for (int y = 60; y < 160; ++y)
        for (int x = 700; x < map->width; ++x) miniEmpty += map->rgb(x, y) == kMiniEmpty;
    EXPECT_GT(miniEmpty, 2000) << "the mini-map's empty cells";
}

}  // namespace
