// The pet in the live world: given by the console's verb, shown to the zone as a character,
// following its master, fighting by its status, struck back, fed by beans, raised by potential,
// knocked out and standing up again, and kept with its master's holding.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "server/BagStore.h"
#include "server/ByteReader.h"
#include "server/ByteWriter.h"
#include "server/GameServer.h"
#include "server/LiveWorld.h"

using kvserver::ByteReader;
using kvserver::ByteWriter;
using kvserver::LiveWorld;
using kvserver::Message;

namespace {

// What -107 says, up to the status.
struct PetInfo {
    // When this is false nothing else is read, and the other fields keep their defaults.
    bool has = false;
    int32_t id = 0;
    int64_t hp = 0, hpFull = 0, mp = 0, mpFull = 0, damage = 0, power = 0, potential = 0;
    std::string name, level;
    int status = 0, stamina = 0, maxStamina = 0;
};

// Reads the fields in wire order. The values that are thrown away must still be read, because each
// read moves the position for the next one. An EXPECT failing in here marks the running test as
// failed but lets the reading go on.
PetInfo readPetInfo(const Message& m) {
    ByteReader r(m.payload);
    PetInfo p;
    p.has = r.readByte() == 1;
    if (!p.has) return p;
    p.id = r.readInt();
    r.readShort();
    r.readShort();
    r.readShort();
    EXPECT_EQ(r.readByte(), 0) << "no body items";
    p.hp = r.readLong();
    p.hpFull = r.readLong();
    p.mp = r.readLong();
    p.mpFull = r.readLong();
    p.damage = r.readLong();
    p.name = r.readUTF();
    p.level = r.readUTF();
    p.power = r.readLong();
    p.potential = r.readLong();
    p.status = r.readByte();
    p.stamina = r.readShort();
    p.maxStamina = r.readShort();
    r.readByte();
    r.readShort();
    const int skills = r.readByte();
    // The pet has two slots: the first carries a skill number, the second carries -1 and then a
    // text. The check that no bytes are left over catches a field added to or dropped from the
    // message.
    EXPECT_EQ(skills, 2);
    EXPECT_GE(r.readShort(), 0) << "the first slot holds a skill";
    EXPECT_EQ(r.readShort(), -1);
    EXPECT_FALSE(r.readUTF().empty()) << "the closed slot tells how it opens";
    EXPECT_EQ(r.available(), 0u);
    return p;
}

// Runs a LiveWorld without a network: each player's outlet appends to received, and game time
// moves on only through advance(). The session number doubles as the character id, so session 1 is
// also the master id 1 given to pet() and petIdOf().
class LivePet : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        auto w = kvserver::World::load(kvserver::GameServer::defaultWorldDir(), error);
        // A fatal failure here leaves SetUp() before the world is dereferenced.
        ASSERT_TRUE(w) << error;
        world = std::make_unique<kvserver::World>(std::move(*w));
        live = std::make_unique<LiveWorld>(*world, nullptr, kvserver::LiveOptions{});
    }

    // The name is built from the session, so givePet("Player1") finds session 1. The height of 240
    // is the same one move() sends, which keeps movement in these tests horizontal.
    void enter(uint64_t session, int mapId, int x) {
        kvserver::CharacterRecord c;
        c.id = static_cast<int32_t>(session);
        c.name = "Player" + std::to_string(session);
        c.mapId = mapId;
        c.x = x;
        c.y = 240;
        auto out = std::make_shared<kvserver::LiveOutlet>([this, session](const Message& m) {
            received[session].push_back(m);
            return true;
        });
        outlets[session] = out;
        live->enter(session, c, out);
    }
    void request(uint64_t session, int8_t command, const ByteWriter& w = {}) {
        live->request(session, Message{command, w.bytes()});
    }
    void move(uint64_t session, int x) {
        ByteWriter w;
        w.writeByte(0);
        w.writeShort(x);
        w.writeShort(240);
        request(session, -7, w);
    }
    void status(uint64_t session, int s) {
        ByteWriter w;
        w.writeByte(s);
        request(session, -108, w);
    }
    // Both kinds go out under command -30; the first byte decides whose stat is raised, 18 for the
    // pet and 16 for the player. Then come the stat's number and the potential to spend.
    void upPotential(uint64_t session, bool forPet, int type, int amount) {
        ByteWriter w;
        w.writeByte(forPet ? 18 : 16);
        w.writeByte(type);
        w.writeShort(amount);
        request(session, -30, w);
    }
    void eatBean(uint64_t session) {
        ByteWriter w;
        w.writeByte(0);
        w.writeByte(1);
        w.writeByte(-1);
        w.writeShort(6);
        request(session, -43, w);
    }
    // Returns copies and removes nothing, so messages pile up until a test calls received.clear().
    // Counts such as "exactly one" therefore cover everything since the last clear.
    std::vector<Message> take(uint64_t session, int8_t command) {
        std::vector<Message> out;
        for (const Message& m : received[session])
            if (m.command == command) out.push_back(m);
        return out;
    }
    // Messages of a command about one character id (its first int).
    std::vector<Message> about(uint64_t session, int8_t command, int32_t id, size_t at = 0) {
        std::vector<Message> out;
        for (const Message& m : take(session, command)) {
            ByteReader r(m.payload);
            // Some messages carry bytes ahead of the id; -10, for instance, has one, so it is
            // searched with at = 1.
            for (size_t i = 0; i < at; ++i) r.readByte();
            if (r.readInt() == id) out.push_back(m);
        }
        return out;
    }
    // The text of the newest -25 message, or an empty string if none has come since the last
    // clear.
    std::string lastInfo(uint64_t session) {
        std::string last;
        for (const Message& m : take(session, -25)) last = ByteReader(m.payload).readUTF();
        return last;
    }
    // With no -107 received it fails the test but hands back an empty PetInfo, so back() is not
    // called on an empty list. After received.clear() it therefore also proves that fresh info was
    // sent.
    PetInfo lastPetInfo(uint64_t session) {
        auto all = take(session, -107);
        EXPECT_FALSE(all.empty());
        return all.empty() ? PetInfo{} : readPetInfo(all.back());
    }
    // Takes the master's character id, not the pet's. A missing pet fails the test and gives a
    // default view; where absence is expected, live->pet() is asked directly.
    kvserver::LiveWorld::PetView pet(int32_t master) {
        auto v = live->pet(master);
        EXPECT_TRUE(v);
        return v ? *v : kvserver::LiveWorld::PetView{};
    }

    // Declared before live, which is built on it, so that live is destroyed first.
    std::unique_ptr<kvserver::World> world;
    std::unique_ptr<LiveWorld> live;
    std::map<uint64_t, std::shared_ptr<kvserver::LiveOutlet>> outlets;
    std::map<uint64_t, std::vector<Message>> received;
};

