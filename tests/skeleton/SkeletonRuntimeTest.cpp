// The skeleton runtime on its own: the bundle container, the JSON reader's checks, bone
// transforms and timelines against values worked out by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "skeleton/AnimationState.h"
#include "skeleton/SkeletonJson.h"
#include "skeleton/TestSkeleton.h"

namespace {
using namespace S1;
namespace bundle = platform::bundle;

// Swaps only the skeleton JSON into the test bundle. The atlas and page stay, so the JSON may use
// the regions "red" and "green". A refused skeleton comes back as null, with the reason in error
// when one is passed.
std::shared_ptr<SkeletonData> fromJson(const std::string& skeleton, std::string* error = nullptr) {
    bundle::Bundle b = skeltest::testBundle();
    b.skeletonJson = skeleton;
    return readSkeleton(b, error);
}

TEST(SkeletonBundle, WritesAndReadsBackEveryEntry) {
    const bundle::Bundle b = skeltest::testBundle();
    const std::vector<uint8_t> bytes = bundle::write(b);
    std::string error;
    auto back = bundle::read(bytes, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->skeletonJson, b.skeletonJson);
    EXPECT_EQ(back->atlasJson, b.atlasJson);
    ASSERT_EQ(back->pages.size(), 1u);
    EXPECT_EQ(back->pages[0].name, "p.png");
    EXPECT_EQ(back->pages[0].png, b.pages[0].png);
}

TEST(SkeletonBundle, EveryCutAndEveryBadLengthIsRefusedBeforeCopying) {
    const std::vector<uint8_t> bytes = bundle::write(skeltest::testBundle());
    // Tries each proper prefix, from no bytes at all to one byte short of the whole.
    for (size_t n = 0; n < bytes.size(); ++n) EXPECT_FALSE(bundle::read(bytes.data(), n)) << "cut at " << n;
    std::vector<uint8_t> longer = bytes;
    longer.push_back(0);
    EXPECT_FALSE(bundle::read(longer)) << "a byte after the last entry";
    // The skeleton's length field (after magic, version, count, kind, name length, "skeleton")
    // claims 4 GiB: refused by the length check, not by an allocation.
    std::vector<uint8_t> huge = bytes;
    // The sum is 16, the first of the four length bytes. Setting all four to 0xFF gives 4294967295
    // in either byte order.
    const size_t lengthAt = 6 + 2 + 8;
    for (size_t k = 0; k < 4; ++k) huge[lengthAt + k] = 0xFF;
    std::string error;
    EXPECT_FALSE(bundle::read(huge, &error));
    // Looking for "left" in the message ties the refusal to the check of the length against the
    // bytes that remain.
    EXPECT_NE(error.find("left"), std::string::npos) << error;
    std::vector<uint8_t> badMagic = bytes;
    badMagic[0] = 'X';
    EXPECT_FALSE(bundle::read(badMagic));
    std::vector<uint8_t> tooBig(bundle::kMaxBundleBytes + 1, 0);
    EXPECT_FALSE(bundle::read(tooBig));
}

TEST(SkeletonBundle, XorRoundTripAndKnownBytes) {
    std::vector<uint8_t> bytes{0x00, 0xFF, 0x41, 0x42, 0x00};
    const std::vector<uint8_t> original = bytes;
    bundle::xorBundle(bytes, "AB");
    // The key repeats along the data: 0x00^0x41 = 0x41, 0xFF^0x42 = 0xBD, 0x41^0x41 = 0, 0x42^0x42
    // = 0, and the fifth byte meets 'A' again, giving 0x41.
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x41, 0xBD, 0x00, 0x00, 0x41}));
    // XOR with the same key undoes itself, so one function both scrambles and restores.
    bundle::xorBundle(bytes, "AB");
    EXPECT_EQ(bytes, original);
    bundle::xorBundle(bytes, "");
    EXPECT_EQ(bytes, original) << "an empty key changes nothing";
}

TEST(SkeletonJson, ReadsTheTestSkeleton) {
    std::string error;
    auto d = fromJson(skeltest::testSkeletonJson(), &error);
    ASSERT_TRUE(d) << error;
    EXPECT_EQ(d->name, "Test");
    EXPECT_EQ(d->bones.size(), 2u);
    EXPECT_EQ(d->slots.size(), 2u);
    ASSERT_EQ(d->pages.size(), 1u);
    EXPECT_EQ(d->pages[0].argb.size(), 32u * 16u);
    // The mask drops alpha. Pixel 0 lies in the left half of the page, which is red.
    EXPECT_EQ(d->pages[0].argb[0] & 0xFFFFFF, 0xFF0000u);
    EXPECT_TRUE(d->findAnimation("Run"));
    EXPECT_FALSE(d->findAnimation("Fly"));
}

