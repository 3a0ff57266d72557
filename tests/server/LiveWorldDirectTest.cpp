// The live world without sockets: players whose messages are recorded, requests given as
// messages and the clock stepped by hand.
#include <gtest/gtest.h>

#include <map>

#include "server/ByteReader.h"
#include "server/ByteWriter.h"
#include "server/GameServer.h"
#include "server/LiveWorld.h"

using kvserver::ByteReader;
using kvserver::ByteWriter;
using kvserver::Message;

namespace {

// Holds one LiveWorld and a record of messages per session. A test enters players, sends requests,
// steps the clock and reads the record; nothing happens in between on its own.
class LiveWorldDirectTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        auto w = kvserver::World::load(kvserver::GameServer::defaultWorldDir(), error);
        ASSERT_TRUE(w) << error;
        world = std::make_unique<kvserver::World>(std::move(*w));
        // The world is built with the same options object that the tests read their waiting times
        // from.
        live = std::make_unique<kvserver::LiveWorld>(*world, nullptr, options);
    }

    // A character of gender 0 standing in the village (map 0).
    void enter(uint64_t session, int x, bool takesMessages = true) {
        kvserver::CharacterRecord c;
        c.id = static_cast<int32_t>(session);
        c.name = "Player" + std::to_string(session);
        c.mapId = 0;
        c.x = x;
        c.y = 240;
        // Read at the moment of entering, so a test that wants another power sets startPower
        // before it calls enter.
        c.power = startPower;
        // The message is recorded even when the outlet then reports failure, which is how a client
        // that takes nothing is played.
        auto out = std::make_shared<kvserver::LiveOutlet>([this, session, takesMessages](const Message& m) {
            received[session].push_back(m);
            return takesMessages;
        });
        // Kept so that a test can ask the outlet whether it has broken.
        outlets[session] = out;
        live->enter(session, c, out);
    }

    void request(uint64_t session, int8_t command, const ByteWriter& w = {}) {
        live->request(session, Message{command, w.bytes()});
    }
    // One monster index followed by the direction; with a single target the payload is two bytes.
    void attack(uint64_t session, int mob) {
        ByteWriter w;
        w.writeByte(mob);
        w.writeByte(1);
        request(session, 54, w);
    }
    void move(uint64_t session, int x) {
        ByteWriter w;
        w.writeByte(0);
        w.writeShort(x);
        w.writeShort(240);
        request(session, -7, w);
    }
    void pickUp(uint64_t session, int item) {
        ByteWriter w;
        w.writeShort(item);
        request(session, -20, w);
    }
    static std::vector<Message> only(const std::vector<Message>& all, int8_t command) {
        std::vector<Message> out;
        for (const Message& m : all)
            if (m.command == command) out.push_back(m);
        return out;
    }
    // The messages of one command that came, forgetting everything that came.
    std::vector<Message> take(uint64_t session, int8_t command) {
        // The copy is made before the record is cleared. A test that needs two commands from the
        // same batch uses only for the first and take for the last.
        std::vector<Message> out = only(received[session], command);
        received[session].clear();
        return out;
    }

    // Kills the village monster from session 1 and gives the id of its drop.
    int killVillageMonster() {
        // The first level of the first skill of class 0, the class of the characters entered here;
        // its cool-down sets the pace of the blows.
        const auto& punch = world->classes().at(0).skills.at(0).levels.at(0);
        for (int i = 0; i < 100; ++i) {
            attack(1, 0);
            // Empties session 1's record after each blow, so whatever else arrived during the
            // fight is gone when this returns.
            auto died = take(1, -12);
            if (!died.empty()) {
                ByteReader r(died[0].payload);
                r.readUnsignedByte(), r.readLong(), r.readBool();
                EXPECT_EQ(r.readByte(), 1);
                // Returns before the clock moves again: the drop's age is still zero, and the
                // cool-down of the last blow has not passed.
                return r.readShort();
            }
            // Waits out the cool-down so that the next blow is not made too early.
            live->advance(punch.coolDown);
        }
        ADD_FAILURE() << "the monster never died";
        // No item has this id; callers assert that the result is at least 0.
        return -1;
    }

    // Looks up the respawn time by the template of the village monster, so the tests follow the
    // world data instead of a fixed number.
    int villageRespawn() const {
        return world->mobTemplates().at(static_cast<size_t>(world->map(0)->mobs.at(0).templateId)).respawnMs;
    }

    kvserver::LiveOptions options;
    int64_t startPower = 0;
    std::unique_ptr<kvserver::World> world;
    std::unique_ptr<kvserver::LiveWorld> live;
    std::map<uint64_t, std::shared_ptr<kvserver::LiveOutlet>> outlets;
    std::map<uint64_t, std::vector<Message>> received;
};

