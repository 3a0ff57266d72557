// What the client's automations play against, without sockets: the lucky wheel of NPC 19 on map
// 45 and its chest, the intrinsic master (NPC 5) and its rolls (112), the crystal smith (NPC 21)
// on map 5 and its gold cost, potential spent on base stats (-30/16, and 18 for a pet).
#include <gtest/gtest.h>

#include <map>
#include <regex>

#include "server/ByteReader.h"
#include "server/ByteWriter.h"
#include "server/GameServer.h"
#include "server/LiveWorld.h"

using kvserver::ByteReader;
using kvserver::ByteWriter;
using kvserver::Message;

namespace {

// Drives the live world directly, with one player whose outgoing messages are captured in a list
// instead of being sent over a socket. A test enters a map, builds the request bytes a client
// would send, and then looks through the captured messages by command. Menu services take several
// steps: a request or menu line sets something up and a later confirm carries it out, so the order
// of the calls is part of what is tested. The list keeps growing until a test clears it, which is
// done before counting the answers to a new step.
class LiveAutomationServicesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        auto w = kvserver::World::load(kvserver::GameServer::defaultWorldDir(), error);
        ASSERT_TRUE(w) << error;
        // The world is moved to the heap first because the live world is built on a reference to
        // it and needs it to stay in place.
        world = std::make_unique<kvserver::World>(std::move(*w));
        live = std::make_unique<kvserver::LiveWorld>(*world, nullptr);
    }
    // Player 1 of gender 0 standing at x in that map.
    void enter(int mapId, int x) {
        kvserver::CharacterRecord c;
        c.id = 1;
        c.name = "Player1";
        c.mapId = mapId;
        c.x = x;
        c.y = 240;
        // The outlet records each message in order and reports it as delivered. It captures the
        // fixture, so it must not be called after the fixture is gone.
        out = std::make_shared<kvserver::LiveOutlet>([this](const Message& m) {
            received.push_back(m);
            return true;
        });
        live->enter(1, c, out);
        // Entering a map sends messages of its own. Dropping them lets a test count the replies to
        // its first request.
        received.clear();
    }
    void request(int8_t command, const ByteWriter& w = {}) { live->request(1, Message{command, w.bytes()}); }
    void openMenu(int npc) {
        ByteWriter w;
        w.writeShort(npc);
        request(33, w);
    }
    // Picks a menu line by its index, starting at 0. What the line means depends on the menu the
    // player has reached, so the same call can spin the wheel or confirm a price.
    void confirm(int npc, int line) {
        ByteWriter w;
        w.writeShort(npc);
        w.writeByte(line);
        request(32, w);
    }
    // The texts of the information lines (-25) and the messages of a command, forgetting them.
    std::vector<std::string> infos() {
        std::vector<std::string> out;
        for (const Message& m : received)
            if (m.command == -25) out.push_back(ByteReader(m.payload).readUTF());
        return out;
    }
    std::vector<Message> take(int8_t command) {
        std::vector<Message> out;
        for (const Message& m : received)
            if (m.command == command) out.push_back(m);
        return out;
    }
    // Gives an empty string when no line has arrived, so a missing message fails the comparison
    // instead of reading from an empty list.
    std::string lastInfo() {
        auto all = infos();
        return all.empty() ? "" : all.back();
    }

    // Declared before the live world so that it is destroyed after it, since members are destroyed
    // in reverse order.
    std::unique_ptr<kvserver::World> world;
    std::unique_ptr<kvserver::LiveWorld> live;
    std::shared_ptr<kvserver::LiveOutlet> out;
    std::vector<Message> received;
};

