// Travel by NPC, the NPCs that walk between maps, and the map-loaded answer.
#include <fmt/format.h>

#include <algorithm>

#include "platform/Log.h"
#include "server/LiveMessages.h"
#include "server/LiveWorld.h"

namespace kvserver {
namespace {

// How often a wandering NPC walks on to the next of its maps.
constexpr int64_t kWanderMs = 20000;
constexpr const char* kLocked = "Bạn chưa thể đến khu vực này";

int spaceStationOf(int gender) {
    return gender >= 0 && gender <= 2 ? 24 + gender : 24;
}

}  // namespace

void LiveWorld::travel(LivePlayer& p, int npcId, const NpcAnswer& a) {
    if (p.dead) return;
    if (holdingFor(p.c).task.taskId < a.needTask) {
        log(p, fmt::format("may not go to map {} yet (task {} of {})", a.toMap, holdingFor(p.c).task.taskId,
                           a.needTask));
        return info(p, kLocked);
    }
    const int to = a.toMap < 0 ? spaceStationOf(p.c.gender) : a.toMap;
    const GameMap* map = world_.map(to);
    if (!map) return info(p, kLocked);
    moveTo(p, to, map->spawnX, map->spawnY, fmt::format(" by NPC {}", npcId));
}

// Takes the player to the map (a zone with room, the same zone number if it can), logged as
// a trip from the map it stands in.
void LiveWorld::moveTo(LivePlayer& p, int mapId, int x, int y, const std::string& how) {
    const int from = p.zone ? p.zone->map->id : -1;
    LiveZone* target = zoneWithRoom(mapId, p.zone ? p.zone->id : 0);
    if (!target) return info(p, "Khu vực bên kia đã đầy, hãy quay lại sau");
    log(p, fmt::format("goes from map {} to map {} zone {}{}", from, mapId, target->id, how));
    unplace(p);
    place(p, *target, x, y);
    savePosition(p);
}

// Each zone lists the NPCs of its map that stand there now: all but the wanderers that are
// in another of their maps.
void LiveWorld::placeNpcs() {
    for (auto& [id, zones] : zones_)
        for (size_t z = 0; z < zones.size(); ++z) {
            LiveZone& zone = zones[z];
            zone.npcs.clear();
            for (const MapNpc& n : zone.map->npcs) {
                if (!n.wander.empty()) {
                    std::vector<int>& at = wanderAt_[n.templateId];
                    if (at.size() != zones.size()) at.assign(zones.size(), n.wander.front());
                    if (at[z] != id) continue;
                }
                zone.npcs.push_back(&n);
            }
        }
}

// A wanderer walks on only from a zone where no player is, so nobody sees it vanish from
// under their eyes; it takes the same zone number of its next map.
void LiveWorld::moveWanderers() {
    if (nextWanderAt_ < 0) nextWanderAt_ = now_ + kWanderMs;  // the first walk, a while after start
    if (wanderAt_.empty() || now_ < nextWanderAt_) return;
    nextWanderAt_ = now_ + kWanderMs;
    bool moved = false;
    for (auto& [templateId, at] : wanderAt_)
        for (size_t z = 0; z < at.size(); ++z) {
            LiveZone* zone = zoneOf(at[z], static_cast<int>(z));
            if (!zone || !zone->players.empty()) continue;
            const MapNpc* npc = nullptr;
            for (const MapNpc& n : zone->map->npcs)
                if (n.templateId == templateId && !n.wander.empty()) npc = &n;
            if (!npc) continue;
            auto it = std::find(npc->wander.begin(), npc->wander.end(), at[z]);
            const size_t next =
                it == npc->wander.end() ? 0 : (it - npc->wander.begin() + 1) % npc->wander.size();
            platform::logf(-1, platform::LogLevel::Info, "server: NPC {} walks from map {} to map {} zone {}",
                           templateId, at[z], npc->wander[next], z);
            at[z] = npc->wander[next];
            moved = true;
        }
    if (moved) placeNpcs();
}

// The client has the map on screen again (after it could not read it): who else is here.
void LiveWorld::onFinishLoadMap(LivePlayer& p) {
    if (!p.zone) return;
    for (LivePlayer* other : p.zone->players)
        if (other != &p) sendTo(p, livemsg::charEnter(*other));
    sendNpcAuras(p, *p.zone);
}

}  // namespace kvserver
