#pragma once
// Auto-hunt's settings, and the return to a remembered spot after death.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace KV_CLIENT_NS {

class Mobs {
  public:
    static constexpr std::array<int8_t, 5> IdSkillsBase{0, 2, 17, 4, 13};
    static constexpr std::array<int16_t, 10> IdItemBlockBase{225, 353, 354, 355, 356,
                                                             357, 358, 359, 360, 362};

    static inline bool tanSat = false, tsPlayer = false, neSieuQuai = false;
    static inline bool vuotDiaHinh = true, telePem = true, isGoBack = false;
    static inline int32_t mapGoback = 0, zoneGoback = 0, xGoback = 0, yGoback = 0;
    static inline std::vector<int32_t> IdMobsTanSat, TypeMobsTanSat;
    static inline std::vector<int8_t> IdSkillsTanSat{IdSkillsBase.begin(), IdSkillsBase.end()};
    static inline bool IsAutoPickItems = true, IsPickItemsAll = true, IsPickItemsDis = false;
    static inline bool IsLimitTimesPickItem = true;
    static inline int32_t TimesAutoPickItemMax = 20;
    static inline std::vector<int16_t> IdItemPicks;
    static inline std::vector<int16_t> IdItemBlocks{IdItemBlockBase.begin(), IdItemBlockBase.end()};
    static inline std::vector<int8_t> TypeItemPicks, TypeItemBlock;
    static inline int32_t HpBuff = 0, MpBuff = 0;

    static void resetState();
    static void Update();

    // The return after death, stepped once per tick while it runs: wait, take the home tree's
    // beans, pick up what lies around, ride back to the remembered map and zone, and hunt there.
    static void GoBack();
    static void UpdateGoBack();
    static bool IsGoBackRunning() { return goBackStep_ != GoBackStep::Idle; }
    static void StopGoBack() { goBackStep_ = GoBackStep::Idle; }
    // The remembered spot, taken when the switch is turned on.
    static void RememberGoBackSpot();

    // Bounds of the waits of the return (a zone change refused forever ends it).
    static constexpr int64_t kGoBackRouteTimeoutMs = 120000;
    static constexpr int kGoBackZoneTries = 10;

  private:
    enum class GoBackStep { Idle, Rest, TreePicked, TreeFired, WalkToItem, PickItem, Route, Zone, Settle };
    static inline GoBackStep goBackStep_ = GoBackStep::Idle;
    static inline int64_t goBackAt_ = 0;  // when the current step may go on
    static inline int64_t goBackRouteSince_ = 0;
    static inline std::size_t goBackItem_ = 0;
    static inline int goBackZoneTries_ = 0;
    static inline bool wasDead_ = false;
};

}  // namespace KV_CLIENT_NS
