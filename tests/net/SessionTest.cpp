// The session against our loopback server: key exchange, framing in both directions, the
// connect rules, the connection events and what bad server input does.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "SessionProbe.h"
#include "app/GameMidlet.h"
#include "net/Session_ME.h"
#include "net/Session_ME2.h"
#include "platform/Log.h"
#include "support/LoopbackServer.h"

using namespace KV_CLIENT_NS;
using namespace KV_CLIENT_NS::probe;
using loopback::LoopbackServer;
using loopback::ServerConnection;
using Clock = std::chrono::steady_clock;

namespace netprobe {
std::unique_ptr<Client> makeS1Client() {
    // Stops the build if this source is compiled against the wrong copy, where S1 would not be tab
    // 1.
    static_assert(S1::kIsTab1, "compiled against tab 1's copy");
    return std::make_unique<S1::probe::SessionClient>(S1::Session_ME::gI());
}
}  // namespace netprobe

namespace {

// The raw key is what the server sends; the session chains it by XORing each byte with the chained
// byte before it: 0x11, then 0x11 ^ 0x22 = 0x33, then 0x33 ^ 0x44 = 0x77.
const std::vector<int8_t> kRawKey = {0x11, 0x22, 0x44};
const std::vector<int8_t> kChainedKey = {0x11, 0x33, 0x77};

// A payload that can be built again for comparison from its size and seed. The step of 7 goes
// through all 256 byte values before repeating, so lost or shifted bytes show up; filled(3, 1) is
// 1, 8, 15.
std::vector<int8_t> filled(size_t n, int seed) {
    std::vector<int8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<int8_t>(i * 7 + seed);
    return v;
}

// Polls every millisecond and checks the condition before the clock, so one that already holds
// returns at once and one that comes true during the last sleep still counts. The callback may do
// work itself, such as calling update().
bool waitUntil(const std::function<bool()>& done, int timeoutMillis = 2000) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMillis);
    while (!done()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

int64_t millisSince(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

class SessionTest : public ::testing::Test {
  protected:
    void SetUp() override { session.setHandler(&handler); }
    // Members are destroyed in reverse order, handler before session, so the session is closed
    // here while the handler it reports to still exists.
    void TearDown() override { session.close(); }

    // Connects, checks the key request and answers it with `key`.
    std::unique_ptr<ServerConnection> connectKeyed(Session_ME& s, LoopbackServer& srv, RecordingHandler& h,
                                                   const std::vector<int8_t>& key = kRawKey) {
        s.connect("127.0.0.1", srv.port());
        auto conn = srv.accept();
        // No connection gives null, which callers must check. The checks further down are not
        // fatal, so a connection is returned even when one of them fails.
        if (!conn) return nullptr;
        // The key request is command -27 (0xE5) with a zero length. It goes out before there is a
        // key, so its bytes are plain.
        EXPECT_EQ(conn->readRaw(3), (std::vector<uint8_t>{0xE5, 0x00, 0x00}));
        EXPECT_TRUE(h.waitEvent(Event::ConnectOK, 2000));
        conn->sendKey(key);
        // The key is taken in on the receive thread; without this wait a caller could look at
        // currentKey() too early.
        EXPECT_TRUE(waitUntil([&] { return s.getKeyComplete.load(); }));
        return conn;
    }
    std::unique_ptr<ServerConnection> connectKeyed(const std::vector<int8_t>& key = kRawKey) {
        return connectKeyed(session, server, handler, key);
    }

    LoopbackServer server;
    // An instance of its own instead of gI(), so no queue, key or limit carries over from one test
    // to the next.
    Session_ME session;
    RecordingHandler handler;
};

TEST_F(SessionTest, KeyRequestComesFirstAndTheKeyIsChained) {
    auto conn = connectKeyed();
    ASSERT_TRUE(conn);
    EXPECT_EQ(session.currentKey(), kChainedKey);
    EXPECT_EQ(handler.events().front(), std::make_pair(Event::ConnectOK, true));

    // A command without payload: the command XOR the first key byte, then the second and third
    // key bytes themselves (the zero length bytes XOR the key).
    session.sendMessage(std::make_unique<Message>(5));
    // Read raw to see the scrambled bytes themselves; readFrame() below gives the frame
    // unscrambled.
    EXPECT_EQ(conn->readRaw(3), (std::vector<uint8_t>{5 ^ 0x11, 0x33, 0x77}));
    // The position carries on across frames.
    session.sendMessage(makeMessage(6, {1, 2, 3, 4}));
    auto f = conn->readFrame();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->command, 6);
    EXPECT_EQ(f->payload, (std::vector<int8_t>{1, 2, 3, 4}));
}

TEST_F(SessionTest, MessagesQueuedBeforeTheKeyFollowItInOrder) {
    // sendMessage() works without a connection: the messages wait in the sender's queue until a
    // key has arrived.
    session.sendMessage(makeMessage(1, {9}));
    session.sendMessage(std::make_unique<Message>(2));
    session.sendMessage(makeMessage(3, filled(300, 1)));
    session.connect("127.0.0.1", server.port());
    auto conn = server.accept();
    ASSERT_TRUE(conn);
    EXPECT_EQ(conn->readRaw(3), (std::vector<uint8_t>{0xE5, 0x00, 0x00}));
    EXPECT_TRUE(conn->quietFor(100));  // nothing else before the key
    conn->sendKey(kRawKey);
    // The three payloads cover one byte, none, and 300 bytes, whose length 0x012C needs both
    // length bytes.
    for (auto [command, payload] :
         {std::pair<int8_t, std::vector<int8_t>>{1, {9}}, {2, {}}, {3, filled(300, 1)}}) {
        auto f = conn->readFrame();
        ASSERT_TRUE(f);
        EXPECT_EQ(f->command, command);
        EXPECT_EQ(f->payload, payload);
    }
    EXPECT_EQ(session.sender.size(), 0u);
}

struct LengthCase {
    int8_t command;
    bool threeByte;                  // the form the session expects for this command
    std::vector<uint8_t> rawLength;  // exact length bytes, or empty to encode payload's size
    size_t payloadSize;
};

// The seed is the case's index, which expectDelivered() uses to build the same payload again. A
// given rawLength goes out as it stands, so it must agree with payloadSize or the frames after it
// would be misread.
void sendCase(ServerConnection& conn, const LengthCase& c, int seed) {
    const auto payload = filled(c.payloadSize, seed);
    if (c.rawLength.empty()) {
        conn.sendFrame(c.command, payload, c.threeByte);
        return;
    }
    std::vector<uint8_t> frame = {static_cast<uint8_t>(c.command)};
    frame.insert(frame.end(), c.rawLength.begin(), c.rawLength.end());
    frame.insert(frame.end(), payload.begin(), payload.end());
    // The flag scrambles the bytes with the key, as sendFrame() would; hand-made frames must keep
    // the server's key position in step.
    conn.sendRaw(frame, true);
}

void expectDelivered(Session_ME& s, RecordingHandler& h, const std::vector<LengthCase>& cases) {
    // Everything has arrived; each update() hands over at most one message.
    ASSERT_TRUE(waitUntil([&] { return s.queuedReceived() == cases.size(); }));
    // A failed ASSERT leaves just this helper, not the test that called it, so the caller's
    // cleanup still runs.
    for (size_t i = 0; i < cases.size(); ++i) {
        s.update();
        ASSERT_EQ(h.messages.size(), i + 1);
        EXPECT_EQ(h.messages[i].command, cases[i].command) << "case " << i;
        EXPECT_EQ(h.messages[i].payload, filled(cases[i].payloadSize, static_cast<int>(i))) << "case " << i;
    }
    // One update() more than there are messages must deliver nothing.
    s.update();
    EXPECT_EQ(h.messages.size(), cases.size());
}

TEST_F(SessionTest, ReceivesEachCommandInItsLengthForm) {
    std::vector<std::string> log;
    std::mutex logMutex;
    // The sink can be called from the session's threads, so the list is guarded by a mutex.
    platform::setLogSink([&](std::string_view line) {
        std::lock_guard lock(logMutex);
        log.emplace_back(line);
    });
    // The three-byte form is low byte first, each byte XOR 0x80: 80 81 80 stands for 0, 1, 0 and
    // so 256, and 70000 (0x011170) travels as F0 91 81. The two-byte form is high byte first and
    // unsigned, so FF FF is 65535 and not -1.
    const std::vector<LengthCase> cases = {
        {12, false, {}, 5},
        {11, true, {0x80, 0x80, 0x80}, 0},
        {11, true, {0x81, 0x80, 0x80}, 1},
        {-28, true, {0x80, 0x81, 0x80}, 256},
        {66, true, {}, 3},
        {-87, true, {}, 70000},  // beyond 16 bits
        {-74, true, {}, 2},
        {-67, true, {}, 2},
        {-66, true, {}, 2},
        {-32, true, {}, 2},
        {1, false, {}, 0},
        {-1, false, {0xFF, 0xFF}, 65535},
    };
    auto conn = connectKeyed();
    ASSERT_TRUE(conn);
    for (size_t i = 0; i < cases.size(); ++i) sendCase(*conn, cases[i], static_cast<int>(i));
    expectDelivered(session, handler, cases);
    // The sink holds references to log and logMutex, so it is removed before they go out of scope.
    platform::setLogSink({});
    // The line carries the decoded length, and only the case of command -28 has 256 bytes.
    EXPECT_NE(std::find(log.begin(), log.end(), "[tab1] debug: data - length256"), log.end());
}

TEST_F(SessionTest, SecondarySessionHasItsOwnLengthForms) {
    Session_ME2 second;
    RecordingHandler h2;
    second.setHandler(&h2);
    // Commands 66 and -28 use the two-byte form here but the three-byte form in the primary
    // session; 11 and -32 use three bytes in both. Reading one with the other's form would lose
    // the frame boundary.
    const std::vector<LengthCase> cases = {
        {66, false, {}, 2}, {11, true, {0x80, 0x81, 0x80}, 256}, {-28, false, {}, 4}, {-32, true, {}, 1}};
    auto conn = connectKeyed(second, server, h2);
    ASSERT_TRUE(conn);
    // The second value is isMain, which is false for this session.
    EXPECT_EQ(h2.events().front(), std::make_pair(Event::ConnectOK, false));
    for (size_t i = 0; i < cases.size(); ++i) sendCase(*conn, cases[i], static_cast<int>(i));
    expectDelivered(second, h2, cases);
    // h2 is destroyed before second, so the session stops reporting first.
    second.close();
}

TEST_F(SessionTest, DeliveryWaitsWhileTheDispatcherPauses) {
    bool paused = true;
    // The session looks at the flag through a pointer, so the test can change it between updates.
    // Frames are still received and queued while it is true; only delivery stops.
    session.isStopReadMessage = &paused;
    auto conn = connectKeyed();
    ASSERT_TRUE(conn);
    conn->sendFrame(7, {1});
    conn->sendFrame(8, {2});
    ASSERT_TRUE(waitUntil([&] { return session.queuedReceived() == 2; }));
    for (int i = 0; i < 5; ++i) session.update();
    EXPECT_TRUE(handler.messages.empty());
    paused = false;
    session.update();
    ASSERT_EQ(handler.messages.size(), 1u);
    EXPECT_EQ(handler.messages[0].command, 7);
    // paused ends with this test, while the session is still closed in TearDown.
    session.isStopReadMessage = nullptr;
}

TEST_F(SessionTest, ConnectCallsWithin50MillisecondsStartOneAttempt) {
    session.connect("127.0.0.1", server.port());
    session.connect("127.0.0.1", server.port());
    auto first = server.accept();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->readRaw(3), (std::vector<uint8_t>{0xE5, 0x00, 0x00}));
    // A second attempt would show up as another connection; 150 ms leave it time to arrive.
    EXPECT_FALSE(server.accept(150));

    session.close();

    // An attempt that has already ended does not lift the 50 ms spacing: with nothing listening
    // the first attempt fails at once, and a second connect right after it is refused.
    int deadPort = 0;
    {
        // Opening a server and letting it go yields a port with nothing listening on it.
        LoopbackServer gone;
        deadPort = gone.port();
    }
    // Gets past the 50 ms counted from the connects above, so that the next call is a real
    // attempt.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    const auto t = Clock::now();
    session.connect("127.0.0.1", deadPort);
    ASSERT_TRUE(handler.waitEvent(Event::ConnectionFail, 2000));
    // Waits for the attempt to be over; otherwise the next connect could be refused because one is
    // still running, and the spacing would not be tested.
    ASSERT_TRUE(waitUntil([&] { return !session.connecting.load(); }));
    session.connect("127.0.0.1", deadPort);
    // Goes into the failure message: if more than 50 ms passed on a slow machine, the second
    // attempt was allowed.
    const int64_t elapsed = millisSince(t);
    EXPECT_FALSE(session.connecting.load()) << "second connect " << elapsed << " ms after the first";
    // Gives an attempt started by mistake the time to fail and be counted, and also brings the
    // next connect past the spacing.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    auto failures = [&] {
        const auto events = handler.events();
        return std::count_if(events.begin(), events.end(),
                             [](const auto& e) { return e.first == Event::ConnectionFail; });
    };
    EXPECT_EQ(failures(), 1);
    // Past the spacing, the next connect is an attempt again.
    session.connect("127.0.0.1", deadPort);
    ASSERT_TRUE(waitUntil([&] { return failures() == 2; }));
}

