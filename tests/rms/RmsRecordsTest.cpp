// Records as the client sees them: integers, strings, byte arrays, existence, deletion.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <mutex>

#include "platform/Log.h"
#include "rms/RmsFixture.h"

using KV_CLIENT_NS::Rms;
using rmstest::RmsTest;

namespace {
// Gives repeatable bytes that depend on position and salt. With salt 1 they begin 1, 32, 63, and
// index 5 gives 156, stored as -100. Neighbours always differ, so shifted data does not compare
// equal.
Rms::Bytes pattern(size_t n, int salt) {
    Rms::Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<int8_t>((i * 31 + static_cast<size_t>(salt)) & 0xFF);
    return b;
}
}  // namespace

TEST_F(RmsTest, IntegerRecordsKeepTheLowByteSignExtended) {
    struct Case {
        int saved, loaded;
    };
    // Only the low byte is stored and it is read back as signed: 200 is 0xC8 and returns as -56,
    // 256 returns as 0, and 0x1234 keeps just 0x34.
    const Case cases[] = {{200, -56},  {-1, -1},     {0, 0},    {1, 1},   {127, 127},
                          {128, -128}, {-128, -128}, {255, -1}, {256, 0}, {0x1234, 0x34}};
    for (const auto& c : cases) {
        Rms::saveRMSInt("svselect", c.saved);
        EXPECT_EQ(Rms::loadRMSInt("svselect"), c.loaded) << "saved " << c.saved;
        // One byte of data plus the 53 bytes that every record file carries on top of its content.
        EXPECT_EQ(rmstest::readFile(path("svselect")).size(), 54u);
    }
    // -1 is also a value that can be stored, so the integer alone cannot tell a missing record
    // from a saved -1 or 255. RMSExists can.
    EXPECT_EQ(Rms::loadRMSInt("lowGraphic"), -1);  // missing
    Rms::saveRMS("check", {});
    EXPECT_EQ(Rms::loadRMSInt("check"), -1);  // empty
}

TEST_F(RmsTest, StringRecordsAreLengthPrefixedUtf8) {
    const std::string texts[] = {"", "player01", "Tài khoản đã lưu", std::string(3000, 'x')};
    for (const auto& text : texts) {
        Rms::saveRMSString("acc", text);
        EXPECT_EQ(Rms::loadRMSString("acc"), text);
        auto raw = Rms::loadRMS("acc");
        ASSERT_TRUE(raw);
        ASSERT_EQ(raw->size(), text.size() + 2);
        // The count is in bytes, not letters, with the high byte first. For 3000, or 0x0BB8, the
        // bytes are 11 and 184; the cast is needed because 184 is held as -72.
        EXPECT_EQ(static_cast<uint8_t>((*raw)[0]), text.size() >> 8);
        EXPECT_EQ(static_cast<uint8_t>((*raw)[1]), text.size() & 0xFF);
    }
    EXPECT_EQ(Rms::loadRMSString("pass"), std::nullopt);  // missing
    // Records whose count does not fit the bytes read as none rather than past their end.
    Rms::saveRMS("pass", {0, 5, 'a', 'b'});
    EXPECT_EQ(Rms::loadRMSString("pass"), std::nullopt);
    // Two 0xFF bytes must be refused whether the count is taken as 65535 or as -1.
    Rms::saveRMS("pass", {-1, -1, 'a'});
    EXPECT_EQ(Rms::loadRMSString("pass"), std::nullopt);
    // A single byte is too short to hold even the count.
    Rms::saveRMS("pass", {0});
    EXPECT_EQ(Rms::loadRMSString("pass"), std::nullopt);
    // A text the 16-bit count cannot hold is refused, and the stored one stays.
    Rms::saveRMSString("acc", "kept");
    // 40000 would fit an unsigned 16-bit count but lies above 32767, the largest signed one.
    Rms::saveRMSString("acc", std::string(40000, 'y'));
    EXPECT_EQ(Rms::loadRMSString("acc"), "kept");
}

