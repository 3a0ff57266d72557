#pragma once
// The objects a map-info message places in the map, as plain data: exits and background
// decorations. Monsters, NPCs and items on the ground have their own files (Mob, Npc, ItemMap).
#include <cstdint>
#include <string>
#include <vector>

#include "app/TabTraits.h"

namespace KV_CLIENT_NS {

class Waypoint {
  public:
    int16_t minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool isEnter = false, isOffline = false;
    std::string name;  // the destination shown on its sign
};

class BgItem {
  public:
    int16_t id = 0;
    int16_t x = 0, y = 0;  // tile column and row
};

}  // namespace KV_CLIENT_NS
