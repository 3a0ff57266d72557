/*
 * Supplies the map graph that routes are searched on, and translates between map ids, names and
 * exits. Update first builds the fixed links from the row tables and the character's gender and
 * task, then may use a capsule and, on later calls, adds the destinations it offers. The result
 * stays in MyLinkMaps, which XmapController reads once IsLoading is cleared. The remaining helpers
 * find the exit to walk to, test whether the character can move, and resolve names shown in
 * panels.
 */
#include "automation/XmapData.h"

#include <algorithm>
#include <charconv>

#include "app/GameCanvas.h"
#include "app/TabTraits.h"
#include "app/mSystem.h"
#include "automation/AutoXmap.h"
#include "automation/ModFunc.h"
#include "automation/XmapController.h"
#include "gfx/Utf8.h"
#include "net/Controller.h"
#include "panel/Panel.h"
#include "world/Char.h"
#include "world/MapObjects.h"
#include "world/TileMap.h"

namespace KV_CLIENT_NS {

// from, to, type (always 1: an NPC menu), NPC template, menu lines. Some rows repeat earlier
// ones; a repeated link finds the same routes later, so the first one always wins.
const std::array<const char*, 37> XmapData::DataXMap = {
    "24 25 1 10 0",  "25 24 1 11 0",  "45 48 1 19 3",  "48 45 1 20 3 0", "48 50 1 20 3 1", "50 48 1 44 0",
    "24 26 1 10 1",  "26 24 1 12 0",  "25 26 1 11 1",  "26 25 1 12 1",   "24 84 1 10 2",   "25 84 1 11 2",
    "26 84 1 12 2",  "19 68 1 12 1",  "68 19 1 12 0",  "80 131 1 60 0",  "27 102 1 38 1",  "28 102 1 38 1",
    "29 102 1 38 1", "102 24 1 38 1", "27 53 1 25 0",  "52 129 1 23 3",  "0 149 1 67 3 0", "45 48 1 19 3",
    "50 48 1 44 0",  "139 25 1 63 1", "139 26 1 63 2", "24 139 1 63 0",  "139 24 1 63 0",  "19 126 1 53 0",
    "126 19 1 53 0", "24 139 1 63 0", "139 24 1 63 0", "19 126 1 53 0",  "126 19 1 53 0",  "0 122 1 49 0",
    "80 160 1 60 0",
};

// Consecutive maps of a chain are joined both ways by walking through an exit.
const std::array<const char*, 29> XmapData::DataWayPoint = {
    "42 0 1 2 3 4 5 6",
    "3 27 28 29 30",
    "2 24",
    "1 47 46 45",
    "5 29",
    "47 111",
    "53 58 59 60 61 62 55 56 54 57",
    "53 27",
    "43 7 8 9 11 12 13 10",
    "11 31 32 33 34",
    "9 25",
    "13 33",
    "52 44 14 15 16 17 18 20 19",
    "17 35 36 37 38",
    "16 26",
    "20 37",
    "68 69 70 71 72 64 65 63 66 67 73 74 75 76 77 81 82 83 79 80",
    "102 92 93 94 96 97 98 99 100 103",
    "109 108 107 110 106",
    "109 105",
    "109 106",
    "106 107",
    "108 105",
    "131 132 133",
    "80 105",
    "160 161 162 163",
    "139 140",
    "149 147 152 151 148",
    "122 123 124",
};

namespace {

struct GroupRow {
    const char* name;
    std::vector<int32_t> ids;
};

// Holds the home maps of all three genders (21, 22, 23); LoadGroupMapsFromFile removes the two
// that are not the character's.
const std::vector<GroupRow>& groupTable() {
    static const std::vector<GroupRow> rows = {
        {"Ferrun", {44, 23, 14, 15, 16, 17, 18, 20, 19, 35, 36, 37, 38, 26, 52, 84, 129}},
        {"Trái Đất", {42, 21, 0,  1,   2,  3,  4,  5,  6,  27, 28, 29, 30, 47, 46,
                      45, 48, 50, 111, 24, 53, 58, 59, 60, 61, 62, 55, 56, 54, 57}},
        {"Velor", {43, 22, 7, 8, 9, 11, 12, 13, 10, 31, 32, 33, 34, 25}},
        {"Brummel",
         {68, 69, 70, 71, 72, 64, 65, 63, 66, 67, 73, 74, 75, 76, 77, 81, 82, 83, 79, 80, 131, 132, 133}},
        {"Tương Lai", {102, 92, 93, 94, 96, 97, 98, 99, 100, 103}},
        {"Frostel", {109, 108, 107, 110, 106, 105}},
        {"Ngũ Hành Sơn", {122, 123, 124}},
    };
    return rows;
}

}  // namespace

// Returns the numbers of a row, or nothing at all if the row is blank, starts with # or has one
// bad field, so a half-read link cannot enter the graph. "24 25 1" gives {24, 25, 1}, while
// "24,25" gives {}. Numbers must be separated by spaces; a tab is accepted only at the ends. A
// value too large for int32_t also rejects the row.
std::vector<int32_t> ParseXmapRow(const std::string& row) {
    const auto first = row.find_first_not_of(" \t\r\n");
    if (first == std::string::npos || row[first] == '#') return {};
    std::vector<int32_t> out;
    const char* p = row.data() + first;
    const char* end = row.data() + row.find_last_not_of(" \t\r\n") + 1;
    while (p < end) {
        int32_t v = 0;
        auto [next, ec] = std::from_chars(p, end, v);
        if (ec != std::errc{}) return {};
        out.push_back(v);
        p = next;
        if (p < end && *p != ' ') return {};
        while (p < end && *p == ' ') ++p;
    }
    return out;
}

XmapData& XmapData::GI() {
    if (!instance_) instance_ = std::make_unique<XmapData>();
    return *instance_;
}

// References obtained from GI() dangle after this; the next GI() call makes a fresh object without
// a graph.
void XmapData::resetInstance() {
    instance_.reset();
}

// Genders 0, 1 and 2 live on maps 21, 22 and 23; the extra genders of the kIsTab1 build have homes
// outside that formula.
int XmapData::GetHomeMapId(int cgender) {
    if constexpr (kIsTab1) {
        if (cgender == 3) return 203;
        if (cgender == 4) return 208;
        if (cgender == 5) return 209;
    }
    return cgender + 21;
}

int XmapData::GetVillageMapId(int cgender) {
    if constexpr (kIsTab1) {
        if (cgender < 0 || cgender > 2) return 0;
    }
    return cgender * 7;
}

int XmapData::GetSpaceStationMapId(int cgender) {
    return cgender >= 0 && cgender <= 2 ? 24 + cgender : 24;
}

// Appends, so the order of calls is the order in which links are tried, both in the route search
// and in XmapController::NextMap.
void XmapData::LoadLinkMap(int32_t idMapStart, int32_t idMapNext, TypeMapNext type,
                           std::vector<int32_t> info) {
    if (!MyLinkMaps) MyLinkMaps.emplace();
    (*MyLinkMaps)[idMapStart].push_back(MapNext{idMapNext, type, std::move(info)});
}

void XmapData::LoadLinkMapBase() {
    const Char& me = Char::myCharz();
    LoadLinkMapBase(me.cgender, me.ctaskId);
}

void XmapData::LoadLinkMapBase(int cgender, int taskId) {
    // Replaces any earlier graph, so links added by an old capsule list go too, and pointers from
    // GetMapNexts become invalid.
    MyLinkMaps.emplace();
    for (const char* row : DataXMap) {
        const auto f = ParseXmapRow(row);
        if (f.size() < 3) continue;
        // Row "24 25 1 10 0" becomes a link from 24 to 25 of type 1 with Info {10, 0}. A row of
        // exactly three numbers is valid and leaves Info empty.
        LoadLinkMap(f[0], f[1], static_cast<TypeMapNext>(f[2]), std::vector<int32_t>(f.begin() + 3, f.end()));
    }
    for (const char* row : DataWayPoint) {
        const auto ids = ParseXmapRow(row);
        for (size_t i = 0; i < ids.size(); ++i) {
            // Each map links to its neighbours, the one before it first. In "3 27 28 29 30", map
            // 28 gets 27 and then 29, while 3 gets just 27.
            if (i > 0) LoadLinkMap(ids[i], ids[i - 1], TypeMapNext::AutoWaypoint);
            if (i + 1 < ids.size()) LoadLinkMap(ids[i], ids[i + 1], TypeMapNext::AutoWaypoint);
        }
    }
    const int village = GetVillageMapId(cgender), home = GetHomeMapId(cgender);
    LoadLinkMap(village, home, TypeMapNext::AutoWaypoint);
    LoadLinkMap(home, village, TypeMapNext::AutoWaypoint);
    LoadLinkMap(84, GetSpaceStationMapId(cgender), TypeMapNext::NpcMenu, {10, 0});
    if (taskId >= kTaskUnlockingFrostel) LoadLinkMap(19, 109, TypeMapNext::NpcMenu, {12, 0});
}

// Null means either no graph or no links out of this map. The pointer is into MyLinkMaps, so do
// not keep it across a reset or rebuild.
const std::vector<MapNext>* XmapData::GetMapNexts(int32_t idMap) const {
    if (!MyLinkMaps) return nullptr;
    auto it = MyLinkMaps->find(idMap);
    return it == MyLinkMaps->end() ? nullptr : &it->second;
}

bool XmapData::CanGetMapNexts(int32_t idMap) const {
    return GetMapNexts(idMap) != nullptr;
}

void XmapData::LoadGroupMapsFromFile() {
    LoadGroupMapsFromFile(Char::myCharz().cgender);
}

// Reads no file: it copies groupTable and leaves out the homes of the other genders. For gender 0
// that drops 22 and 23 and keeps 21; any value other than 0 or 1 keeps 23.
void XmapData::LoadGroupMapsFromFile(int cgender) {
    GroupMaps.clear();
    std::array<int32_t, 2> otherHomes{};
    if (cgender == 0)
        otherHomes = {22, 23};
    else if (cgender == 1)
        otherHomes = {21, 23};
    else
        otherHomes = {21, 22};
    for (const auto& row : groupTable()) {
        GroupMap g{row.name, {}};
        for (int32_t id : row.ids)
            if (id != otherHomes[0] && id != otherHomes[1]) g.IdMaps.push_back(id);
        GroupMaps.push_back(std::move(g));
    }
}

// Works in two phases told apart by IsLoadingCapsule. The first call builds the base graph and, if
// a capsule can be used, uses it and returns with IsLoading still set; without one, loading ends
// at once. Later calls wait for the destination list or the timeout. The VIP capsule is preferred
// when both are usable.
void XmapData::Update() {
    if (!IsLoadingCapsule) {
        LoadLinkMapBase();
        if (CanUseCapsuleVip()) {
            XmapController::UseCapsuleVip();
        } else if (CanUseCapsuleNormal()) {
            XmapController::UseCapsuleNormal();
        } else {
            IsLoading = false;
            return;
        }
        IsLoadingCapsule = true;
        capsuleUsedAt = mSystem::currentTimeMillis();
        return;
    }
    if (!AutoXmap::IsShowPanelMapTrans) {
        // No list came: go on with the graph as it is rather than wait forever.
        if (mSystem::currentTimeMillis() - capsuleUsedAt < kCapsuleTimeoutMs) return;
        // Puts back the flag that using the capsule cleared, so that it does not stay false after
        // the wait is given up.
        AutoXmap::IsShowPanelMapTrans = true;
    } else if (GameCanvas::panel) {
        const auto& names = GameCanvas::panel->mapNames;
        for (size_t i = 0; i < names.size(); ++i) {
            const int32_t id = GetIdMapFromName(names[i]);
            // The link keeps the entry's position in the panel, because NextMapCapsule sends that
            // number back as the choice. Unresolved names are skipped without renumbering: if
            // entry 1 is unknown, entry 2 still gets Info {2}. The links start from the current
            // map.
            if (id != -1) LoadLinkMap(TileMap::mapID, id, TypeMapNext::Capsule, {static_cast<int32_t>(i)});
        }
    }
    IsLoading = false;
    IsLoadingCapsule = false;
}

std::string XmapData::GetTextPopup(const Waypoint& waypoint) {
    if (!waypoint.popup) return waypoint.name;
    std::string text;
    // A name split over several lines is joined with spaces to compare equal to the one-line map
    // name: "A" and "B" give "A B".
    for (const std::string& line : waypoint.popup->says) text += line + " ";
    return std::string(utf8::trim(text));
}

const Waypoint* XmapData::FindWaypoint(int32_t idMap) {
    if (TileMap::vGo.empty()) return nullptr;
    // On a run to 124, map 123 is left by the last exit in the list, whatever its sign says.
    if (XmapController::IdMapEnd == 124 && TileMap::mapID == 123) return &TileMap::vGo.back();
    const std::string want = utf8::lowerTrim(XmapController::GetMapName(idMap));
    for (const Waypoint& w : TileMap::vGo)
        if (utf8::lowerTrim(GetTextPopup(w)) == want) return &w;
    return nullptr;
}

// Aims 15 in from the map's edge for an exit beside it, otherwise 30 right of the exit's left
// side, then clamps into the exit. An exit from 300 to 320 in a wide map gives 330, clamped to
// 320. The inner max keeps the upper bound from falling below the lower one, which std::clamp does
// not allow.
int XmapData::GetPosWaypointX(const Waypoint& w) {
    int x = 0;
    if (w.maxX < 60)
        x = 15;
    else if (w.minX > TileMap::pxw - 60)
        x = TileMap::pxw - 15;
    else
        x = w.minX + 30;
    // A narrow exit must still hold the point, or the hop would repeat without ever crossing.
    return std::clamp(x, static_cast<int>(w.minX),
                      std::max(static_cast<int>(w.minX), static_cast<int>(w.maxX)));
}

int XmapData::GetPosWaypointY(const Waypoint& w) {
    return w.maxY;
}

bool XmapData::IsMyCharDie() {
    const Char& me = Char::myCharz();
    return me.statusMe == Char::A_DEAD || me.cHP <= 0;
}

bool XmapData::CanNextMap() {
    return !Char::isLoadingMap && !Char::myCharz().ischangingMap && !Controller::isStopReadMessage;
}

// Resolves a capsule entry to an id, or -1 if it cannot. The home and station labels depend on
// gender, so they are handled before the name table. For a return entry the prefix is cut off and
// the saved map is tried first, since the scan below would give the lowest id bearing that name.
int32_t XmapData::GetIdMapFromName(const std::string& mapName) {
    const int gender = Char::myCharz().cgender;
    if (mapName == "Về nhà") return GetHomeMapId(gender);
    if (mapName == "Trạm tàu vũ trụ") return GetSpaceStationMapId(gender);
    std::string name = mapName;
    static const std::string kBack = "Về chỗ cũ: ";
    if (const auto at = name.find(kBack); at != std::string::npos) {
        name.erase(at, kBack.size());
        if (AutoXmap::IdMapCapsuleReturn >= 0 &&
            XmapController::GetMapName(AutoXmap::IdMapCapsuleReturn) == name)
            return AutoXmap::IdMapCapsuleReturn;
        if (name == "Rừng đá") return -1;
    }
    // Only ids the route finder knows a name for: a server declaring more maps must not have a
    // later one stand in for the current map's name.
    const int32_t count =
        std::min<int32_t>(static_cast<int32_t>(TileMap::mapNames.size()), XmapController::kBuiltInMaps);
    // The loop indexes names without a bounds check, so listMap must hold at least kBuiltInMaps
    // entries.
    const auto& names = XmapController::mapNames();
    for (int32_t i = 0; i < count; ++i)
        if (!names[static_cast<size_t>(i)].empty() && names[static_cast<size_t>(i)] == name) return i;
    return -1;
}

// Reverses the "name [id]" text made by ShowPanelXmap. The last brackets are used, so a name may
// contain brackets itself. "X [24]" gives 24; "X []" and "X [2a]" give -1, because the digits must
// fill the brackets completely.
int32_t XmapData::GetIdMapFromPanelXmap(const std::string& mapName) {
    const auto open = mapName.rfind('[');
    const auto close = mapName.rfind(']');
    if (open == std::string::npos || close == std::string::npos || close <= open + 1) return -1;
    const std::string digits = mapName.substr(open + 1, close - open - 1);
    int32_t id = -1;
    auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    return ec == std::errc{} && p == digits.data() + digits.size() ? id : -1;
}

bool XmapData::HasItemCapsuleNormal() {
    return ModFunc::FindItemIndex(kCapsuleNormal) >= 0;
}
bool XmapData::HasItemCapsuleVip() {
    return ModFunc::FindItemIndex(kCapsuleVip) >= 0;
}

// XmapData::Update calls this just before using the item, so the bag search there is expected to
// find it.
bool XmapData::CanUseCapsuleNormal() {
    return !IsMyCharDie() && AutoXmap::IsUseCapsuleNormal && HasItemCapsuleNormal();
}

bool XmapData::CanUseCapsuleVip() {
    return !IsMyCharDie() && AutoXmap::IsUseCapsuleVip && HasItemCapsuleVip();
}

}  // namespace KV_CLIENT_NS
