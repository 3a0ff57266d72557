// How characters are told apart: the name colours of the own character, other players and
// NPCs (in atlas and in vector fonts), and the generated part pictures, which give each
// planet's hairs and clothes and each NPC a look of their own.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "SurfaceFixture.h"
#include "platform/ImageFile.h"
#include "world/Char.h"
#include "world/Npc.h"

namespace gfxtest {
namespace {

class CharLookTest : public SurfaceTest {};

// Sums the differences of the red, green and blue channels, ignoring alpha, so the result runs
// from 0 to 765. Green 0x84C729 against yellow 0xFFFF00 gives 123 + 56 + 41 = 220, the closest
// pair of the three name colours. With a limit of 80, no pixel can therefore count for two of
// them.
int distance(uint32_t a, uint32_t b) {
    auto ch = [](uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
    return std::abs(ch(a, 16) - ch(b, 16)) + std::abs(ch(a, 8) - ch(b, 8)) + std::abs(ch(a, 0) - ch(b, 0));
}

TEST_F(CharLookTest, NamesAreGreenForTheOwnCharacterWhiteForPlayersYellowForNpcs) {
    constexpr uint32_t kGreen = 0x84C729, kWhite = 0xEFEBEF, kYellow = 0xFFFF00;
    enum Kind { Own, Player, NpcName };
    struct Case {
        Kind kind;
        uint32_t colour;
    };
    const Case cases[] = {{Own, kGreen}, {Player, kWhite}, {NpcName, kYellow}};
    for (int zoom : {1, 2}) {
        open(240 * zoom, 120 * zoom, zoom);
        // The fonts are built after the surface is open because their kind depends on its zoom:
        // atlas pictures at 1, vector fonts at 2.
        mFont::init();
        for (const Case& k : cases) {
            SCOPED_TRACE(testing::Message() << "zoom " << zoom << ", kind " << k.kind);
            clear();
            if (k.kind == NpcName) {
                Npc n(1, 0, 120, 100, 0, 0);
                n.cName = "Ông Aru";
                n.paintName(*g);
            } else {
                Char c;
                // The own character and the other player share name and place, so this flag alone
                // decides which colour is expected.
                c.me = k.kind == Own;
                c.cName = "Hunter1";
                c.cx = 120;
                c.cy = 100;
                c.paint(*g);
            }
            const auto px = frame();
            int shade = 0, others = 0;
            for (uint32_t p : px) {
                const uint32_t c = p & 0xFFFFFF;
                // The margin of 80 lets slightly blended edge pixels count along with those in the
                // exact colour.
                shade += distance(c, k.colour) < 80;
                for (uint32_t other : {kGreen, kWhite, kYellow})
                    if (other != k.colour) others += distance(c, other) < 80;
            }
            EXPECT_GT(shade, 10 * zoom) << "the name is drawn in its colour";
            // A few stray pixels near another colour are tolerated: with 40 in the right colour,
            // up to 9 others pass.
            EXPECT_LT(others, shade / 4) << "and in no other name's colour";
        }
        // The painter and the fonts go before the next round opens a surface of another size and
        // builds fonts for its own zoom.
        g.reset();
        mFont::clearAll();
    }
}

// The generated picture of a part, as pixels.
std::vector<uint32_t> picture(int smallImage) {
    const auto img = platform::readImageFile(std::string(KAVIRA_TEST_RES_DIR) + "/res/x1/SmallImage/Small" +
                                             std::to_string(smallImage) + ".png");
    // A picture that cannot be read becomes an empty list, which the caller reports under the name
    // of its owner.
    return img ? img->argb : std::vector<uint32_t>{};
}

// Reads from the source tree, not from the test resources. If the file is missing or malformed,
// parse throws and the test fails.
nlohmann::json worldFile(const char* name) {
    std::ifstream in(std::string(KAVIRA_SOURCE_DIR) + "/data/world/" + name);
    return nlohmann::json::parse(in);
}

TEST(CharacterPictures, EveryPlanetHairAndNpcHasALookOfItsOwn) {
    // A part's number is added to the base of its kind to get the picture's number: head 2 is
    // Small1102.png.
    constexpr int kHead = 1100, kBody = 1200, kLeg = 1300;
    // Keyed by a readable label, so that a failure names the two that look alike. A label used
    // twice would overwrite the first entry.
    std::map<std::string, std::vector<uint32_t>> heads, bodies;
    const nlohmann::json chars = worldFile("characters.json");
    for (const char* list : {"genders", "closedGenders"})
        for (const auto& g : chars.at(list)) {
            const std::string planet = "planet " + std::to_string(g.at("gender").get<int>());
            int style = 0;
            for (const auto& h : g.at("hairs"))
                heads[planet + " hair " + std::to_string(style++)] = picture(kHead + h.get<int>());
            bodies[planet + " body"] = picture(kBody + g.at("body").get<int>());
            bodies[planet + " leg"] = picture(kLeg + g.at("leg").get<int>());
        }
    const nlohmann::json npcs = worldFile("npcs.json");
    size_t people = 0;
    for (const auto& n : npcs.at("npcs")) {
        const std::string who = n.value("name", std::string());
        if (who.empty()) continue;  // a blank template filling a gap between ids
        ++people;
        heads[who] = picture(kHead + n.at("head").get<int>());
        bodies[who + " body"] = picture(kBody + n.at("body").get<int>());
    }
    // Two NPCs of the same name would share one key and make the table smaller than this sum, so a
    // hidden overwrite fails here.
    ASSERT_EQ(heads.size(), 9u + people) << "three planets of three hairs, and every NPC";
    // Heads are compared with heads, while bodies and legs share a table and so must differ from
    // one another too. Starting b after a visits each pair once.
    for (const auto* table : {&heads, &bodies})
        for (auto a = table->begin(); a != table->end(); ++a) {
            // Checked before the comparison, so that a missing picture is reported as such and not
            // as a likeness between two empty lists.
            ASSERT_FALSE(a->second.empty()) << a->first << " has no picture";
            for (auto b = std::next(a); b != table->end(); ++b)
                EXPECT_NE(a->second, b->second) << a->first << " looks like " << b->first;
        }
}

}  // namespace
}  // namespace gfxtest