TEST(SkeletonJson, RefusesMalformedData) {
    const std::string good = skeltest::testSkeletonJson();
    // Returns a copy of the good JSON with the first match of a snippet replaced, so each case
    // built with it differs by one edit. The check on the position reports a snippet that the test
    // skeleton no longer contains.
    auto with = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        const size_t at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return s.replace(at, from.size(), to);
    };
    // Some edits need a word. The mesh has three vertices, so index 3 is one past the last. 1e300
    // is a valid double but far above the float maximum of about 3.4e38. The shortened weights
    // hold 11 numbers: two whole vertices of five (bone count, bone, x, y, weight), then a third
    // that ends after its count.
    struct Case {
        const char* what;
        std::string json;
    } cases[] = {
        {"not JSON", "{"},
        {"parent listed later",
         with(R"({"name":"body","parent":"root")", R"({"name":"body","parent":"nobody")")},
        {"mesh index out of range", with(R"("triangles":[0,1,2])", R"("triangles":[0,1,3])")},
        {"unknown region", with(R"("region":"red")", R"("region":"blue")")},
        {"infinite-like number", with(R"("y":40})", R"("y":1e300})")},
        {"key times go back", with(R"({"time":1,"x":20,"y":0})", R"({"time":-1,"x":20,"y":0})")},
        {"unknown slot attachment", with(R"("attachment":"square")", R"("attachment":"circle")")},
        {"weights cut short",
         with(R"("vertices":[40,0,80,0,40,-40])", R"("vertices":[1,0,40,0,1,1,0,80,0,1,1])")},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(fromJson(c.json, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    bundle::Bundle b = skeltest::testBundle();
    // The atlas claims a width of 64, while the PNG in the bundle is 32 wide.
    b.atlasJson = R"({"pages":[{"name":"p.png","width":64,"height":16}],"regions":[]})";
    EXPECT_FALSE(readSkeleton(b, nullptr)) << "a page whose size differs from its PNG";
    b = skeltest::testBundle();
    // The region spans x from 20 to 36 on a page 32 wide.
    b.atlasJson = R"({"pages":[{"name":"p.png","width":32,"height":16}],
                      "regions":[{"name":"red","page":"p.png","x":20,"y":0,"width":16,"height":16}]})";
    EXPECT_FALSE(readSkeleton(b, nullptr)) << "a region beyond its page";
}

// Root at (10, 5); a child 20 to the right turned 90 degrees; its child 10 along the turned x
// axis and stretched 2 times in x.
TEST(SkeletonPose, BoneWorldTransformsMatchHandComputedValues) {
    const std::string json = R"({"bones":[{"name":"root","x":10,"y":5},
        {"name":"arm","parent":"root","x":20,"rotation":90},
        {"name":"hand","parent":"arm","x":10,"scaleX":2}],"slots":[]})";
    std::string error;
    auto d = fromJson(json, &error);
    ASSERT_TRUE(d) << error;
    Skeleton s(d);
    // No setup call comes first, so the test also relies on a new skeleton already standing in its
    // setup pose.
    s.updateWorldTransform();
    // Bones keep their order in the JSON. The arm's origin is 10 + 20 = 30 across at height 5. At
    // 90 degrees its x axis (a, c) is (0, 1) and its y axis (b, d) is (-1, 0).
    const Bone& arm = s.bones[1];
    EXPECT_NEAR(arm.worldX, 30, 1e-4);
    EXPECT_NEAR(arm.worldY, 5, 1e-4);
    EXPECT_NEAR(arm.a, 0, 1e-6);
    EXPECT_NEAR(arm.b, -1, 1e-6);
    EXPECT_NEAR(arm.c, 1, 1e-6);
    EXPECT_NEAR(arm.d, 0, 1e-6);
    // The local offset (10, 0) runs along the arm's x axis, which points up, so the hand is at
    // (30, 5 + 10). scaleX doubles only the first column, a and c.
    const Bone& hand = s.bones[2];
    EXPECT_NEAR(hand.worldX, 30, 1e-4);
    EXPECT_NEAR(hand.worldY, 15, 1e-4);
    EXPECT_NEAR(hand.a, 0, 1e-6);
    EXPECT_NEAR(hand.b, -1, 1e-6);
    EXPECT_NEAR(hand.c, 2, 1e-6);
    EXPECT_NEAR(hand.d, 0, 1e-6);
}

