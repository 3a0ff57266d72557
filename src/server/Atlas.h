#pragma once
// The atlas: the maps of the world described a line each (id, planet, width, ground style and
// the maps its exits lead to, in order) and laid out here with ground, platforms, scenery,
// background items, exits and the NPCs that stand there. The first exit of a map is at its
// left edge, the second at its right edge, the others are doors between. Hand-made maps (those
// of maps.json) keep their layout; the atlas only adds the exits and NPCs they lack.
//
// Every exit's sign is the name of the map it leads to and holds the point the route finder
// walks to; two exits of one map never share a sign. Loading refuses an atlas that breaks this.
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/World.h"

namespace kvserver {

struct AtlasError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Where the route finder has the character stand to take an exit of a map pxw pixels wide.
int exitTargetX(const Waypoint& w, int pxw);

// Reads atlas.json of the world directory into maps (which holds the hand-made maps already)
// and the planet names. Throws AtlasError naming the fault.
void loadAtlas(const std::string& dir, const std::vector<std::string>& mapNames,
               const std::vector<NpcTemplate>& npcs, std::map<int, GameMap>& maps,
               std::vector<std::string>& planetNames);

}  // namespace kvserver
