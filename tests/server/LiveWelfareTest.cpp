// The live world's welfare panel, gift codes and top-up details over loopback: the panel's
// cards follow power, online time and the console's top-up total; a claim puts its rewards in
// the bag once; a gift code is redeemed once per account; the NPC lines open the gift-code
// screen and the top-up details whose QR address serves a picture of the account's note.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "LiveWorldClient.h"
#include "ServerFixture.h"
#include "server/ByteReader.h"
#include "server/ByteWriter.h"
#include "server/ControlConsole.h"
#include "server/Welfare.h"
#include "server/World.h"

using kvserver::ByteReader;
using kvserver::ByteWriter;
using kvserver::Message;
using servertest::only;
using servertest::WorldPlayer;

namespace {

// Compared with the NPC's template id and also sent as the NPC id in the menu requests.
constexpr int kElderNpc = 0;

// Starts a real server for each test and talks to it through connected clients, while live()
// reaches into the same world to step its clock and look into bags.
class LiveWelfareTest : public servertest::ServerFixture {
  protected:
    void SetUp() override {
        kvserver::ServerOptions options;
        // Online time then grows only through advance, so a card that waits for a minute online
        // can be checked just before and just after it.
        options.manualWorldClock = true;
        // Port 0 lets the system pick a free port; the port in use is read back from the server
        // where the address is checked.
        options.httpPort = 0;
        startServer(options);
    }
    kvserver::LiveWorld& live() { return *server->liveWorld(); }

