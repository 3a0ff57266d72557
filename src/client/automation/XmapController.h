#pragma once
// Walks a route one map change at a time, as a player would: through an exit, by an NPC's menu
// or by a capsule's destination list. Stepped once per game-screen tick; every wait is a
// deadline on the client clock, never a sleep.
#include <any>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/IActionListener.h"
#include "automation/XmapData.h"

namespace KV_CLIENT_NS {

class Waypoint;

class XmapController : public IActionListener {
  public:
    // The built-in map names, one comma-separated string and split by id (0..164).
    static const std::string listMap;
    static const std::vector<std::string>& mapNames();
    static constexpr int kBuiltInMaps = 165;

    static inline int32_t VuDangMapNext = -1;  // the map the current hop tries to reach
    static inline int step = 0;                // direction of the wandering-NPC sweep
    static inline int32_t IdMapEnd = -1;
    static inline std::optional<std::vector<int32_t>> WayXmap;
    static inline int IndexWay = 0;
    static inline bool IsNextMapFailed = false, IsWaitNextMap = false;
    static inline bool IsWait = false;
    static inline int64_t TimeStartWait = 0, TimeWait = 0;

    // A run that has not changed map for this long ends with kNoProgress.
    static constexpr int64_t kProgressTimeoutMs = 30000;
    // How long a hop waits for the NPC's menu before choosing its lines blindly.
    static constexpr int64_t kMenuTimeoutMs = 3000;
    static inline const char* const kNoRoute = "Không thể tìm thấy đường đi";
    static inline const char* const kNoLink = "Lỗi tại dữ liệu";
    static inline const char* const kBadHop = "Đây là lỗi, vui lòng báo cáo lại với ADMIN";
    static inline const char* const kNoProgress = "Xmap dừng lại: quá lâu không qua được bản đồ kế tiếp";

    static XmapController& instance();
    static void resetState();

    static void Update();
    static void StartRunToMapId(int32_t idMap);
    static void FinishXmap();
    static void ShowXmapMenu();
    void perform(int idAction, std::any p) override;
    static void ShowPanelXmap(const std::vector<int32_t>& idMaps);
    static std::string GetMapName(int32_t id);
    static void Wait(int64_t timeMs);
    static bool IsWaiting();
    static void SaveIdMapCapsuleReturn();

    static void NextMap(int32_t idMapNext);
    static void NextMap(const MapNext& mapNext);
    static void NextMapAutoWaypoint(const MapNext& mapNext);
    static void NextMapNpcMenu(const MapNext& mapNext);
    static void NextMapNpcPanel(const MapNext& mapNext);
    static void NextMapPosition(const MapNext& mapNext);
    static void NextMapCapsule(const MapNext& mapNext);
    static void UseCapsuleNormal();
    static void UseCapsuleVip();
    static void Fixtl();

    // The NPC-menu hop waiting for the server's menu: its link and its deadline.
    static inline std::optional<MapNext> pendingMenuHop;
    static inline int64_t pendingMenuDeadline = 0;
    // The map the run last stood on and when it arrived there.
    static inline int32_t progressMap = -1;
    static inline int64_t progressTime = 0;

  private:
    static void chooseMenuLines(const MapNext& hop);
    static void checkProgress();
};

}  // namespace KV_CLIENT_NS
