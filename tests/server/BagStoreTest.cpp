// The bag store: a holding saved is the holding loaded, also through a reopened file, and a
// saved bag that cannot be read back is refused without crashing.
#include <gtest/gtest.h>

#include "server/BagStore.h"
#include "server/ByteReader.h"
#include "support/Process.h"

using kvserver::Bag;
using kvserver::BagStore;
using kvserver::Holding;

namespace {

// Both tests start from the holding built here, which mixes filled and empty slots, multi-byte
// text, a negative option value and an amount of gold beyond 32 bits. The first test saves it to a
// SQLite file, overwrites it, reopens the file and compares field by field with expectSame. The
// second turns only its bag into a blob and hands damaged copies to the decoder.
Holding sample() {
    Holding h;
    h.bag.resize(5);
    kvserver::StarterItem bean;
    bean.templateId = 6;
    bean.quantity = 7;
    bean.info = "info";
    bean.content = "nội dung";
    bean.options = {{4, 100}, {1, -3}};
    h.bag[0] = bean;
    kvserver::StarterItem capsule;
    capsule.templateId = 193;
    h.bag[3] = capsule;
    h.gold = 123456789012;
    h.task = {31, true, 1, 2};
    return h;
}

// The size check comes first because the loop indexes both bags by the length of a. An ASSERT here
// leaves only this helper, so the calling test runs on after a failure.
void expectSame(const Holding& a, const Holding& b) {
    ASSERT_EQ(a.bag.size(), b.bag.size());
    for (size_t i = 0; i < a.bag.size(); ++i) {
        ASSERT_EQ(a.bag[i].has_value(), b.bag[i].has_value()) << i;
        if (!a.bag[i]) continue;
        EXPECT_EQ(a.bag[i]->templateId, b.bag[i]->templateId);
        EXPECT_EQ(a.bag[i]->quantity, b.bag[i]->quantity);
        EXPECT_EQ(a.bag[i]->info, b.bag[i]->info);
        EXPECT_EQ(a.bag[i]->content, b.bag[i]->content);
        EXPECT_EQ(a.bag[i]->options, b.bag[i]->options);
    }
    EXPECT_EQ(a.gold, b.gold);
    EXPECT_EQ(a.task.taskId, b.task.taskId);
    EXPECT_EQ(a.task.active, b.task.active);
    EXPECT_EQ(a.task.step, b.task.step);
    EXPECT_EQ(a.task.count, b.task.count);
}

TEST(BagStore, AHoldingComesBackAsSavedAlsoAfterReopening) {
    const std::string path = testsupport::tempDir("bagstore") + "/bags.sqlite";
    {
        auto store = BagStore::open(path);
        ASSERT_TRUE(store);
        // An id that was never saved loads as an empty result.
        EXPECT_FALSE(store->load(1));
        ASSERT_TRUE(store->save(1, sample()));
        Holding other;
        other.gold = 5;
        ASSERT_TRUE(store->save(2, other));
        Holding changed = sample();
        changed.bag[0].reset();
        changed.gold = 0;
        ASSERT_TRUE(store->save(1, changed));  // replaces
    }
    // The first store has gone out of scope, so what is loaded now has to come from the file.
    auto store = BagStore::open(path);
    ASSERT_TRUE(store);
    Holding expected = sample();
    expected.bag[0].reset();
    expected.gold = 0;
    auto back = store->load(1);
    ASSERT_TRUE(back);
    expectSame(*back, expected);
    ASSERT_TRUE(store->load(2));
    EXPECT_EQ(store->load(2)->gold, 5);
}

TEST(BagStore, BrokenBagBlobsAreRefused) {
    const std::vector<uint8_t> good = BagStore::encodeBag(sample().bag);
    // The limit is inclusive: five slots pass with a limit of 5, and the same blob is refused
    // below with 4.
    EXPECT_EQ(BagStore::decodeBag(good, 5).size(), 5u);
    struct Case {
        const char* what;
        std::vector<uint8_t> blob;
        size_t maxSlots;
    };
    // FF FF is -1 as a signed 16-bit count.
    const std::vector<Case> cases = {
        {"empty", {}, 5},
        {"cut inside a slot", std::vector<uint8_t>(good.begin(), good.end() - 3), 5},
        {"more slots than allowed", good, 4},
        {"a negative slot count", {0xFF, 0xFF}, 5},
        {"a slot of quantity 0", {0x00, 0x01, 0x00, 0x06, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 5},
    };
    for (const Case& c : cases)
        EXPECT_THROW(BagStore::decodeBag(c.blob, c.maxSlots), kvserver::ReadError) << c.what;
}

}  // namespace
