// Friends, the ranking and the trade against kavira-server with the two tabs of one client:
// tab 1 looks at the ranking (both characters), befriends tab 2's character from it and sees it
// on line until tab 2 logs out; and two characters trade an item and gold each way, which both
// bags show after it.
#include <gtest/gtest.h>

#include <string>

#include "e2e_login/ClientRunFixture.h"
#include "server/AccountStore.h"
#include "server/BagStore.h"
#include "server/SocialStore.h"

namespace {

using kvserver::AccountStore;
using kvserver::BagStore;
using kvserver::SocialStore;

// The panel's rows at zoom 2: row i of the list is at logical y 80 + 25 i.
std::string row(int i) {
    return "180 " + std::to_string(2 * (80 + 25 * i + 12));
}

class SocialE2E : public e2elogin::ClientRunFixture {
  protected:
    SocialE2E() : ClientRunFixture("e2e_social") {}
    static bool has(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }
    // Pixels of one colour in a window rectangle.
    static int count(const platform::PixelImage& p, int x0, int y0, int w, int h, uint32_t rgb) {
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) n += (p.rgb(x, y) & 0xFFFFFF) == rgb;
        return n;
    }
    static bool panelShown(const platform::PixelImage& p) {
        return count(p, 190, 10, 40, 10, 0x7A4A1E) > 300;
    }
    std::vector<std::string> serverArg() const {
        return {"--server", "Kavira:127.0.0.1:" + std::to_string(server->port())};
    }
    // The last line of the output that starts with `prefix`.
    static std::string lastLine(const std::string& out, const std::string& prefix) {
        std::string found;
        for (size_t at = out.find(prefix); at != std::string::npos; at = out.find(prefix, at + 1))
            found = out.substr(at, out.find('\n', at) - at);
        return found;
    }
};

// Both tabs make their characters in map 21; tab 1 is in front at the end.
const std::string kBothLogIn =
    "200 tap 512 250\n225 text tabmot\n230 press Tab\n235 text matkhau1\n240 press Return\n"
    "520 text Tabmot1\n525 press Return\n700 press Return\n"
    "800 tap 170 20\n815 tap 500 340\n"
    "1010 tap 512 250\n1035 text tabhai\n1040 press Tab\n1045 text matkhau2\n1050 press Return\n"
    "1330 text Tabhai2\n1335 press Return\n1510 press Return\n"
    "1760 tap 170 20\n1775 tap 500 292\n";

// The tools tab of the main panel, then row `r` of it chosen by keys.
std::string toolRow(int at, int r) {
    std::string s = std::to_string(at) + " press F1\n" + std::to_string(at + 30) + " press Left\n";
    for (int i = 0; i <= r; ++i) s += std::to_string(at + 40 + 4 * i) + " press Down\n";
    s += std::to_string(at + 44 + 4 * r + 10) + " press Return\n";
    return s;
}

TEST_F(SocialE2E, RankingListsBothAndAFriendGoesOfflineWhenItsTabLogsOut) {
    std::string script = kBothLogIn;
    script += toolRow(1800, 9);  // the ranking
    script +=
        // Tabhai2's row (the second: the older character ranks first on equal power), "Kết bạn".
        "1960 tap " + row(1) + "\n1990 tap 428 500\n";
    // Tab 2 logs out from its account row.
    script += "2100 tap 170 20\n2115 tap 500 340\n";
    script += toolRow(2130, 5);
    script += "2230 tap " + row(0) + "\n";
    script += "2330 tap 170 20\n2345 tap 500 292\n";
    auto r = play(script, 2420, {"ranking@1950", "friends@2080", "offline@2410"}, serverArg());
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string log = server->log();
    EXPECT_TRUE(has(log, "\"Tabmot1\" looks at the ranking of 2")) << log;
    EXPECT_TRUE(has(r.output, "ranking: 1.Tabmot1 2.Tabhai2")) << r.output;
    ASSERT_TRUE(has(log, "\"Tabmot1\" befriends \"Tabhai2\"")) << log;
    const size_t online = r.output.find("friends: Tabhai2 online");
    ASSERT_NE(online, std::string::npos) << r.output;
    EXPECT_NE(r.output.find("friends: Tabhai2 offline", online), std::string::npos)
        << "the flag goes off when tab 2 logs out\n"
        << r.output;
    auto ranking = shot("ranking"), friends = shot("friends"), offline = shot("offline");
    ASSERT_TRUE(ranking && friends && offline);
    EXPECT_TRUE(panelShown(*ranking));
    EXPECT_TRUE(panelShown(*friends));
    EXPECT_TRUE(panelShown(*offline)) << "tab 1's friend list stays open";
}

