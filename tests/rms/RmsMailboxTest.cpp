// Worker threads reach the store only through the one-slot mailbox the main thread serves.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "rms/RmsFixture.h"

using KV_CLIENT_NS::Rms;
using rmstest::RmsTest;
using namespace std::chrono_literals;

namespace {
// Serves the mailbox on this (main) thread until done is set.
void serveUntil(const std::atomic<bool>& done) {
    // The flag is tested before each pass, so a worker has to set it only after its last request
    // has returned. Setting it earlier would stop the serving while that worker still waits for an
    // answer.
    while (!done.load()) {
        Rms::update();
        std::this_thread::sleep_for(1ms);
    }
    // One more pass takes care of a request that reached the slot after the last update in the
    // loop.
    Rms::update();
}

// Polls about once a millisecond for at least five seconds before failing. The ASSERT leaves only
// this helper, so the calling test carries on after a failure here.
void waitForStatus(int32_t wanted) {
    for (int i = 0; i < 5000 && Rms::status.load() != wanted; ++i) std::this_thread::sleep_for(1ms);
    ASSERT_EQ(Rms::status.load(), wanted);
}
}  // namespace

TEST_F(RmsTest, WorkerRequestsAreServedByUpdateOnTheMainThread) {
    Rms::saveRMSString("KVlink2", "main");
    std::atomic<bool> done{false};
    std::optional<std::string> loaded;
    std::optional<Rms::Bytes> loadedBytes;
    // The flags start as the opposite of what is expected, so a result that was never assigned
    // fails the test.
    bool existsBefore = true, existsAfter = false;
    int loadedInt = 0;
    std::thread worker([&] {
        existsBefore = Rms::RMSExists("autoWakeUp");
        Rms::saveRMSInt("autoWakeUp", 1);
        existsAfter = Rms::RMSExists("autoWakeUp");
        loadedInt = Rms::loadRMSInt("autoWakeUp");
        loaded = Rms::loadRMSString("KVlink2");
        Rms::saveRMS("KV_skill", {});
        loadedBytes = Rms::loadRMS("KV_skill");
        done = true;
    });
    serveUntil(done);
    worker.join();
    // The plain locals are read only after join, which orders the worker's writes before these
    // reads.
    EXPECT_FALSE(existsBefore);
    EXPECT_TRUE(existsAfter);
    EXPECT_EQ(loadedInt, 1);
    EXPECT_EQ(loaded, "main");
    // A record saved with no bytes loads as an engaged, empty value; only a missing or unanswered
    // one gives nullopt.
    EXPECT_EQ(loadedBytes, Rms::Bytes{});
    EXPECT_EQ(Rms::loadRMSInt("autoWakeUp"), 1);
    EXPECT_EQ(Rms::status.load(), Rms::kIdle);
}

TEST_F(RmsTest, WorkerRequestsDoNotTouchFilesUntilServed) {
    std::thread worker([] { Rms::saveRMSInt("analog", 1); });
    waitForStatus(Rms::kSaveRequested);
    EXPECT_FALSE(std::filesystem::exists(path("analog")));
    // Serving comes before join, because only this thread calls update and joining first would
    // leave the request with nobody to answer it.
    Rms::update();
    worker.join();
    EXPECT_EQ(Rms::loadRMSInt("analog"), 1);
    EXPECT_EQ(Rms::status.load(), Rms::kIdle);
}

