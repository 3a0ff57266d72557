// The world files: the shipped world is consistent with the route tables, and broken files
// are refused with a message that names the fault.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "automation/XmapData.h"
#include "server/GameData.h"
#include "server/GameServer.h"
#include "server/World.h"
#include "support/Process.h"

using kvserver::World;

namespace {

// Loads the shipped world files and holds them against links taken from the client's route finder,
// then feeds the loader edited copies. shippedWorld gives the tests the unedited world; worldWith
// writes a temporary copy with one JSON file changed and returns its directory, so the shipped
// files stay untouched. One test expects World::load to refuse each edited copy with a certain
// text, and another expects a renamed map to change the built map data but not the data, skill and
// item versions.
World shippedWorld() {
    std::string error;
    auto w = World::load(kvserver::GameServer::defaultWorldDir(), error);
    EXPECT_TRUE(w) << error;
    // EXPECT_TRUE does not leave the function, and the ASSERT macros cannot be used where a value
    // is returned, so a failed load yields an empty World here instead of dereferencing an empty
    // optional.
    return w ? std::move(*w) : World();
}

std::set<std::pair<int, int>> routeTableLinks() {
    std::set<std::pair<int, int>> links;
    // The two-way waypoint chains of the client's route finder, from its own table.
    for (const char* chain : S1::XmapData::DataWayPoint) {
        const std::vector<int32_t> ids = S1::ParseXmapRow(chain);
        // Starting at 1 pairs each id with the one before it, so a row with a single id or none
        // adds nothing. A row 1, 2, 3 gives 1-2, 2-1, 2-3 and 3-2.
        for (size_t i = 1; i < ids.size(); ++i) {
            links.insert({ids[i - 1], ids[i]});
            links.insert({ids[i], ids[i - 1]});
        }
    }
    // Gender 1 links map 7 with map 22, and gender 2 links 14 with 23. The test of the shipped
    // world expects the same gender + 21 as the home map.
    for (int gender = 0; gender < 3; ++gender) {  // village <-> home
        links.insert({gender * 7, gender + 21});
        links.insert({gender + 21, gender * 7});
    }
    return links;
}

// A copy of the shipped world in which one file is edited.
std::string worldWith(const std::string& file, const std::function<void(nlohmann::json&)>& edit) {
    namespace fs = std::filesystem;
    std::string dir = testsupport::tempDir("world");
    for (const auto& e : fs::directory_iterator(kvserver::GameServer::defaultWorldDir()))
        if (e.is_regular_file()) fs::copy_file(e.path(), fs::path(dir) / e.path().filename());
    std::ifstream in(dir + "/" + file);
    nlohmann::json j = nlohmann::json::parse(in);
    edit(j);
    // The temporary stream truncates the file and closes at the end of this statement, so the
    // edited JSON is written out before the caller loads the directory.
    std::ofstream(dir + "/" + file) << j.dump();
    return dir;
}

}  // namespace

TEST(World, ShippedWorldFollowsTheRouteTables) {
    World w = shippedWorld();
    ASSERT_EQ(w.mapNames().size(), 165u);
    EXPECT_EQ(w.mapNames()[5], "Đảo Tarsel");
    EXPECT_EQ(w.mapNames()[24], "Trạm tàu vũ trụ");
    ASSERT_GE(w.maps().size(), 3u);
    auto allowed = routeTableLinks();
    std::set<std::pair<int, int>> links;
    for (const auto& [id, map] : w.maps()) {
        EXPECT_EQ(map.name, w.mapNames()[static_cast<size_t>(id)]);
        EXPECT_EQ(map.tiles.size(), static_cast<size_t>(map.width * map.height));
        for (const auto& p : map.waypoints) {
            // The table is an upper bound: a link it lists may be absent from the world, but a
            // waypoint outside it fails.
            EXPECT_TRUE(allowed.count({id, p.toMap}))
                << id << " -> " << p.toMap << " is not a route-table link";
            EXPECT_EQ(p.name, w.mapNames()[static_cast<size_t>(p.toMap)]);
            links.insert({id, p.toMap});
        }
    }
    // This waits until the maps have been walked, because the way back may belong to a map visited
    // later. Just waypoints are collected, so an NPC's ride does not count as a way back.
    for (const auto& [from, to] : links)
        EXPECT_TRUE(links.count({to, from})) << from << " -> " << to << " has no way back";
    ASSERT_GE(w.classes().size(), 2u);
    for (int gender : {0, 1}) {
        const auto* start = w.genderStart(gender);
        ASSERT_TRUE(start) << gender;
        EXPECT_EQ(start->homeMap, gender + 21);
        EXPECT_LT(static_cast<size_t>(start->classId), w.classes().size());
    }
}

