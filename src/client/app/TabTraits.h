#pragma once
// What differs between the two compiled copies of the client, as compile-time constants.
// Code asks `if constexpr (kIsTab1)`; nothing else in the client tests KV_TAB.
#include "shared/TabObject.h"

#ifndef KV_CLIENT_NS
#error "KV_CLIENT_NS must name the client copy (S1 or S2)"
#endif

namespace KV_CLIENT_NS {

using kavira::TabE;
using kavira::TabObject;

inline constexpr int kTab = KV_TAB;                 // 0 for tab 1, 1 for tab 2
inline constexpr bool kIsTab1 = kTab == 0;
inline constexpr TabE kTabE = kIsTab1 ? TabE::Tab1 : TabE::Tab2;
inline constexpr const char* kSceneName = kIsTab1 ? "Kvo1" : "Kvo2";
// Saved account and quick-play records of tab 2 carry this suffix.
inline constexpr const char* kRecordSuffix = kIsTab1 ? "" : "2";
inline constexpr const char* kLogoPath = kIsTab1 ? "/logo/logotesk.png" : "/logo/blue.png";
inline constexpr bool kDiagnostics = kIsTab1;       // debug log output
inline constexpr const char* kAudioPlayerName = kIsTab1 ? "Audio Player 1" : "Audio Player 2";

// True while this copy's tab is the active one (it reads input and paints).
inline bool isActiveTab() { return TabObject::tab == kTabE; }

}  // namespace KV_CLIENT_NS