TEST_F(SessionTest, ADropSoonAfterConnectingIsAConnectionFailure) {
    session.connect("127.0.0.1", server.port());
    auto conn = server.accept();
    const auto connectedAt = Clock::now();
    ASSERT_TRUE(conn);
    ASSERT_TRUE(handler.waitEvent(Event::ConnectOK, 2000));
    // Measured from the accept, so the time spent waiting for ConnectOK is part of the 300 ms and
    // the drop stays early enough to count as a failed connect.
    std::this_thread::sleep_until(connectedAt + std::chrono::milliseconds(300));
    conn->drop();
    ASSERT_TRUE(handler.waitEvent(Event::ConnectionFail, 2000));
    session.update();  // joins the ended connection's threads
    EXPECT_FALSE(session.isConnected());
    EXPECT_EQ(handler.events(),
              (std::vector<std::pair<Event, bool>>{{Event::ConnectOK, true}, {Event::ConnectionFail, true}}));
}

TEST_F(SessionTest, ADropAfterTwoSecondsIsADisconnection) {
    auto conn = connectKeyed();
    ASSERT_TRUE(conn);
    // Long enough that the same drop is now reported as Disconnected; the time since connecting
    // makes the difference, not the way the connection ends.
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    conn->drop();
    ASSERT_TRUE(handler.waitEvent(Event::Disconnected, 2000));
    session.update();
    EXPECT_EQ(handler.events(),
              (std::vector<std::pair<Event, bool>>{{Event::ConnectOK, true}, {Event::Disconnected, true}}));
}

