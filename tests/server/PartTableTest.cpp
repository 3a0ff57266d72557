// The part table the server sends with the general data: every part a planet's hair, a
// planet's clothes or an NPC wears has the kind it is worn as, and points at the generated
// picture of that kind, so no character is drawn with a leg for a head.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "server/ByteReader.h"
#include "server/GameData.h"
#include "server/GameServer.h"

namespace {

using kvserver::ByteReader;

struct PartEntry {
    int type = -1;
    int firstPicture = -1;
};

// The general data: version byte, then byte arrays (int length, bytes): dart, arrow, effect,
// image, part, skill paint.
std::map<int, PartEntry> partTableOf(const std::vector<uint8_t>& general) {
    ByteReader r(general);
    r.readByte();
    for (int skip = 0; skip < 4; ++skip) {
        const int n = r.readInt();
        for (int k = 0; k < n; ++k) r.readByte();
    }
    r.readInt();  // the part array's length
    std::map<int, PartEntry> table;
    const int count = r.readShort();
    for (int id = 0; id < count; ++id) {
        PartEntry e;
        e.type = r.readByte();
        const int pictures = e.type == 0 ? 3 : e.type == 1 ? 17 : 14;
        for (int k = 0; k < pictures; ++k) {
            const int picture = r.readShort();
            r.readByte();
            r.readByte();
            if (k == 0) e.firstPicture = picture;
        }
        table[id] = e;
    }
    return table;
}

TEST(PartTable, EveryWornPartHasItsKindAndEachPlanetItsOwnLook) {
    std::string error;
    auto world = kvserver::World::load(kvserver::GameServer::defaultWorldDir(), error);
    ASSERT_TRUE(world) << error;
    const auto table = partTableOf(kvserver::GameData::build(*world).generalData);
    auto expect = [&](int id, int type, const std::string& who) {
        const auto it = table.find(id);
        ASSERT_NE(it, table.end()) << who << ": part " << id << " is not in the table";
        EXPECT_EQ(it->second.type, type) << who << ": part " << id;
        const int base = type == 0   ? kvserver::kHeadSmallImage
                         : type == 1 ? kvserver::kBodySmallImage
                                     : kvserver::kLegSmallImage;
        EXPECT_EQ(it->second.firstPicture, base + id) << who << ": part " << id;
    };
    std::vector<const kvserver::GenderStart*> planets;
    for (int g = 0; g < 3; ++g)
        if (const auto* s = world->genderStart(g)) planets.push_back(s);
    for (const auto& s : world->closedLooks()) planets.push_back(&s);
    ASSERT_EQ(planets.size(), 3u) << "the creation screen offers three planets";
    std::set<int> heads, bodies;
    for (const auto* p : planets) {
        const std::string who = "planet " + std::to_string(p->gender);
        for (int h : p->hairs) {
            expect(h, 0, who + " hair");
            EXPECT_TRUE(heads.insert(h).second) << who << ": hair " << h << " is another planet's too";
        }
        expect(p->body, 1, who + " body");
        expect(p->leg, 2, who + " leg");
        EXPECT_TRUE(bodies.insert(p->body).second) << who << " dresses like another planet";
    }
    for (const auto& n : world->npcTemplates()) {
        if (n.name.empty()) continue;  // a blank template filling a gap between ids
        expect(n.head, 0, n.name);
        expect(n.body, 1, n.name);
        expect(n.leg, 2, n.name);
        EXPECT_FALSE(heads.count(n.head)) << n.name << " wears a player's hair";
        EXPECT_FALSE(bodies.count(n.body)) << n.name << " wears a planet's clothes";
    }
}

}  // namespace
