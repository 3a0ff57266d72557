#pragma once
// A GameServer on a free loopback port with a fresh data directory, for one test.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>

#include "server/GameServer.h"
#include "support/Process.h"

namespace servertest {

class ServerFixture : public ::testing::Test {
  protected:
    void SetUp() override { startServer(); }
    void TearDown() override { server.reset(); }

    void startServer(kvserver::ServerOptions options = {}, int keyRequestTimeoutMs = 2000) {
        if (options.dataDir.empty()) options.dataDir = testsupport::tempDir("server");
        dataDir = options.dataDir;
        options.hashIterations = 1000;  // fast hashing in tests
        options.sendTimeoutMs = 300;
        options.keyRequestTimeoutMs = keyRequestTimeoutMs;
        // Every test client comes from loopback: the per-address limits apply only where a
        // test sets them.
        const kvserver::ServerOptions defaults;
        if (options.maxConnectionsPerAddress == defaults.maxConnectionsPerAddress)
            options.maxConnectionsPerAddress = 0;
        if (options.newAccountsPerMinute == defaults.newAccountsPerMinute) options.newAccountsPerMinute = 0;
        options.observer = [this](const kvserver::RequestEvent& e) {
            std::lock_guard lock(eventsMutex);
            events.push_back(e);
        };
        server = std::make_unique<kvserver::GameServer>(std::move(options));
        ASSERT_TRUE(server->start(0)) << server->error();
        port = server->port();
    }

    std::vector<kvserver::RequestEvent> eventsCopy() {
        std::lock_guard lock(eventsMutex);
        return events;
    }

    std::unique_ptr<kvserver::GameServer> server;
    std::string dataDir;
    int port = 0;
    std::mutex eventsMutex;
    std::vector<kvserver::RequestEvent> events;
};

}  // namespace servertest
