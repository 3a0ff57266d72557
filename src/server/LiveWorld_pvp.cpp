// Players fighting players, in the maps that allow it (atlas.json "pvp"; the default world has
// the arena of map 129, reached from the Ferrun station, map 52). Rules, kept small:
// - In such a map every player is free for all (PK type 5): the type goes out with the
//   character (-5) to the others and by -30/35 to the player itself on entering; leaving for
//   another map sets it back to 0.
// - An attack on a player (-60, or the characters of -4) needs an attacking skill of the class,
//   off its cool-down, the KI it costs and the victim within its reach (with the slack
//   monsters get). It takes the attacker's damage for the skill less the victim's defence, at
//   least 1. The zone sees the blow (-60) and the victim's new hp (56).
// - A victim at 0 hp dies (-17 to it, -8 to the others) and the killer joins its enemy list.
#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>

#include "platform/Log.h"
#include "server/LiveMessages.h"
#include "server/LiveWorld.h"

namespace kvserver {
namespace {

using platform::LogLevel;

constexpr int kReachSlackX = 40, kReachSlackY = 60;

}  // namespace

void LiveWorld::updatePkType(LivePlayer& p) {
    const int type = p.zone && p.zone->map->pvp ? kPkFreeForAll : 0;
    if (type == p.pkType) return;
    p.pkType = type;
    sendTo(p, livemsg::pkType(p.c.id, type));
}

LivePlayer* LiveWorld::pvpTarget(LivePlayer& attacker, int32_t charId) {
    if (!attacker.zone || !attacker.zone->map->pvp || charId == attacker.c.id) return nullptr;
    for (LivePlayer* v : attacker.zone->players)
        if (v->c.id == charId) return v;
    return nullptr;
}

void LiveWorld::attackPlayer(LivePlayer& p, LivePlayer& victim, const SkillTemplate& t,
                             const SkillLevel& level) {
    if (victim.dead) return;
    if (std::abs(victim.c.x - p.c.x) > level.dx + kReachSlackX ||
        std::abs(victim.c.y - p.c.y) > level.dy + kReachSlackY) {
        platform::logf(-1, LogLevel::Debug, "server: #{} player {} is out of reach", p.session, victim.c.id);
        return;
    }
    if (!spendMana(p, t, level)) return;
    p.lastSkillUse[t.id] = now_;
    p.lastFightAt = victim.lastFightAt = now_;
    const int64_t damage = std::max<int64_t>(1, p.damage * level.damage / 100 - victim.defence);
    victim.hp = std::max<int64_t>(0, victim.hp - damage);
    LiveZone& z = *p.zone;
    broadcast(z, livemsg::playerHitsChar(p.c.id, level.skillId, victim.c.id, -1, false));
    broadcast(z, livemsg::charHurt(victim.c.id, victim.hp, damage));
    if (victim.hp > 0) return;
    victim.dead = true;
    sendTo(victim, livemsg::meDie(victim.c.x, victim.c.y, victim.c.power));
    broadcast(z, livemsg::charWaitDie(victim.c.id, victim.c.x, victim.c.y), &victim);
    info(victim, fmt::format("Bạn bị {} hạ gục", p.c.name));
    info(p, fmt::format("Bạn đã hạ gục {}", victim.c.name));
    if (social_) social_->addKill(victim.c.id, p.c.id);
    log(victim, fmt::format("is killed by player \"{}\" in map {}", p.c.name, z.map->id));
}

}  // namespace kvserver