TEST_F(SessionTest, CloseReportsNothingAndNeverWaitsForTheServer) {
    // A server that accepts and then says nothing: the receive thread is blocked in a read.
    session.connect("127.0.0.1", server.port());
    auto conn = server.accept();
    ASSERT_TRUE(conn);
    ASSERT_TRUE(handler.waitEvent(Event::ConnectOK, 2000));
    const auto t = Clock::now();
    session.close();
    EXPECT_LT(millisSince(t), 500);
    EXPECT_FALSE(session.connected.load());
    // The three bytes of the key request are still unread, so four are asked for: they cannot be
    // had once the connection has ended.
    EXPECT_FALSE(conn->readRaw(4, 1000));  // the server sees the connection end
    // Leaves time for a late event from the network threads; ConnectOK must remain the only one.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(handler.events().size(), 1u);
    session.close();  // twice is harmless
}

TEST_F(SessionTest, AFailedConnectIsReportedAsAConnectionFailure) {
    int deadPort = 0;
    {
        LoopbackServer gone;
        deadPort = gone.port();
    }
    session.connect("127.0.0.1", deadPort);
    ASSERT_TRUE(handler.waitEvent(Event::ConnectionFail, 2000));
    session.update();
    EXPECT_FALSE(session.connected.load());
    EXPECT_EQ(handler.events().size(), 1u);
    // A port out of range fails the same way, without touching the network.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    // Ports end at 65535. The sleep before this call gets past the 50 ms spacing, without which
    // the connect would be ignored and no second event would come.
    session.connect("127.0.0.1", 70000);
    ASSERT_TRUE(waitUntil([&] { return handler.events().size() == 2; }));
    EXPECT_EQ(handler.events()[1].first, Event::ConnectionFail);
}