TEST_F(LiveWorldDirectTest, AClientThatTakesNothingIsTakenOutOfTheWorld) {
    enter(1, 480);
    enter(2, 500, false);  // its first write fails
    // The failed write has already marked the outlet as broken, but the player is still counted;
    // the removal shows only after the next request, the chat below.
    EXPECT_EQ(live->playersIn(0, 0), 2);
    EXPECT_TRUE(outlets[2]->broken());
    // Called only to empty the record, so the leave message counted later is the one caused by the
    // chat.
    take(1, -5);
    ByteWriter chat;
    chat.writeUTF("còn ai không?");
    request(1, 44, chat);
    EXPECT_EQ(live->playersIn(0, 0), 1);
    auto left = take(1, -6);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(ByteReader(left[0].payload).readInt(), 2);
    EXPECT_FALSE(live->leave(2));  // already out
}

TEST_F(LiveWorldDirectTest, ADropIsTheKillersForAWhileAndVanishesWhenNobodyTakesIt) {
    const kvserver::MapMob& spawn = world->map(0)->mobs.at(0);
    enter(1, spawn.x);
    // Both stand on the monster's spot, so the refusal that follows is about ownership and not
    // about distance.
    enter(2, spawn.x);
    int item = killVillageMonster();
    ASSERT_GE(item, 0);

    pickUp(2, item);  // refused while it is the killer's
    EXPECT_TRUE(take(2, -20).empty());
    move(1, 100);
    move(2, 100);
    // Exactly the owner's time passes, so the drop must be free at that very millisecond and not
    // one later.
    live->advance(options.itemOwnerMs);
    move(2, spawn.x);
    pickUp(2, item);  // now anyone may
    EXPECT_EQ(take(2, -20).size(), 1u);
    // The one who picks up gets -20, while the other player on the map is told with -19.
    EXPECT_EQ(take(1, -19).size(), 1u);

    // The respawned monster dies again; this drop is left lying until it vanishes.
    live->advance(villageRespawn());
    move(1, world->map(0)->mobs.at(0).x);
    int second = killVillageMonster();
    move(1, 100);  // away from the monster while the time passes
    move(2, 100);
    take(2, -21);
    // Stops 100 ms short of the lifetime, and the next step adds just those 100. With a lifetime
    // of 60000 the drop would still lie there at 59900 and be gone at 60000.
    live->advance(options.itemLifetimeMs - 100);
    EXPECT_TRUE(take(2, -21).empty());
    live->advance(100);
    auto gone = take(2, -21);
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_EQ(ByteReader(gone[0].payload).readShort(), second);
    move(1, spawn.x);
    take(1, -25);
    pickUp(1, second);
    // Uses only, which leaves the record alone, because the refusal is taken from the same batch
    // on the next line.
    EXPECT_TRUE(only(received[1], -20).empty());
    auto refused = take(1, -25);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(ByteReader(refused[0].payload).readUTF(), "Vật phẩm không còn ở đây");
}

// Sub-command messages (-30) of one sub-command.
static std::vector<kvserver::ByteReader> subs(const std::vector<Message>& all, int sub, std::vector<std::vector<uint8_t>>& keep) {
    // Collects the matching payloads in keep and returns one reader for each, already past the
    // sub-command byte. The payloads live with the caller, as long as the readers are used. keep
    // has to be empty at the call, since older entries would get readers too; that is why a second
    // lookup in a test brings its own.
    std::vector<kvserver::ByteReader> out;
    for (const Message& m : all)
        if (m.command == -30 && !m.payload.empty() && m.payload[0] == sub) keep.push_back(m.payload);
    // Readers are made only after keep has stopped growing, so its elements no longer move.
    for (const auto& k : keep) {
        out.emplace_back(k);
        out.back().readByte();
    }
    return out;
}

