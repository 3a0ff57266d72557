#include <algorithm>

#include "world/MapObjects.h"
#include "world/TileMap.h"

namespace KV_CLIENT_NS {

Waypoint::Waypoint(int16_t minX, int16_t minY, int16_t maxX, int16_t maxY, bool isEnter, bool isOffline,
                   std::string name)
    : minX(minX),
      minY(minY),
      maxX(maxX),
      maxY(maxY),
      isEnter(isEnter),
      isOffline(isOffline),
      name(std::move(name)) {
    if (this->name.empty()) return;
    const bool inAir = TileMap::isInAirMap();
    if (inAir && maxY - minY < 150) return;
    popup = std::make_unique<PopUp>(this->name, 0, 0);
    popup->isWayPoint = true;
    const int half = popup->cw / 2;
    int x = (minX + maxX) / 2;
    if (TileMap::pxw > 0) x = std::clamp(x, half + 4, std::max(half + 4, TileMap::pxw - half - 4));
    const int y = inAir ? maxY : minY - 6;
    popup->updateXYWH(this->name, x, y);
}

}  // namespace KV_CLIENT_NS
