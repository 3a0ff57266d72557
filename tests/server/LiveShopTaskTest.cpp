// The live world's bag, shop, tasks, chat and NPC questions over loopback: items used and
// thrown, bought and sold for gold, kept across a restart of the server; a task taken,
// counted and finished; chat beyond the zone; yes/no, input and timed message on NPC lines.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "LiveWorldClient.h"
#include "ServerFixture.h"
#include "platform/Log.h"
#include "server/ByteReader.h"
#include "server/ByteWriter.h"
#include "server/World.h"

using kvserver::ByteReader;
using kvserver::ByteWriter;
using kvserver::Message;
using servertest::only;
using servertest::WorldPlayer;

namespace {

// Item template ids. A new character of gender 0 carries five beans in slot 0 of its bag, and the
// quantities expected below start from that stack.
constexpr int kBean = 6, kCapsule = 193, kEarring = 454;
constexpr int kShopNpc = 3, kSmithNpc = 4, kElderNpc = 0;

// Runs a server with a manual world clock and loads a second copy of the same world data for the
// test. Expected names, prices, positions and rewards come mostly from that copy, so they follow
// the data files.
class LiveShopTaskTest : public servertest::ServerFixture {
  protected:
    void SetUp() override {
        start();
        std::string error;
        auto w = kvserver::World::load(kvserver::GameServer::defaultWorldDir(), error);
        ASSERT_TRUE(w) << error;
        world = std::make_unique<kvserver::World>(std::move(*w));
    }
    // Kept apart from SetUp so that the restart test can call it again: dataDir then names the
    // directory in use, and the second server reads what the first one stored there.
    void start() {
        kvserver::ServerOptions options;
        options.manualWorldClock = true;
        options.dataDir = dataDir;  // empty the first time: a fresh one
        startServer(options);
    }
    // The clock of the world moves by this call, so a monster's blow, a respawn or a chat pause
    // takes no real waiting. A message must be handled (sync) before the step that should act on
    // it.
    void advance(int64_t ms) { server->liveWorld()->advance(ms); }
    kvserver::LiveWorld& live() { return *server->liveWorld(); }

    // Walks a player of gender 0 from its home map 21 into the village, map 0.
    void toVillage(WorldPlayer& p) {
        // A failed ASSERT in a void helper leaves the helper, not the test that called it, so the
        // first failure reported is the one to look at.
        ASSERT_TRUE(p.move(950, 240));
        ASSERT_TRUE(p.throughWaypoint());
        // Message -24 brings the new map and its first byte is the map id. Waiting for it makes
        // sure the player has arrived before the test goes on.
        auto map = p.c.readUntil(-24);
        ASSERT_TRUE(map);
        ASSERT_EQ(map->payload.at(0), 0);
    }
    // Stands by the NPC of the current map and chooses a line of its menu.
    void choose(WorldPlayer& p, int mapId, int npcId, int line) {
        // The NPC's place is taken from the world data. If the map has no such NPC, nobody moves
        // and the menu is tried from where the player stands.
        for (const kvserver::MapNpc& n : world->map(mapId)->npcs)
            if (n.templateId == npcId) {
                ASSERT_TRUE(p.move(n.x + 20, n.y));
            }
        ASSERT_TRUE(p.openMenu(npcId));
        ASSERT_TRUE(p.confirmMenu(npcId, line));
    }

