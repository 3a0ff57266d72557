#pragma once
// The route finder's map graph: which map leads to which, and by what kind of move. Built anew for
// every run from the built-in link rows and waypoint chains, the own character's home and market
// links, its task, and the capsule destinations the server lists at that moment.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace KV_CLIENT_NS {

enum class TypeMapNext : int32_t { AutoWaypoint = 0, NpcMenu = 1, NpcPanel = 2, Position = 3, Capsule = 4 };

// One link leaving a map. Info by type: NpcMenu [npc template, menu line, further lines...];
// NpcPanel [npc template, menu line, destination index]; Capsule [destination index].
struct MapNext {
    int32_t MapID = 0;
    TypeMapNext Type = TypeMapNext::AutoWaypoint;
    std::vector<int32_t> Info;
};

struct GroupMap {
    std::string NameGroup;
    std::vector<int32_t> IdMaps;
};

// Map id to the links leaving it, each list in the order the links were added.
using LinkMaps = std::map<int32_t, std::vector<MapNext>>;

class Waypoint;

class XmapData {
  public:
    static XmapData& GI();
    static void resetInstance();

    static const std::array<const char*, 37> DataXMap;
    static const std::array<const char*, 29> DataWayPoint;
    static constexpr int kTaskUnlockingFrostel = 31;  // task id from which 19 -> 109 is open
    static constexpr int kCapsuleNormal = 193, kCapsuleVip = 194;
    // How long the capsule's destination list may take before the run goes on without it.
    static constexpr int64_t kCapsuleTimeoutMs = 5000;
    static inline int64_t capsuleUsedAt = 0;

    std::vector<GroupMap> GroupMaps;
    std::optional<LinkMaps> MyLinkMaps;  // empty: rebuild before the next search
    bool IsLoading = false;
    bool IsLoadingCapsule = false;

    // The graph without capsule links, for the own character.
    void LoadLinkMapBase();
    // The same for a character of this gender and task.
    void LoadLinkMapBase(int cgender, int taskId);
    void LoadLinkMap(int32_t idMapStart, int32_t idMapNext, TypeMapNext type, std::vector<int32_t> info = {});
    const std::vector<MapNext>* GetMapNexts(int32_t idMap) const;
    bool CanGetMapNexts(int32_t idMap) const;

    // The group menu's planets, without the home maps of the other genders.
    void LoadGroupMapsFromFile();
    void LoadGroupMapsFromFile(int cgender);

    // Per tick while IsLoading: the base graph, then the capsule's destinations when one is used.
    void Update();

    // The exit of the current map that leads to idMap, by its sign; none if no sign matches.
    static const Waypoint* FindWaypoint(int32_t idMap);
    // Where the character stands to take an exit: inside it, near the map edge it lies on.
    static int GetPosWaypointX(const Waypoint& waypoint);
    static int GetPosWaypointY(const Waypoint& waypoint);
    static std::string GetTextPopup(const Waypoint& waypoint);
    static bool IsMyCharDie();
    static bool CanNextMap();
    // The map a destination of the server's transport list leads to, or -1.
    static int32_t GetIdMapFromName(const std::string& mapName);
    // The id in a row of the route finder's own list ("Name [id]"), or -1.
    static int32_t GetIdMapFromPanelXmap(const std::string& mapName);
    static bool HasItemCapsuleNormal();
    static bool HasItemCapsuleVip();
    static bool CanUseCapsuleNormal();
    static bool CanUseCapsuleVip();

    static int GetHomeMapId(int cgender);
    static int GetVillageMapId(int cgender);
    // "Trạm tàu vũ trụ" of this gender's planet.
    static int GetSpaceStationMapId(int cgender);

  private:
    static inline std::unique_ptr<XmapData> instance_;
};

// Splits a link row or waypoint chain ("42 0 1 2") into numbers; empty for a blank, commented or
// malformed row.
std::vector<int32_t> ParseXmapRow(const std::string& row);

}  // namespace KV_CLIENT_NS
