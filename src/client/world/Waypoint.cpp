#include <algorithm>

#include "app/IActionListener.h"
#include "net/Service.h"
#include "world/Char.h"
#include "world/MapObjects.h"
#include "world/TileMap.h"

namespace KV_CLIENT_NS {
namespace {

constexpr int kHiddenEdge = 24;  // one tile: the camera's margin at both ends of a map

// The signs' commands carry the waypoint's index in the map's list, which stays valid while
// the list moves its elements.
class WaypointActions : public IActionListener {
  public:
    void perform(int idAction, std::any p) override {
        const size_t* index = std::any_cast<size_t>(&p);
        if (index && *index < TileMap::vGo.size()) TileMap::vGo[*index].perform(idAction);
    }
};
WaypointActions actions;

}  // namespace

void Waypoint::perform(int action) {
    Char& me = Char::myCharz();
    const int x = (minX + maxX) / 2, y = maxY;
    if (action == kEnter && contains(me.cx, me.cy)) {
        Service::gI().charMove();
        if (isOffline)
            Service::gI().getMapOffline();
        else
            Service::gI().requestChangeMap();
        return;
    }
    if (walkTo) walkTo(x, y);
}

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
    // The camera never shows the first and the last column (it stops 24 pixels inside the map):
    // a sign stays within what it can show, whole, even at the map's edges.
    const int half = popup->cw / 2;
    int x = (minX + maxX) / 2;
    if (TileMap::pxw > 0) {
        const int lo = kHiddenEdge + half + 2, hi = TileMap::pxw - kHiddenEdge - half - 2;
        x = hi >= lo ? std::clamp(x, lo, hi) : TileMap::pxw / 2;
    }
    const int y = inAir ? maxY : minY - 6;
    popup->updateXYWH(this->name, x, y);
    popup->command = std::make_unique<Command>(this->name, &actions, isEnter || isOffline ? kEnter : kWalkTo,
                                               std::any(TileMap::vGo.size()));
}

}  // namespace KV_CLIENT_NS