    // Requests a panel and returns its JSON. If no fitting answer arrives the result is a null
    // value, on which at() throws, so a test checks contains first when it is unsure.
    static nlohmann::json panel(WorldPlayer& p, int panelId) {
        p.c.send(-76, {6, static_cast<uint8_t>(panelId)});
        for (const Message& m : only(p.sync(), -76)) {
            ByteReader r(m.payload);
            // An answer starts with 4 and the panel's id. The second byte is read only if the
            // first one fits, which leaves the reader at the JSON text.
            if (r.readByte() != 4 || r.readByte() != panelId) continue;
            return nlohmann::json::parse(r.readUTF());
        }
        return {};
    }
    // In these tests a status of 0 means the condition is not met, 1 that the card can be claimed
    // and 2 that it has been claimed. The -1 for a card that is not listed differs from all three.
    static int statusOf(const nlohmann::json& payload, int tab, int id) {
        for (const auto& t : payload.at("tabs"))
            if (t.at("type") == tab)
                for (const auto& c : t.at("cards"))
                    if (c.at("id") == id) return c.at("status");
        return -1;
    }
    static std::vector<uint8_t> claim(int panel, int tab, int32_t card) {
        ByteWriter w;
        w.writeByte(4);
        w.writeByte(panel);
        w.writeByte(tab);
        // The card id takes four bytes, unlike the single bytes for panel and tab.
        w.writeInt(card);
        return w.bytes();
    }
    static std::vector<uint8_t> redeem(const std::string& code) {
        ByteWriter w;
        w.writeByte(6);
        w.writeByte(1);
        w.writeUTF(code);
        return w.bytes();
    }
    // Adds up the quantities of template 6 over the whole bag and skips empty slots, so the result
    // does not depend on how the items are stacked.
    int beans(int32_t charId) {
        int n = 0;
        for (const auto& slot : live().bagOf(charId))
            if (slot && slot->templateId == 6) n += slot->quantity;
        return n;
    }
};

TEST_F(LiveWelfareTest, CardsFollowTheAccountAndAClaimPaysOnce) {
    WorldPlayer a;
    ASSERT_TRUE(a.enter(port, "welfare01", "Welfare01", 0));
    auto p = panel(a, 0);
    ASSERT_TRUE(p.contains("tabs"));
    EXPECT_EQ(p.at("tabs").size(), 4u);
    EXPECT_EQ(statusOf(p, 1, 11), 0) << "not a minute online yet";
    EXPECT_EQ(statusOf(p, 3, 31), 0);
    // 61000 ms is just past one minute, enough to take card 11 from 0 to 1.
    live().advance(61000);
    EXPECT_EQ(statusOf(panel(a, 0), 1, 11), 1);

    kvserver::ControlConsole console(live());
    // rfind with position 0 can match only at the start, so this checks that the console's answer
    // begins with ok.
    EXPECT_EQ(console.handle("topup Welfare01 25000").rfind("ok", 0), 0u);
    auto first = panel(a, 1);
    EXPECT_EQ(first.at("tabs").size(), 1u) << "the first top-up panel has its tab only";
    EXPECT_EQ(first.at("currentRecharge"), 25000);
    // A total of 25000 reaches card 31 and falls short of card 32, so one top-up shows both sides
    // of a milestone.
    EXPECT_EQ(statusOf(first, 3, 31), 1);
    EXPECT_EQ(statusOf(first, 3, 32), 0);

    // Taken before the claim because the bag may already hold beans; only the difference counts.
    const int before = beans(a.id);
    ASSERT_TRUE(a.c.send(-76, claim(0, 1, 11)));
    auto updates = only(a.sync(), -76);
    ASSERT_EQ(updates.size(), 1u);
    // The answer to a claim starts with 5, names the panel and the tab, and carries the one
    // changed card as JSON.
    ByteReader r(updates[0].payload);
    EXPECT_EQ(r.readByte(), 5);
    EXPECT_EQ(r.readByte(), 0);
    EXPECT_EQ(r.readByte(), 1);
    EXPECT_EQ(nlohmann::json::parse(r.readUTF()).at("status"), 2);
    EXPECT_EQ(beans(a.id), before + 2);
    ASSERT_TRUE(a.c.send(-76, claim(0, 1, 11)));
    EXPECT_TRUE(only(a.sync(), -76).empty()) << "a claimed card pays once";
    ASSERT_TRUE(a.c.send(-76, claim(0, 3, 32)));
    EXPECT_TRUE(only(a.sync(), -76).empty()) << "a milestone not met pays nothing";
    EXPECT_EQ(beans(a.id), before + 2);
    // 6 and 4 also open the panel request and the claim. Sent without the bytes that should
    // follow, they must bring no answer and leave the connection usable, which the last panel
    // request proves.
    for (uint8_t index : {0, 1, 4, 6, 7}) {  // the achievements' request: its index byte alone
        ASSERT_TRUE(a.c.send(-76, {index}));
        EXPECT_TRUE(only(a.sync(), -76).empty()) << int(index);
    }
    EXPECT_EQ(statusOf(panel(a, 0), 1, 11), 2) << "still connected and served";
}

TEST_F(LiveWelfareTest, GiftCodeIsRedeemedOncePerAccount) {
    WorldPlayer a, b;
    ASSERT_TRUE(a.enter(port, "giftcode01", "Giftcode01", 0));
    ASSERT_TRUE(b.enter(port, "giftcode02", "Giftcode02", 0));
    const int before = beans(a.id);
    // Lower case and surrounding spaces are accepted, and the KAVIRA row below is refused as
    // already used, so both spellings count as one code.
    ASSERT_TRUE(a.c.send(99, redeem(" kavira ")));
    auto ok = only(a.sync(), 99);
    ASSERT_EQ(ok.size(), 1u);
    ByteReader r(ok[0].payload);
    EXPECT_EQ(r.readByte(), 6);
    EXPECT_EQ(r.readByte(), 1);
    EXPECT_EQ(r.readByte(), 2);
    // The last two numbers agree with what beans finds in the bag: template 6, five more of it.
    EXPECT_EQ(r.readInt(), 6);
    EXPECT_EQ(r.readInt(), 5);
    EXPECT_EQ(beans(a.id), before + 5);

    // One row for each refusal: used, expired and unknown, plus a code of 300 characters that must
    // be turned down like an unknown one.
    const struct {
        std::string code;
        std::string refusal;
    } rows[] = {{"KAVIRA", "Bạn đã sử dụng mã quà tặng này rồi"},
                {"HETHAN", "Mã quà tặng đã hết hạn"},
                {"NOPE", "Mã quà tặng không tồn tại"},
                {std::string(300, 'A'), "Mã quà tặng không tồn tại"}};
    for (const auto& row : rows) {
        ASSERT_TRUE(a.c.send(99, redeem(row.code)));
        auto refused = only(a.sync(), 99);
        ASSERT_EQ(refused.size(), 1u) << row.code;
        ByteReader q(refused[0].payload);
        EXPECT_EQ(q.readByte(), 8);
        EXPECT_EQ(q.readUTF(), row.refusal);
    }
    // Checked after all the rows, so no refusal paid anything out.
    EXPECT_EQ(beans(a.id), before + 5);

    ASSERT_TRUE(b.c.send(99, redeem("KAVIRA")));
    // A success starts with 6 where a refusal starts with 8; at() throws and fails the test if no
    // answer came.
    EXPECT_EQ(only(b.sync(), 99).at(0).payload.at(0), 6) << "another account may use it";

    // A 0 in place of the 1 that redeem sends asks for the list of codes. The answer repeats 6 and
    // 0, then gives the number of codes and the entries.
    ASSERT_TRUE(a.c.send(99, {6, 0}));
    auto list = only(a.sync(), 99);
    ASSERT_EQ(list.size(), 1u);
    ByteReader l(list[0].payload);
    EXPECT_EQ(l.readByte(), 6);
    EXPECT_EQ(l.readByte(), 0);
    EXPECT_EQ(l.readByte(), 3);
    EXPECT_EQ(l.readUTF(), "KAVIRA");
    l.readByte();
    EXPECT_EQ(l.readByte(), 1) << "used by this account";
}

TEST_F(LiveWelfareTest, NpcLinesOpenTheGiftScreenAndTheTopUpDetails) {
    WorldPlayer a;
    ASSERT_TRUE(a.enter(port, "elder01", "Elder01", 0));
    std::string error;
    // The test loads the world data itself to learn where the NPC stands on map 21, the home map
    // of a gender 0 character.
    auto w = kvserver::World::load(kvserver::GameServer::defaultWorldDir(), error);
    ASSERT_TRUE(w) << error;
    const kvserver::MapNpc& npc = w->map(21)->npcs.at(0);
    ASSERT_EQ(npc.templateId, kElderNpc);
    // The player goes next to the NPC before opening its menu.
    ASSERT_TRUE(a.move(npc.x + 20, npc.y));
    ASSERT_TRUE(a.openMenu(kElderNpc));
    ASSERT_TRUE(a.confirmMenu(kElderNpc, 3));
    auto screens = only(a.sync(), -48);
    ASSERT_EQ(screens.size(), 1u);
    ByteReader s(screens[0].payload);
    EXPECT_EQ(s.readByte(), 0);
    EXPECT_EQ(s.readUTF(), "Giftcode");
    EXPECT_EQ(s.readShort(), 3);

    ByteWriter code;
    code.writeByte(1);
    code.writeUTF("TANTHU");
    ASSERT_TRUE(a.c.send(-48, code.bytes()));
    // Kept in a variable because sync consumes the messages, and two commands are looked up in the
    // same batch.
    auto after = a.sync();
    EXPECT_EQ(only(after, -26).size(), 1u) << "the server's dialog";
    ASSERT_EQ(only(after, -48).size(), 1u) << "and the list again";

    ASSERT_TRUE(a.openMenu(kElderNpc));
    ASSERT_TRUE(a.confirmMenu(kElderNpc, 4));
    auto details = only(a.sync(), 116);
    ASSERT_EQ(details.size(), 1u);
    ByteReader d(details[0].payload);
    EXPECT_EQ(d.readUTF(), "KAVIRA LOCAL");
    // The address comes before the note in the payload, so each is read in its own statement.
    const std::string url = d.readUTF();
    const std::string note = d.readUTF();
    EXPECT_EQ(note.rfind("KAVIRA ", 0), 0u);
    EXPECT_EQ(url.rfind("https://127.0.0.1:" + std::to_string(server->httpPort()) + "/img?acc=", 0), 0u)
        << url;
    // The note's text is percent-encoded in the address: the space after KAVIRA becomes %20.
    EXPECT_NE(url.find("&des=KAVIRA%20"), std::string::npos) << url;
    ASSERT_TRUE(a.c.send(116));
    EXPECT_EQ(only(a.sync(), 116).size(), 1u) << "the request of the window answers the same";
}

}  // namespace
