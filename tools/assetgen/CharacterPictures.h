#pragma once
// The pictures characters, NPCs and monsters are drawn from, packaged as small images
// ("/SmallImage/Small<id>.png"): for every part id below kPartIds a head, a body and a leg, and
// one picture per monster kind. The local server's part table points at the same ids.
#include <vector>

#include "Pictures.h"

namespace assetgen {

inline constexpr int kPartIds = 80;
inline constexpr int kHeadBase = 1100, kBodyBase = 1200, kLegBase = 1300, kMobBase = 1400;
inline constexpr int kMobKinds = 16;

void addCharacterPictures(std::vector<Picture>& table);

}  // namespace assetgen