TEST_F(LivePet, TheConsoleGivesOnePetWhichTheZoneSeesAsACharacter) {
    enter(1, 21, 300);
    enter(2, 21, 500);
    // givePet() answers with the reason for a refusal, or with an empty string when the pet was
    // given.
    EXPECT_EQ(live->givePet("Nobody"), "no player Nobody in the world");
    // Drops what entering brought, so that the counts below cover the gift alone.
    received.clear();
    EXPECT_EQ(live->givePet("Player1"), "");
    EXPECT_EQ(live->givePet("Player1"), "Player1 has a pet already");
    const int32_t id = LiveWorld::petIdOf(1);
    // Pet ids are negative while the players here have positive ones, so a pet can be shown as a
    // character without clashing with a player.
    EXPECT_LT(id, 0);
    for (uint64_t s : {1u, 2u}) EXPECT_EQ(about(s, -5, id).size(), 1u) << "session " << s;
    EXPECT_EQ(take(1, -109).size(), 1u);
    const PetInfo info = lastPetInfo(1);
    EXPECT_TRUE(info.has);
    EXPECT_EQ(info.id, id);
    EXPECT_EQ(info.hp, info.hpFull);
    EXPECT_GT(info.potential, 0);
    EXPECT_EQ(lastInfo(1), "Bạn vừa nhận được đệ tử");
    EXPECT_TRUE(take(2, -107).empty()) << "only the master hears its pet's info";
    // Somebody coming later sees it too; a player without a pet hears it has none.
    enter(3, 21, 400);
    EXPECT_EQ(about(3, -5, id).size(), 1u);
    request(3, -107);
    EXPECT_FALSE(lastPetInfo(3).has);
    // Asking for a status without having a pet is answered with a text instead of being ignored.
    status(3, 2);
    EXPECT_EQ(lastInfo(3), "Bạn chưa có đệ tử");
}