TEST_F(RmsTest, ABusySlotDropsTheRequest) {
    // This record exists, so the nullopt and false that the second thread gets below mean a
    // refused request and not a missing record.
    Rms::saveRMSInt("viewchat", 4);
    std::thread first([] { Rms::saveRMSInt("serverchat", 1); });
    // The second thread must not start until the slot is taken, or its own save could get in
    // first.
    waitForStatus(Rms::kSaveRequested);
    // While the slot holds the first request, a second save, load and test give up at once.
    std::optional<Rms::Bytes> load{Rms::Bytes{}};
    bool exists = true;
    const auto start = std::chrono::steady_clock::now();
    std::thread second([&] {
        Rms::saveRMSInt("musicSize", 9);
        load = Rms::loadRMS("viewchat");
        exists = Rms::RMSExists("viewchat");
    });
    second.join();
    // The three calls together must take less than a second, well under the two seconds an
    // unanswered load waits.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_EQ(load, std::nullopt);
    EXPECT_FALSE(exists);
    Rms::update();
    first.join();
    EXPECT_EQ(Rms::loadRMSInt("serverchat"), 1);
    // -1 is what a missing record loads as, so the refused save was dropped and not queued for
    // later.
    EXPECT_EQ(Rms::loadRMSInt("musicSize"), -1);
}

TEST_F(RmsTest, AnUnansweredRequestGivesUpAndFreesTheSlot) {
    std::optional<Rms::Bytes> load{Rms::Bytes{}};
    const auto start = std::chrono::steady_clock::now();
    std::thread worker([&] { load = Rms::loadRMS("IntroOff"); });
    worker.join();  // nobody serves the mailbox
    // The lower bound shows that the load really waited for an answer and did not return at once.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 2s);
    EXPECT_EQ(load, std::nullopt);
    EXPECT_EQ(Rms::status.load(), Rms::kIdle);
    // A later request goes through.
    std::atomic<bool> done{false};
    std::thread again([&] {
        Rms::saveRMSInt("IntroOff", 1);
        done = true;
    });
    serveUntil(done);
    again.join();
    EXPECT_EQ(Rms::loadRMSInt("IntroOff"), 1);
}

TEST_F(RmsTest, EightThreadsHammeringNeverCorruptOrDeadlock) {
    constexpr int kThreads = 8, kRounds = 60;
    std::atomic<int> running{kThreads};
    std::atomic<bool> done{false};
    std::atomic<int> wrongLoads{0}, servedLoads{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Each thread has a record of its own, so bytes from another thread can only come from
            // a mixed-up answer.
            const std::string name = "KVTempMap_" + std::to_string(t);
            for (int round = 0; round < kRounds; ++round) {
                // Each record holds its thread and round in every byte, so a mixed-up or
                // torn answer shows.
                Rms::saveRMS(name, Rms::Bytes(100 + static_cast<size_t>(round),
                                              static_cast<int8_t>(t * 16 + round % 16)));
                if (auto got = Rms::loadRMS(name)) {
                    ++servedLoads;
                    // For thread 3 in round 18 the byte is 3 * 16 + 2 = 50, or 0x32, whose high
                    // half gives back 3. Thread 7 reaches at most 127, the largest int8_t. The
                    // size is only checked against 100, since a dropped save leaves an earlier,
                    // shorter round in place.
                    bool ok = !got->empty() && got->size() >= 100 && ((*got)[0] & 0xF0) >> 4 == t;
                    for (int8_t b : *got) ok = ok && b == (*got)[0];
                    if (!ok) ++wrongLoads;
                }
                std::this_thread::yield();
            }
            // Only the last thread to finish ends the serving; the others may still have requests
            // open.
            if (--running == 0) done = true;
        });
    }
    serveUntil(done);
    for (auto& th : threads) th.join();
    EXPECT_EQ(wrongLoads.load(), 0);
    // Without this the test would pass even if every load had been turned away.
    EXPECT_GT(servedLoads.load(), 0);
    EXPECT_EQ(Rms::status.load(), Rms::kIdle);
    for (int t = 0; t < kThreads; ++t) {
        const auto got = Rms::loadRMS("KVTempMap_" + std::to_string(t));
        if (!got) continue;  // every save of this thread may have met a busy slot
        ASSERT_GE(got->size(), 100u);
        EXPECT_EQ(((*got)[0] & 0xF0) >> 4, t);
        for (int8_t b : *got) EXPECT_EQ(b, (*got)[0]);
    }
}
