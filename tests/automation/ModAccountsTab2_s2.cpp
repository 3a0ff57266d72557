// Tab 2's account manager: the account chosen goes into tab 2's own login records, and its
// logo is tab 2's.
#include <gtest/gtest.h>

#include "app/Rms.h"
#include "automation/ModFunc.h"
#include "dispatch/DispatchFixture.h"

namespace {

using namespace dispatchtest;

class ModAccountsTab2 : public DispatchTest {
  protected:
    void SetUp() override {
        DispatchTest::SetUp();
        ModFunc::resetInstance();
    }
    void TearDown() override {
        ModFunc::resetInstance();
        DispatchTest::TearDown();
    }
};

TEST_F(ModAccountsTab2, TheChosenAccountGoesIntoTabTwosRecords) {
    ModFunc::AddAccount("deux", "pw-two");
    ModFunc::AddAccount("trois", "pw-three");
    Command use = ModFunc::cmdsChooseAcc[1];
    use.performAction();
    EXPECT_EQ(Rms::loadRMSString("acc2").value_or(""), "deux");
    EXPECT_EQ(Rms::loadRMSString("pass2").value_or(""), "pw-two");
    EXPECT_FALSE(Rms::loadRMSString("acc")) << "tab 1's saved account is not touched";
    EXPECT_EQ(ModFunc::logoPath, "/logo/blue.png");
}

}  // namespace
