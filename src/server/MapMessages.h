#pragma once
// Messages about the look of the world: the tile type table, background items and their
// pictures, and effect data. Their layouts are the ones the client's readers document.
#include <cstdint>
#include <vector>

#include "server/Message.h"
#include "server/World.h"

namespace kvserver::msg {

// -82: tile sets ubyte; per set entries ubyte; per entry type int, tiles ubyte, tile ubyte each.
Message tileTypeTable(const World& world);
// -31: n short; per template id short, picture id short, layer byte, dx short, dy short.
Message bgItemTemplates(const World& world);
// -32: picture id short, PNG bytes (int length + bytes).
Message bgItemImage(int id, const std::vector<uint8_t>& png);
// -66: data id short, sprite data (int length + bytes), sheet PNG (int length + bytes).
Message effectData(int id, const std::vector<uint8_t>& data, const std::vector<uint8_t>& png);

}  // namespace kvserver::msg
