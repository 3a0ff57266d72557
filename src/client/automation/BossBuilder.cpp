/*
 * Turns notice texts into a bounded history of boss appearances and kills. Add() sorts a text into
 * an appearance or a kill, the matching method updates the shared list in BossManager, and
 * RefreshPanel() then redraws the panel if it shows the data concerned. The panel is reached only
 * through hooks, each tested before it is called, so the history also works with none installed.
 */
#include "automation/BossBuilder.h"

#include <fmt/format.h>

#include "automation/ShowBoss.h"
#include "platform/Clock.h"

namespace KV_CLIENT_NS {

// A linear search by exact name. The pointer refers into _dictBosses, so it must not be kept
// across an insertion or removal there.
BossManager::Records* BossManager::find(const std::string& name) {
    for (auto& [boss, records] : _dictBosses)
        if (boss == name) return &records;
    return nullptr;
}

// The panel hooks are dropped along with the data, so they have to be installed again before the
// panel refreshes.
void BossManager::resetState() {
    _dictBosses.clear();
    showBossTimeEnd = showBossPlayerKiller = false;
    isPanelShown = nullptr;
    panelType = nullptr;
    currentBossName = nullptr;
    setTabListBosses = nullptr;
    setTypeShowBossInfo = nullptr;
}

BossBuilder& BossBuilder::Add(const std::string& _str) {
    if (_str.empty()) return *this;
    // The kill phrase is tested first, so a text that starts with "boss" but also tells of a kill
    // is taken as a kill.
    const std::string l = BossNoticeText::lower(_str);
    if (l.find("tiêu diệt") != std::string::npos)
        AddPlayerInfo(_str);
    else if (l.rfind("boss", 0) == 0)
        AddBOSSInfo(_str);
    return *this;
}

// The builder fills its own fields and then stores a copy of itself as the newest record.
void BossBuilder::AddBOSSInfo(const std::string& _str) {
    auto a = BossNoticeText::parseAppearance(_str);
    if (!a) return;
    _Name = a->boss;
    _MapName = a->zone.empty() ? a->map : a->map + " " + a->zone;
    _StartTime = ShowBoss::nowMs();
    auto& dict = BossManager::_dictBosses;
    BossManager::Records records;
    for (auto it = dict.begin(); it != dict.end(); ++it)
        if (it->first == _Name) {
            // The records are moved out before the entry is erased, and the loop ends at once
            // because erasing invalidates its iterator.
            records = std::move(it->second);
            dict.erase(it);
            break;
        }
    records.insert(records.begin(), *this);
    // Records run newest first, so cutting the tail drops the oldest.
    if (records.size() > BossManager::kMaxRecords) records.resize(BossManager::kMaxRecords);
    // The boss that appeared last comes first.
    dict.insert(dict.begin(), {_Name, std::move(records)});
    // One entry is added per call at most, so removing a single one from the back restores the
    // limit.
    if (dict.size() > BossManager::kMaxBosses) dict.pop_back();
    RefreshPanel(_Name);
}

void BossBuilder::AddPlayerInfo(const std::string& _str) {
    auto k = BossNoticeText::parseKill(_str);
    if (!k) return;
    const int64_t now = ShowBoss::nowMs();
    BossManager::Records* records = BossManager::find(k->boss);
    if (!records) {
        // A boss known only from a kill goes to the end of the list. When the list is full the
        // kill is dropped, rather than pushing out a boss that has been seen.
        if (BossManager::_dictBosses.size() >= BossManager::kMaxBosses) return;
        BossManager::_dictBosses.push_back({k->boss, {}});
        // Taken after push_back, which may have moved the whole vector.
        records = &BossManager::_dictBosses.back().second;
    }
    // The kill belongs to the newest appearance that has none yet; a second kill of a boss
    // that has no open appearance makes its own record.
    for (BossBuilder& r : *records)
        if (!r._EndTime) {
            r._Name = k->boss;
            r._PlayerName = k->player;
            r._EndTime = now;
            RefreshPanel(k->boss);
            return;
        }
    // No _StartTime or map is set here, as the appearance was not seen; the panel shows "?" for
    // both.
    BossBuilder r;
    r._Name = k->boss;
    r._PlayerName = k->player;
    r._EndTime = now;
    records->insert(records->begin(), std::move(r));
    if (records->size() > BossManager::kMaxRecords) records->resize(BossManager::kMaxRecords);
    RefreshPanel(k->boss);
}

// Kind 27 depends on every boss and is always rebuilt; kind 28 only when the boss on screen is the
// one that changed.
void BossBuilder::RefreshPanel(const std::string& bossName) {
    if (!BossManager::isPanelShown || !BossManager::isPanelShown() || !BossManager::panelType) return;
    const int type = BossManager::panelType();
    if (type == 27) {
        if (BossManager::setTabListBosses) BossManager::setTabListBosses();
    } else if (type == 28 && BossManager::currentBossName && BossManager::currentBossName() == bossName) {
        if (const auto* records = BossManager::find(bossName); records && BossManager::setTypeShowBossInfo)
            BossManager::setTypeShowBossInfo(*records, bossName);
    }
}

std::string BossBuilder::GetPlayerKillName() const {
    return _PlayerName ? *_PlayerName : "chưa có";
}

// Units are cut off, not rounded: 59 gives "59s", 3599 gives "59m" and 3725 gives "1h2m". A
// negative age, possible if the clock was set back, counts as 0.
std::string BossBuilder::GetAge(int64_t seconds) {
    if (seconds < 0) seconds = 0;
    if (seconds < 60) return fmt::format("{}s", seconds);
    if (seconds < 3600) return fmt::format("{}m", seconds / 60);
    return fmt::format("{}h{}m", seconds / 3600, seconds / 60 % 60);
}

// Both times are in milliseconds; the difference is divided by 1000 for GetAge().
std::string BossBuilder::GetTimeInfo(int64_t timeMs, int64_t nowMs) {
    int hour = 0, minute = 0;
    platform::clock::localHourMinute(timeMs, hour, minute);
    return fmt::format("{:02}h:{:02} ({} trước)", hour, minute, GetAge((nowMs - timeMs) / 1000));
}

std::string BossBuilder::GetAppearTimeInfo() const {
    return _StartTime ? GetTimeInfo(*_StartTime, ShowBoss::nowMs()) : "";
}

std::string BossBuilder::GetEndTimeInfo() const {
    return _EndTime ? GetTimeInfo(*_EndTime, ShowBoss::nowMs()) : "chưa bị tiêu diệt";
}

}  // namespace KV_CLIENT_NS
