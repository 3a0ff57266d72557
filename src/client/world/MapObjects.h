#pragma once
// The objects a map-info message places in the map, as plain data: exits and background
// decorations. Monsters, NPCs and items on the ground have their own files (Mob, Npc, ItemMap).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/PopUp.h"
#include "app/TabTraits.h"
#include "world/BgItem.h"

namespace KV_CLIENT_NS {

// An exit of the map: its trigger rectangle and the sign that names the destination.
class Waypoint {
  public:
    int16_t minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool isEnter = false, isOffline = false;
    std::string name;  // the destination shown on its sign
    std::unique_ptr<PopUp> popup;

    Waypoint() = default;
    // Makes the sign just above the rectangle, kept inside the map; in the maps that float in
    // the air it stands at the rectangle's bottom, and rectangles lower than 150 get none.
    Waypoint(int16_t minX, int16_t minY, int16_t maxX, int16_t maxY, bool isEnter, bool isOffline,
             std::string name);

    // The sign's command: action 1 (a plain exit) walks the player there; action 2 (an
    // entrance or an offline exit) goes through at once when the player stands inside, else
    // walks there first.
    static constexpr int kWalkTo = 1, kEnter = 2;
    void perform(int action);
    bool contains(int x, int y) const { return x >= minX && x <= maxX && y >= minY && y <= maxY; }
    // Set by the game screen: walks the own character toward a point of the map.
    static inline std::function<void(int x, int y)> walkTo;
};

}  // namespace KV_CLIENT_NS
