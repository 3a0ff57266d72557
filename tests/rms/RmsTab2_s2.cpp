// Tab 2's copy of the store: its own mailbox, the same directory and file names as tab 1.
#include <gtest/gtest.h>

#include "platform/RecordFile.h"
#include "rms/RmsFixture.h"

using RmsTab2Test = rmstest::RmsTest;

TEST_F(RmsTab2Test, TabTwoWritesTheSharedRecordsUnderTheirPlainNames) {
    static_assert(!S2::kIsTab1);
    S2::Rms::saveRMSInt("svselect", 3);
    EXPECT_EQ(S2::Rms::tabRecordName("userAo", "3"), "userAo23");
    S2::Rms::saveRMSString(S2::Rms::tabRecordName("acc"), "tab2");
    const auto file = rmstest::readFile(path("svselect"));
    const auto keys = rmstest::testKeys(1);
    EXPECT_EQ(platform::record::open(keys, file.data(), file.size()), std::vector<uint8_t>{3});
    EXPECT_TRUE(std::filesystem::is_regular_file(path("acc2")));
    EXPECT_EQ(S2::Rms::loadRMSString("acc2"), "tab2");
    EXPECT_EQ(S2::Rms::GetiPhoneDocumentsPath(), dir());
}
