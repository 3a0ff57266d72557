// The queue between the live world and one client.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "server/LiveOutlet.h"

using kvserver::LiveOutlet;
using kvserver::Message;

namespace {

// The number travels as the command byte over an empty payload, so a test can tell messages apart
// by command alone. It must fit an int8_t.
Message numbered(int i) {
    return Message{static_cast<int8_t>(i), {}};
}

}  // namespace

// All pushes of a row come before its first drain. In the second row the write of 1 fails, so 2
// and 3 stay behind. In the third row the third push exceeds the bound of 2, and then not even the
// two that did fit are delivered.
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
                // Recorded before the verdict is returned, so the message whose write fails still
                // shows up in the expected list: failAt 1 gives {0, 1}.
                got.push_back(m.command);
                return m.command != k.failAt;
            },
            k.maxQueued);
        for (int i = 0; i < k.pushes; ++i) out.push(numbered(i));
        out.drain();
        out.push(numbered(9));  // after a failure nothing more goes out
        // Unbroken rows skip this drain, because there the 9 would be delivered and spoil the
        // expected list.
        if (k.broken) out.drain();
        EXPECT_EQ(got, k.delivered) << k.what;
        EXPECT_EQ(out.broken(), k.broken) << k.what;
    }
}

// One thread is held inside a delivery while another calls close(). The callback spins until
// release is set, so release must be set before either join, or the test would hang.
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
    // Gives the closer time to reach close(). If close() did not wait for the write, closed would
    // normally be true by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(closed);  // the write in progress holds it
    release = true;
    writer.join();
    closer.join();
    EXPECT_TRUE(closed);
    out.push(numbered(2));
    out.drain();
    // The message pushed after close() is never written, so the count stays at the one write that
    // was in progress.
    EXPECT_EQ(writes, 1);
}

TEST(LiveOutlet, ADrainHandsOverEverythingQueuedInOneDelivery) {
    std::vector<size_t> batches;
    // Wrapping the lambda in Deliver selects the callback that gets a whole batch instead of one
    // message at a time.
    LiveOutlet out(LiveOutlet::Deliver([&](std::span<const Message> batch) {
        batches.push_back(batch.size());
        return true;
    }));
    for (int i = 0; i < 5; ++i) out.push(numbered(i));
    out.drain();
    out.push(numbered(5));
    out.drain();
    EXPECT_EQ(batches, (std::vector<size_t>{5, 1}));
}

TEST(LiveOutlet, ADrainDuringAnotherThreadsDeliveryLeavesItsMessagesToThatThread) {
    std::atomic<bool> writing{false}, release{false};
    std::vector<int> got;  // only the delivering thread writes it
    LiveOutlet out(LiveOutlet::Deliver([&](std::span<const Message> batch) {
        writing = true;
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        for (const Message& m : batch) got.push_back(m.command);
        return true;
    }));
    out.push(numbered(1));
    std::thread writer([&] { out.drain(); });
    while (!writing) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    out.push(numbered(2));
    // If this call delivered by itself it would spin in the callback, since release is set only
    // after it returns.
    out.drain();  // returns at once: the writer holds the delivery
    release = true;
    writer.join();
    // The writer's single drain() also picks up the 2 that was queued during its first delivery,
    // and the order of pushing is kept.
    EXPECT_EQ(got, (std::vector<int>{1, 2}));
}

// Once a wake callback is set, drain() signals the owner instead of delivering, and flush() does
// the writing. The bound of 80 puts the point where the producer writes for itself at 10 queued
// messages.
TEST(LiveOutlet, WithAnOwnerADrainWakesItOnceAndTheOwnerWritesUnlessItFallsBehind) {
    std::vector<size_t> batches;
    int wakes = 0;
    LiveOutlet out(LiveOutlet::Deliver([&](std::span<const Message> batch) {
                       batches.push_back(batch.size());
                       return true;
                   }),
                   80);
    out.setWake([&] { ++wakes; });
    for (int i = 0; i < 3; ++i) {
        out.push(numbered(i));
        out.drain();
    }
    EXPECT_EQ(wakes, 1);  // until the owner flushes
    EXPECT_TRUE(batches.empty());
    out.flush();
    EXPECT_EQ(batches, (std::vector<size_t>{3}));
    out.push(numbered(3));
    out.drain();
    EXPECT_EQ(wakes, 2);
    // The owner does not come: at an eighth of the bound the producer writes itself.
    for (int i = 0; i < 12; ++i) {
        // Message 3 is still queued, so the ninth push of this loop makes 10 and sends them as one
        // batch; pushes ten to twelve stay queued.
        out.push(numbered(i));
        out.drain();
    }
    EXPECT_FALSE(out.broken());
    EXPECT_EQ(batches, (std::vector<size_t>{3, 10}));  // the last three wait for the owner
    EXPECT_EQ(wakes, 2);
    out.close();
    out.push(numbered(9));
    out.drain();  // no wake after close
    EXPECT_EQ(wakes, 2);
}