TEST_F(LiveWorldDirectTest, AKillBringsPowerThatOpensSkillLevelsAndAttacksCostKi) {
    startPower = 990;  // ten short of the energy skill's first level
    const kvserver::MapMob& spawn = world->map(0)->mobs.at(0);
    enter(1, spawn.x);
    const auto& punch = world->classes().at(0).skills.at(0).levels.at(0);
    const int64_t mobHp = world->mobTemplates().at(static_cast<size_t>(spawn.templateId)).hp;
    received[1].clear();
    int attacks = 0;
    // Counts the killing blow too: if the monster dies at the third one, attacks is 3. The record
    // is not cleared in between, since the KI, power and skill messages of the whole fight are
    // read from it afterwards.
    for (; attacks < 100 && only(received[1], -12).empty(); ++attacks) {
        attack(1, 0);
        live->advance(punch.coolDown);
    }
    ASSERT_FALSE(only(received[1], -12).empty()) << "the monster died";
    // Every blow cost the punch's KI, told with -30/6.
    std::vector<std::vector<uint8_t>> keep;
    auto ki = subs(received[1], 6, keep);
    // One message per blow also means that no KI came back during the fight; a regeneration would
    // have added another.
    ASSERT_EQ(ki.size(), static_cast<size_t>(attacks));
    // The last message tells the KI that is left: at one point per blow, three blows leave 147 of
    // 150.
    EXPECT_EQ(ki.back().readLong(), 150 - attacks * punch.manaUse);
    // The kill's power: a tenth of the monster's HP, as power and potential.
    auto gain = only(received[1], -3);
    ASSERT_EQ(gain.size(), 1u);
    ByteReader g(gain[0].payload);
    EXPECT_EQ(g.readByte(), 2);
    // Whole-number division: a monster with 100 HP gives 10, just enough to get from 990 to 1000.
    EXPECT_EQ(g.readLong(), mobHp / 10);
    // 990 plus that reaches 1000: the energy skill's first level (id 3) opens.
    std::vector<std::vector<uint8_t>> keep2;
    auto levels = subs(received[1], 62, keep2);
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0].readShort(), 3);
}

TEST_F(LiveWorldDirectTest, OutOfAFightKiComesBackButNotWhileFighting) {
    const kvserver::MapMob& spawn = world->map(0)->mobs.at(0);
    enter(1, spawn.x);
    const auto& punch = world->classes().at(0).skills.at(0).levels.at(0);
    attack(1, 0);
    std::vector<std::vector<uint8_t>> keep;
    auto spent = subs(received[1], 6, keep);
    ASSERT_EQ(spent.size(), 1u);
    // Kept in a variable because reading moves the reader on.
    const int64_t left = spent[0].readLong();
    EXPECT_EQ(left, 150 - punch.manaUse);
    move(1, 100);  // away from the monster
    received[1].clear();
    // The first step ends 100 ms before a regeneration interval has passed since the blow; the
    // second carries the clock well beyond it.
    live->advance(kvserver::LiveWorld::kRegenMs - 100);
    EXPECT_TRUE(only(received[1], -30).empty()) << "too soon after the blow";
    live->advance(kvserver::LiveWorld::kRegenMs);
    std::vector<std::vector<uint8_t>> keep2;
    auto back = subs(received[1], 6, keep2);
    ASSERT_EQ(back.size(), 1u);
    // A twentieth of 150 is 7 in whole numbers, which would lead past the maximum, so this also
    // shows that KI stops at full.
    EXPECT_EQ(back[0].readLong(), 150) << "a twentieth of 150 fills the one point spent";
}

TEST_F(LiveWorldDirectTest, APlayersMenuGreetsTheOtherPlayer) {
    enter(1, 400);
    enter(2, 420);
    received[1].clear();
    received[2].clear();
    ByteWriter ask;
    ask.writeByte(63);
    ask.writeInt(2);
    request(1, -30, ask);
    std::vector<std::vector<uint8_t>> keep;
    auto menu = subs(received[1], 63, keep);
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_EQ(menu[0].readByte(), 1);
    EXPECT_EQ(menu[0].readUTF(), "Chào hỏi");
    menu[0].readUTF();
    // The menu gives each line a number, which goes back unchanged in the choice; the text ahead
    // of it is read only to get there.
    const int line = menu[0].readShort();
    ByteWriter choose;
    choose.writeByte(64);
    choose.writeInt(2);
    choose.writeShort(line);
    request(1, -30, choose);
    auto chat = only(received[2], 44);
    ASSERT_EQ(chat.size(), 1u);
    ByteReader r(chat[0].payload);
    // The greeting reaches player 2 as ordinary chat that names player 1 as the speaker.
    EXPECT_EQ(r.readInt(), 1);
    EXPECT_EQ(r.readUTF(), "Chào Player2!");
    ByteWriter self;
    self.writeByte(63);
    self.writeInt(1);
    // Without this the first menu would still be in the record and the check below would fail.
    received[1].clear();
    request(1, -30, self);
    EXPECT_TRUE(only(received[1], -30).empty()) << "no menu on oneself";
}

}  // namespace