// Session 2 stays in map 21 as the onlooker: its messages show the pet walking and later leaving,
// while the master's show it arriving in map 0.
TEST_F(LivePet, ItFollowsItsMasterAndLeavesTheMapWithIt) {
    enter(1, 21, 300);
    enter(2, 21, 500);
    ASSERT_EQ(live->givePet("Player1"), "");
    const int32_t id = LiveWorld::petIdOf(1);
    received.clear();
    move(1, 700);
    live->advance(3000);
    // The pet keeps some distance from its master, so the check allows 60 to either side instead
    // of an exact place.
    EXPECT_LE(std::abs(pet(1).x - 700), 60);
    EXPECT_GE(about(2, -7, id).size(), 5u) << "it walks there, step by step, for the zone to see";
    move(1, 100);
    live->advance(3000);
    EXPECT_LE(std::abs(pet(1).x - 100), 60);
    // Through the waypoint of map 21 (at its right edge) into map 0: gone here, there with it.
    received.clear();
    move(1, 948);
    live->advance(1000);
    request(1, -23);
    EXPECT_EQ(about(2, -6, id).size(), 1u);
    ASSERT_EQ(live->player(1)->mapId, 0);
    EXPECT_EQ(about(1, -5, id).size(), 1u) << "the master sees its pet arrive with it";
    EXPECT_EQ(lastPetInfo(1).id, id) << "and is told which character it is";
}

