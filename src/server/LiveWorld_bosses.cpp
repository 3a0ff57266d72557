// Bosses in the live world, and the extended messages the world sends on its own: a boss shows
// up in one of its maps as a character of the map, is announced in the VIP chat line to every
// player, fights like a monster and, when a player kills it, the kill is announced and its next
// appearance is scheduled. Also what a player gets on entering (automatic play of the map, the
// boss panel's flags through its data store, a notice to the others), NPC speech bubbles and the
// answers of the server's input form.
#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>

#include "platform/Log.h"
#include "server/ByteWriter.h"
#include "server/DialogMessages.h"
#include "server/ExtendedMessages.h"
#include "server/LiveMessages.h"
#include "server/LiveWorld.h"

namespace kvserver {
namespace {

using platform::LogLevel;

constexpr int kBossPkType = 5;                      // free for all: every player may fight it
// Added on top of the skill level's own dx and dy, so a skill with dx 50 lands on a boss up to 170
// away across.
constexpr int kBossReachX = 120, kBossReachY = 80;  // how near a player's attack must be
// The chase range is measured separately across and up or down, which makes a square around the
// boss; the step is the most it walks in one tickBoss call.
constexpr int kBossChaseRange = 300, kBossStep = 8;
constexpr int64_t kBubbleEveryMs = 20000;
// The data-store id of the boss panel's flags (show the kill time, show the killer).
constexpr int32_t kBossPanelFlagsId = 27028;

// Builds the same -5 message that shows a player's character. The client reads the fields by
// position, so their order and widths must stay as they are. Position and HP are the current ones,
// which lets the message serve both a fresh spawn and a player arriving mid-fight.
Message bossEnter(const LiveBoss& b) {
    ByteWriter w;
    w.writeInt(b.charId);
    w.writeInt(-1);  // clan
    w.writeByte(1);  // level
    w.writeBool(false);
    w.writeByte(kBossPkType);
    w.writeByte(0);  // class
    w.writeByte(0);  // gender
    w.writeShort(b.tmpl->head);
    w.writeUTF(b.tmpl->name);
    w.writeLong(b.hp);
    w.writeLong(b.maxHp);
    w.writeShort(b.tmpl->body);
    w.writeShort(b.tmpl->leg);
    w.writeByte(-1);  // bag part: none
    w.writeByte(0);
    w.writeShort(b.x);
    w.writeShort(b.y);
    w.writeShort(0);
    w.writeShort(0);
    w.writeByte(0);  // effects
    w.writeUTF("");  // skeleton
    w.writeByte(0);  // teleport
    w.writeByte(0);
    w.writeShort(-1);
    w.writeByte(0);
    w.writeByte(0);
    w.writeShort(-1);
    w.writeByte(-1);
    w.writeShort(-1);
    return Message{-5, w.take()};
}

}  // namespace

// make runs while the world mutex is held, so it must not call a method that takes the lock again.
// The message is only queued here; locked writes it out after releasing the mutex.
bool LiveWorld::sendToPlayerMade(const std::string& name, const std::function<Message(int32_t)>& make) {
    bool found = false;
    locked([&] {
        if (LivePlayer* p = findByName(name)) {
            sendTo(*p, make(p->c.id));
            found = true;
        }
    });
    return found;
}

// Returns a copy taken under the lock; an unknown map or a zone index out of range gives an empty
// list.
std::vector<LiveBoss> LiveWorld::bossesIn(int mapId, int zone) const {
    std::lock_guard lock(mutex_);
    auto it = zones_.find(mapId);
    if (it == zones_.end() || zone < 0 || static_cast<size_t>(zone) >= it->second.size()) return {};
    return it->second[static_cast<size_t>(zone)].bosses;
}

std::string LiveWorld::spawnBossNow(int templateId, int mapId, int zone) {
    std::string error;
    locked([&] {
        const BossTemplate* t = world_.boss(templateId);
        if (!t) {
            error = fmt::format("no boss template {}", templateId);
            return;
        }
        LiveZone* z = zoneOf(mapId, zone);
        if (!z) {
            error = fmt::format("no map {} zone {} in the world", mapId, zone);
            return;
        }
        // One boss per template may stand in the whole world. The lookup creates a missing
        // schedule entry, which spawnBoss then marks as standing, so tickBosses no longer applies
        // the first-spawn delay to it.
        if (bossSchedule_[t->id].standing) {
            error = fmt::format("{} is already in the world", t->name);
            return;
        }
        spawnBoss(*t, *z);
    });
    return error;
}

// Appends to z.bosses, which can move its elements, so no reference into that list may be held
// across this call.
void LiveWorld::spawnBoss(const BossTemplate& t, LiveZone& z) {
    LiveBoss b;
    // Boss ids are negative and count down from -1000; after -1000000 the count starts over.
    b.charId = nextBossCharId_--;
    if (nextBossCharId_ < -1000000) nextBossCharId_ = -1000;
    b.tmpl = &t;
    b.hp = b.maxHp = t.hp;
    // Stands 120 to the side of the map's spawn point but within the map's width: with spawnX 200
    // and width 10, 320 is cut to 240.
    b.x = std::clamp(z.map->spawnX + 120, 0, z.map->width * 24);
    b.y = z.map->spawnY;
    // The first blow waits a full attack delay, so players near the spawn are not hit the moment
    // it appears.
    b.nextAttackAt = now_ + t.attackDelayMs;
    z.bosses.push_back(b);
    bossSchedule_[t.id].standing = true;
    broadcast(z, bossEnter(b));
    const std::string notice =
        fmt::format("BOSS {} vừa xuất hiện tại {} khu vực {}", t.name, z.map->name, z.id);
    for (auto& [s, p] : players_)
        if (p->zone) sendTo(*p, livemsg::vipChat(notice));
    platform::logf(-1, LogLevel::Info, "server: boss {} appears in map {} zone {} as {}", t.name, z.map->id,
                   z.id, b.charId);
}

void LiveWorld::tickBosses() {
    for (const BossTemplate& t : world_.bosses()) {
        // The first pass that meets a template starts its clock from now; later passes find the
        // entry and leave its time alone.
        auto [it, fresh] = bossSchedule_.try_emplace(t.id);
        BossSchedule& s = it->second;
        if (fresh) s.nextSpawnAt = now_ + t.firstSpawnMs;
        // A standing boss keeps an old nextSpawnAt; bossDies sets the next one, so the interval
        // runs from the death and not from the spawn.
        if (s.standing || now_ < s.nextSpawnAt) continue;
        const int mapId = t.maps[s.nextMap % t.maps.size()];
        // Moves on even when the map has no zone here, so the retry after intervalMs tries the
        // next map. Three maps are visited as 0, 1, 2, 0.
        s.nextMap = (s.nextMap + 1) % t.maps.size();
        if (LiveZone* z = zoneOf(mapId, 0))
            spawnBoss(t, *z);
        else
            s.nextSpawnAt = now_ + t.intervalMs;
    }
    // Decided once for the whole pass, so all zones speak on the same turn.
    const bool bubbles = now_ >= nextBubbleAt_;
    if (bubbles) nextBubbleAt_ = now_ + kBubbleEveryMs;
    for (auto& [id, zones] : zones_)
        for (LiveZone& z : zones) {
            // Runs before the check below, which skips only the speech. tickBoss neither adds nor
            // removes bosses, so this loop's references stay valid.
            for (LiveBoss& b : z.bosses) tickBoss(z, b);
            if (!bubbles || z.players.empty()) continue;
            for (const MapNpc& n : z.map->npcs) {
                const auto& templates = world_.npcTemplates();
                if (n.templateId < 0 || static_cast<size_t>(n.templateId) >= templates.size()) continue;
                const auto& lines = templates[static_cast<size_t>(n.templateId)].bubbles;
                if (!lines.empty())
                    broadcast(z, extmsg::npcSpeech(n.templateId, lines[bubbleTurn_ % lines.size()]));
            }
        }
    if (bubbles) ++bubbleTurn_;
}

// Picks a target afresh on each call, walks towards it and strikes when the delay has passed; with
// no living player in range the boss stands still.
void LiveWorld::tickBoss(LiveZone& z, LiveBoss& b) {
    LivePlayer* target = nullptr;
    for (LivePlayer* p : z.players) {
        if (p->dead || std::abs(p->c.x - b.x) > kBossChaseRange || std::abs(p->c.y - b.y) > kBossChaseRange)
            continue;
        // Nearest is judged across only; on a tie the player earlier in the zone's list stays the
        // target.
        if (!target || std::abs(p->c.x - b.x) < std::abs(target->c.x - b.x)) target = p;
    }
    if (!target) return;
    const int dx = target->c.x - b.x;
    // Closes in to half the attack range but may strike from the full range. With range 60 and a
    // target 50 away it steps 8 and can still hit in the same call, because dx is the distance
    // before the step.
    if (std::abs(dx) > b.tmpl->attackRange / 2) {
        b.x += std::clamp(dx, -kBossStep, kBossStep);
        // The boss takes the target's height at once, so the height check below matters only when
        // it did not step.
        b.y = target->c.y;
        broadcast(z, livemsg::charMove(b.charId, b.x, b.y));
    }
    if (now_ < b.nextAttackAt || std::abs(dx) > b.tmpl->attackRange ||
        std::abs(target->c.y - b.y) > b.tmpl->attackRange)
        return;
    b.nextAttackAt = now_ + b.tmpl->attackDelayMs;
    LivePlayer& victim = *target;
    victim.hp = std::max<int64_t>(0, victim.hp - b.tmpl->damage);
    victim.lastFightAt = now_;
    broadcast(z, livemsg::charHurt(victim.c.id, victim.hp, b.tmpl->damage));
    if (victim.hp > 0) return;
    victim.dead = true;
    // The victim gets its own death message, and the rest of the zone gets the other one, hence
    // the exception in the broadcast.
    sendTo(victim, livemsg::meDie(victim.c.x, victim.c.y, victim.c.power));
    broadcast(z, livemsg::charWaitDie(victim.c.id, victim.c.x, victim.c.y), &victim);
    log(victim, fmt::format("is killed by boss {} in map {}", b.tmpl->name, z.map->id));
}

// Tries the named ids in order until one can be fought: bosses of the zone first, then players
// whom pvpTarget allows. At most one target is struck per request.
void LiveWorld::onAttackChars(LivePlayer& p, const std::vector<int32_t>& charIds) {
    if (!p.zone || p.dead || charIds.empty()) return;
    LiveZone& z = *p.zone;
    const SkillTemplate* t = nullptr;
    const SkillLevel* level = skillLevel(p, p.skillTemplate, &t);
    if (!level || t->type != 1) return;
    auto last = p.lastSkillUse.find(t->id);
    // A quarter of the cooldown is slack: a skill of 1000 ms is accepted again after 750 ms.
    if (last != p.lastSkillUse.end() && now_ - last->second < level->coolDown - level->coolDown / 4) return;
    for (int32_t id : charIds) {
        auto it =
            std::find_if(z.bosses.begin(), z.bosses.end(), [&](const LiveBoss& b) { return b.charId == id; });
        if (it == z.bosses.end()) {
            if (LivePlayer* victim = pvpTarget(p, id)) return attackPlayer(p, *victim, *t, *level);
            platform::logf(-1, LogLevel::Debug, "server: #{} attacks character {}, not one to fight here",
                           p.session, id);
            continue;
        }
        if (std::abs(it->x - p.c.x) > level->dx + kBossReachX ||
            std::abs(it->y - p.c.y) > level->dy + kBossReachY) {
            platform::logf(-1, LogLevel::Debug, "server: #{} boss {} is out of reach", p.session, id);
            continue;
        }
        // Set only once a boss is in reach, so a miss by distance does not start the cooldown.
        p.lastSkillUse[t->id] = now_;
        // The level's damage is a percentage: 150 at 130 gives 195. Division rounds down, so 3 at
        // 20 would be 0 and is raised to 1.
        const int64_t damage = std::max<int64_t>(1, p.damage * level->damage / 100);
        it->hp = std::max<int64_t>(0, it->hp - damage);
        broadcast(z, livemsg::playerHitsChar(p.c.id, level->skillId, it->charId, damage, it->hp == 0));
        // The hit is broadcast first, while the boss still exists for the client. bossDies erases
        // the element, so the iterator must not be used afterwards.
        if (it->hp == 0) bossDies(z, static_cast<size_t>(it - z.bosses.begin()), p);
        return;  // one boss per attack
    }
}

void LiveWorld::bossDies(LiveZone& z, size_t index, LivePlayer& killer) {
    // A copy, because the erase below destroys the element while its id and template are still
    // needed.
    const LiveBoss b = z.bosses[index];
    z.bosses.erase(z.bosses.begin() + static_cast<std::ptrdiff_t>(index));
    BossSchedule& s = bossSchedule_[b.tmpl->id];
    s.standing = false;
    s.nextSpawnAt = now_ + b.tmpl->intervalMs;
    broadcast(z, livemsg::charLeave(b.charId));
    const std::string notice =
        fmt::format("{} vừa tiêu diệt được {} mọi người đều ngưỡng mộ", killer.c.name, b.tmpl->name);
    for (auto& [sid, p] : players_)
        if (p->zone) sendTo(*p, livemsg::vipChat(notice));
    log(killer, fmt::format("kills boss {} in map {} zone {}", b.tmpl->name, z.map->id, z.id));
}

void LiveWorld::sendBossesTo(LivePlayer& p, const LiveZone& z) {
    for (const LiveBoss& b : z.bosses) sendTo(p, bossEnter(b));
}

void LiveWorld::sendMapExtras(LivePlayer& p, const LiveZone& z) {
    // The map's own setting wins; without one, automatic play is allowed exactly where the map has
    // monsters.
    sendTo(p, extmsg::autoPlay(z.map->autoPlay.value_or(!z.map->mobs.empty())));
    // The monsters with an animation of their own: each template's frames once.
    std::vector<int> told;
    for (const LiveMob& m : z.mobs) {
        const int id = m.spawn->templateId;
        // Ten monsters of one template cause one message; templates without frames send nothing.
        if (m.tmpl->frames.empty() || std::find(told.begin(), told.end(), id) != told.end()) continue;
        told.push_back(id);
        sendTo(p, livemsg::bossFrames(id, *m.tmpl));
    }
}

void LiveWorld::welcome(LivePlayer& p) {
    // The boss panel shows kill times and killers here; the store is asked back once so that
    // the server sees the client keeps it.
    sendTo(p, extmsg::storeData(kBossPanelFlagsId, {1, 1}));
    sendTo(p, extmsg::loadData(kBossPanelFlagsId));
    // Skips the newcomer and players who stand in no zone.
    for (auto& [s, other] : players_)
        if (other.get() != &p && other->zone)
            sendTo(*other, extmsg::tickedPlayer(p.c.name + " vừa vào game"));
}

// Only logs the size; nothing from the client's data store is kept in the world.
void LiveWorld::onStoredData(LivePlayer& p, int32_t id, size_t bytes) {
    log(p, fmt::format("keeps {} bytes under data id {}", bytes, id));
}

void LiveWorld::onFormAnswer(LivePlayer& p, const std::vector<std::string>& texts) {
    // formNpc below 0 means no form is open. A wrong number of fields also closes the form, so a
    // second answer is refused.
    if (p.formNpc < 0 || texts.size() != p.formFields) {
        platform::logf(-1, LogLevel::Debug, "server: #{} answers no open form", p.session);
        p.formNpc = -1;
        return;
    }
    std::string joined;
    for (const std::string& t : texts) {
        const std::string clean = cleanChat(t);
        if (clean.empty()) continue;
        // Blank fields leave no gap: "abc", "" and "x" become "abc, x".
        joined += (joined.empty() ? "" : ", ") + clean;
    }
    const int npc = p.formNpc;
    std::string reply = std::move(p.formReply);
    // Closed before the empty check, so a blank answer uses the form up too.
    p.formNpc = -1;
    if (joined.empty()) return info(p, "Bạn chưa nhập gì");
    log(p, fmt::format("fills the form of NPC {}: \"{}\"", npc, joined));
    // Only the first {} is replaced, by plain text insertion, so braces typed by the player are
    // not read as format fields.
    if (size_t at = reply.find("{}"); at != std::string::npos) reply.replace(at, 2, joined);
    if (!reply.empty()) sendTo(p, livemsg::npcChat(npc, reply));
}

}  // namespace kvserver