    std::unique_ptr<kvserver::World> world;
};

// Type 0 uses the item and type 1 throws it. With index -1 the item is named by its template id
// instead of its slot, which suits items whose slot the test does not know.
bool useItem(WorldPlayer& p, int type, int index, int templateId = -1) {
    ByteWriter w;
    w.writeByte(type);
    w.writeByte(1);  // from the bag
    w.writeByte(index);
    // The template id is sent for index -1 alone: useItem(a, 0, -1, kBean) writes 0, 1, -1 and
    // then the short 6, while useItem(a, 0, 5) ends after the slot.
    if (index == -1) w.writeShort(templateId);
    return p.c.send(-43, w.bytes());
}

bool buy(WorldPlayer& p, int templateId, int quantity) {
    ByteWriter w;
    w.writeByte(0);
    w.writeShort(templateId);
    // A single item goes without a quantity, and the server takes that as one. A quantity below 1
    // would be left out too, so this helper cannot test it.
    if (quantity > 1) w.writeShort(quantity);
    return p.c.send(6, w.bytes());
}

// Action 0 asks for the price of the stack in the slot, and action 1 sells it.
bool sell(WorldPlayer& p, int action, int slot) {
    ByteWriter w;
    w.writeByte(action);
    w.writeByte(1);
    w.writeShort(slot);
    return p.c.send(7, w.bytes());
}

bool sendText(WorldPlayer& p, int8_t command, const std::string& text) {
    ByteWriter w;
    w.writeUTF(text);
    return p.c.send(command, w.bytes());
}

// Gives one entry for each message of the command, so comparing with a list of one text checks
// both the wording and that it came once. Bytes after the first text are not looked at.
std::vector<std::string> texts(const std::vector<Message>& all, int8_t command) {
    std::vector<std::string> out;
    for (const Message& m : only(all, command)) out.push_back(ByteReader(m.payload).readUTF());
    return out;
}

// Lines of the message log (92: kind byte, speaker id int, speaker name text, text) as
// "kind name: text".
std::vector<std::string> logLines(const std::vector<Message>& all) {
    std::vector<std::string> out;
    for (const Message& m : only(all, 92)) {
        ByteReader r(m.payload);
        const int kind = r.readByte();
        r.readInt();
        // Read into a variable first: C++ does not fix the order in which operands of + are
        // evaluated, so two readUTF calls in one sum could swap the name and the text.
        const std::string name = r.readUTF();
        out.push_back(std::to_string(kind) + " " + name + ": " + r.readUTF());
    }
    return out;
}

// What NPCs said (38: NPC id short, text).
std::vector<std::string> npcSaid(const std::vector<Message>& all, int npcId) {
    // Lines of other NPCs are dropped, so an empty result means that this NPC was silent, not that
    // no line came.
    std::vector<std::string> out;
    for (const Message& m : only(all, 38)) {
        ByteReader r(m.payload);
        if (r.readShort() == npcId) out.push_back(r.readUTF());
    }
    return out;
}

int64_t goldIn(const Message& m) {
    return ByteReader(m.payload).readLong();
}

// An empty slot and a slot beyond the bag both count as 0, so a failed expectation shows a number
// instead of reading past the end.
int quantityAt(const kvserver::Bag& bag, size_t slot) {
    return slot < bag.size() && bag[slot] ? bag[slot]->quantity : 0;
}

// Captures the server's log lines while it lives.
struct LogCapture {
    // The sink keeps a pointer to this object, so the capture has to stay where it was made. The
    // lock is there because the server may log from another thread while the test searches the
    // lines.
    LogCapture() {
        platform::setLogSink([this](std::string_view line) {
            std::lock_guard lock(mutex);
            lines.emplace_back(line);
        });
    }
    // The destructor's body runs before the members are destroyed, so the sink is taken away while
    // the mutex and the lines still exist.
    ~LogCapture() { platform::setLogSink({}); }
    bool has(const std::string& part) {
        std::lock_guard lock(mutex);
        for (const std::string& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::mutex mutex;
    std::vector<std::string> lines;
};

TEST_F(LiveShopTaskTest, ABeanHealsHpAndKiAndLeavesTheBagOneLess) {
    WorldPlayer a;
    ASSERT_TRUE(a.enter(port, "eater001", "Eater001", 0));
    // Full health: the bean stays in the bag.
    ASSERT_TRUE(useItem(a, 0, 0));
    auto full = a.sync();
    // -36 reports changes of the bag. None may come here, or the bean would have been eaten for
    // nothing.
    EXPECT_TRUE(only(full, -36).empty());
    EXPECT_EQ(texts(full, -25), std::vector<std::string>{"HP và KI đã đầy"});

    // Hurt by the village's monster, then a bean.
    toVillage(a);
    const kvserver::MapMob& spawn = world->map(0)->mobs.at(0);
    ASSERT_TRUE(a.move(spawn.x, spawn.y));
    // The move must be handled before the clock runs, otherwise the six seconds could pass while
    // the player still stands at the entrance, out of the monster's reach.
    a.sync();
    advance(6000);
    auto view = live().player(a.id);
    ASSERT_TRUE(view);
    const int64_t hurt = view->hp;
    const int64_t hpFull = world->classes().at(0).hp;
    // Guards the rest of the test: without a wound the bean would be refused, as it was above.
    ASSERT_LT(hurt, hpFull);
    ASSERT_TRUE(a.move(100, 240));  // out of the monster's reach
    a.sync();
    ASSERT_TRUE(useItem(a, 0, -1, kBean));  // named by its template
    auto got = a.sync();
    auto sub = only(got, -30);
    // A bean answers with two -30 messages in a fixed order: sub 5 with the new HP, then sub 6
    // with the new KI.
    ASSERT_EQ(sub.size(), 2u);
    ByteReader hr(sub[0].payload);
    EXPECT_EQ(hr.readByte(), 5);
    // Healing stops at full health. A player 20 points short gets back 20, one 150 points short
    // gets 100 and stays 50 below full.
    const int64_t healed = std::min<int64_t>(hpFull, hurt + 100);  // the bean's option: 100
    EXPECT_EQ(hr.readLong(), healed);
    ByteReader mr(sub[1].payload);
    EXPECT_EQ(mr.readByte(), 6);
    EXPECT_EQ(mr.readLong(), world->classes().at(0).mp);
    auto slot = only(got, -36);
    ASSERT_EQ(slot.size(), 1u);
    // The bytes are sub 2 (one slot changed), slot 0, and the new quantity as a four-byte int:
    // five beans less one.
    EXPECT_EQ(slot[0].payload, (std::vector<uint8_t>{2, 0, 0, 0, 0, 4}));  // slot 0 holds 4
    EXPECT_EQ(quantityAt(live().bagOf(a.id), 0), 4);
    // The world's own record is compared as well, so a correct message over a wrong state would
    // still fail.
    EXPECT_EQ(live().player(a.id)->hp, healed);
}

TEST_F(LiveShopTaskTest, ThrownItemsLieOnTheGroundAndOtherUsesDoWhatTheTemplateSays) {
    WorldPlayer a, b;
    ASSERT_TRUE(a.enter(port, "thrower1", "Thrower1", 0));
    ASSERT_TRUE(b.enter(port, "looker01", "Looker01", 0));
    ASSERT_TRUE(a.move(300, 240));
    b.sync();
    ASSERT_TRUE(useItem(a, 1, 0));
    auto thrown = only(a.sync(), -18);
    ASSERT_EQ(thrown.size(), 1u);
    ByteReader tr(thrown[0].payload);
    EXPECT_EQ(tr.readByte(), 0);
    // The server gives the thrown stack its own id on the ground. The onlooker's message must
    // carry the same id, and b needs it to pick the stack up.
    const int itemId = tr.readShort();
    EXPECT_EQ(tr.readShort(), 300);
    // Throwing takes the whole stack, so the slot is empty and not merely one bean lighter.
    EXPECT_FALSE(live().bagOf(a.id).at(0));
    auto seen = only(b.sync(), -14);
    ASSERT_EQ(seen.size(), 1u);
    ByteReader sr(seen[0].payload);
    EXPECT_EQ(sr.readInt(), a.id);
    EXPECT_EQ(sr.readShort(), itemId);
    EXPECT_EQ(sr.readShort(), kBean);
    // Anyone may pick it up: the whole stack of five.
    ASSERT_TRUE(b.move(300, 240));
    ASSERT_TRUE(b.pickUp(itemId));
    b.sync();
    // The five picked up join the five b already had in slot 0, so one stack of ten is expected
    // and no second slot.
    EXPECT_EQ(quantityAt(live().bagOf(b.id), 0), 10);

    // An earring wants a pet; an empty slot holds nothing to use.
    ASSERT_EQ(live().give("Thrower1", kEarring, 1), "");
    // give returns an empty text on success. The earring is then named by template, so the test
    // need not know which slot it went to.
    ASSERT_TRUE(useItem(a, 0, -1, kEarring));
    auto got = a.sync();
    EXPECT_EQ(texts(got, -25), std::vector<std::string>{"Bạn chưa có đệ tử để hợp thể"});
    // The beans were thrown away and the earring fills one slot, so slot 5 is empty.
    ASSERT_TRUE(useItem(a, 0, 5));
    EXPECT_EQ(texts(a.sync(), -25), std::vector<std::string>{"Không tìm thấy vật phẩm"});

    // A capsule lists home and the places it leads to, and is used up on the way there.
    ASSERT_EQ(live().give("Thrower1", kCapsule, 2), "");
    a.sync();
    ASSERT_TRUE(useItem(a, 0, -1, kCapsule));
    auto list = only(a.sync(), -91);
    ASSERT_EQ(list.size(), 1u);
    ByteReader lr(list[0].payload);
    const int n = lr.readByte();
    std::vector<std::string> names;
    // Every place has two texts. The second is read just to get past it, and the check for
    // leftover bytes shows that the layout was followed to the end.
    for (int i = 0; i < n; ++i) {
        names.push_back(lr.readUTF());
        lr.readUTF();
    }
    EXPECT_EQ(lr.available(), 0u);
    std::vector<std::string> places = {"Về nhà", "Trạm tàu vũ trụ"};
    // The two fixed entries come first and the maps follow in this order, which is what the index
    // in the answer counts on.
    for (int id : {0, 7, 14, 27, 47, 19, 68, 109}) places.push_back(world->map(id)->name);
    ASSERT_EQ(names, places);
    // The answer is an index into the list: 0 is home, 1 the station, 2 map 0 and 3 map 7, so map
    // 7 has to open.
    ASSERT_TRUE(a.c.send(-91, {3}));
    auto went = a.sync();
    auto maps = only(went, -24);
    ASSERT_EQ(maps.size(), 1u);
    EXPECT_EQ(maps[0].payload.at(0), 7);
    // Counted over the whole bag, since the slot is of no interest. Two were given and one trip
    // was made, so one is left.
    int capsules = 0;
    for (const auto& s : live().bagOf(a.id))
        if (s && s->templateId == kCapsule) capsules += s->quantity;
    EXPECT_EQ(capsules, 1);
    // The list answers once.
    ASSERT_TRUE(a.c.send(-91, {1}));
    // Index 1 is a valid entry, so the refusal can come only from the list having been used, not
    // from a bad choice.
    EXPECT_TRUE(only(a.sync(), -24).empty());
}

TEST_F(LiveShopTaskTest, TheShopSellsForGoldBuysBackAndTheBagAndGoldOutliveARestart) {
    WorldPlayer a;
    ASSERT_TRUE(a.enter(port, "shopper1", "Shopper1", 0));
    auto money = only(a.arrival, 6);
    ASSERT_EQ(money.size(), 1u);
    EXPECT_EQ(goldIn(money[0]), 1000);
    toVillage(a);

    // No shop open yet: nothing is sold.
    ASSERT_TRUE(buy(a, kBean, 1));
    EXPECT_EQ(texts(a.sync(), -25), std::vector<std::string>{"Cửa hàng chưa mở"});

    choose(a, 0, kShopNpc, 0);
    auto shops = only(a.sync(), -44);
    ASSERT_EQ(shops.size(), 1u);
    // The stock expected is the one in the first answer of the shop NPC, the same line that choose
    // picked.
    const auto& tabs = world->npcTemplates().at(kShopNpc).answers.at(0).shop;
    ByteReader r(shops[0].payload);
    EXPECT_EQ(r.readByte(), 0);  // shop type
    ASSERT_EQ(r.readUnsignedByte(), tabs.size());
    for (const auto& tab : tabs) {
        EXPECT_EQ(r.readUTF(), tab.name);
        ASSERT_EQ(r.readUnsignedByte(), tab.items.size());
        for (int id : tab.items) {
            EXPECT_EQ(r.readShort(), id);
            EXPECT_EQ(r.readInt(), world->itemTemplates().at(static_cast<size_t>(id)).price);  // buyCoin
            EXPECT_EQ(r.readInt(), 0);                                                         // buyGold
            EXPECT_EQ(r.readUnsignedByte(), 0);                                                // options
            EXPECT_EQ(r.readByte(), 0);                                                        // new
            EXPECT_EQ(r.readByte(), 0);  // no preview parts
        }
    }
    // Nothing may be left over: a field added to the item or the tab would show here even if the
    // values before it still matched.
    EXPECT_EQ(r.available(), 0u);

    const int beanPrice = world->itemTemplates().at(kBean).price;
    struct Case {
        const char* what;
        int templateId, quantity;
        int64_t gold;      // afterwards
        const char* info;  // the information line
    };
    // The cases run on one purse, so each starts from the gold the one before it left and their
    // order matters. The capsule's 300 is written out here while the bean's price comes from the
    // data. The last three are refused and must leave the gold as it was.
    const Case cases[] = {
        {"five beans onto the stack", kBean, 5, 1000 - 5 * beanPrice, nullptr},
        {"one capsule", kCapsule, 1, 1000 - 5 * beanPrice - 300, nullptr},
        {"more than the gold", kEarring, 1, 1000 - 5 * beanPrice - 300, "Bạn không đủ vàng"},
        {"an item the shop does not sell", 921, 1, 1000 - 5 * beanPrice - 300,
         "Cửa hàng không bán vật phẩm này"},
        {"a quantity beyond the limit", kBean, 1000, 1000 - 5 * beanPrice - 300, "Số lượng mua từ 1 đến 999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(buy(a, c.templateId, c.quantity));
        auto got = a.sync();
        EXPECT_EQ(live().goldOf(a.id), c.gold);
        // A null info means the purchase goes through, with one gold message and one bag message.
        // Otherwise no gold message may come, and the refusal is the single text sent.
        if (c.info) {
            EXPECT_TRUE(only(got, 6).empty());
            EXPECT_EQ(texts(got, -25), std::vector<std::string>{c.info});
        } else {
            auto m = only(got, 6);
            ASSERT_EQ(m.size(), 1u);
            EXPECT_EQ(goldIn(m[0]), c.gold);
            EXPECT_EQ(only(got, -36).size(), 1u);
        }
    }
    kvserver::Bag bag = live().bagOf(a.id);
    // Five beans from the start and five bought share slot 0. The capsule, being another template,
    // takes the next slot.
    EXPECT_EQ(quantityAt(bag, 0), 10);
    ASSERT_TRUE(bag.at(1));
    EXPECT_EQ(bag.at(1)->templateId, kCapsule);

    // Selling: the price is asked first, then the whole stack goes for half the price each.
    ASSERT_TRUE(sell(a, 0, 0));
    auto asked = only(a.sync(), 7);
    ASSERT_EQ(asked.size(), 1u);
    ByteReader ar(asked[0].payload);
    EXPECT_EQ(ar.readByte(), 0);
    EXPECT_EQ(ar.readByte(), 1);
    EXPECT_EQ(ar.readShort(), 0);
    // The total is halved, not the single price: at an odd price of 5, ten beans bring 50 / 2 =
    // 25, where halving first would give 10 * 2 = 20.
    EXPECT_EQ(ar.readInt(), 10 * beanPrice / 2);
    // Asking for the price sells nothing, so the gold is still what the purchases left.
    EXPECT_EQ(live().goldOf(a.id), 1000 - 5 * beanPrice - 300);
    ASSERT_TRUE(sell(a, 1, 0));
    a.sync();
    // Ten beans at half price bring back what five cost, so the sum is 700 whatever a bean costs:
    // at 10 each, 1000 - 50 - 300 + 50.
    const int64_t gold = 1000 - 5 * beanPrice - 300 + 10 * beanPrice / 2;
    EXPECT_EQ(live().goldOf(a.id), gold);
    EXPECT_FALSE(live().bagOf(a.id).at(0));
    ASSERT_TRUE(sell(a, 1, 0));  // the slot is empty now
    EXPECT_EQ(texts(a.sync(), -25), std::vector<std::string>{"Không tìm thấy vật phẩm"});
    EXPECT_EQ(live().goldOf(a.id), gold);

    // The server stops and starts again: the character comes back with its bag and gold.
    a.c.close();
    // The old server is destroyed before the next one starts on the same data directory, so the
    // two do not work on its files together.
    server.reset();
    start();
    servertest::TestClient c;
    ASSERT_TRUE(servertest::connectAndLogin(c, port, "shopper1", "pass123"));
    ASSERT_TRUE(c.notInMap(13));
    ASSERT_TRUE(c.readUntil(0));
    // The id remembered from before the restart must still select the character.
    ASSERT_TRUE(c.selectChar(a.id));
    std::optional<int64_t> goldBack;
    std::optional<Message> bagBack;
    // Stops at the bag message. Gold arriving after the bag would leave goldBack empty, and an
    // empty optional does not equal a value, so the order is checked too. If the connection ends,
    // the ASSERT breaks the loop.
    while (!bagBack) {
        auto m = c.read();
        ASSERT_TRUE(m);
        if (m->command == 6) goldBack = goldIn(*m);
        if (m->command == -36) bagBack = *m;
    }
    EXPECT_EQ(goldBack, gold);
    ByteReader br(bagBack->payload);
    EXPECT_EQ(br.readByte(), 0);
    EXPECT_EQ(br.readUnsignedByte(), world->bagSize());
    // An empty slot is the short -1 and nothing more, while a filled one goes on with its
    // quantity. That is why the capsule's id can be read straight after it.
    EXPECT_EQ(br.readShort(), -1);  // slot 0 was sold
    EXPECT_EQ(br.readShort(), kCapsule);
    EXPECT_EQ(br.readInt(), 1);
}

TEST_F(LiveShopTaskTest, ATaskIsTakenCountedStepByStepAndFinished) {
    WorldPlayer a;
    ASSERT_TRUE(a.enter(port, "hunter01", "Hunter01", 0));
    auto own = only(a.arrival, -30);
    ASSERT_FALSE(own.empty());
    EXPECT_EQ(own[0].payload.at(5), 0);  // sub 0, character id, then the task id
    const kvserver::TaskTemplate& task = *world->task(0);

    choose(a, 21, kElderNpc, 1);
    auto got = a.sync();
    auto given = only(got, 40);
    ASSERT_EQ(given.size(), 1u);
    ByteReader r(given[0].payload);
    EXPECT_EQ(r.readShort(), 0);
    EXPECT_EQ(r.readByte(), 0);
    EXPECT_EQ(r.readUTF(), task.name);
    EXPECT_EQ(r.readUTF(), task.detail);
    ASSERT_EQ(r.readByte(), static_cast<int>(task.steps.size()));
    for (const auto& s : task.steps) {
        EXPECT_EQ(r.readUTF(), s.name);
        EXPECT_EQ(r.readByte(), s.npc);
        EXPECT_EQ(r.readShort(), s.map);
        EXPECT_EQ(r.readUTF(), s.content);
    }
    EXPECT_EQ(r.readShort(), 0);
    // The needed counts follow in a second pass after all the steps are written, not inside each
    // step.
    for (const auto& s : task.steps) EXPECT_EQ(r.readShort(), s.count);
    EXPECT_EQ(r.available(), 0u);
    EXPECT_EQ(npcSaid(got, kElderNpc), std::vector<std::string>{task.detail});

    // Talking again before the kills only reminds.
    choose(a, 21, kElderNpc, 1);
    got = a.sync();
    // 41 moves the task to its next step, so it must not come before the kills are made.
    EXPECT_TRUE(only(got, 41).empty());
    EXPECT_EQ(npcSaid(got, kElderNpc).size(), 1u);

    // Kills of the step's monster count; the last one moves to the next step.
    toVillage(a);
    const kvserver::MapMob& spawn = world->map(0)->mobs.at(0);
    // Checks the data the hunt relies on: if another monster stood here, no kill would count.
    ASSERT_EQ(spawn.templateId, task.steps[0].killMob);
    ASSERT_TRUE(a.selectSkill(0));
    const int need = task.steps[0].count;
    std::vector<int> counts;
    int nexts = 0;
    for (int kill = 0; kill < need; ++kill) {
        bool dead = false;
        // Up to 30 blows for one kill, with 600 ms of world time after each. The player steps back
        // to the spawn point every time, and -12 tells that the monster died. Counts are gathered
        // from every blow, because the message comes with the one that kills.
        for (int tries = 0; tries < 30 && !dead; ++tries) {
            ASSERT_TRUE(a.move(spawn.x, spawn.y));
            ASSERT_TRUE(a.attackMobs({0}));
            auto seen = a.sync();
            dead = !only(seen, -12).empty();
            for (const Message& m : only(seen, 43)) counts.push_back(ByteReader(m.payload).readShort());
            nexts += static_cast<int>(only(seen, 41).size());
            advance(600);
        }
        ASSERT_TRUE(dead);
        // Goes a little past the respawn time, so the next round finds the monster alive.
        advance(world->mobTemplates().at(0).respawnMs + 200);
    }
    std::vector<int> expected;
    // For a need of 3 the counts must be exactly 1, 2, 3: a kill counted twice or left out would
    // break the list, and the last kill must report its count as well as the step change.
    for (int i = 1; i <= need; ++i) expected.push_back(i);
    EXPECT_EQ(counts, expected);
    EXPECT_EQ(nexts, 1);
    auto st = live().taskOf(a.id);
    ASSERT_TRUE(st);
    EXPECT_TRUE(st->active);
    // Steps count from 0, so finishing the first one leaves the task at step 1.
    EXPECT_EQ(st->step, 1);

    // Back home to the elder: the task is done and paid.
    ASSERT_TRUE(a.move(110, 240));
    ASSERT_TRUE(a.throughWaypoint());
    ASSERT_TRUE(a.c.readUntil(-24));
    // Taken just before the talk, so gold gained earlier cannot be mistaken for the reward.
    const int64_t before = live().goldOf(a.id);
    choose(a, 21, kElderNpc, 1);
    got = a.sync();
    EXPECT_EQ(only(got, 41).size(), 1u);
    auto paid = only(got, 6);
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_EQ(goldIn(paid[0]), before + task.rewardGold);
    auto cleared = only(got, -28);
    ASSERT_EQ(cleared.size(), 1u);
    EXPECT_EQ(cleared[0].payload, std::vector<uint8_t>{17});
    st = live().taskOf(a.id);
    // The next task is already named but not active, since it still has to be taken from an NPC.
    EXPECT_EQ(st->taskId, task.next);
    EXPECT_FALSE(st->active);
}

TEST_F(LiveShopTaskTest, TheTaskIdGoesWithTheCharacterAndItsTaskWithTheArrival) {
    WorldPlayer a;
    ASSERT_TRUE(a.enter(port, "router01", "Router01", 0));
    ASSERT_EQ(live().setTask("Router01", 31), "");
    a.sync();
    a.c.close();
    servertest::TestClient c;
    ASSERT_TRUE(servertest::connectAndLogin(c, port, "router01", "pass123"));
    ASSERT_TRUE(c.notInMap(13));
    ASSERT_TRUE(c.readUntil(0));
    ASSERT_TRUE(c.selectChar(a.id));
    // -30 is shared by several sub-messages, such as HP and KI, so sub 0 is asked for explicitly.
    auto own = c.readUntil(-30, 0);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->payload.at(5), 31);
    auto task = c.readUntil(40);
    ASSERT_TRUE(task);
    // The same id travels twice: as one byte in the character's message and as a short in the
    // task's own message.
    EXPECT_EQ(ByteReader(task->payload).readShort(), 31);
}

TEST_F(LiveShopTaskTest, WorldChatReachesEveryZoneAndPrivateChatOnePlayer) {
    LogCapture log;
    WorldPlayer a, b, c;
    ASSERT_TRUE(a.enter(port, "caller01", "Caller01", 0));
    ASSERT_TRUE(b.enter(port, "farbee01", "Farbee01", 1));  // another map
    ASSERT_TRUE(c.enter(port, "nearcee1", "Nearcee1", 0));
    // The players now stand in three places: a in the first map, b in another map, and c in a's
    // map but another zone.
    ASSERT_TRUE(c.changeZone(1));
    ASSERT_TRUE(c.c.readUntil(-24));
    // Empties the queues of the two listeners, since the checks below compare everything that
    // reaches them.
    b.sync();
    c.sync();

    // Spaces at the ends and a control character are sent on purpose: the line expected has
    // neither.
    ASSERT_TRUE(sendText(a, -71, "  chào cả thế giới \x01 "));
    const std::string line = "0 Caller01: chào cả thế giới";
    // The speaker is in the list too, for it hears its own line like the others.
    for (WorldPlayer* p : {&a, &b, &c})
        EXPECT_EQ(logLines(p->sync()), std::vector<std::string>{line}) << p->name;

    // A second line at once is refused; after the pause it goes out.
    ASSERT_TRUE(sendText(a, -71, "lần nữa"));
    // The clock has not moved since the first line, so the whole pause of 3 seconds is still to
    // wait.
    EXPECT_EQ(texts(a.sync(), -25), std::vector<std::string>{"Hãy chờ 3 giây nữa để chat thế giới"});
    EXPECT_TRUE(b.sync().empty());
    // Exactly the length of the pause: a line sent at 3000 ms is already allowed.
    advance(3000);
    ASSERT_TRUE(sendText(a, -71, "lần nữa"));
    a.sync();  // handled: what it sent is queued for the others
    EXPECT_EQ(logLines(b.sync()), std::vector<std::string>{"0 Caller01: lần nữa"});
    // Takes c's copy of the second line off the queue, so that the empty check after the private
    // chat speaks of that chat alone.
    c.sync();

    ByteWriter w;
    w.writeInt(b.id);
    w.writeUTF("chỉ mình bạn");
    ASSERT_TRUE(a.c.send(-72, w.bytes()));
    // The sender gets a copy in which the name field holds a phrase with the receiver's name, so
    // the two sides read different lines.
    EXPECT_EQ(logLines(a.sync()), std::vector<std::string>{"1 Bạn nói với Farbee01: chỉ mình bạn"});
    EXPECT_EQ(logLines(b.sync()), std::vector<std::string>{"1 Caller01: chỉ mình bạn"});
    EXPECT_TRUE(c.sync().empty());

    ByteWriter nobody;
    nobody.writeInt(999999);
    nobody.writeUTF("ai đó");
    ASSERT_TRUE(a.c.send(-72, nobody.bytes()));
    EXPECT_EQ(texts(a.sync(), -25), std::vector<std::string>{"Người chơi không trực tuyến"});

    EXPECT_TRUE(log.has("\"Caller01\" world chat: chào cả thế giới"));
    // The log names both sides of a private chat and holds its text.
    EXPECT_TRUE(log.has("\"Caller01\" private chat to \"Farbee01\": chỉ mình bạn"));
}

TEST_F(LiveShopTaskTest, NpcLinesAskYesOrNoAskForATextAndStartATimedMessage) {
    WorldPlayer a;
    ASSERT_TRUE(a.enter(port, "smither1", "Smither1", 0));
    toVillage(a);
    const auto& answers = world->npcTemplates().at(kSmithNpc).answers;

    // Yes/no: the question with its yes answer; yes comes back as that answer text.
    choose(a, 0, kSmithNpc, 0);
    auto asked = only(a.sync(), -98);
    ASSERT_EQ(asked.size(), 1u);
    ByteWriter q;
    q.writeByte(0);
    q.writeUTF(answers[0].text);
    q.writeUTF(answers[0].answer);
    EXPECT_EQ(asked[0].payload, q.bytes());
    // A text other than the offered answer gets no reply and leaves the question open, as the
    // right answer sent next still works.
    ASSERT_TRUE(sendText(a, 17, "something else"));
    EXPECT_TRUE(only(a.sync(), 38).empty());
    ASSERT_TRUE(sendText(a, 17, answers[0].answer));
    EXPECT_EQ(npcSaid(a.sync(), kSmithNpc), std::vector<std::string>{answers[0].reply});
    ASSERT_TRUE(sendText(a, 17, answers[0].answer));  // answered already: nothing more
    EXPECT_TRUE(only(a.sync(), 38).empty());

    // Input: the title and the NPC's id; the text comes back with that id.
    choose(a, 0, kSmithNpc, 1);
    auto input = only(a.sync(), 88);
    ASSERT_EQ(input.size(), 1u);
    ByteWriter in;
    in.writeUTF(answers[1].text);
    in.writeShort(kSmithNpc);
    EXPECT_EQ(input[0].payload, in.bytes());
    ByteWriter reply;
    // The NPC's id goes back first, which ties the text to the NPC that asked for it.
    reply.writeShort(kSmithNpc);
    reply.writeUTF("Kavira");
    ASSERT_TRUE(a.c.send(88, reply.bytes()));
    EXPECT_EQ(npcSaid(a.sync(), kSmithNpc),
              std::vector<std::string>{"Ta đã khắc chữ \"Kavira\" lên trang bị của cậu."});

    // Timed message: id, text, seconds.
    choose(a, 0, kSmithNpc, 2);
    auto timed = only(a.sync(), 65);
    ASSERT_EQ(timed.size(), 1u);
    ByteWriter t;
    t.writeByte(answers[2].timerId);
    t.writeUTF(answers[2].text);
    t.writeShort(answers[2].seconds);
    EXPECT_EQ(timed[0].payload, t.bytes());
}

}  // namespace