// Map 0: its monster patrols 760..880; the master stands at 480, out of its reach.
TEST_F(LivePet, WhatItFightsDependsOnItsStatus) {
    // For each status: whether the pet goes for a monster that leaves its master alone, whether
    // the zone still sees it, and the text the master gets. Status 1 does not fight here because
    // the master is out of the monster's reach and is not struck.
    struct Case {
        int status;
        bool fights, shown;
        const char* info;
    };
    const Case cases[] = {
        {0, false, true, "Đệ tử sẽ đi theo sư phụ"}, {1, false, true, "Đệ tử sẽ bảo vệ sư phụ"},
        {2, true, true, "Đệ tử sẽ tấn công quái"},   {3, false, true, "Chưa thể hợp thể với đệ tử"},
        {4, false, false, "Đệ tử đã về nhà"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // Builds a fresh world for each row, so that neither the pet nor a wounded monster carries
        // over. SetUp() does not touch received, which is why it is cleared separately.
        SetUp();
        received.clear();
        enter(1, 0, 480);
        ASSERT_EQ(live->givePet("Player1"), "");
        // Without this the gift's own messages would be counted too, such as the -5 that showed
        // the pet for the first time.
        received.clear();
        status(1, c.status);
        EXPECT_EQ(lastInfo(1), c.info);
        live->advance(6000);
        const auto v = pet(1);
        EXPECT_EQ(v.shown, c.shown);
        // Either message counts as a strike, so a monster that is killed passes as well as one
        // that is only hurt.
        EXPECT_EQ(!take(1, -9).empty() || !take(1, -12).empty(), c.fights) << "the monster is struck";
        // 700 lies between the master at 480 and the monster's patrol, which starts at 760, so one
        // comparison tells which of the two the pet stands by.
        EXPECT_EQ(v.x > 700, c.fights) << "at the monster, or beside its master";
        // Going home removes the pet from the zone (-6) without taking it from its master; asking
        // for status 0 shows it again (-5).
        if (c.status == 4) {
            EXPECT_EQ(about(1, -6, LiveWorld::petIdOf(1)).size(), 1u);
            received.clear();
            status(1, 0);
            EXPECT_EQ(about(1, -5, LiveWorld::petIdOf(1)).size(), 1u) << "back from home";
        }
    }
}

// No status is requested, so the pet acts on the one it was given with. The master stands where
// the monster strikes him, and that is what brings the pet into the fight.
TEST_F(LivePet, ItFightsTheMonsterThatStrikesItsMasterAndGrowsByItsKills) {
    enter(1, 0, 800);  // in the monster's reach
    ASSERT_EQ(live->givePet("Player1"), "");
    // Taken from the info sent with the gift, before any blow falls. As received is cleared next,
    // the later snapshot has to come from a message sent during the fight.
    const PetInfo before = lastPetInfo(1);
    received.clear();
    live->advance(20000);
    EXPECT_GE(take(1, -11).size(), 1u) << "the master is struck";
    const int32_t id = LiveWorld::petIdOf(1);
    EXPECT_GE(about(1, 54, id).size(), 3u) << "the pet's strikes";
    EXPECT_GE(take(1, -12).size(), 1u) << "the monster dies";
    // Here the id stands behind one leading byte, hence the extra argument.
    EXPECT_GE(about(1, -10, id, 1).size(), 1u) << "the monster strikes back at the pet";
    const PetInfo after = lastPetInfo(1);
    EXPECT_GT(after.power, before.power);
    EXPECT_GT(after.potential, before.potential);
    EXPECT_LT(after.mp, after.mpFull) << "each strike costs KI";
    EXPECT_LT(after.stamina, after.maxStamina);
    EXPECT_LT(after.hp, after.hpFull);
}

TEST_F(LivePet, ABeanFeedsThePetEvenWhenItsMasterIsFull) {
    enter(1, 0, 480);
    ASSERT_EQ(live->givePet("Player1"), "");
    // Master and pet are both unhurt, so the bean is refused.
    eatBean(1);
    EXPECT_EQ(lastInfo(1), "HP và KI đã đầy") << "nobody needs it";
    status(1, 2);
    live->advance(12000);  // it fights and gets hurt
    const PetInfo hurt = lastPetInfo(1);
    // Guards the checks below: with an unhurt pet, the expected value would be its full HP whether
    // or not the bean worked.
    ASSERT_LT(hurt.hp, hurt.hpFull);
    received.clear();
    status(1, 4);  // home, so that nothing strikes it while it eats
    eatBean(1);
    const PetInfo fed = lastPetInfo(1);
    // The bean gives 100 HP but stops at the full value: a pet at 50 of 200 would come to 150, one
    // at 150 of 200 to 200. No time is advanced between the two snapshots, so rest cannot add to
    // it.
    EXPECT_EQ(fed.hp, std::min(hurt.hpFull, hurt.hp + 100));
    EXPECT_EQ(fed.stamina, fed.maxStamina);
    EXPECT_GT(fed.mp, hurt.mp - 1);
}

// First without a pet, which is refused by text, then one raise of each stat. Every raise spends
// 100 potential, which buys 100 points of full HP or KI, but a single point of damage, defence or
// critical.
TEST_F(LivePet, PotentialRaisesThePetsStatsAndIsAnsweredWithItsBaseStats) {
    enter(1, 21, 300);
    upPotential(1, true, 0, 100);
    EXPECT_EQ(lastInfo(1), "Bạn chưa có đệ tử");
    ASSERT_EQ(live->givePet("Player1"), "");
    // Stays the reference for the whole table. That works because each row raises a different
    // stat, so none of them sees the gain of an earlier row.
    const auto before = pet(1).rec;
    struct Case {
        int type;
        int64_t kvserver::PetRecord::*stat;
        int64_t by;
    };
    const Case cases[] = {
        {0, &kvserver::PetRecord::hpFull, 100}, {1, &kvserver::PetRecord::mpFull, 100},
        {2, &kvserver::PetRecord::damage, 1},   {3, &kvserver::PetRecord::defence, 1},
        {4, &kvserver::PetRecord::critical, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        received.clear();
        upPotential(1, true, c.type, 100);
        EXPECT_EQ(pet(1).rec.*c.stat, before.*c.stat + c.by);
        auto base = take(1, -109);
        ASSERT_EQ(base.size(), 1u);
        ByteReader r(base[0].payload);
        // A braced list is evaluated from left to right, so the reads happen in wire order: three
        // longs, a short and a byte. That order matches the type numbers, which lets c.type index
        // the array.
        const int64_t values[] = {r.readLong(), r.readLong(), r.readLong(), r.readShort(), r.readByte()};
        EXPECT_EQ(values[c.type], pet(1).rec.*c.stat);
    }
    // Five raises at 100 each.
    EXPECT_EQ(pet(1).rec.potential, before.potential - 500);
    // More than it has.
    upPotential(1, true, 0, 10000);
    // Repeated so that whatever potential is left runs out before the end and the last answer is
    // the refusal.
    for (int i = 0; i < 30; ++i) upPotential(1, true, 0, 10000);
    EXPECT_EQ(lastInfo(1), "Đệ tử không đủ tiềm năng");
}

TEST_F(LivePet, KnockedOutItStandsUpAgainAtFullHp) {
    // Out of KI it only stands beside its monster, which keeps striking it: no bean, no rest.
    enter(1, 0, 480);
    ASSERT_EQ(live->givePet("Player1"), "");
    status(1, 2);
    received.clear();
    // Steps one second at a time and stops at the knock-out, with 900 game seconds as the limit.
    // Small steps matter: one long advance could run past the pet standing up again and miss the
    // state being tested.
    for (int s = 0; s < 900 && !pet(1).dead; ++s) live->advance(1000);
    ASSERT_TRUE(pet(1).dead);
    EXPECT_EQ(about(1, -8, LiveWorld::petIdOf(1)).size(), 1u);
    EXPECT_EQ(lastPetInfo(1).hp, 0);
    // 16 seconds must be enough for it to stand up, and the zone is told exactly once, by message
    // 84 with the pet's id.
    live->advance(16000);
    EXPECT_FALSE(pet(1).dead);
    EXPECT_EQ(about(1, 84, LiveWorld::petIdOf(1)).size(), 1u);
}

TEST_F(LivePet, ItIsKeptWithItsMaster) {
    const std::string path = (std::filesystem::temp_directory_path() / "kavira_live_pet_test.db").string();
    // A file left behind by an interrupted run would bring its old holdings into this one.
    std::filesystem::remove(path);
    ASSERT_TRUE(live->openBagStore(path));
    enter(1, 21, 300);
    ASSERT_EQ(live->givePet("Player1"), "");
    // Changes the full HP and the potential, so that a newly made pet could not pass for the
    // stored one.
    upPotential(1, true, 0, 100);
    status(1, 1);
    const auto before = pet(1).rec;
    live->leave(1);
    // The pet leaves the world together with its master.
    EXPECT_FALSE(live->pet(1));
    // A new world on the same file.
    live = std::make_unique<LiveWorld>(*world, nullptr, kvserver::LiveOptions{});
    ASSERT_TRUE(live->openBagStore(path));
    received.clear();
    enter(1, 21, 300);
    const auto after = pet(1).rec;
    EXPECT_EQ(after.hpFull, before.hpFull);
    EXPECT_EQ(after.potential, before.potential);
    EXPECT_EQ(after.status, 1);
    const PetInfo info = lastPetInfo(1);
    EXPECT_TRUE(info.has) << "told on entering";
    EXPECT_EQ(about(1, -5, LiveWorld::petIdOf(1)).size(), 1u);
    std::filesystem::remove(path);
}

TEST(PetRecordBlob, RoundTripsAndRefusesWhatIsCutShortOrOutOfRange) {
    kvserver::PetRecord r;
    r.name = "Đệ tử";
    r.head = 1, r.body = 2, r.leg = 3;
    r.hp = 5, r.hpFull = 10, r.mp = 6, r.mpFull = 12, r.damage = 7, r.defence = 8, r.critical = 9;
    // The power is far above what 32 bits hold (about 4.29 billion), so a field stored too
    // narrowly would not come back equal.
    r.power = 1'000'000'000'000, r.potential = 11, r.stamina = 12, r.maxStamina = 13, r.status = 4;
    auto blob = kvserver::BagStore::encodePet(r);
    const auto back = kvserver::BagStore::decodePet(blob);
    EXPECT_EQ(back.name, r.name);
    EXPECT_EQ(back.power, r.power);
    EXPECT_EQ(back.status, 4);
    EXPECT_EQ(back.maxStamina, 13);
    auto cut = blob;
    // A single missing byte must be refused, instead of yielding a record whose last field is
    // incomplete.
    cut.resize(blob.size() - 1);
    EXPECT_THROW(kvserver::BagStore::decodePet(cut), kvserver::ReadError);
    // This blob has its full length and only the value is bad: a full HP of 0.
    r.hpFull = 0;
    EXPECT_THROW(kvserver::BagStore::decodePet(kvserver::BagStore::encodePet(r)), kvserver::ReadError);
}

}  // namespace
