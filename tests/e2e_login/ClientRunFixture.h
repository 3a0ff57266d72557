#pragma once
// A fixture for end-to-end runs: a kavira-server of its own on a free loopback port, a settings
// file that points the client at it, and the headless client played by an input script in real
// time with screenshots at chosen frames.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "e2e_login/ServerProcess.h"
#include "platform/ImageFile.h"
#include "support/Process.h"

namespace e2elogin {

class ClientRunFixture : public ::testing::Test {
  protected:
    explicit ClientRunFixture(std::string name) : name_(std::move(name)) {}

    void SetUp() override {
        dir = testsupport::tempDir(name_);
        server = std::make_unique<ServerProcess>(dir + "/server", dir + "/server.log", serverArgs());
        ASSERT_GT(server->port(), 0) << server->log();
        std::ofstream(dir + "/kavira.conf")
            << "server.host = 127.0.0.1\nserver.port = " << server->port() << "\n";
    }
    void TearDown() override {
        if (server) {
            EXPECT_EQ(server->stop(), 0) << "SIGTERM stops the server cleanly";
        }
    }

    // Runs the client for `frames` frames of real time with `script`; shots are "name@frame".
    testsupport::ProcessResult play(const std::string& script, int frames, const std::vector<std::string>& shots,
                                    std::vector<std::string> extra = {}) {
        std::ofstream(dir + "/input.txt") << script;
        std::vector<std::string> args{"--headless", "--realtime",       "--frames", std::to_string(frames),
                                      "--input",    dir + "/input.txt", "--config", dir + "/kavira.conf",
                                      "--data-dir", dir + "/data"};
        for (const std::string& s : shots) {
            const size_t at = s.find('@');
            args.push_back("--screenshot-at");
            args.push_back(s.substr(at + 1) + ":" + dir + "/" + s.substr(0, at) + ".png");
        }
        args.insert(args.end(), extra.begin(), extra.end());
        return testsupport::runProcess(KAVIRA_BIN, args);
    }
    std::optional<platform::PixelImage> shot(const std::string& name) const {
        return platform::readImageFile(dir + "/" + name + ".png");
    }

    // Extra command-line arguments of the server (dir is already set when this is asked).
    virtual std::vector<std::string> serverArgs() { return {}; }

    std::string dir;
    std::unique_ptr<ServerProcess> server;

  private:
    std::string name_;
};

}  // namespace e2elogin