TEST(World, BrokenFilesAreRefusedWithTheirFault) {
    struct Case {
        const char* file;
        std::function<void(nlohmann::json&)> edit;
        const char* message;
    };
    // The expected text shows which check refused the edit. Target 150 lies within 0..164, so it
    // is refused for having no map rather than for its range. The empty frame list is written as
    // json::array() because {} would assign null.
    const Case cases[] = {
        {"map_names.json", [](nlohmann::json& j) { j["names"].erase(0); }, "164 names, expected 165"},
        {"maps.json", [](nlohmann::json& j) { j["maps"][0]["waypoints"][0]["to"] = 150; },
         "which is not defined"},
        {"maps.json", [](nlohmann::json& j) { j["maps"][0]["tiles"][0] = std::string(40, '?'); },
         "not in the legend"},
        {"maps.json", [](nlohmann::json& j) { j["maps"][0]["tiles"][1] = "...."; }, "one width"},
        {"maps.json", [](nlohmann::json& j) { j["maps"][1]["npcs"][0]["template"] = 99; },
         "unknown npc template"},
        {"maps.json", [](nlohmann::json& j) { j["maps"][0]["id"] = 200; }, "outside 0..164"},
        {"maps.json", [](nlohmann::json& j) { j["maps"][0]["spawn"]["x"] = 5000; }, "outside the map"},
        {"npcs.json", [](nlohmann::json& j) { j["npcs"][1]["id"] = 0; }, "id 0 twice"},
        {"characters.json", [](nlohmann::json& j) { j["genders"][0]["homeMap"] = 95; }, "home map 95"},
        {"items.json", [](nlohmann::json& j) { j["items"] = 5; }, "item: not a list"},
        {"monsters.json", [](nlohmann::json& j) { j["monsters"][2]["frames"]["fly"] = {1460}; },
         "no monster state fly"},
        {"monsters.json",
         [](nlohmann::json& j) { j["monsters"][2]["frames"]["stand"] = nlohmann::json::array(); },
         "1 to 255 frames a state"},
        {"monsters.json", [](nlohmann::json& j) { j["monsters"][2]["frames"]["hurt"] = {-4}; },
         "not a small-image id"},
        {"npcs.json", [](nlohmann::json& j) { j["npcs"][0]["aura"] = -7; }, "aura = -7 is outside"},
    };
    for (const Case& k : cases) {
        // A fresh copy for each case keeps one edit from leaking into the next, and the text is
        // searched for inside the error, so the loader may add words around it.
        std::string dir = worldWith(k.file, k.edit);
        std::string error;
        EXPECT_FALSE(World::load(dir, error)) << k.message;
        EXPECT_NE(error.find(k.message), std::string::npos) << "got: " << error;
    }
    std::string error;
    EXPECT_FALSE(World::load(testsupport::tempDir("empty-world"), error));
    EXPECT_NE(error.find("cannot read"), std::string::npos);
}

TEST(World, EditingOneFileChangesOnlyItsBodyVersion) {
    World before = shippedWorld();
    auto a = kvserver::GameData::build(before);
    auto b = kvserver::GameData::build(before);
    EXPECT_EQ(a.mapData, b.mapData);  // stable
    for (int8_t v : {a.dataVersion, a.mapVersion, a.skillVersion, a.itemVersion}) {
        EXPECT_GE(v, 1);
        EXPECT_LE(v, 126);
    }
    // Map 150 gets a new name and nothing else, so the map data must differ while the other three
    // versions hold.
    std::string dir = worldWith("map_names.json", [](nlohmann::json& j) { j["names"][150] = "Đảo mới"; });
    std::string error;
    auto after = World::load(dir, error);
    ASSERT_TRUE(after) << error;
    auto c = kvserver::GameData::build(*after);
    EXPECT_NE(c.mapData, a.mapData);
    EXPECT_EQ(c.skillVersion, a.skillVersion);
    EXPECT_EQ(c.itemVersion, a.itemVersion);
    EXPECT_EQ(c.dataVersion, a.dataVersion);
}