TEST_F(RmsTest, ByteRecordsRoundTripAtEverySize) {
    // The sizes sit on and on both sides of 16 and 32, where code working in 16-byte blocks tends
    // to go wrong. 65536 shows that byte records are not bound by the 16-bit count of strings.
    for (size_t n : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 33u, 1000u, 65536u}) {
        const auto data = pattern(n, static_cast<int>(n));
        Rms::saveRMS("KV_image", data);
        EXPECT_EQ(Rms::loadRMS("KV_image"), data) << n;
        EXPECT_EQ(rmstest::readFile(path("KV_image")).size(), 53 + n);
    }
    Rms::saveRMS("KVmap", {-128, 0, 127, -1});
    EXPECT_EQ(Rms::loadRMS("KVmap"), (Rms::Bytes{-128, 0, 127, -1}));
    EXPECT_EQ(Rms::loadRMS("KVskill"), std::nullopt);
}

TEST_F(RmsTest, ExistsDeleteAndClearAll) {
    EXPECT_FALSE(Rms::RMSExists("KVdata"));
    Rms::saveRMS("KVdata", {1, 2, 3});
    Rms::saveRMSInt("lastZoomlevel", 2);
    Rms::saveRMSString("KVlink2", "a:1:0");
    EXPECT_TRUE(Rms::RMSExists("KVdata"));
    Rms::DeleteStorage("KVdata");
    EXPECT_FALSE(Rms::RMSExists("KVdata"));
    EXPECT_EQ(Rms::loadRMS("KVdata"), std::nullopt);
    EXPECT_EQ(Rms::loadRMSInt("lastZoomlevel"), 2);

    // This file was not written through the store, yet clearAll has to remove it with the records.
    rmstest::writeFile(path("music_0.ogg"), {1, 2});
    std::mutex m;
    std::vector<std::string> lines;
    platform::setLogSink([&](std::string_view line) {
        std::lock_guard lock(m);
        lines.emplace_back(line);
    });
    Rms::clearAll();
    // The sink holds references to m and lines, so it is taken out before they go out of scope.
    platform::setLogSink({});
    EXPECT_TRUE(platform::files::listFiles(dir()).empty());
    EXPECT_EQ(Rms::loadRMSInt("lastZoomlevel"), -1);
    bool logged = false;
    for (const auto& l : lines)
        logged |= l.find("clean rms") != std::string::npos && l.find("info") != std::string::npos;
    EXPECT_TRUE(logged);
    EXPECT_EQ(Rms::GetiPhoneDocumentsPath(), dir());
}

TEST_F(RmsTest, RecordFilesAreOwnerOnly) {
    Rms::saveRMSString("pass", "secret");
    const auto perms = std::filesystem::status(path("pass")).permissions();
    // The mask picks the group and other bits, so 0600 gives none while 0640 would fail. The
    // owner's own bits are not checked.
    EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
}

TEST_F(RmsTest, SavingReplacesTheWholeFileAndLeavesNoTemporaries) {
    Rms::saveRMS("KV_part", pattern(5000, 1));
    // The second record is far shorter, so bytes left over from the first 5000 would show up in
    // the load.
    Rms::saveRMS("KV_part", pattern(3, 2));
    EXPECT_EQ(Rms::loadRMS("KV_part"), pattern(3, 2));
    EXPECT_EQ(platform::files::listFiles(dir()), std::vector<std::string>{"KV_part"});
}

TEST_F(RmsTest, TheDataDirectoryIsCreatedOnFirstUse) {
    // Two directory levels are named, so creating only the last one would not be enough.
    platform::files::setDataDir((root_ / "not" / "yet").string());
    Rms::saveRMSInt("isPlaySound", 1);
    EXPECT_EQ(Rms::loadRMSInt("isPlaySound"), 1);
    EXPECT_TRUE(std::filesystem::is_regular_file(root_ / "not" / "yet" / "isPlaySound"));
}
