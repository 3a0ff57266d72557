// The welfare panel and its gift codes against kavira-server: the account's top-up total is in
// the server's welfare store before it starts (it is read back at start), so "napdau" shows the
// top-up card claimable; a claim is sent once however often it is tapped within 5 s, and shows
// "Đã nhận"; a gift code typed in "phucloi" is redeemed once and refused the second time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "e2e_login/ClientRunFixture.h"
#include "server/Welfare.h"
#include "support/Process.h"

namespace {

class WelfareE2E : public e2elogin::ClientRunFixture {
  protected:
    WelfareE2E() : ClientRunFixture("e2e_welfare") {}
    // Asked just before the server starts: the first account (id 1) has topped up 20,000.
    std::vector<std::string> serverArgs() override {
        std::filesystem::create_directories(dir + "/server");
        kvserver::Welfare w;
        if (w.persistTo(dir + "/server/welfare.sqlite")) w.setTopUp(1, 20000);
        return {};
    }
    static int count(const std::string& text, const std::string& part) {
        int n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }
    static std::string lastLine(const std::string& out, const std::string& prefix) {
        std::string found;
        for (size_t at = out.find(prefix); at != std::string::npos; at = out.find(prefix, at + 1))
            found = out.substr(at, out.find('\n', at) - at);
        return found;
    }
};

const char* kToTheFirstMap =
    "40 tap 512 295\n"
    "200 tap 512 250\n230 text hunter\n235 press Tab\n240 text secret1\n245 press Return\n"
    "600 text Hunter1\n605 press Return\n800 press Return\n";

TEST_F(WelfareE2E, AClaimIsSentOnceAndAGiftCodeIsRedeemedOnce) {
    std::string script = kToTheFirstMap;
    script +=
        // "napdau": the top-up cards; "Nhận" (the centre soft key) three times within 2 s.
        "1000 press r\n1006 text napdau\n1010 press Return\n"
        "1080 tap 512 574\n1110 tap 512 574\n1140 tap 512 574\n"
        // Closed ("Đóng", the left soft key); "phucloi", its gift-code tab, the code twice.
        "1200 tap 90 574\n"
        "1240 press r\n1246 text phucloi\n1250 press Return\n"
        "1320 tap 860 108\n"
        "1350 tap 200 210\n1360 text KAVIRA\n1370 tap 868 216\n"
        "1440 press Return\n"
        "1460 tap 200 210\n1470 text KAVIRA\n1480 tap 868 216\n";
    auto r = play(script, 1560, {"claimed@1190", "gift@1430", "refused@1550"});
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string log = server->log();
    EXPECT_EQ(count(log, "claims welfare card 31"), 1) << log;
    // The panel asked for (sub-type 6) once per opening, the claim once: three -76 requests.
    EXPECT_EQ(count(r.output, "SEND MSG: -76"), 3) << r.output;
    EXPECT_EQ(count(log, "redeems gift code KAVIRA"), 1) << log;
    // The code list, the code, the list again after the reward, and the code once more.
    EXPECT_EQ(count(r.output, "SEND MSG: 99"), 4) << r.output;
    // The card's reward (7 x5) and the code's beans and capsule are in the bag.
    const std::string bag = lastLine(r.output, "bag:");
    EXPECT_NE(bag.find("7x5"), std::string::npos) << bag;
    EXPECT_NE(bag.find("193x1"), std::string::npos) << bag;
    auto claimed = shot("claimed"), gift = shot("gift"), refused = shot("refused");
    ASSERT_TRUE(claimed && gift && refused);
    // The claimed card's button is grey ("Đã nhận"), beside its card.
    const uint32_t c = claimed->rgb(790, 190);
    const int red = (c >> 16) & 255, green = (c >> 8) & 255, blue = c & 255;
    EXPECT_TRUE(red > 120 && std::abs(red - green) < 16 && std::abs(green - blue) < 16) << std::hex << c;
}

// The top-up window against the server's own HTTPS picture service, whose CA the client trusts
// through its settings: the QR it shows reads back (zbar) as the account's transfer note.
class TopUpE2E : public e2elogin::ClientRunFixture {
  protected:
    TopUpE2E() : ClientRunFixture("e2e_topup") {}
    std::vector<std::string> serverArgs() override { return {"--http-port", "0"}; }
};

TEST_F(TopUpE2E, TheQrReadsBackAsTheAccountsNote) {
    if (!std::filesystem::exists("/usr/bin/zbarimg")) GTEST_SKIP() << "zbar-tools is not installed";
    std::ofstream(dir + "/kavira.conf", std::ios::app) << "qr.ca_file = " << dir << "/server/tls/ca.pem\n";
    std::string script = kToTheFirstMap;
    script +=
        // Beside the elder; "Nạp tiền" is the fifth of his five menu lines.
        "1000 key down Left\n1060 key up Left\n1065 key down Right\n1098 key up Right\n"
        "1105 press Return\n1160 tap 752 535\n";
    auto r = play(script, 1300, {"topup@1290"});
    ASSERT_EQ(r.status, 0) << r.output;
    ASSERT_TRUE(shot("topup"));
    auto read = testsupport::runProcess("/usr/bin/zbarimg", {"--raw", "-q", dir + "/topup.png"});
    ASSERT_EQ(read.status, 0) << read.output << "\n" << server->log();
    // The decoded text is the last line (zbar may complain of a missing system bus before it).
    std::string text = read.output;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    text = text.substr(text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1);
    EXPECT_EQ(text, kvserver::Welfare::transferNote(1));
}

}  // namespace
