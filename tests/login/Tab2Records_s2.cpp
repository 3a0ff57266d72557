// Tab 2's client keeps its own account records: "acc2"/"pass2" and "userAo2" + server index,
// beside tab 1's "acc"/"pass"/"userAo".
#include <gtest/gtest.h>

#include "login/LoginFixture.h"

namespace {

using namespace S2;
using Tab2LoginTest = logintest::LoginTest;

TEST_F(Tab2LoginTest, UsesItsOwnAccountRecords) {
    EXPECT_EQ(LoginScr::accRecord(), "acc2");
    EXPECT_EQ(LoginScr::passRecord(), "pass2");
    EXPECT_EQ(LoginScr::quickPlayRecord(3), "userAo23");

    Rms::saveRMSString("acc", "tab1hero");
    Rms::saveRMSString("pass", "tab1pass");
    Rms::saveRMSString("acc2", "tab2hero");
    Rms::saveRMSString("pass2", "tab2pass");
    LoginScr scr;
    EXPECT_EQ(scr.tfUser->getText(), "tab2hero");
    scr.doLogin();
    auto logins = sentWith(-29);
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_TRUE(logintest::carriesText(logins[0], "tab2hero"));
    EXPECT_FALSE(logintest::carriesText(logins[0], "tab1hero"));

    // Remembering writes tab 2's records only.
    scr.tfUser->setText(" Other2 ");
    scr.savePass();
    EXPECT_EQ(Rms::loadRMSString("acc2"), "other2");
    EXPECT_EQ(Rms::loadRMSString("acc"), "tab1hero");

    // Quick play of server 1 in tab 2 is "userAo21"; tab 1's "userAo1" is not seen.
    Rms::saveRMSString("acc2", "");
    Rms::saveRMSString("userAo1", "tab1guest");
    ServerListScreen::ipSelect = 1;
    scr.doLogin();
    EXPECT_EQ(sentWith(-29).size(), 1u) << "no quick-play account of tab 2";
    Rms::saveRMSString("userAo21", "tab2guest");
    scr.doLogin();
    logins = sentWith(-29);
    ASSERT_EQ(logins.size(), 2u);
    EXPECT_TRUE(logintest::carriesText(logins[1], "tab2guest"));
}

}  // namespace
