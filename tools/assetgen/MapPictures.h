#pragma once
// The pictures of the world: tile sets, water animations, map scenery, background items (in
// the client's packaged resources), and what the local server hands out on request: icons,
// named pictures and effect sheets with their sprite data.
#include <cstdint>
#include <string>
#include <vector>

#include "Pictures.h"

namespace assetgen {

// Tile sets drawn for these ids, pictures per set.
inline constexpr int kTileSets[] = {1, 2};
inline constexpr int kTilesPerSet = 8;
inline constexpr int kBackgrounds = 9;
inline constexpr int kBgItemPictures = 4;
inline constexpr int kIcons = 64;
// The icon of the auto-training item and of its item timer.
inline constexpr int kAutoTrainIcon = 4387;
inline constexpr int kSkillIconFirst = 100, kSkillIcons = 10;
inline constexpr int kEffects[] = {1, 2, 3};
// Aura effect data (general reader, two sequences: behind and in front of the character): the
// power aura of players and the aura of NPCs.
inline constexpr int kAuras[] = {301, 302};

void addMapPictures(std::vector<Picture>& table);
// Pictures of the server's folder (paths relative to its zoom folder: "icon/3.png").
std::vector<Picture> serverPictures();

struct DataFile {
    std::string path;  // relative to the server's zoom folder
    std::vector<uint8_t> bytes;
};
// The sprite data of the effects (the same at every zoom: logical pixels).
std::vector<DataFile> serverDataFiles();

}  // namespace assetgen
