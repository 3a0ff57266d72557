#pragma once
// Where the rest of the client calls the route finder: every tick, every information line, the
// server's transport list, a row chosen in it, and a map that could not be read.
#include <cstdint>
#include <string>

namespace KV_CLIENT_NS {

class AutoXmap {
  public:
    static inline bool IsXmapRunning = false;
    static inline bool IsMapTransAsXmap = false;    // the transport list on screen is the route finder's
    static inline bool IsShowPanelMapTrans = true;  // false: capture the next server list unseen
    static inline bool IsUseCapsuleNormal = true, IsUseCapsuleVip = true;
    static inline int32_t IdMapCapsuleReturn = -1;

    static void resetState();
    static void Update();
    static void Info(const std::string& text);
    static void ShowPanelMapTrans();
    // A row of the transport list chosen; true when the route finder took the choice.
    static bool SelectMapTrans(int selected);
    static void FixBlackScreen();
    // Sets the game screen's and the panel's hooks to these entry points.
    static void install();
};

}  // namespace KV_CLIENT_NS
