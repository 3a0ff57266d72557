// Growth in the live world: the power a kill brings and the skill levels it opens, the KI that
// skills cost, HP and KI coming back with time, and the menu a player opens on another.
#include <fmt/format.h>

#include <algorithm>
#include <cstdint>

#include "platform/Log.h"
#include "server/ByteWriter.h"
#include "server/LiveMessages.h"
#include "server/LiveWorld.h"

namespace kvserver {
namespace {

// -30 sub-command messages.
Message sub30(int sub, ByteWriter& body) {
    // The sub-command byte leads the payload and the body follows, so ownHp yields a 5 and then
    // the long.
    Message m{-30, {static_cast<uint8_t>(sub)}};
    const std::vector<uint8_t> b = body.take();
    m.payload.insert(m.payload.end(), b.begin(), b.end());
    return m;
}
Message ownHp(int64_t hp) {  // -30/5
    ByteWriter w;
    w.writeLong(hp);
    return sub30(5, w);
}
Message ownMp(int64_t mp) {  // -30/6
    ByteWriter w;
    w.writeLong(mp);
    return sub30(6, w);
}
// -30/62: the skill id of the level the character has now.
Message skillLevelUp(int skillId) {
    ByteWriter w;
    w.writeShort(static_cast<int16_t>(skillId));
    return sub30(62, w);
}
// -3: kind byte (2: power and potential), amount long.
Message powerGain(int64_t amount) {
    ByteWriter w;
    w.writeByte(2);
    w.writeLong(amount);
    return Message{-3, w.take()};
}

// The lines of the menu one player opens on another (-30/63: count byte, then caption text,
// text, id short); choosing one answers -30/64 with its id.
constexpr int kGreetLine = 1;

}  // namespace

// Compares each skill's level before and after the power rises, so the snapshot must be taken
// first. A character whose class is unknown gains nothing.
void LiveWorld::gainPower(LivePlayer& p, int64_t amount) {
    if (amount <= 0) return;
    const auto& classes = world_.classes();
    if (p.c.classId < 0 || static_cast<size_t>(p.c.classId) >= classes.size()) return;
    const auto& skills = classes[static_cast<size_t>(p.c.classId)].skills;
    // Holds one entry for each skill in the same order, null for skills not learnt yet, so that
    // index i matches in the loop below.
    std::vector<const SkillLevel*> before;
    for (const SkillTemplate& t : skills) before.push_back(skillLevel(p, t.id, nullptr));
    const int64_t powerBefore = p.c.power;
    // Stops at INT64_MAX instead of overflowing: 5 below the limit, a gain of 10 first lowers the
    // value to 10 below and then lands on the limit. This needs a positive amount, which the first
    // check ensures.
    p.c.power = std::min<int64_t>(p.c.power, INT64_MAX - amount) + amount;
    p.potential = std::min<int64_t>(p.potential, INT64_MAX - amount) + amount;  // kind 2: both
    sendTo(p, powerGain(amount));
    for (size_t i = 0; i < skills.size(); ++i) {
        const SkillLevel* now = skillLevel(p, skills[i].id, nullptr);
        // The pointers lead into the shared class tables, so a different pointer means a different
        // level. A skill just learnt counts too, and a gain that passes several levels reports
        // only the last.
        if (now && now != before[i]) {
            sendTo(p, skillLevelUp(now->skillId));
            log(p, fmt::format("reaches level {} of skill {}", now->point, skills[i].name));
        }
    }
    auraMayChange(p, powerBefore);
}

// Type 1 takes a percentage of the full KI, at least 1: manaUse 15 with mpFull 200 costs 30. Type
// 2 costs a flat 1, and other types take manaUse as the amount itself.
int64_t LiveWorld::manaCost(const LivePlayer& p, const SkillTemplate& t, const SkillLevel& level) {
    switch (t.manaUseType) {
        case 2:
            return 1;
        case 1:
            return std::max<int64_t>(1, p.mpFull * level.manaUse / 100);
        default:
            return level.manaUse;
    }
}

bool LiveWorld::spendMana(LivePlayer& p, const SkillTemplate& t, const SkillLevel& level) {
    const int64_t cost = manaCost(p, t, level);
    // A free skill succeeds without any message, as the KI has not changed.
    if (cost <= 0) return true;
    if (p.mp < cost) {
        platform::logf(-1, platform::LogLevel::Debug, "server: #{} has {} KI, skill {} needs {}", p.session,
                       p.mp, t.id, cost);
        return false;
    }
    p.mp -= cost;
    sendTo(p, ownMp(p.mp));
    return true;
}

void LiveWorld::regenerate() {
    // One timer serves all players, so they recover on the same beat.
    if (now_ < nextRegenAt_) return;
    nextRegenAt_ = now_ + kRegenMs;
    for (auto& [session, owned] : players_) {
        LivePlayer& p = *owned;
        // The quiet time after a fight is the same kRegenMs. The dead are left out, or they would
        // regain HP without onRevive.
        if (p.dead || !p.zone || now_ - p.lastFightAt < kRegenMs) continue;
        // Out of a fight, a twentieth of the full values every five seconds.
        if (p.hp < p.hpFull) {
            // With 500 full HP this adds 25, and 490 stops at 500. The minimum of 1 lets
            // characters with less than 20 full HP recover as well.
            p.hp = std::min(p.hpFull, p.hp + std::max<int64_t>(1, p.hpFull / 20));
            sendTo(p, ownHp(p.hp));
        }
        if (p.mp < p.mpFull) {
            p.mp = std::min(p.mpFull, p.mp + std::max<int64_t>(1, p.mpFull / 20));
            sendTo(p, ownMp(p.mp));
        }
    }
}

// Returns an empty text on success and the reason otherwise. The work runs inside locked because
// it changes the zones that tick also works on.
std::string LiveWorld::resetMap(int mapId) {
    std::string error;
    locked([&] {
        auto it = zones_.find(mapId);
        if (it == zones_.end()) {
            error = fmt::format("no map {} in the world", mapId);
            return;
        }
        for (LiveZone& z : it->second) {
            for (LiveMob& m : z.mobs) {
                m.alive = true;
                // maxHp is left as it is, so a super monster stays super, and this return does not
                // count towards its respawns.
                m.hp = m.maxHp;
                m.x = m.spawn->x;
                m.y = m.spawn->y;
            }
            z.items.clear();
            // Sent after the monsters and items are reset, because the message is built from the
            // zone itself.
            broadcast(z, livemsg::mapReset(z));
        }
        platform::logf(-1, platform::LogLevel::Info, "server: map {} starts over", mapId);
    });
    return error;
}

// Only notes the time, which onAttackMobs checks when the skill is fired; KI is spent there, not
// here. A second start begins the charge over.
void LiveWorld::onChargeStart(LivePlayer& p) {
    const SkillTemplate* t = nullptr;
    const SkillLevel* level = skillLevel(p, p.skillTemplate, &t);
    if (!level || t->type != 4 || p.dead || !p.zone) return;
    p.chargeSince = now_;
    broadcast(*p.zone, livemsg::chargeState(1, p.c.id, level->skillId), &p);
}

void LiveWorld::onChargeCancel(LivePlayer& p) {
    if (p.chargeSince < 0) return;
    // Cleared before the skill is looked up, so the charge ends even if there is nothing to
    // broadcast.
    p.chargeSince = -1;
    const SkillLevel* level = skillLevel(p, p.skillTemplate, nullptr);
    if (p.zone && level) broadcast(*p.zone, livemsg::chargeState(2, p.c.id, level->skillId), &p);
}

void LiveWorld::onPlayerMenu(LivePlayer& p, int32_t targetId) {
    const LivePlayer* other = findChar(targetId);
    if (!other || other == &p || other->zone != p.zone) return;
    ByteWriter w;
    // The count must match the number of lines written after it.
    w.writeByte(1);
    w.writeUTF("Chào hỏi");
    w.writeUTF(fmt::format("Chào {}", other->c.name));
    w.writeShort(kGreetLine);
    sendTo(p, sub30(63, w));
}

void LiveWorld::onPlayerMenuLine(LivePlayer& p, int32_t targetId, int line) {
    LivePlayer* other = findChar(targetId);
    // The target is looked up and checked again, since it may have left the zone after the menu
    // was opened.
    if (!other || other == &p || other->zone != p.zone || line != kGreetLine) return;
    broadcast(*p.zone, livemsg::charChat(p.c.id, fmt::format("Chào {}!", other->c.name)));
    log(p, fmt::format("greets \"{}\"", other->c.name));
}

}  // namespace kvserver