TEST_F(SessionTest, KeyPositionsRestartAfterAReconnect) {
    const std::vector<int8_t> key = {0x01, 0x02, 0x04, 0x08};  // chained: 01 03 07 0F
    // Both ways a connection can end must clear the key and the two positions, the one for sending
    // and the one for receiving.
    for (bool serverDrops : {false, true}) {
        SCOPED_TRACE(serverDrops ? "after a server drop" : "after close()");
        auto conn = connectKeyed(key);
        ASSERT_TRUE(conn);
        // Move both positions to 3 of 4.
        session.sendMessage(std::make_unique<Message>(5));
        // A frame without payload is 3 bytes, so with a key of 4 the next byte would use key byte
        // 0F.
        ASSERT_TRUE(conn->readFrame());
        conn->sendFrame(12, {});
        ASSERT_TRUE(pump(session, handler, handler.messages.size() + 1));
        if (serverDrops) {
            // Only the number of events is checked, as the kind depends on how long the connection
            // lasted.
            const size_t events = handler.events().size();
            conn->drop();
            ASSERT_TRUE(waitUntil([&] { return handler.events().size() == events + 1; }));
            session.update();
        } else {
            session.close();
        }
        EXPECT_TRUE(session.currentKey().empty());
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        auto again = connectKeyed(key);  // checks the request goes out unscrambled
        ASSERT_TRUE(again);
        session.sendMessage(std::make_unique<Message>(5));
        // Starting over gives 04 03 07. A position left at 3 would give 5 ^ 0x0F = 0A, then 01 03.
        EXPECT_EQ(again->readRaw(3), (std::vector<uint8_t>{5 ^ 0x01, 0x03, 0x07}));
        again->sendFrame(13, {42});
        // Counting after the frame was sent is no race: messages grows only when pump() calls
        // update() on this thread.
        const size_t before = handler.messages.size();
        ASSERT_TRUE(pump(session, handler, before + 1));
        EXPECT_EQ(handler.messages.back().command, 13);
        EXPECT_EQ(handler.messages.back().payload, (std::vector<int8_t>{42}));
        session.close();
        // The next round connects again and must be past the 50 ms spacing.
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
}

TEST_F(SessionTest, MalformedKeyMessagesAreSkipped) {
    session.connect("127.0.0.1", server.port());
    auto conn = server.accept();
    ASSERT_TRUE(conn);
    ASSERT_TRUE(conn->readRaw(3));
    // Zero, negative and over-long key lengths, and an empty payload: each is dropped.
    for (const std::vector<uint8_t>& bad :
         std::vector<std::vector<uint8_t>>{{0xE5, 0x00, 0x01, 0x00},
                                           {0xE5, 0x00, 0x01, 0xFB},
                                           {0xE5, 0x00, 0x03, 0x0A, 0x01, 0x02},
                                           {0xE5, 0, 0}}) {
        // Sent plain, because no key is agreed yet. The key length is a signed byte: 0xFB is -5,
        // and 0x0A announces 10 key bytes where two follow.
        conn->sendRaw(bad);
    }
    conn->sendFrame(9, {1, 2});  // not keyed yet: plain bytes
    // This frame arrives as the first message, which shows that the bad ones were skipped whole,
    // without losing the frame boundary or reaching the handler.
    ASSERT_TRUE(pump(session, handler, 1));
    EXPECT_EQ(handler.messages[0].command, 9);
    EXPECT_FALSE(session.getKeyComplete.load());
    conn->sendKey(kRawKey);
    ASSERT_TRUE(waitUntil([&] { return session.getKeyComplete.load(); }));
    // A second key message does not replace the first.
    conn->sendFrame(-27, loopback::keyPayload({0x55}, "", 0, false));
    // Scrambled with the first key: had the second key message been accepted, this frame would
    // come out garbled.
    conn->sendFrame(10, {3});
    ASSERT_TRUE(pump(session, handler, 2));
    EXPECT_EQ(handler.messages[1].command, 10);
    EXPECT_EQ(session.currentKey(), kChainedKey);
    EXPECT_EQ(handler.events().size(), 1u);  // only ConnectOK
}

TEST_F(SessionTest, TruncatedFramesEndAsABrokenStream) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;  // sent scrambled after the key
    };
    const std::vector<Case> cases = {
        {"3-byte length of 16 MiB, 10 bytes", {11, 0x7F, 0x7F, 0x7F, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"2-byte length of 65535, 2 bytes", {12, 0xFF, 0xFF, 1, 2}},
        {"only a command", {12}},
        {"half a 3-byte length", {-66 & 0xFF, 0x80}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new handler for each case, so its events count from zero: ConnectOK and then the
        // failure.
        RecordingHandler h;
        session.setHandler(&h);
        auto conn = connectKeyed(session, server, h);
        ASSERT_TRUE(conn);
        conn->sendRaw(c.bytes, true);
        // Gives the session time to take in the partial frame, so that the drop finds it in the
        // middle of one.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        conn->drop();
        ASSERT_TRUE(h.waitEvent(Event::ConnectionFail, 2000));
        session.update();
        session.update();
        // What arrived of a frame is not delivered as a shorter message.
        EXPECT_TRUE(h.messages.empty());
        EXPECT_EQ(h.events().size(), 2u);
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
    session.setHandler(&handler);
}

TEST_F(SessionTest, GarbageFromTheServerNeitherCrashesNorLeaks) {
    // The fixed seed gives the same junk on each run, so a failure can be repeated.
    std::mt19937 random(1234);
    for (bool keyed : {false, true}) {
        SCOPED_TRACE(keyed ? "after the key" : "before the key");
        RecordingHandler h;
        session.setHandler(&h);
        session.connect("127.0.0.1", server.port());
        auto conn = server.accept();
        ASSERT_TRUE(conn);
        ASSERT_TRUE(conn->readRaw(3));
        // With a key the session unscrambles the junk before cutting it into frames, so the second
        // round takes different paths from the same kind of input.
        if (keyed) conn->sendKey(kRawKey);
        std::vector<uint8_t> junk(256 * 1024);
        for (auto& b : junk) b = static_cast<uint8_t>(random());
        conn->sendRaw(junk);
        // Whatever frames the junk happened to form are delivered or dropped; none stops the loop.
        for (int i = 0; i < 200; ++i) session.update();
        conn->drop();
        ASSERT_TRUE(waitUntil([&] { return h.events().size() == 2; }));
        // The connection may end as a failure or as a disconnection, depending on timing; both are
        // accepted.
        EXPECT_NE(h.events()[1].first, Event::ConnectOK);
        // Hands over what is still queued, one message per update(); the bound keeps the test from
        // running on without end.
        for (int i = 0; i < 2000 && session.queuedReceived() > 0; ++i) session.update();
        session.close();
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
    session.setHandler(&handler);
}

TEST_F(SessionTest, AServerThatOutrunsTheFrameThreadIsCutOff) {
    session.maxQueuedBytes = 10000;
    auto conn = connectKeyed();
    ASSERT_TRUE(conn);
    // No update() runs meanwhile, so the queue only fills. Ten payloads of 1000 bytes reach the
    // limit of 10000 exactly and the eleventh does not fit; frame headers are not counted, or the
    // tenth would already be too much.
    for (int i = 0; i < 30; ++i) conn->sendFrame(static_cast<int8_t>(i), filled(1000, i));
    ASSERT_TRUE(handler.waitEvent(Event::ConnectionFail, 2000));
    EXPECT_EQ(session.queuedReceived(), 10u);  // what fitted stays for the frame thread
    EXPECT_FALSE(conn->readRaw(1, 1000));      // and the server was cut off
    // Messages queued before the cut are still delivered after the connection has ended, in order.
    for (int i = 0; i < 20; ++i) session.update();
    ASSERT_EQ(handler.messages.size(), 10u);
    EXPECT_EQ(handler.messages[9].payload, filled(1000, 9));
}

TEST_F(SessionTest, AServerThatStopsReadingIsCutOffWhenTheSendQueueIsFull) {
    // 1 MiB, so at 60000 bytes each no more than 17 payloads can wait at a time.
    const size_t cap = size_t{1} << 20;
    session.sender.maxQueuedBytes = cap;
    auto conn = connectKeyed();
    ASSERT_TRUE(conn);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));  // past the failed-connect window
    // The server reads nothing more: the socket buffers fill, then the queue.
    const std::vector<int8_t> payload = filled(60000, 3);
    size_t sent = 0, largest = 0;
    // A timeout of 0 only looks whether the event is there. The 256 MiB bound ends the loop if the
    // session never cuts the connection.
    while (!handler.waitEvent(Event::Disconnected, 0) && sent < size_t{256} << 20) {
        session.sendMessage(makeMessage(20, payload));
        sent += payload.size();
        // Sampled after each send, so the check below can tell that the queue stayed within its
        // cap all along.
        largest = std::max(largest, session.sender.queuedBytes());
    }
    ASSERT_TRUE(handler.waitEvent(Event::Disconnected, 2000)) << sent << " bytes queued without an end";
    EXPECT_LE(largest, cap);
    std::printf(
        "[ figure ] send queue: cut off after %zu bytes offered, at most %zu bytes queued (cap %zu)\n", sent,
        largest, cap);
    EXPECT_LT(session.sender.queuedBytes(), cap / 2) << "what waited is dropped";
    EXPECT_FALSE(session.isConnected());
}

TEST_F(SessionTest, KeyMessageOpensTheSecondarySessionOnTheFrameThread) {
    LoopbackServer server2;
    Session_ME2 second;
    RecordingHandler h2;
    second.setHandler(&h2);
    std::vector<std::pair<std::string, int>> opened;
    // Takes the place of the usual way to open the secondary session, so the test sees the address
    // and can connect its own instance.
    session.connect2Hook = [&](const std::string& h, int p) {
        opened.emplace_back(h, p);
        if (!second.isConnected()) second.connect(h, p);
    };
    session.connect("127.0.0.1", server.port());
    auto conn = server.accept();
    ASSERT_TRUE(conn);
    ASSERT_TRUE(conn->readRaw(3));
    // Besides the key, this message carries the host, the port and the flag for the second
    // connection.
    conn->sendKey(kRawKey, "127.0.0.1", server2.port(), true);
    ASSERT_TRUE(waitUntil([&] { return session.getKeyComplete.load(); }));
    EXPECT_TRUE(opened.empty());  // nothing happens on the receive thread
    // The hook runs inside update(), so the condition itself has to call it.
    ASSERT_TRUE(waitUntil([&] {
        session.update();
        return !opened.empty();
    }));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], std::make_pair(std::string("127.0.0.1"), server2.port()));
    EXPECT_EQ(GameMidlet::IP2, "127.0.0.1");
    EXPECT_EQ(GameMidlet::PORT2, server2.port());
    EXPECT_TRUE(GameMidlet::isConnect2);
    auto conn2 = server2.accept();
    ASSERT_TRUE(conn2);
    EXPECT_EQ(conn2->readRaw(3), (std::vector<uint8_t>{0xE5, 0x00, 0x00}));
    ASSERT_TRUE(h2.waitEvent(Event::ConnectOK, 2000));
    EXPECT_EQ(h2.events()[0].second, false);
    second.close();
    session.close();
    // These statics outlive the test; later ones must not find the second address still set.
    GameMidlet::IP2.clear();
    GameMidlet::PORT2 = 0;
    GameMidlet::isConnect2 = false;
}

