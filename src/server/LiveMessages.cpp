/*
 * Turns the state of the live world into the binary messages sent to clients. Each function writes
 * its fields in a fixed order and returns a self-contained Message; nothing is kept between calls
 * and no lock is taken, so the caller must keep the zone or player unchanged while a message is
 * built. The fields carry no names or tags, so a changed width or order shifts whatever follows.
 * Lists such as drops, captions and zones are cut to what their count byte can carry. Commands -30
 * and -45 each serve several builders, told apart by their first byte.
 */
#include "server/LiveMessages.h"

#include <algorithm>

#include "server/Auras.h"
#include "server/ByteWriter.h"
#include "server/ServerMessages.h"

namespace kvserver::livemsg {
namespace {

Message make(int8_t command, ByteWriter& w) {
    return Message{command, w.take()};
}

// Saturates instead of wrapping: 3000000000 becomes 2147483647, where a plain cast would turn it
// negative.
int64_t clampInt(int64_t v) {
    return std::clamp<int64_t>(v, INT32_MIN, INT32_MAX);
}


// Shared by mapInfo() and mobDie(), so an item has the same layout whether it was already lying
// there or has just dropped.
void writeDrop(ByteWriter& w, const GroundItem& item) {
    w.writeShort(item.id);
    w.writeShort(item.templateId);
    w.writeShort(item.x);
    w.writeShort(item.y);
    w.writeInt(item.owner);
}

}  // namespace

// -24: map header, own position, waypoints, monsters, NPCs, map items, background items,
// no key-value pairs, background type, transport type, then the teleport kind (0). A dead
// monster is listed gone (state 0) and comes back with its respawn message.
Message mapInfo(const LiveZone& zone, int x, int y) {
    const GameMap& map = *zone.map;
    ByteWriter w;
    msg::writeMapHead(w, map, zone.id, x, y);
    w.writeByte(static_cast<int>(zone.mobs.size()));
    // Dead monsters keep their row, so the number of rows agrees with the count written above.
    for (const LiveMob& m : zone.mobs)
        msg::writeMobRow(w, *m.spawn, m.alive ? m.hp : 0, m.maxHp, m.alive ? msg::kMobIdle : msg::kMobGone,
                         m.levelBoss);
    msg::writeMapNpcs(w, zone.npcs);
    // The same capped number drives the count and the loop; items past the 127th are left out of
    // the message.
    size_t items = std::min<size_t>(zone.items.size(), 127);
    w.writeByte(static_cast<int>(items));
    for (size_t i = 0; i < items; ++i) writeDrop(w, zone.items[i]);
    msg::writeMapTail(w, map);
    return make(-24, w);
}

// -42: base hp, mp and damage, full hp and mp, hp, mp; speed and the growth per 1000
// potential points; full damage, defence, critical; potential; points per add; base defence
// and critical; seven resistances (all 0) and four flags (all off).
Message ownStats(const LivePlayer& p) {
    ByteWriter w;
    // Base and full values are filled from the same fields, which is why hpFull, mpFull and damage
    // each appear twice.
    w.writeLong(p.hpFull);
    w.writeLong(p.mpFull);
    w.writeLong(p.damage);
    w.writeLong(p.hpFull);
    w.writeLong(p.mpFull);
    w.writeLong(p.hp);
    w.writeLong(p.mp);
    w.writeByte(p.speed);
    w.writeByte(20);
    w.writeByte(20);
    w.writeByte(1);
    w.writeLong(p.damage);
    w.writeInt(static_cast<int32_t>(std::min<int64_t>(p.defence, INT32_MAX)));
    w.writeByte(static_cast<int>(std::min<int64_t>(p.critical, 127)));
    w.writeLong(p.potential);
    w.writeShort(1);
    // Defence goes out a second time in a narrower field: 40000 is sent whole in the int above but
    // as 32767 here. Clamping before the cast keeps large values from turning negative.
    w.writeShort(static_cast<int>(std::min<int64_t>(p.defence, 32767)));
    w.writeByte(static_cast<int>(std::min<int64_t>(p.critical, 127)));
    for (int i = 0; i < 7; ++i) w.writeInt(0);
    for (int i = 0; i < 4; ++i) w.writeBool(false);
    return make(-42, w);
}

Message bag(const Bag& bag) {
    ByteWriter w;
    w.writeByte(0);
    w.writeByte(static_cast<int>(std::min<size_t>(bag.size(), 255)));
    // Empty slots are written too, as a null item, so an item's position in the message equals its
    // slot in the bag. A bag of 300 slots is cut to the first 255, matching the count.
    for (size_t i = 0; i < bag.size() && i < 255; ++i) msg::writeItem(w, bag[i] ? &*bag[i] : nullptr);
    return make(-36, w);
}

namespace {

// The character block: level 1, visible, its fight mode, no bag part, no effects, the skeleton
// it wears.
void writeCharBlock(ByteWriter& w, const LivePlayer& p) {
    // Both charEnter() and charRebuild() embed this block, so a change to its fields alters both
    // messages.
    const CharacterRecord& c = p.c;
    w.writeByte(1);
    w.writeBool(false);
    w.writeByte(p.pkType);
    w.writeByte(c.classId);
    w.writeByte(c.gender);
    w.writeShort(c.head);
    w.writeUTF(c.name);
    // A dead player is sent with 0 hp, whatever p.hp holds.
    w.writeLong(p.dead ? 0 : p.hp);
    w.writeLong(p.hpFull);
    w.writeShort(c.body);
    w.writeShort(c.leg);
    w.writeByte(-1);  // bag part: none
    w.writeByte(0);
    w.writeShort(c.x);
    w.writeShort(c.y);
    w.writeShort(0);
    w.writeShort(0);
    w.writeByte(0);  // effects
    w.writeUTF(p.skeleton);
}

// The aura its power earns, no set-item effect (-1), no hat (-1).
void writeLooks(ByteWriter& w, const LivePlayer& p) {
    // Kept apart from the character block because charRebuild() puts it directly behind the block,
    // while charEnter() writes five other fields in between.
    w.writeShort(auraForPower(p.c.power));
    w.writeByte(-1);
    w.writeShort(-1);
}

}  // namespace

// -5: id, clan id (-1: none), the character block, then arrival kind 0, not a monkey, no mount
// (-1), no flag, nhập-thể off, and the looks.
Message charEnter(const LivePlayer& p) {
    ByteWriter w;
    w.writeInt(p.c.id);
    w.writeInt(-1);
    writeCharBlock(w, p);
    w.writeByte(0);
    w.writeByte(0);
    w.writeShort(-1);
    w.writeByte(0);
    w.writeByte(0);
    writeLooks(w, p);
    return make(-5, w);
}

// -30/7: id, clan id, the character block, the looks.
Message charRebuild(const LivePlayer& p) {
    ByteWriter w;
    // Selects the kind of -30 message; pkType() sends the same command with 35 here.
    w.writeByte(7);
    w.writeInt(p.c.id);
    w.writeInt(-1);
    writeCharBlock(w, p);
    writeLooks(w, p);
    return make(-30, w);
}

Message pkType(int32_t charId, int type) {
    ByteWriter w;
    w.writeByte(35);
    w.writeInt(charId);
    w.writeByte(type);
    return make(-30, w);
}

Message playerHitsChar(int32_t attacker, int skillId, int32_t victim, int64_t damage, bool dead) {
    ByteWriter w;
    w.writeInt(attacker);
    w.writeByte(skillId);
    w.writeByte(1);
    w.writeInt(victim);
    // Only a negative value means a blow without a result. A damage of 0 takes the full path and
    // is sent as 0 together with the dead flag.
    if (damage < 0) {
        w.writeByte(0);
        return make(-60, w);
    }
    w.writeByte(1);
    w.writeByte(0);
    w.writeLong(damage);
    w.writeBool(dead);
    w.writeBool(false);
    return make(-60, w);
}

Message charHurt(int32_t charId, int64_t hp, int64_t damage) {
    ByteWriter w;
    w.writeInt(charId);
    w.writeLong(hp);
    w.writeLong(damage);
    w.writeBool(false);
    w.writeByte(-1);
    return make(56, w);
}

Message bossFrames(int templateId, const MobTemplate& t) {
    ByteWriter w;
    w.writeByte(templateId);
    w.writeByte(static_cast<int>(std::min<size_t>(t.frames.size(), 255)));
    for (const auto& [state, ids] : t.frames) {
        w.writeByte(state);
        // The count and the loop below share the limit of 255; if they differed, the next state
        // would be read from the middle of the id list.
        w.writeByte(static_cast<int>(std::min<size_t>(ids.size(), 255)));
        for (size_t i = 0; i < ids.size() && i < 255; ++i) w.writeShort(ids[i]);
    }
    return make(11, w);
}

Message npcAuras(const std::vector<NpcAura>& auras) {
    ByteWriter w;
    const size_t n = std::min<size_t>(auras.size(), 255);
    w.writeByte(static_cast<int>(n));
    for (size_t i = 0; i < n; ++i) {
        w.writeByte(auras[i].templateId);
        w.writeShort(auras[i].aura);
    }
    return make(-23, w);
}

Message charLeave(int32_t charId) {
    ByteWriter w;
    w.writeInt(charId);
    return make(-6, w);
}

Message charMove(int32_t charId, int x, int y) {
    ByteWriter w;
    w.writeInt(charId);
    w.writeShort(x);
    w.writeShort(y);
    return make(-7, w);
}

// -22: n ubyte x [monster index ubyte, hp long, x short, y short]
Message mapReset(const LiveZone& zone) {
    ByteWriter w;
    const size_t n = std::min<size_t>(zone.mobs.size(), 255);
    w.writeByte(static_cast<int>(n));
    for (size_t i = 0; i < n; ++i) {
        const LiveMob& m = zone.mobs[i];
        // Each entry names its monster by index, so a reader need not rely on the order of the
        // list.
        w.writeByte(m.index);
        w.writeLong(m.hp);
        w.writeShort(static_cast<int16_t>(m.x));
        w.writeShort(static_cast<int16_t>(m.y));
    }
    return make(-22, w);
}

// Meant for statuses 1 and 2. Status 3 announces a monster list after the skill id, which only
// chargeFired() writes.
Message chargeState(int status, int32_t charId, int skillId) {
    ByteWriter w;
    w.writeByte(status);
    w.writeInt(charId);
    w.writeShort(static_cast<int16_t>(skillId));
    return make(-45, w);
}

Message chargeFired(int32_t charId, int skillId, const std::vector<int>& mobs) {
    ByteWriter w;
    w.writeByte(3);
    w.writeInt(charId);
    // The skill id takes two bytes here, unlike the single byte in charUseSkill() and
    // playerHitsChar().
    w.writeShort(static_cast<int16_t>(skillId));
    const size_t n = std::min<size_t>(mobs.size(), 127);
    w.writeByte(static_cast<int>(n));
    for (size_t i = 0; i < n; ++i) w.writeByte(mobs[i]);
    return make(-45, w);
}

Message charChat(int32_t charId, const std::string& text) {
    ByteWriter w;
    w.writeInt(charId);
    w.writeUTF(text);
    return make(44, w);
}

Message charUseSkill(int32_t charId, int skillId, const std::vector<int>& mobs) {
    ByteWriter w;
    w.writeInt(charId);
    w.writeByte(skillId);
    // No count precedes the indices, so their number follows only from the message length and
    // nothing can be appended after them. With 12 monsters the first 10 are sent.
    for (size_t i = 0; i < mobs.size() && i < 10; ++i) w.writeByte(mobs[i]);
    return make(54, w);
}

// -9: index, hp, damage; crit (never) and effect (-1: none) follow unless the damage is 1.
Message mobHit(int index, int64_t hp, int64_t damage) {
    ByteWriter w;
    w.writeByte(index);
    w.writeLong(hp);
    w.writeLong(damage);
    // The layout depends on the exact value: 0 and 2 both carry the two extra fields, 1 does not.
    // Writing them in every case would break the format for a damage of 1.
    if (damage != 1) {
        w.writeBool(false);
        w.writeByte(-1);
    }
    return make(-9, w);
}

Message mobDie(int index, int64_t damage, const std::vector<GroundItem>& drops) {
    ByteWriter w;
    w.writeByte(index);
    w.writeLong(damage);
    w.writeBool(false);
    // Drops past the 127th are left out here, under the same limit as in mapInfo().
    w.writeByte(static_cast<int>(std::min<size_t>(drops.size(), 127)));
    for (size_t i = 0; i < drops.size() && i < 127; ++i) writeDrop(w, drops[i]);
    return make(-12, w);
}

Message mobRespawn(const LiveMob& mob) {
    ByteWriter w;
    w.writeByte(mob.index);
    w.writeByte(mob.spawn->sys);
    w.writeByte(mob.levelBoss);
    // A respawned monster is announced with its maximum hp rather than its current hp. The spawn
    // pointer is followed without a check, so it must be set.
    w.writeLong(mob.maxHp);
    return make(-13, w);
}

Message mobAttackMe(int index, int64_t hp, int64_t mp) {
    ByteWriter w;
    w.writeByte(index);
    w.writeLong(hp);
    // Mp travels as an int while hp is a long, so mp is clamped before it is narrowed.
    w.writeInt(static_cast<int32_t>(clampInt(mp)));
    return make(-11, w);
}

// Has the fields of mobAttackMe() with the character id added after the monster index, for naming
// who was hit.
Message mobAttackChar(int index, int32_t charId, int64_t hp, int64_t mp) {
    ByteWriter w;
    w.writeByte(index);
    w.writeInt(charId);
    w.writeLong(hp);
    w.writeInt(static_cast<int32_t>(clampInt(mp)));
    return make(-10, w);
}

Message meDie(int x, int y, int64_t power) {
    ByteWriter w;
    w.writeByte(0);  // cPk
    w.writeShort(x);
    w.writeShort(y);
    // The power appears only in this message; charWaitDie() leads with a character id instead and
    // leaves the power out.
    w.writeLong(power);
    return make(-17, w);
}

Message charWaitDie(int32_t charId, int x, int y) {
    ByteWriter w;
    w.writeInt(charId);
    w.writeByte(0);  // cPk
    w.writeShort(x);
    w.writeShort(y);
    return make(-8, w);
}

Message meRevive() {
    // The command alone carries the meaning, so the payload is empty and no writer is needed.
    return Message{-16, {}};
}

Message charRevive(int32_t charId, int x, int y) {
    ByteWriter w;
    w.writeInt(charId);
    w.writeShort(x);
    w.writeShort(y);
    return make(84, w);
}

Message itemRemoved(int itemId) {
    ByteWriter w;
    w.writeShort(itemId);
    return make(-21, w);
}

// -20: item id, text, quantity; the amount again for money items (template types 9, 10, 34).
Message pickedByMe(int itemId, const std::string& text, int quantity, bool withAmount) {
    ByteWriter w;
    w.writeShort(itemId);
    w.writeUTF(text);
    w.writeShort(quantity);
    // The caller decides whether the amount is repeated, so withAmount has to agree with the
    // item's template type, or the message is one short too long or too short.
    if (withAmount) w.writeShort(quantity);
    return make(-20, w);
}

Message pickedByOther(int itemId, int32_t charId) {
    ByteWriter w;
    w.writeShort(itemId);
    w.writeInt(charId);
    return make(-19, w);
}

Message npcMenu(int npcId, const std::string& text, const std::vector<std::string>& captions, int avatar) {
    ByteWriter w;
    w.writeShort(npcId);
    w.writeUTF(text);
    // The count must match the captions actually written, because the avatar comes right after
    // them.
    w.writeByte(static_cast<int>(std::min<size_t>(captions.size(), 127)));
    for (size_t i = 0; i < captions.size() && i < 127; ++i) w.writeUTF(captions[i]);
    w.writeShort(avatar);
    return make(32, w);
}

Message npcChat(int npcId, const std::string& text) {
    ByteWriter w;
    w.writeShort(npcId);
    w.writeUTF(text);
    return make(38, w);
}

Message npcDialog(int avatar, const std::string& text) {
    ByteWriter w;
    w.writeShort(avatar);
    w.writeUTF(text);
    w.writeByte(0);
    return make(-70, w);
}

// 29: per zone its id, a load mark (0 quiet, 1 busy, 2 full), players, maximum, no ranking.
Message zoneList(const std::vector<ZoneLoad>& zones) {
    ByteWriter w;
    w.writeByte(static_cast<int>(std::min<size_t>(zones.size(), 127)));
    for (size_t i = 0; i < zones.size() && i < 127; ++i) {
        const ZoneLoad& z = zones[i];
        // Full is tested first, since a full zone also passes the busy test. Doubling the players
        // avoids rounding in the half: with a maximum of 15, 7 players give 14 and mark 0, 8 give
        // 16 and mark 1, and 15 give mark 2.
        int mark = z.players >= z.maxPlayers ? 2 : z.players * 2 >= z.maxPlayers ? 1 : 0;
        w.writeByte(z.zone);
        w.writeByte(mark);
        w.writeByte(z.players);
        w.writeByte(z.maxPlayers);
        w.writeByte(0);
    }
    return make(29, w);
}

}  // namespace kvserver::livemsg
