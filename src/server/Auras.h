#pragma once
// Auras of the local world. Each is an effect data set the server hands out on request
// (effect/<id>/data and its sheet, drawn by kavira_assetgen): its first sequence is drawn
// behind the character, its second in front of it.
//   kPowerAura  round a player whose power reached kAuraPower (in -5, -30/0 and -30/7)
//   kNpcAura    round the NPCs whose template names it in npcs.json ("aura"), told by -23
#include <cstdint>

namespace kvserver {

inline constexpr int kPowerAura = 301, kNpcAura = 302;
inline constexpr int64_t kAuraPower = 5000;

inline int auraForPower(int64_t power) {
    return power >= kAuraPower ? kPowerAura : -1;
}

}  // namespace kvserver
