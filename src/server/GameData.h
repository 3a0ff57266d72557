#pragma once
// The four bodies of static game data the client downloads after login, built once from
// the World, with their one-byte versions. A version is derived from the body's bytes, so
// editing the world files makes clients download that body again and nothing else.
#include <cstdint>
#include <vector>

#include "server/World.h"

namespace kvserver {

// The small images (packaged with the client, drawn by tools/assetgen) that parts and monsters
// are drawn from: head, body and leg of part id p are these bases plus p (p below kPartIds);
// monster kind t is kMobSmallImage plus t.
inline constexpr int kPartIds = 100;
inline constexpr int kHeadSmallImage = 1100, kBodySmallImage = 1200, kLegSmallImage = 1300;
inline constexpr int kMobSmallImage = 1400;

class GameData {
  public:
    static GameData build(const World& world);

    int8_t dataVersion = 0, mapVersion = 0, skillVersion = 0, itemVersion = 0;
    // Payloads as they go on the wire, version byte first (the -28 sub-command byte is
    // added by the message writers).
    std::vector<uint8_t> generalData;  // -87
    std::vector<uint8_t> mapData;      // -28/6
    std::vector<uint8_t> skillData;    // -28/7
    // -28/8, in sending order: options (0), templates (1), head arrays (100), and last the
    // remaining templates (2), which makes the client store the item version.
    std::vector<std::vector<uint8_t>> itemParts;
};

// 1..126: never 0, -1 or 127, which a client may hold before it has any data.
int8_t versionOf(const std::vector<std::vector<uint8_t>>& parts);

}  // namespace kvserver