namespace {

TEST_F(LiveWorldDirectTest, AChargedSkillFiresOnlyAfterItsChargeAndCostsItsKi) {
    const kvserver::MapMob& spawn = world->map(0)->mobs.at(0);
    enter(1, spawn.x);
    // Player 2 is the onlooker whose record shows what others see of the charge and the shot.
    enter(2, spawn.x + 20);
    ByteWriter select;
    select.writeShort(4);  // the energy ball, a charged skill
    request(1, 34, select);
    received[1].clear();
    received[2].clear();
    attack(1, 0);
    // only does not empty the record, so both commands are checked on the same messages.
    EXPECT_TRUE(only(received[2], -9).empty() && only(received[2], -12).empty()) << "no charge, no blow";

    ByteWriter charge;
    charge.writeByte(1);
    request(1, -45, charge);
    auto begun = only(received[2], -45);
    ASSERT_EQ(begun.size(), 1u);
    ByteReader b(begun[0].payload);
    EXPECT_EQ(b.readByte(), 1);
    EXPECT_EQ(b.readInt(), 1);
    EXPECT_EQ(b.readShort(), 10);
    // The full charging time passes before the attack is tried again.
    live->advance(kvserver::LiveWorld::kChargeMs);
    received[2].clear();
    attack(1, 0);
    auto fired = only(received[2], -45);
    ASSERT_EQ(fired.size(), 1u);
    ByteReader f(fired[0].payload);
    // The same command tells both stages: 1 when the charge begins, 3 when the skill is fired.
    EXPECT_EQ(f.readByte(), 3);
    f.readInt();
    f.readShort();
    EXPECT_EQ(f.readByte(), 1);
    EXPECT_EQ(f.readByte(), 0);
    // The blow may wound or kill, so either a hit or a death is enough.
    EXPECT_FALSE(only(received[2], -9).empty() && only(received[2], -12).empty()) << "the monster is hit";
    std::vector<std::vector<uint8_t>> keep;
    auto ki = subs(received[1], 6, keep);
    ASSERT_FALSE(ki.empty());
    // 150 * 20 / 100 is 30, which leaves 120; the last KI message counts, in case there were
    // earlier ones.
    EXPECT_EQ(ki.back().readLong(), 150 - 150 * 20 / 100) << "a fifth of the full KI";

    // The next one needs a charge of its own.
    live->advance(5000);
    // Time has passed without a new charge, so a shot now would mean that the old charge was not
    // used up.
    received[2].clear();
    attack(1, 0);
    EXPECT_TRUE(only(received[2], -45).empty());
}

TEST_F(LiveWorldDirectTest, AMapResetStandsTheMonstersAgainAndClearsTheGround) {
    const kvserver::MapMob& spawn = world->map(0)->mobs.at(0);
    enter(1, spawn.x);
    const int item = killVillageMonster();
    ASSERT_GE(item, 0);
    received[1].clear();
    // An empty answer means the reset was carried out, as with the other console-style calls of
    // the world.
    EXPECT_EQ(live->resetMap(0), "");
    auto reset = only(received[1], -22);
    ASSERT_EQ(reset.size(), 1u);
    ByteReader r(reset[0].payload);
    // The reset lists the map's monsters after a count; the first entry is monster 0, the one just
    // killed, with the full HP of its template.
    EXPECT_GE(r.readUnsignedByte(), 1);
    EXPECT_EQ(r.readUnsignedByte(), 0);
    EXPECT_EQ(r.readLong(), world->mobTemplates().at(static_cast<size_t>(spawn.templateId)).hp);
    // The player still stands where the drop fell, so distance is not what keeps it from being
    // picked up.
    pickUp(1, item);
    EXPECT_TRUE(only(received[1], -20).empty()) << "the drop is gone";
    // The killing blow was the last thing before the reset, so its cool-down has to pass before
    // another can land.
    live->advance(world->classes().at(0).skills.at(0).levels.at(0).coolDown);
    attack(1, 0);
    EXPECT_FALSE(only(received[1], -9).empty() && only(received[1], -12).empty()) << "the monster stands again";
}

}  // namespace