TEST(SessionCopies, BothCopiesConnectAtOnceWithoutInterfering) {
    LoopbackServer serverA, serverB;
    auto tab1 = netprobe::makeS1Client();
    auto tab2 = netprobe::makeS2Client();
    tab1->connect("127.0.0.1", serverA.port());
    tab2->connect("127.0.0.1", serverB.port());
    auto a = serverA.accept();
    auto b = serverB.accept();
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(a->readRaw(3));
    ASSERT_TRUE(b->readRaw(3));
    // Keys of different content and length (2 and 5 bytes): if the copies shared a key or a
    // position, the first frames would already be garbled.
    a->sendKey({0x21, 0x43});
    b->sendKey({0x5A, 0x13, 0x77, 0x01, 0x7F});
    ASSERT_TRUE(waitUntil([&] { return tab1->keyComplete() && tab2->keyComplete(); }));
    // Each direction has its own command range and seed, so a message that ended up in the wrong
    // session would be recognised. Payloads grow from 0 to 19 bytes, which moves the key positions
    // by a different amount each round.
    for (int i = 0; i < 20; ++i) {
        tab1->send(static_cast<int8_t>(i), filled(static_cast<size_t>(i), 1));
        tab2->send(static_cast<int8_t>(100 + i), filled(static_cast<size_t>(i), 2));
        a->sendFrame(static_cast<int8_t>(40 + i), filled(static_cast<size_t>(i), 3));
        b->sendFrame(static_cast<int8_t>(70 + i), filled(static_cast<size_t>(i), 4));
    }
    for (int i = 0; i < 20; ++i) {
        auto fa = a->readFrame();
        auto fb = b->readFrame();
        ASSERT_TRUE(fa && fb);
        EXPECT_EQ(fa->command, i);
        EXPECT_EQ(fa->payload, filled(static_cast<size_t>(i), 1));
        EXPECT_EQ(fb->command, 100 + i);
        EXPECT_EQ(fb->payload, filled(static_cast<size_t>(i), 2));
    }
    // Drives only tab 1's session; tab 2's messages wait in its own queue until the next call.
    const auto got1 = tab1->receive(20, 2000);
    const auto got2 = tab2->receive(20, 2000);
    ASSERT_EQ(got1.size(), 20u);
    ASSERT_EQ(got2.size(), 20u);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(got1[i].command, 40 + i);
        EXPECT_EQ(got1[i].payload, filled(static_cast<size_t>(i), 3));
        EXPECT_EQ(got2[i].command, 70 + i);
        EXPECT_EQ(got2[i].payload, filled(static_cast<size_t>(i), 4));
    }
    // Closing one copy's session leaves the other's running.
    tab1->close();
    EXPECT_FALSE(a->readRaw(1, 1000));
    b->sendFrame(1, {5});
    // The count is a total: the 20 messages from before and the one just sent.
    EXPECT_EQ(tab2->receive(21, 2000).size(), 21u);
    EXPECT_EQ(tab2->eventCount(), 1u);
    // Just ConnectOK: closing tab 1's session was not reported to its own handler either.
    EXPECT_EQ(tab1->eventCount(), 1u);
}

}  // namespace
