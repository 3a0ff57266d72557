// The sessions inside the running client: the host's interface events hand queued messages to
// the handler, and the quit event closes the connection without reporting it.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "support/LoopbackServer.h"
#include "SessionProbe.h"
#include "app/Main.h"
#include "app/Scene.h"
#include "net/Session_ME.h"
#include "net/Session_ME2.h"
#include "platform/Host.h"

using namespace KV_CLIENT_NS;
using namespace KV_CLIENT_NS::probe;

namespace {

TEST(SessionHost, InterfaceEventsDeliverAndQuitCloses) {
    loopback::LoopbackServer server;
    RecordingHandler handler;
    Session_ME& session = Session_ME::gI();
    session.setHandler(&handler);
    session.connect("127.0.0.1", server.port());
    auto conn = server.accept();
    ASSERT_TRUE(conn);
    ASSERT_TRUE(conn->readRaw(3));
    conn->sendKey({0x01, 0x02});
    for (int8_t c : {12, 13, 14}) conn->sendFrame(c, {c});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (session.queuedReceived() < 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(session.queuedReceived(), 3u);

    platform::HostOptions options;
    options.headless = true;
    options.frames = 30;
    {
        platform::Host host(options);
        registerScene(host);
        host.loadScene(kSceneName);
        EXPECT_EQ(host.run(), 0);
    }
    ASSERT_EQ(handler.messages.size(), 3u);
    EXPECT_EQ(handler.messages[2].command, 14);
    // The quit event closed the session: the server sees the end, the handler hears nothing.
    EXPECT_FALSE(session.connected.load());
    EXPECT_FALSE(conn->readRaw(1, 1000));
    EXPECT_EQ(handler.events().size(), 1u);
    session.setHandler(nullptr);
    Main::resetClientState();
}

}  // namespace
