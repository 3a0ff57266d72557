// Slots and time limits: connections that do not log in cannot lock players out, and a frame
// that never completes does not hold its connection open.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "ServerFixture.h"
#include "TestClient.h"
#include "server/ByteWriter.h"

using servertest::TestClient;

namespace {

class ConnectionLimitsTest : public servertest::ServerFixture {
  protected:
    bool waitForConnections(size_t most, int timeoutMs = 3000) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (server->connectionCount() > most && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return server->connectionCount() <= most;
    }
};

// A login frame of some length, to be sent a byte at a time.
std::vector<uint8_t> longLogin(TestClient& c) {
    kvserver::ByteWriter w;
    w.writeByte(0);
    w.writeUTF(std::string(60, 'x'));
    w.writeUTF(std::string(30, 'y'));
    w.writeUTF("2.4.0");
    w.writeByte(0);
    return c.frame(-29, w.bytes());
}

}  // namespace

TEST_F(ConnectionLimitsTest, AFloodOfIdleAndSlowConnectionsLeavesRoomForPlayers) {
    server.reset();
    kvserver::ServerOptions options;
    options.maxConnections = 8;
    options.maxPendingConnections = 6;
    options.loginIdleTimeoutMs = 60000;  // the time limits alone would not help within the test
    options.frameTimeoutMs = 60000;
    startServer(options, 60000);

    TestClient early;
    ASSERT_TRUE(servertest::connectAndLogin(early, port, "early", "pass123"));

    // Twice as many connections as there are slots: half never say a word, half trickle one
    // byte of a frame now and then.
    std::vector<std::unique_ptr<TestClient>> idle, slow;
    std::vector<std::vector<uint8_t>> slowFrames;
    for (int i = 0; i < 8; ++i) {
        idle.push_back(std::make_unique<TestClient>());
        ASSERT_TRUE(idle.back()->connect(port));
        slow.push_back(std::make_unique<TestClient>());
        ASSERT_TRUE(slow.back()->connect(port));
        if (slow.back()->handshake())
            slowFrames.push_back(longLogin(*slow.back()));
        else
            slowFrames.emplace_back();
    }
    std::atomic<bool> stop{false};
    std::thread trickle([&] {
        for (size_t at = 0; !stop && at < 40; ++at) {
            for (size_t i = 0; i < slow.size(); ++i)
                if (at < slowFrames[i].size()) slow[i]->sendRaw({&slowFrames[i][at], 1});
            for (int k = 0; k < 10 && !stop; ++k) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });

    TestClient late;
    bool lateIn = servertest::connectAndLogin(late, port, "late", "pass123");
    stop = true;
    trickle.join();
    EXPECT_TRUE(lateIn);
    EXPECT_LE(server->connectionCount(), options.maxConnections);
    // The player who was in before the flood plays on.
    ASSERT_TRUE(early.notInMap(13));
    EXPECT_TRUE(early.readUntil(2));
    if (lateIn) {
        ASSERT_TRUE(late.notInMap(13));
        EXPECT_TRUE(late.readUntil(2));
    }
}

TEST_F(ConnectionLimitsTest, OneAddressHoldsAtMostItsShare) {
    server.reset();
    kvserver::ServerOptions options;
    options.maxConnectionsPerAddress = 3;
    startServer(options);
    TestClient a, b, c, d;
    ASSERT_TRUE(a.connect(port) && a.handshake());
    ASSERT_TRUE(b.connect(port) && b.handshake());
    ASSERT_TRUE(servertest::connectAndLogin(c, port, "third", "pass123"));
    ASSERT_TRUE(d.connect(port));
    EXPECT_TRUE(d.waitClosed(2000));  // the fourth from the same address is closed at once
    a.close();
    ASSERT_TRUE(waitForConnections(2));
    TestClient e;
    EXPECT_TRUE(servertest::connectAndLogin(e, port, "fifth", "pass123"));
}

TEST_F(ConnectionLimitsTest, TimeLimitsDropStalledConnectionsOnly) {
    server.reset();
    kvserver::ServerOptions options;
    options.loginIdleTimeoutMs = 400;
    options.frameTimeoutMs = 400;
    startServer(options, 400);

    struct Case {
        const char* what;
        std::function<bool(TestClient&)> act;  // false: the case could not be set up
        bool dropped;
    };
    const Case cases[] = {
        {"silent after the key exchange", [](TestClient& c) { return c.handshake(); }, true},
        {"a frame one byte at a time",
         [](TestClient& c) {
             if (!c.handshake() || !c.clientType(false)) return false;
             // Bytes keep coming, but the frame is not complete within its time.
             std::vector<uint8_t> frame = longLogin(c);
             for (uint8_t b : frame) {
                 if (!c.sendRaw({&b, 1})) return true;  // already closed
                 if (c.waitClosed(100)) return true;
             }
             return true;
         },
         true},
        {"logged in, then half a frame",
         [](TestClient& c) {
             if (!c.handshake() || !c.clientType(false) || !c.login("halfway", "pass123") ||
                 !c.readUntil(-28, 4))
                 return false;
             std::vector<uint8_t> frame = c.frame(-28, {13, 0, 0, 0});
             return c.sendRaw({frame.data(), 4});
         },
         true},
        {"logged in and quiet",
         [](TestClient& c) {
             return c.handshake() && c.clientType(false) && c.login("quiet", "pass123") &&
                    c.readUntil(-28, 4);
         },
         false},
        {"a data connection, quiet", [](TestClient& c) { return c.handshake() && c.clientType(true); },
         false},
    };
    for (const Case& k : cases) {
        TestClient c;
        ASSERT_TRUE(c.connect(port)) << k.what;
        ASSERT_TRUE(k.act(c)) << k.what;
        EXPECT_EQ(c.waitClosed(k.dropped ? 3000 : 1500), k.dropped) << k.what;
    }
}
