#pragma once
// The history of bosses read from the VIP chat notices: one record per appearance (with the
// kill when it came), at most 15 per boss, the bosses ordered by their last appearance.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/TabTraits.h"

namespace KV_CLIENT_NS {

class BossBuilder {
  public:
    std::string _Name, _MapName;
    std::optional<std::string> _PlayerName;
    std::optional<int64_t> _StartTime;  // ms clock of the appearance; absent for a kill seen alone
    std::optional<int64_t> _EndTime;    // ms clock of the kill

    // Feeds the history with a notice text; other texts change nothing.
    BossBuilder& Add(const std::string& _str);
    void AddBOSSInfo(const std::string& _str);
    void AddPlayerInfo(const std::string& _str);
    static void RefreshPanel(const std::string& bossName);

    const std::string& GetName() const { return _Name; }
    const std::string& GetMapName() const { return _MapName; }
    std::string GetPlayerKillName() const;  // "chưa có" until killed
    std::string GetAppearTimeInfo() const;
    std::string GetEndTimeInfo() const;  // "chưa bị tiêu diệt" until killed
    // "HHh:mm (⟨age⟩ trước)"; the age in seconds under a minute, else minutes (and hours).
    static std::string GetTimeInfo(int64_t timeMs, int64_t nowMs);
    static std::string GetAge(int64_t seconds);
};

class BossManager {
  public:
    static constexpr size_t kMaxRecords = 15;
    static constexpr size_t kMaxBosses = 200;  // names come from the server: the map stays bounded
    using Records = std::vector<BossBuilder>;  // newest first
    // Boss name -> its records; the boss that appeared last comes first.
    static inline std::vector<std::pair<std::string, Records>> _dictBosses;
    static Records* find(const std::string& name);

    // The panel's server flags: show the kill time and the killer (hidden until the server
    // sets them).
    static inline bool showBossTimeEnd = false, showBossPlayerKiller = false;

    // Hooks of the in-game panel (boss list 27, boss history 28).
    static inline std::function<bool()> isPanelShown;
    static inline std::function<int()> panelType;
    static inline std::function<std::string()> currentBossName;
    static inline std::function<void()> setTabListBosses;
    static inline std::function<void(const Records&, const std::string&)> setTypeShowBossInfo;

    static void resetState();
};

}  // namespace KV_CLIENT_NS
