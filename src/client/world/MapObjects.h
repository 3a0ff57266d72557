#pragma once
// The objects a map-info message places in the map, as plain data: exits, monsters, NPCs,
// items on the ground and background decorations. The drawing code builds on these.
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

class Mob {
  public:
    int mobId = 0;  // the index in the map's monster list
    bool isDisable = false, isDontMove = false, isFire = false, isIce = false, isWind = false;
    int8_t templateId = 0;
    int8_t sys = 0;
    int64_t hp = 0, maxHp = 0;
    int8_t level = 0;
    int16_t x = 0, y = 0, xFirst = 0, yFirst = 0;
    int8_t status = 0;
    int8_t levelBoss = 0;
    bool isBoss = false;
    bool isMobMe = false;  // another player's summoned monster (attacked by its int id)
};

class Npc {
  public:
    int8_t status = 0;
    int16_t cx = 0, cy = 0;
    int8_t templateId = 0;
    int16_t avatar = 0;
    bool isMagicTree = false;
    std::string chat;               // the current speech bubble
    std::vector<std::string> menu;  // the captions of the menu the server opened
};

class ItemMap {
  public:
    int16_t itemMapID = 0;
    int16_t templateId = 0;
    int16_t x = 0, y = 0;
    int playerId = 0;  // the owner
};

class BgItem {
  public:
    int16_t id = 0;
    int16_t x = 0, y = 0;  // tile column and row
};

}  // namespace KV_CLIENT_NS