// Two accounts made beforehand, with one character each, friends of each other; tab 1 carries a
// shirt besides the beans.
class TradeE2E : public SocialE2E {
  protected:
    void SetUp() override {
        SocialE2E::SetUp();
        auto accounts = AccountStore::open(dir + "/server/accounts.sqlite");
        ASSERT_TRUE(accounts);
        int32_t ids[2] = {};
        const char* users[2][3] = {{"tabmot", "matkhau1", "Tabmot1"}, {"tabhai", "matkhau2", "Tabhai2"}};
        for (int i = 0; i < 2; ++i) {
            kvserver::Account a;
            ASSERT_EQ(accounts->loginOrCreate(users[i][0], users[i][1], a),
                      AccountStore::LoginResult::Created);
            kvserver::CharacterRecord c;
            c.accountId = a.id;
            c.name = users[i][2];
            c.hair = c.head = 64;
            c.body = 57;
            c.leg = 58;
            c.mapId = 21;
            c.x = 300 + 40 * i;
            c.y = 240;
            ASSERT_EQ(accounts->createCharacter(c, 6), AccountStore::CreateResult::Ok);
            ids[i] = c.id;
        }
        tab1 = ids[0];
        tab2 = ids[1];
        auto bags = BagStore::open(dir + "/server/bags.sqlite");
        ASSERT_TRUE(bags);
        for (int i = 0; i < 2; ++i) {
            kvserver::Holding h;
            h.gold = 1000;
            h.bag.resize(20);
            kvserver::StarterItem beans;
            beans.templateId = 6;
            beans.quantity = 5;
            beans.options = {{4, 100}};
            if (i == 0) {
                kvserver::StarterItem shirt;
                shirt.templateId = 1;
                shirt.options = {{1, 30}};
                h.bag[0] = shirt;
                h.bag[1] = beans;
            } else {
                h.bag[0] = beans;
            }
            ASSERT_TRUE(bags->save(ids[i], h));
        }
        auto social = SocialStore::open(dir + "/server/social.sqlite");
        ASSERT_TRUE(social);
        ASSERT_TRUE(social->addFriend(tab1, tab2));
    }
    int32_t tab1 = 0, tab2 = 0;
};

TEST_F(TradeE2E, AnItemAndGoldGoEachWayAndShowInBothBags) {
    std::string script =
        // Tab 1 logs in and picks its character; then tab 2.
        "200 tap 512 250\n225 text tabmot\n230 press Tab\n235 text matkhau1\n240 press Return\n"
        "520 press Return\n"
        "800 tap 170 20\n815 tap 500 340\n"
        "1010 tap 512 250\n1035 text tabhai\n1040 press Tab\n1045 text matkhau2\n1050 press Return\n"
        "1330 press Return\n"
        "1560 tap 170 20\n1575 tap 500 292\n";
    // Tab 1: the friend list, the friend's row, "Giao dịch".
    script += toolRow(1600, 7);
    script += "1750 tap " + row(0) + "\n1780 tap 428 500\n";
    // Tab 2: yes to the invitation; its trade panel opens. The bag tab, the beans, "Giao dịch";
    // back to the trade tab: 100 gold, then lock.
    script +=
        "1800 tap 170 20\n1815 tap 500 340\n"
        "1850 tap 434 526\n"
        "1900 tap 222 130\n1930 tap 40 480\n1960 tap 428 500\n"
        "1990 tap 140 130\n"
        "2020 tap " +
        row(5) +
        "\n2040 text 100\n2050 press Return\n"
        "2080 tap " +
        row(6) + "\n";
    // Tab 1: the shirt, 300 gold, lock, done.
    script +=
        "2110 tap 170 20\n2125 tap 500 292\n"
        "2160 tap 222 130\n2190 tap 40 480\n2220 tap 428 500\n"
        "2250 tap 140 130\n"
        "2280 tap " +
        row(6) +
        "\n2300 text 300\n2310 press Return\n"
        "2340 tap " +
        row(7) +
        "\n"
        "2380 tap " +
        row(6) + "\n";
    // Tab 2: done; then each tab opens its bag.
    script +=
        "2420 tap 170 20\n2435 tap 500 340\n"
        "2470 tap " +
        row(6) +
        "\n"
        "2540 press i\n"
        "2600 tap 170 20\n2615 tap 500 292\n"
        "2640 press i\n";
    auto r =
        play(script, 2700, {"tab1trade@2370", "tab2trade@2460", "tab2bag@2590", "tab1bag@2690"}, serverArg());
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string log = server->log();
    EXPECT_TRUE(has(log, "\"Tabmot1\" invites \"Tabhai2\" to trade")) << log;
    EXPECT_TRUE(has(log, "\"Tabhai2\" locks its offer of 1 items and 100 gold")) << log;
    EXPECT_TRUE(has(log, "\"Tabmot1\" locks its offer of 1 items and 300 gold")) << log;
    ASSERT_TRUE(has(log, "trade done with")) << log;
    EXPECT_TRUE(has(log, "gives 1 items and 100 gold, gets 1 items and 300 gold") ||
                has(log, "gives 1 items and 300 gold, gets 1 items and 100 gold"))
        << log;
    // Tab 1: the shirt went, five more beans came.
    EXPECT_EQ(lastLine(r.output, "bag:"), "bag: 6x10") << r.output;
    EXPECT_EQ(server->stop(), 0);
    server.reset();
    auto bags = BagStore::open(dir + "/server/bags.sqlite");
    ASSERT_TRUE(bags);
    auto h1 = bags->load(tab1), h2 = bags->load(tab2);
    ASSERT_TRUE(h1 && h2);
    EXPECT_EQ(h1->gold, 1000 - 300 + 100);
    EXPECT_EQ(h2->gold, 1000 - 100 + 300);
    auto holds = [](const kvserver::Holding& h, int templateId) {
        int32_t n = 0;
        for (const auto& s : h.bag)
            if (s && s->templateId == templateId) n += s->quantity;
        return n;
    };
    EXPECT_EQ(holds(*h1, 1), 0);
    EXPECT_EQ(holds(*h1, 6), 10);
    EXPECT_EQ(holds(*h2, 1), 1) << "tab 2 wears the shirt's place in its bag";
    EXPECT_EQ(holds(*h2, 6), 0);
    auto t1 = shot("tab1trade"), t2 = shot("tab2trade"), b1 = shot("tab1bag"), b2 = shot("tab2bag");
    ASSERT_TRUE(t1 && t2 && b1 && b2);
    EXPECT_TRUE(panelShown(*t1) && panelShown(*t2) && panelShown(*b1) && panelShown(*b2));
}

}  // namespace
