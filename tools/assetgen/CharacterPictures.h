#pragma once
// The pictures characters, NPCs and monsters are drawn from, packaged as small images
// ("/SmallImage/Small<id>.png"): for every part id below kPartIds a head, a body and a leg, and
// one picture per monster kind. The local server's part table points at the same ids.
//
// What a part looks like comes from the world's data: a hair of a planet (characters.json) is
// drawn in that planet's face with a style per hair, a planet's starting body and leg in its
// clothes, each NPC's parts (npcs.json) in a look of their own; any other id gets a plain look
// whose colours follow the id.
#include <map>
#include <string>
#include <vector>

#include "Pictures.h"

namespace assetgen {

inline constexpr int kPartIds = 100;
inline constexpr int kHeadBase = 1100, kBodyBase = 1200, kLegBase = 1300, kMobBase = 1400;
inline constexpr int kMobKinds = 16;
// The poses of the monster with frames of its own (monster template 2 in monsters.json).
inline constexpr int kBossFrameBase = 1460, kBossFramePoses = 4, kBossFrameKind = 2;

// Who wears a part: a planet (gender 0, 1, 2) with the style index of its hair, or an NPC.
struct PartOwner {
    enum Kind { Planet, Npc } kind = Planet;
    int index = 0;  // planet or NPC template id
    int style = 0;  // the hair's place in the planet's list
};

struct CharacterLooks {
    std::map<int, PartOwner> heads, bodies, legs;
};

// Reads characters.json and npcs.json of worldDir; false with `error` set when a file is unreadable.
bool readCharacterLooks(const std::string& worldDir, CharacterLooks& looks, std::string& error);
// The looks the part pictures are drawn with (set before the picture table is first used).
void setCharacterLooks(CharacterLooks looks);

void addCharacterPictures(std::vector<Picture>& table);

}  // namespace assetgen
