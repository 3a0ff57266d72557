// The queue between the live world and one client.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "server/LiveOutlet.h"

using kvserver::LiveOutlet;
using kvserver::Message;

namespace {

Message numbered(int i) {
    return Message{static_cast<int8_t>(i), {}};
}

}  // namespace

TEST(LiveOutlet, DeliversInOrderAndStopsAtTheFirstFailureOrOverflow) {
    struct Case {
        const char* what;
        size_t maxQueued;
        int pushes;
        int failAt;  // the delivery that fails, -1: none
        std::vector<int> delivered;
        bool broken;
    };
    const Case cases[] = {
        {"in order", 10, 3, -1, {0, 1, 2}, false},
        {"a failed write ends it", 10, 4, 1, {0, 1}, true},
        {"too many queued", 2, 3, -1, {}, true},
    };
    for (const Case& k : cases) {
        std::vector<int> got;
        LiveOutlet out(
            [&](const Message& m) {
                got.push_back(m.command);
                return m.command != k.failAt;
            },
            k.maxQueued);
        for (int i = 0; i < k.pushes; ++i) out.push(numbered(i));
        out.drain();
        out.push(numbered(9));  // after a failure nothing more goes out
        if (k.broken) out.drain();
        EXPECT_EQ(got, k.delivered) << k.what;
        EXPECT_EQ(out.broken(), k.broken) << k.what;
    }
}

TEST(LiveOutlet, CloseWaitsForAWriteInProgressAndEndsDelivery) {
    std::atomic<bool> writing{false}, release{false};
    std::atomic<int> writes{0};
    LiveOutlet out([&](const Message&) {
        writing = true;
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ++writes;
        return true;
    });
    out.push(numbered(1));
    std::thread writer([&] { out.drain(); });
    while (!writing) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::atomic<bool> closed{false};
    std::thread closer([&] {
        out.close();
        closed = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(closed);  // the write in progress holds it
    release = true;
    writer.join();
    closer.join();
    EXPECT_TRUE(closed);
    out.push(numbered(2));
    out.drain();
    EXPECT_EQ(writes, 1);
}
