#pragma once
// Boss notices of the VIP chat line: the bosses that appeared (a short list at the top right,
// with map and elapsed time) and the kill banners that slide in with the killer's name.
// HandleChatVip is the only input; the game screen's update and paint drive the rest.
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "app/TabTraits.h"

namespace KV_CLIENT_NS {

class mGraphics;

// The parts of a notice text, shared by the on-screen notices and the history.
struct BossNoticeText {
    // "BOSS ⟨boss⟩ vừa xuất hiện tại ⟨map⟩ khu vực ⟨zone⟩" (the prefix in any letter case).
    struct Appearance {
        std::string boss, map, zone;
    };
    // "⟨player⟩ vừa tiêu diệt được ⟨boss⟩ mọi người đều ngưỡng mộ[.]" or
    // "⟨player⟩: Đã tiêu diệt được ⟨boss⟩", with the decorations " -> ", "(Đạo Tôn)" and
    // " Kill Liên Sát " allowed between the parts.
    struct Kill {
        std::string player, boss;
    };
    static bool isAppearance(std::string_view text);  // contains "boss" and "xuất hiện"
    static bool isKill(std::string_view text);        // contains "tiêu diệt"
    // Nothing when the text does not split into the parts its kind needs.
    static std::optional<Appearance> parseAppearance(std::string_view text);
    static std::optional<Kill> parseKill(std::string_view text);
    static std::string lower(std::string_view text);  // ASCII letters only; UTF-8 bytes stay
};

class ShowBoss {
  public:
    static constexpr int64_t SHOW_TIME = 20000;  // ms a kill banner stays
    static constexpr int VERTICAL_SPACING = 10;
    static constexpr size_t kMaxAppearances = 5, kMaxBanners = 5;
    static inline std::recursive_mutex lockObject;

    int startX = 0, targetX = 100, currentX = 0;
    int64_t startShowTime = 0;
    bool isShowing = false, isDone = false;
    int yPos = 0;
    std::string nameBoss, mapName, playerKill;
    int mapID = -1;
    int64_t time = 0;        // whole seconds since 1970 at creation
    int64_t AppearTime = 0;  // ms clock at creation

    // A notice from a text that parses (either kind); nothing for any other text.
    static std::optional<ShowBoss> fromText(std::string_view text);

    static void HandleChatVip(const std::string& chatVip);
    static void UpdateNotifications();
    static bool hasNotifications();
    // One notice: an appearance line right-aligned at (x, y), or a kill banner at its own place.
    void PaintBoss(mGraphics& g, int x, int y, int align) const;
    // Both lists, as their switches and the open overlays allow.
    static void paintAll(mGraphics& g);
    static void updateBanner(ShowBoss& b);
    // "1h2m5s": whole hours and minutes when above 0, always the seconds.
    static std::string GetTimeString(int64_t seconds);
    // Index of the map of that name (trimmed, any case), or -1.
    static int GetMapID(const std::string& mapName);
    static void resetState();

    // The clock the notices use (ms since 1970); tests replace it.
    static inline std::function<int64_t()> now;
    static int64_t nowMs();

    // Hooks of the route finder: the map id of a built-in map name, and the run to a boss's map
    // offered when a notice is chosen (a tap on it, or the boss menu). Empty: the loaded map
    // names are searched and choosing does nothing.
    static inline std::function<int(const std::string&)> findMapId;
    static inline std::function<void(int mapId, const std::string& bossName)> routeToBossMap;
    // Hooks of the screens that hide the lists while they are open (the intrinsic panel, the
    // own info overlay).
    static inline std::function<bool()> isIntrinsicPanelOpen, isOwnInfoShown;
    // A tap on the appearance list at (x, y): offers the run to that notice's map.
    static bool onPointer(int x, int y);
    static void chooseNotice(const ShowBoss& notice);

  private:
    static inline int64_t lastPanelSecond_ = 0;
};

}  // namespace KV_CLIENT_NS
