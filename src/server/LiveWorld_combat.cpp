// Fighting in the live world: players' attacks with the skills of their class, monsters
// patrolling, chasing and attacking players, deaths, drops, respawns and revivals.
#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>

#include "platform/Log.h"
#include "server/LiveMessages.h"
#include "server/LiveWorld.h"

namespace kvserver {
namespace {

using platform::LogLevel;

// Runs the fighting of the live world. Requests such as onAttackMobs and onRevive act for one
// player at once, while tick drives what happens with time: respawns, chases, monster attacks,
// auto-training and expiring items. Players' blows that empty a monster's HP end in killMob, which
// marks it dead and sets the time at which tickZone brings it back. Monsters' blows go through
// hurtPlayer, whose dead flag holds a player out of the fight until onRevive clears it. The code
// compares its stored times with the shared clock now_.
constexpr int kTileSize = 24;
// The client reports positions a little late and animates monsters on its own, so a target
// counts as in reach this much beyond the skill's range.
constexpr int kReachSlackX = 40, kReachSlackY = 60;

// Horizontal distance from x to the stretch a monster patrols.
int distanceToPatrol(const LiveMob& m, int x) {
    // With a spawn at x 300 and rangeMove 50 the stretch is 250 to 350, so x 400 gives 50 and x
    // 270 gives 0.
    int lo = m.spawn->x - m.tmpl->rangeMove, hi = m.spawn->x + m.tmpl->rangeMove;
    return x < lo ? lo - x : x > hi ? x - hi : 0;
}

}  // namespace

// The highest level of the template the character's power allows; nothing when the class
// has no such skill or the character has not learnt it.
const SkillLevel* LiveWorld::skillLevel(const LivePlayer& p, int templateId,
                                        const SkillTemplate** tmpl) const {
    // The last level whose powRequire is met wins, so this yields the highest one only while
    // levels are listed by rising power. tmpl is written only when a level is found; callers must
    // test the result before they use it.
    const auto& classes = world_.classes();
    if (p.c.classId < 0 || static_cast<size_t>(p.c.classId) >= classes.size()) return nullptr;
    for (const SkillTemplate& t : classes[static_cast<size_t>(p.c.classId)].skills) {
        if (t.id != templateId) continue;
        const SkillLevel* best = nullptr;
        for (const SkillLevel& l : t.levels)
            if (l.powRequire <= p.c.power) best = &l;
        if (best && tmpl) *tmpl = &t;
        return best;
    }
    return nullptr;
}

// Only the template id is kept. The level is looked up again at each attack, so power gained later
// counts without selecting the skill anew.
void LiveWorld::onSelectSkill(LivePlayer& p, int templateId) {
    if (!skillLevel(p, templateId, nullptr)) {
        platform::logf(-1, LogLevel::Debug, "server: #{} selects skill {} it does not have", p.session,
                       templateId);
        return;
    }
    p.skillTemplate = templateId;
}

// Checks run from cheapest to costliest, and nothing is changed until they have all passed: skill,
// cool-down, targets, charge, then KI. A refused attack therefore costs no KI and starts no
// cool-down.
void LiveWorld::onAttackMobs(LivePlayer& p, const std::vector<int>& mobs) {
    if (!p.zone || p.dead || mobs.empty()) return;
    LiveZone& z = *p.zone;
    const SkillTemplate* t = nullptr;
    const SkillLevel* level = skillLevel(p, p.skillTemplate, &t);
    const bool charged = level && t->type == 4;
    if (!level || (t->type != 1 && !charged)) {
        platform::logf(-1, LogLevel::Debug, "server: #{} attacks without an attacking skill", p.session);
        return;
    }
    // Cool-down, with a quarter of it as slack for the client's own clock.
    auto last = p.lastSkillUse.find(t->id);
    // A cool-down of 1000 lets the next use through after 750. The times are kept by template id,
    // so each skill cools down on its own.
    if (last != p.lastSkillUse.end() && now_ - last->second < level->coolDown - level->coolDown / 4) {
        platform::logf(-1, LogLevel::Debug, "server: #{} skill {} still cooling down", p.session, t->id);
        return;
    }
    std::vector<int> hits;
    // A maxFight of zero or less still allows one target.
    size_t maxTargets = static_cast<size_t>(std::max(level->maxFight, 1));
    for (int id : mobs) {
        if (hits.size() >= maxTargets) break;
        // The ids index z.mobs directly, so the range must be checked before the lookup below. An
        // id sent twice is dropped too, or one attack would strike the same monster twice.
        if (id < 0 || static_cast<size_t>(id) >= z.mobs.size() ||
            std::find(hits.begin(), hits.end(), id) != hits.end()) {
            platform::logf(-1, LogLevel::Debug, "server: #{} attacks monster {}, not in map {} zone {}",
                           p.session, id, z.map->id, z.id);
            continue;
        }
        const LiveMob& m = z.mobs[static_cast<size_t>(id)];
        if (!m.alive) continue;
        // Horizontally the whole patrol stretch counts, not m.x, as the client may show the
        // monster elsewhere on it. With dx 100, a player up to 140 from the stretch is in reach.
        if (distanceToPatrol(m, p.c.x) > level->dx + kReachSlackX ||
            std::abs(p.c.y - m.y) > level->dy + kReachSlackY) {
            platform::logf(-1, LogLevel::Debug, "server: #{} monster {} is out of reach", p.session, id);
            continue;
        }
        hits.push_back(id);
    }
    if (hits.empty()) return;
    // Three quarters of kChargeMs must have passed since onChargeStart; a negative chargeSince
    // means no charge is running. A shot fired too early leaves the charge running, so a later one
    // can still succeed.
    if (charged && (p.chargeSince < 0 || now_ - p.chargeSince < kChargeMs - kChargeMs / 4)) {
        platform::logf(-1, LogLevel::Debug, "server: #{} fires skill {} without its charge", p.session, t->id);
        return;
    }
    // This must stay the last check, because it takes the KI as soon as it succeeds.
    if (!spendMana(p, *t, *level)) return;
    p.lastSkillUse[t->id] = now_;
    p.lastFightAt = now_;
    if (charged) {
        p.chargeSince = -1;
        broadcast(z, livemsg::chargeFired(p.c.id, level->skillId, hits), &p);
        log(p, fmt::format("fires {} on {} monster(s)", t->name, hits.size()));
    } else {
        broadcast(z, livemsg::charUseSkill(p.c.id, level->skillId, hits), &p);
    }
    // The level's damage is a percentage of the player's: 250 at 120 gives 300. Each target takes
    // the full amount, not a share of it.
    int64_t damage = std::max<int64_t>(1, p.damage * level->damage / 100);
    p.fightsMob = hits.front();
    for (int id : hits) {
        LiveMob& m = z.mobs[static_cast<size_t>(id)];
        m.hp -= damage;
        if (m.hp <= 0)
            killMob(z, m, p, damage);
        else
            broadcast(z, livemsg::mobHit(m.index, m.hp, damage));
    }
}

// The monster keeps its place in z.mobs, as its index is its id for the clients. Callers have
// already taken the damage off its HP and pass the amount on for the death message.
void LiveWorld::killMob(LiveZone& z, LiveMob& mob, LivePlayer& killer, int64_t damage, bool byPet) {
    mob.hp = 0;
    mob.alive = false;
    mob.respawnAt = now_ + mob.tmpl->respawnMs;
    std::vector<GroundItem> drops;
    if (!mob.tmpl->drops.empty()) {
        GroundItem item;
        // The next free item id of the zone, below 32768.
        for (int tries = 0; tries < 32768; ++tries) {
            int id = z.nextItemId;
            // The counter moves on past taken ids as well, and after 32767 it starts again at 0. A
            // freed id is thus not handed out again until the counter comes round.
            z.nextItemId = (z.nextItemId + 1) % 32768;
            if (std::none_of(z.items.begin(), z.items.end(),
                             [&](const GroundItem& g) { return g.id == id; })) {
                item.id = id;
                break;
            }
        }
        // Drops come in turn, not by chance: with three entries, a nextDrop of 4 picks index 1.
        item.templateId = mob.tmpl->drops[mob.nextDrop % mob.tmpl->drops.size()];
        ++mob.nextDrop;
        // The map's width is in tiles: 100 tiles keep x within 0 to 2400.
        item.x = std::clamp(mob.x, 0, z.map->width * kTileSize);
        item.y = mob.spawn->y;
        item.owner = killer.c.id;
        item.ownerUntil = now_ + options_.itemOwnerMs;
        item.expiresAt = now_ + options_.itemLifetimeMs;
        z.items.push_back(item);
        drops.push_back(item);
    }
    // Sent once the drops are built, since the death message carries them along.
    broadcast(z, livemsg::mobDie(mob.index, damage, drops));
    dungeonKill(z);
    log(killer,
        fmt::format("kills monster {} ({}) in map {} zone {}{}", mob.index, mob.tmpl->name, z.map->id, z.id,
                    drops.empty() ? std::string()
                                  : fmt::format(", which drops item {} (template {})", drops[0].id,
                                                drops[0].templateId)));
    onTaskKill(killer, mob.spawn->templateId, mob.x, mob.y);
    // The killer's power grows by a tenth of the monster's HP (the pet's grows itself).
    if (!byPet) gainPower(killer, std::max<int64_t>(1, mob.maxHp / 10));
}

// Range and attack delay are the caller's business; tickZone checks both before it calls this.
void LiveWorld::hurtPlayer(LiveZone& z, LiveMob& mob, LivePlayer& victim) {
    // HP stops at zero: 20 HP against 30 damage leaves 0, which the death test below relies on.
    victim.hp = std::max<int64_t>(0, victim.hp - mob.tmpl->damage);
    // Holds off regenerate, which skips players who fought less than kRegenMs ago.
    victim.lastFightAt = now_;
    victim.fightsMob = mob.index;
    sendTo(victim, livemsg::mobAttackMe(mob.index, victim.hp, victim.mp));
    broadcast(z, livemsg::mobAttackChar(mob.index, victim.c.id, victim.hp, victim.mp), &victim);
    if (victim.hp > 0) return;
    // From here monsters, onAttackMobs, auto-training and regenerate all pass the player over. It
    // stays in its zone, which onRevive needs.
    victim.dead = true;
    sendTo(victim, livemsg::meDie(victim.c.x, victim.c.y, victim.c.power));
    broadcast(z, livemsg::charWaitDie(victim.c.id, victim.c.x, victim.c.y), &victim);
    log(victim, fmt::format("is killed by monster {} ({}) in map {}", mob.index, mob.tmpl->name, z.map->id));
}

void LiveWorld::onRevive(LivePlayer& p, bool inPlace) {
    if (!p.zone || !p.dead) return;
    p.dead = false;
    p.hp = p.hpFull;
    p.mp = p.mpFull;
    sendTo(p, livemsg::meRevive());
    if (inPlace) {
        broadcast(*p.zone, livemsg::charRevive(p.c.id, p.c.x, p.c.y), &p);
        log(p, "revives where it fell");
        return;
    }
    const GenderStart* start = world_.genderStart(p.c.gender);
    const GameMap* home = start ? world_.map(start->homeMap) : nullptr;
    LiveZone* z = home ? zoneWithRoom(home->id, p.zone->id) : nullptr;
    if (!z && home && p.zone->map == home) z = p.zone;  // the home is full, but it is in it
    // Home: at its spawn point; no home with room: up again where it fell.
    const bool atHome = z != nullptr;
    // atHome has to be worked out before this line, since afterwards z is set in either case. When
    // it is true, home is not null, because z could only have been found through home.
    if (!z) z = p.zone;
    int x = atHome ? home->spawnX : p.c.x, y = atHome ? home->spawnY : p.c.y;
    log(p, fmt::format("goes back to town, map {}", z->map->id));
    // The target zone is already held in z, so the move does not depend on p.zone once the player
    // is taken out.
    unplace(p);
    place(p, *z, x, y);
    sendTo(p, livemsg::ownStats(p));
    savePosition(p);
}

// ---- the world tick ----

void LiveWorld::tick() {
    // Zones go first, so a player killed by a monster in this tick is already dead for the
    // auto-training and regeneration that follow.
    for (auto& [id, zones] : zones_)
        for (LiveZone& z : zones) tickZone(z);
    tickBosses();
    for (auto& [session, p] : players_) tickAutoTraining(*p);
    tickPets();
    regenerate();
}

// Auto-training: once a second the server strikes, for the player, the living monster nearest
// to where the player stands, within kAutoTrainReach; the client only keeps the position.
void LiveWorld::tickAutoTraining(LivePlayer& p) {
    if (p.autoTrainUntil == 0 || !p.zone) return;
    // Tested before the dead check, so the training time also runs out for a player lying dead.
    if (now_ >= p.autoTrainUntil) {
        p.autoTrainUntil = 0;
        log(p, "stops auto-training");
        return;
    }
    if (p.dead || now_ < p.nextAutoTrainAt) return;
    // Set before the search, so a search that finds nothing also waits the full interval.
    p.nextAutoTrainAt = now_ + kAutoTrainStrikeMs;
    LiveZone& z = *p.zone;
    LiveMob* target = nullptr;
    for (LiveMob& m : z.mobs) {
        // The reach is a square around the player, and among the monsters in it only the
        // horizontal distance decides which is nearest.
        if (!m.alive || std::abs(m.x - p.c.x) > kAutoTrainReach || std::abs(m.y - p.c.y) > kAutoTrainReach)
            continue;
        if (!target || std::abs(m.x - p.c.x) < std::abs(target->x - p.c.x)) target = &m;
    }
    if (!target) return;
    p.fightsMob = target->index;  // the pet joins in
    // The bare damage of the player, with no skill percentage, KI cost or cool-down.
    const int64_t damage = std::max<int64_t>(1, p.damage);
    target->hp -= damage;
    if (target->hp <= 0)
        killMob(z, *target, p, damage);
    else
        broadcast(z, livemsg::mobHit(target->index, target->hp, damage));
}

void LiveWorld::tickZone(LiveZone& z) {
    tickDungeon(z);
    tickSummoned(z);
    for (LiveMob& m : z.mobs) {
        if (!m.alive) {
            if (now_ < m.respawnAt) continue;
            m.alive = true;
            // Every superEvery-th respawn comes back as a super monster, stronger by superHpTimes.
            ++m.respawns;
            // With superEvery 10, respawns 10, 20 and so on are super; 0 turns this off. The
            // monster's first life is not counted.
            const bool super = m.tmpl->superEvery > 0 && m.respawns % m.tmpl->superEvery == 0;
            m.levelBoss = super ? 1 : 0;
            // Computed anew from the spawn's HP, so super strength lasts one life: 500 HP with
            // superHpTimes 10 gives 5000, and the next plain respawn 500 again.
            m.maxHp = std::max<int64_t>(m.spawn->hp, 1) * (super ? m.tmpl->superHpTimes : 1);
            m.hp = m.maxHp;
            if (super)
                platform::logf(-1, LogLevel::Info,
                               "server: monster {} ({}) of map {} zone {} comes back super", m.index,
                               m.tmpl->name, z.map->id, z.id);
            m.x = m.spawn->x;
            m.y = m.spawn->y;
            broadcast(z, livemsg::mobRespawn(m));
            continue;
        }
        const MobTemplate& t = *m.tmpl;
        int lo = m.spawn->x - t.rangeMove, hi = m.spawn->x + t.rangeMove;
        // The nearest living player near the stretch it patrols.
        LivePlayer* target = nullptr;
        if (t.damage > 0)
            for (LivePlayer* p : z.players) {
                // Measured from the stretch, not from the monster, so it only picks players it can
                // strike without leaving its patrol. With a stretch of 250 to 350 and attackRange
                // 60, a player at 400 can be hit from 350.
                if (p->dead || distanceToPatrol(m, p->c.x) > t.attackRange ||
                    std::abs(p->c.y - m.y) > t.attackRange)
                    continue;
                if (!target || std::abs(p->c.x - m.x) < std::abs(target->c.x - m.x)) target = p;
            }
        if (target) {
            int gap = target->c.x - m.x;
            m.dir = gap >= 0 ? 1 : -1;
            if (std::abs(gap) <= t.attackRange) {
                if (now_ >= m.nextAttackAt) {
                    hurtPlayer(z, m, *target);
                    m.nextAttackAt = now_ + t.attackDelayMs;
                }
            } else {
                // Speed 2 gives steps of (2 + 1) * 3 = 9, cut to the gap so that it does not
                // overrun the player.
                int step = std::min(std::abs(gap), (std::max(t.speed, 1) + 1) * 3);
                m.x = std::clamp(m.x + m.dir * step, lo, hi);
            }
            // A monster with a target does not patrol, even while it waits for its next attack.
            continue;
        }
        if (t.rangeMove <= 0 || t.speed <= 0) continue;
        m.x += m.dir * t.speed;
        // Being set exactly on the end and turned round keeps the patrol within lo and hi.
        if (m.x >= hi) m.x = hi, m.dir = -1;
        if (m.x <= lo) m.x = lo, m.dir = 1;
    }
    for (auto it = z.items.begin(); it != z.items.end();) {
        if (now_ < it->expiresAt) {
            ++it;
            continue;
        }
        // The id must be read before erase makes the iterator invalid; erase then returns the next
        // item.
        broadcast(z, livemsg::itemRemoved(it->id));
        it = z.items.erase(it);
    }
}

}  // namespace kvserver
