// The account manager and the saved settings against kavira-server: a first run makes two
// accounts (one per tab) and switches the lighter background on from the settings panel; after
// a restart each tab opens the account manager on its login screen and logs in with the
// account chosen there (crossed over: tab 1 the account of tab 2 and tab 2 that of tab 1), and
// the background is found as it was left.
#include <gtest/gtest.h>

#include "e2e_login/ClientRunFixture.h"

namespace {

constexpr uint32_t kPlainBackground = 0x99CCE6;  // "0.6 0.8 0.9"

class AccountManagerE2E : public e2elogin::ClientRunFixture {
  protected:
    AccountManagerE2E() : ClientRunFixture("e2e_accounts") {}
    std::vector<std::string> serverFlag() const {
        return {"--server", "Kavira:127.0.0.1:" + std::to_string(server->port())};
    }
};

// Tab 1: a new account and character, the panel's tools, "Chức Năng MOD", "Cài đặt",
// "Giảm Dung Lượng". Tab 2: a second account and character.
const char* kFirstRun =
    "200 tap 512 250\n"
    "225 text tabmot\n"
    "230 press Tab\n"
    "235 text matkhau1\n"
    "240 press Return\n"
    "520 text Tabmot1\n"
    "525 press Return\n"
    "700 press Return\n"
    "850 tap 992 32\n"
    "880 tap 322 130\n"
    "910 tap 180 235\n"
    "950 tap 302 130\n"
    "980 tap 180 232\n"
    "1100 tap 170 20\n"
    "1115 tap 500 340\n"
    "1310 tap 512 250\n"
    "1335 text tabhai\n"
    "1340 press Tab\n"
    "1345 text matkhau2\n"
    "1350 press Return\n"
    "1630 text Tabhai2\n"
    "1635 press Return\n"
    "1810 press Return\n";

// Each tab: the hub's "Đổi tài khoản", the login screen's "Q.L.T.K", a row of the list (newest
// first: row 0 "tabhai", row 1 "tabmot"), then "Vào game" on the selection screen.
const char* kSecondRun =
    "200 tap 512 350\n"
    "240 tap 938 565\n"
    "270 tap 456 246\n"
    "570 press Return\n"
    "800 tap 170 20\n"
    "815 tap 500 340\n"
    "1010 tap 512 350\n"
    "1050 tap 938 565\n"
    "1080 tap 456 294\n"
    "1380 press Return\n";

TEST_F(AccountManagerE2E, EachTabLogsInTheChosenAccountAndTheSwitchesComeBack) {
    auto first = play(kFirstRun, 1900, {"switched@1020"}, serverFlag());
    ASSERT_EQ(first.status, 0) << first.output;
    const std::string firstLog = server->log();
    ASSERT_NE(firstLog.find("enters map 21 as \"Tabmot1\""), std::string::npos) << firstLog;
    ASSERT_NE(firstLog.find("enters map 21 as \"Tabhai2\""), std::string::npos) << firstLog;
    auto switched = shot("switched");
    ASSERT_TRUE(switched);
    EXPECT_EQ(switched->rgb(700, 200) & 0xFFFFFF, kPlainBackground) << "the lighter background, switched on";

    auto second = play(kSecondRun, 1520, {"tab1@700", "mgr@262", "tab2@1520"}, serverFlag());
    ASSERT_EQ(second.status, 0) << second.output;
    const std::string log = server->log().substr(firstLog.size());
    const size_t hai = log.find("\"tabhai\" enters map 21 as \"Tabhai2\"");
    const size_t mot = log.find("\"tabmot\" enters map 21 as \"Tabmot1\"");
    ASSERT_NE(hai, std::string::npos) << "tab 1 chose tabhai\n" << log;
    ASSERT_NE(mot, std::string::npos) << "tab 2 chose tabmot\n" << log;
    EXPECT_LT(hai, mot) << "tab 1 first";
    EXPECT_EQ(second.output.find("matkhau"), std::string::npos) << "no password in the client's log";
    auto tab1 = shot("tab1");
    ASSERT_TRUE(tab1);
    EXPECT_EQ(tab1->rgb(700, 200) & 0xFFFFFF, kPlainBackground) << "found as it was left after the restart";
    auto mgr = shot("mgr");
    ASSERT_TRUE(mgr);
    EXPECT_NE(mgr->rgb(456, 246), mgr->rgb(456, 420)) << "the open list's first row";
}

}  // namespace