TEST_F(LiveAutomationServicesTest, TheWheelFillsItsChestWhichEmptiesIntoTheBag) {
    enter(45, 160);  // beside NPC 19
    const size_t bagBefore = [&] {
        size_t n = 0;
        for (const auto& slot : live->bagOf(1)) n += slot.has_value();
        return n;
    }();
    for (int spin = 0; spin < 11; ++spin) {
        openMenu(19);
        confirm(19, 2);
        confirm(19, 0);
    }
    const auto lines = infos();
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_NE(lines[0].find("(1/10 trong rương phụ)"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[10], "Rương phụ đã đầy, hãy nhận thưởng") << "the client's collect step reads this";
    received.clear();
    openMenu(19);
    confirm(19, 2);
    confirm(19, 1);
    ByteWriter buy;
    buy.writeByte(2);
    buy.writeShort(0);
    request(6, buy);
    EXPECT_EQ(take(-36).size(), 1u) << "the bag is sent";
    size_t bagAfter = 0;
    int32_t items = 0;
    for (const auto& slot : live->bagOf(1))
        if (slot) {
            ++bagAfter;
            items += slot->quantity;
        }
    // Checks for a rise and not for an exact number, because a slot carries a quantity and the
    // slot count need not equal the number of items.
    EXPECT_GT(bagAfter, bagBefore);
    EXPECT_EQ(lastInfo(), "Bạn đã nhận 10 vật phẩm từ rương phụ");
    received.clear();
    openMenu(19);
    confirm(19, 2);
    confirm(19, 0);
    EXPECT_NE(lastInfo().find("(1/10"), std::string::npos) << "the chest is empty again";
}

TEST_F(LiveAutomationServicesTest, TheIntrinsicMasterRollsOnlyAfterTheRollWasOpened) {
    enter(21, 300);
    confirm(5, 0);
    EXPECT_TRUE(take(112).empty()) << "no roll without opening it first";
    // The whole text must match, so an unknown bonus name or stray words fail. Group 2 holds the
    // percentage.
    const std::regex text("(Tăng sức đánh|Tăng HP|Tăng giáp|Tăng chí mạng) \\+(\\d+)%");
    // The result is random, so the roll is repeated to sample the range of 1 to 15. A single roll
    // would seldom reach a wrong bound.
    for (int roll = 0; roll < 20; ++roll) {
        received.clear();
        confirm(5, 2);
        ASSERT_EQ(take(32).size(), 1u) << "the roll's menu";
        confirm(5, 0);
        auto rolled = take(112);
        ASSERT_EQ(rolled.size(), 1u);
        ByteReader r(rolled[0].payload);
        r.readShort();
        const std::string t = r.readUTF();
        std::smatch m;
        ASSERT_TRUE(std::regex_match(t, m, text)) << t;
        EXPECT_GE(std::stoi(m[2]), 1);
        EXPECT_LE(std::stoi(m[2]), 15);
    }
}

TEST_F(LiveAutomationServicesTest, TheCrystalSmithAsksItsPriceAndNeedsTheGold) {
    enter(5, 160);  // beside NPC 21
    ASSERT_EQ(live->give("Player1", 0, 1), "");
    int slot = -1;
    const auto bag = live->bagOf(1);
    // Finds where the given item landed, since the request names a bag slot and not an item. With
    // several matches, the last one is used.
    for (size_t i = 0; i < bag.size(); ++i)
        if (bag[i] && bag[i]->templateId == 0) slot = static_cast<int>(i);
    ASSERT_GE(slot, 0);
    received.clear();
    ByteWriter w;
    w.writeByte(1);
    w.writeByte(1);
    w.writeByte(slot);
    request(-81, w);
    auto menu = take(32);
    ASSERT_EQ(menu.size(), 1u);
    ByteReader r(menu[0].payload);
    EXPECT_EQ(r.readShort(), 21);
    EXPECT_EQ(r.readUTF(), "Pha lê hóa Áo vải Aru lên 1 sao?");
    r.readByte();
    EXPECT_EQ(r.readUTF(), "Nâng cấp\n100000000 vàng");
    confirm(21, 0);
    EXPECT_EQ(lastInfo(), "Bạn không đủ vàng");
    // The refusal must not take part of the price: the gold is still the starting amount for
    // gender 0.
    EXPECT_EQ(live->goldOf(1), world->genderStart(0)->gold);
    // Confirming again without a new request does nothing.
    received.clear();
    // The first confirm used up the pending request even though it was refused for lack of gold.
    confirm(21, 0);
    EXPECT_TRUE(infos().empty());
    // Not an equipment item; away from the island.
    const auto beans = [&] {
        for (size_t i = 0; i < bag.size(); ++i)
            if (bag[i] && bag[i]->templateId == 6) return static_cast<int>(i);
        return -1;
    }();
    ByteWriter w2;
    w2.writeByte(1);
    w2.writeByte(1);
    w2.writeByte(beans);
    request(-81, w2);
    EXPECT_EQ(lastInfo(), "Chỉ pha lê hóa được trang bị");
    // Leaves and enters again on another map, so that the request bytes accepted earlier are now
    // refused because of the place.
    live->leave(1);
    enter(0, 300);
    request(-81, w);
    EXPECT_EQ(lastInfo(), "Hãy đến gặp thợ pha lê ở Đảo Tarsel");
}

TEST_F(LiveAutomationServicesTest, PotentialRaisesTheBaseStatAndTellsTheStats) {
    enter(21, 300);
    ByteWriter w;
    w.writeByte(16);
    w.writeByte(0);  // HP
    w.writeShort(100);
    request(-30, w);
    auto stats = take(-42);
    ASSERT_EQ(stats.size(), 1u);
    ByteReader r(stats[0].payload);
    const int64_t hp = r.readLong();
    // The stats reply starts with HP, which must be the class's base value plus exactly the 100
    // that was asked for.
    EXPECT_EQ(hp, world->classes().at(0).hp + 100);
    received.clear();
    ByteWriter pet;
    // Same layout as above with 18 for the pet. The player has none, so the answer is a message
    // and no stats are sent.
    pet.writeByte(18);
    pet.writeByte(0);
    pet.writeShort(100);
    request(-30, pet);
    EXPECT_TRUE(take(-42).empty());
    EXPECT_EQ(lastInfo(), "Bạn chưa có đệ tử");
}

}  // namespace