TEST(SkeletonPose, TimelinesInterpolateLinearlyOrHoldWhenStepped) {
    // Bone "b" starts at x 1 and rotation 10, so the results show that rotate and translate keys
    // add to the setup pose instead of replacing it.
    const std::string json = R"({"bones":[{"name":"root"},{"name":"b","parent":"root","x":1,"rotation":10}],
      "slots":[{"name":"s","bone":"b","attachment":"square"}],
      "attachments":{"s":{"square":{"region":"red"},"other":{"region":"green"}}},
      "animations":{
        "lin":{"bones":{"b":{"rotate":[{"time":0,"angle":0},{"time":1,"angle":90}],
                             "translate":[{"time":0,"x":0,"y":0},{"time":2,"x":10,"y":-4}],
                             "scale":[{"time":0,"x":1,"y":1},{"time":1,"x":3,"y":1}]}}},
        "step":{"bones":{"b":{"rotate":[{"time":0,"angle":0,"curve":"stepped"},{"time":1,"angle":90}]}},
                "slots":{"s":{"attachment":[{"time":0,"name":"square"},{"time":0.5,"name":"other"},
                                            {"time":0.8,"name":null}]}}}}})";
    std::string error;
    auto d = fromJson(json, &error);
    ASSERT_TRUE(d) << error;
    Skeleton s(d);
    // Expected values are written as setup plus timeline. At 0.5 the two-second translate is a
    // quarter done, so x is 1 + 2.5 and y is -1, while the one-second rotate is halfway, at 45.
    // Looping wraps at 2, the last key of the whole animation, not at each timeline's own end. An
    // attachment key acts from its exact time, and a null name empties the slot, written here as
    // -1.
    struct Case {
        const char* anim;
        float time;
        bool loop;
        float rotation, x, y, scaleX;
        int attachment;
    } cases[] = {
        {"lin", 0.5f, false, 10 + 45, 1 + 2.5f, -1, 2, 0},
        {"lin", 1.0f, false, 10 + 90, 1 + 5, -2, 3, 0},
        {"lin", 5.0f, false, 10 + 90, 1 + 10, -4, 3, 0},   // held after the last key
        {"lin", 2.5f, true, 10 + 45, 1 + 2.5f, -1, 2, 0},  // looping wraps 2.5 to 0.5
        {"step", 0.5f, false, 10, 1, 0, 1, 1},
        {"step", 0.9f, false, 10, 1, 0, 1, -1},
        {"step", 1.0f, false, 10 + 90, 1, 0, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.anim) + " at " + std::to_string(c.time));
        // One skeleton serves all cases. Without this reset the x and scale left by "lin" would
        // stay in the "step" cases, which have no keys for them.
        s.setToSetupPose();
        AnimationState::applyAnimation(*d->findAnimation(c.anim), c.time, c.loop, s);
        EXPECT_NEAR(s.bones[1].rotation, c.rotation, 1e-3);
        EXPECT_NEAR(s.bones[1].x, c.x, 1e-3);
        EXPECT_NEAR(s.bones[1].y, c.y, 1e-3);
        EXPECT_NEAR(s.bones[1].scaleX, c.scaleX, 1e-3);
        const int expected =
            c.attachment < 0 ? -1 : d->findAttachment(0, c.attachment == 0 ? "square" : "other");
        // "lin" has no attachment keys, so the 0 in its rows is a filler and is not compared.
        if (std::string(c.anim) == "step") {
            EXPECT_EQ(s.slotAttachment[0], expected);
        }
    }
}

TEST(SkeletonPose, TrackClockRunsAtTheEntrySpeedAndStopsAtTheEndOfAOnceAnimation) {
    auto d = fromJson(skeltest::testSkeletonJson());
    ASSERT_TRUE(d);
    AnimationState state;
    TrackEntry* e = state.setAnimation(*d, "Run", false);
    ASSERT_TRUE(e);
    // Clock time is the time passed multiplied by this, so 1.0 advances the track by 0.5.
    e->timeScale = 0.5f;
    state.update(1.0f);
    EXPECT_NEAR(state.current()->trackTime, 0.5f, 1e-5);
    // This would add 2.0 and reach 2.5, but "Run" lasts one second and does not loop, so the clock
    // stops at 1.0.
    state.update(4.0f);
    EXPECT_NEAR(state.current()->trackTime, 1.0f, 1e-5) << "held at the end";
    EXPECT_FALSE(state.setAnimation(*d, "Fly", true)) << "no such animation";
    EXPECT_EQ(state.current()->animation->name, "Run") << "a missing name changes nothing";
}

}  // namespace
