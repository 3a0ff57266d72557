// The pet (đệ tử) that follows a player: it stands in its master's map as a character of its
// own, fights beside it, eats the beans its master eats and grows with its own power and
// potential. Its record is saved with the master's holding.
//
// Rules, kept small:
// - Getting one: the console's "pet PLAYER" gives a player without a pet a new one (kPetStart).
// - Its character id is -(kPetIdBase + master id); it enters, moves and leaves with its master
//   (-5, -7, -6) and stands kPetGap pixels beside it, stepping up to kPetStep pixels a tick.
// - Status (-108): 0 follows, 1 defends (both fight the monster its master last struck or was
//   struck by), 2 attacks (also, without one, the nearest living monster within kPetFightRange
//   of its master), 3 fusion (refused here), 4 goes home (out of the map until another status).
// - Fighting: once every kPetStrikeMs, standing within kPetReach of its monster, it strikes for its
//   damage and spends kPetStrikeKiPart of its full KI and one stamina; without KI or stamina it
//   only stands. A kill gives the pet (not the master) power and potential of a tenth of the
//   monster's HP; the drop belongs to the master. The monster it fights strikes back at it, with
//   its damage less the pet's armour (at least 1), as often as it attacks players.
// - At 0 HP it falls (-8) and stands up at full HP kPetReviveMs later beside its master (84). Out of
//   a fight it gets nothing back by itself: beans and standing up are what heal it.
// - Beans: a healing item its master eats gives the pet the same amount of HP and KI and fills its
//   stamina; the master may eat one for its pet when it is full itself.
// - Potential (-30/18): as for the master (LiveWorld_upgrades.cpp), on the pet's stats and paid
//   with the pet's potential.
// - The master hears about its pet by -107 (everything) and -109 (base stats); the layout is
//   written beside petInfo and petBaseStats below and beside their readers in the client.
#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>

#include "server/ByteWriter.h"
#include "server/LiveMessages.h"
#include "server/LiveWorld.h"
#include "server/ServerMessages.h"

namespace kvserver {
namespace {

constexpr int32_t kPetIdBase = 100'000'000;
constexpr int kPetGap = 45, kPetStep = 20, kPetReach = 60, kPetFightRange = 400;
constexpr int64_t kPetStrikeMs = 1000, kPetReviveMs = 15000;
constexpr int kPetStrikeKiPart = 20;  // a strike costs full KI / this
constexpr int kTileSize = 24;

PetRecord petStart() {
    PetRecord r;
    r.name = "Đệ tử";
    r.hp = r.hpFull = 1000;
    r.mp = r.mpFull = 1000;
    r.damage = 40;
    r.defence = 0;
    r.critical = 0;
    r.power = 2000;
    r.potential = 200'000;
    r.stamina = r.maxStamina = 1250;
    r.status = 0;
    return r;
}

// -5 for the pet: its block as a player's (class and gender of its master, not fighting).
Message petEnter(const LivePet& pet, const LivePlayer& master) {
    ByteWriter w;
    w.writeInt(pet.charId);
    w.writeInt(-1);  // clan
    w.writeByte(1);  // level
    w.writeBool(false);
    w.writeByte(0);  // PK type
    w.writeByte(master.c.classId);
    w.writeByte(master.c.gender);
    w.writeShort(pet.rec.head);
    w.writeUTF(pet.rec.name);
    w.writeLong(pet.dead ? 0 : pet.rec.hp);
    w.writeLong(pet.rec.hpFull);
    w.writeShort(pet.rec.body);
    w.writeShort(pet.rec.leg);
    w.writeByte(-1);  // bag part: none
    w.writeByte(0);
    w.writeShort(pet.x);
    w.writeShort(pet.y);
    w.writeShort(0);
    w.writeShort(0);
    w.writeByte(0);  // effects
    w.writeUTF("");  // skeleton
    w.writeByte(0);  // arrival
    w.writeByte(0);
    w.writeShort(-1);
    w.writeByte(0);
    w.writeByte(0);
    w.writeShort(-1);
    w.writeByte(-1);
    w.writeShort(-1);
    return Message{-5, w.take()};
}

// The level caption of a pet by its power.
std::string levelCaption(int64_t power) {
    if (power < 100'000) return "Tân thủ";
    if (power < 1'000'000) return "Tập sự";
    if (power < 10'000'000) return "Chiến binh";
    return "Cao thủ";
}

}  // namespace

int32_t LiveWorld::petIdOf(int32_t masterId) {
    return -(kPetIdBase + masterId);
}

// -107: has pet byte (0: none, nothing follows); then character id int, head, body, leg short,
// body items (count byte, then items as in the bag), hp, full hp, KI, full KI, damage long, name
// text, level caption text, power long, potential long, status byte, stamina short, full stamina
// short, critical byte, armour short, skills (count byte, then per slot a skill id short, or -1
// and the text telling how that slot opens).
Message LiveWorld::petInfo(const LivePlayer& p) const {
    ByteWriter w;
    if (!p.pet) {
        w.writeByte(0);
        return Message{-107, w.take()};
    }
    const LivePet& pet = *p.pet;
    const PetRecord& r = pet.rec;
    w.writeByte(1);
    w.writeInt(pet.charId);
    w.writeShort(r.head);
    w.writeShort(r.body);
    w.writeShort(r.leg);
    w.writeByte(0);  // body items: the pet wears none yet
    w.writeLong(pet.dead ? 0 : r.hp);
    w.writeLong(r.hpFull);
    w.writeLong(r.mp);
    w.writeLong(r.mpFull);
    w.writeLong(r.damage);
    w.writeUTF(r.name);
    w.writeUTF(levelCaption(r.power));
    w.writeLong(r.power);
    w.writeLong(r.potential);
    w.writeByte(r.status);
    w.writeShort(static_cast<int>(std::min(r.stamina, 32767)));
    w.writeShort(static_cast<int>(std::min(r.maxStamina, 32767)));
    w.writeByte(static_cast<int>(std::min<int64_t>(r.critical, 127)));
    w.writeShort(static_cast<int>(std::min<int64_t>(r.defence, 32767)));
    const int skill = petSkillId(p);
    w.writeByte(2);
    w.writeShort(skill);
    w.writeShort(-1);
    w.writeUTF("Mở khi đệ tử đạt 10 triệu sức mạnh");
    return Message{-107, w.take()};
}

// -109: base hp, base KI, base damage long, base armour short, base critical byte, then the
// growth per 1000 potential points of hp, KI and damage (byte each).
Message LiveWorld::petBaseStats(const LivePet& pet) {
    const PetRecord& r = pet.rec;
    ByteWriter w;
    w.writeLong(r.hpFull);
    w.writeLong(r.mpFull);
    w.writeLong(r.damage);
    w.writeShort(static_cast<int>(std::min<int64_t>(r.defence, 32767)));
    w.writeByte(static_cast<int>(std::min<int64_t>(r.critical, 127)));
    w.writeByte(20);
    w.writeByte(20);
    w.writeByte(1);
    return Message{-109, w.take()};
}

// The first attacking skill of the master's class, at its first level.
int LiveWorld::petSkillId(const LivePlayer& p) const {
    const auto& classes = world_.classes();
    if (p.c.classId < 0 || static_cast<size_t>(p.c.classId) >= classes.size()) return 0;
    for (const SkillTemplate& t : classes[static_cast<size_t>(p.c.classId)].skills)
        if (t.type == 1 && !t.levels.empty()) return t.levels.front().skillId;
    return 0;
}

void LiveWorld::sendPetInfo(LivePlayer& p, bool withBase) {
    if (withBase && p.pet) sendTo(p, petBaseStats(*p.pet));
    sendTo(p, petInfo(p));
}

std::string LiveWorld::givePet(const std::string& name) {
    std::string error;
    locked([&] {
        LivePlayer* p = findByName(name);
        if (!p) {
            error = "no player " + name + " in the world";
            return;
        }
        if (p->pet) {
            error = name + " has a pet already";
            return;
        }
        PetRecord r = petStart();
        const GenderStart* start = world_.genderStart(p->c.gender);
        // The master's planet's look, with a hair of its own where there is another.
        r.head = p->c.head;
        if (start)
            for (int hair : start->hairs)
                if (hair != p->c.head) {
                    r.head = hair;
                    break;
                }
        r.body = start ? start->body : p->c.body;
        r.leg = start ? start->leg : p->c.leg;
        LivePet pet;
        pet.rec = r;
        pet.charId = petIdOf(p->c.id);
        p->pet = pet;
        holdingFor(p->c).pet = r;
        saveHolding(*p);
        showPet(*p);
        sendPetInfo(*p, true);
        info(*p, "Bạn vừa nhận được đệ tử");
        log(*p, "gets a pet");
    });
    return error;
}

void LiveWorld::loadPet(LivePlayer& p) {
    const Holding& h = holdingFor(p.c);
    if (!h.pet) return;
    LivePet pet;
    pet.rec = *h.pet;
    pet.charId = petIdOf(p.c.id);
    pet.dead = pet.rec.hp <= 0;
    if (pet.dead) pet.reviveAt = now_ + kPetReviveMs;
    p.pet = pet;
}

void LiveWorld::showPet(LivePlayer& p) {
    if (!p.pet || !p.zone || p.pet->rec.status == 4) return;
    LivePet& pet = *p.pet;
    pet.x = std::clamp(p.c.x - kPetGap, 0, p.zone->map->width * kTileSize);
    pet.y = p.c.y;
    pet.target = -1;
    pet.shown = true;
    broadcast(*p.zone, petEnter(pet, p));
    sendTo(p, petInfo(p));  // the master's client learns which character of the map is its pet
}

void LiveWorld::hidePet(LivePlayer& p) {
    if (!p.pet || !p.pet->shown) return;
    p.pet->shown = false;
    p.pet->target = -1;
    if (p.zone) broadcast(*p.zone, livemsg::charLeave(p.pet->charId));
}

void LiveWorld::sendPetsTo(LivePlayer& p, const LiveZone& z) {
    for (const LivePlayer* other : z.players)
        if (other != &p && other->pet && other->pet->shown) sendTo(p, petEnter(*other->pet, *other));
}

void LiveWorld::savePet(LivePlayer& p) {
    if (!p.pet) return;
    holdingFor(p.c).pet = p.pet->rec;
    saveHolding(p);
}

std::optional<LiveWorld::PetView> LiveWorld::pet(int32_t charId) const {
    std::lock_guard lock(mutex_);
    for (const auto& [s, p] : players_) {
        if (p->c.id != charId || !p->pet) continue;
        const LivePet& pet = *p->pet;
        return PetView{pet.charId, pet.x, pet.y, pet.rec, pet.dead, pet.shown, pet.target};
    }
    return std::nullopt;
}

// ---- requests ----

void LiveWorld::onPetStatus(LivePlayer& p, int status) {
    if (!p.pet) return info(p, "Bạn chưa có đệ tử");
    if (status == 3) return info(p, "Chưa thể hợp thể với đệ tử");
    if (status < 0 || status > 4) return;
    LivePet& pet = *p.pet;
    const int before = pet.rec.status;
    pet.rec.status = status;
    if (status == 4 && before != 4) hidePet(p);
    if (status != 4 && before == 4) showPet(p);
    static const char* const kSaid[] = {"Đệ tử sẽ đi theo sư phụ", "Đệ tử sẽ bảo vệ sư phụ",
                                        "Đệ tử sẽ tấn công quái", "", "Đệ tử đã về nhà"};
    info(p, kSaid[status]);
    savePet(p);
    sendPetInfo(p, false);
    log(p, fmt::format("sets its pet's status to {}", status));
}

void LiveWorld::petUpPotential(LivePlayer& p, int type, int amount) {
    if (!p.pet) return info(p, "Bạn chưa có đệ tử");
    if (type < 0 || type > 4 || amount < 1 || amount > 10000) return;
    PetRecord& r = p.pet->rec;
    if (r.potential < amount) return info(p, "Đệ tử không đủ tiềm năng");
    switch (type) {
        case 0:
            r.hpFull += amount;
            break;
        case 1:
            r.mpFull += amount;
            break;
        case 2:
            r.damage += std::max(1, amount / 100);
            break;
        case 3:
            r.defence += std::max(1, amount / 100);
            break;
        case 4:
            if (r.critical >= 10) return info(p, "Chí mạng của đệ tử đã tối đa");
            ++r.critical;
            break;
    }
    r.potential -= amount;
    savePet(p);
    sendPetInfo(p, true);
    log(p, fmt::format("raises its pet's stat {} by {}: hp {} mp {} damage {} armour {} critical {}", type,
                       amount, r.hpFull, r.mpFull, r.damage, r.defence, r.critical));
}

bool LiveWorld::petHungry(const LivePlayer& p) const {
    if (!p.pet || p.pet->dead) return false;
    const PetRecord& r = p.pet->rec;
    return r.hp < r.hpFull || r.mp < r.mpFull || r.stamina < r.maxStamina;
}

void LiveWorld::feedPet(LivePlayer& p, int64_t amount) {
    if (!p.pet || p.pet->dead) return;
    PetRecord& r = p.pet->rec;
    amount = std::max<int64_t>(amount, 0);
    r.hp = std::min(r.hpFull, r.hp + amount);
    r.mp = std::min(r.mpFull, r.mp + amount);
    r.stamina = r.maxStamina;
    sendPetInfo(p, false);
    log(p, fmt::format("feeds its pet (hp {}, ki {})", r.hp, r.mp));
}

// ---- the world tick ----

void LiveWorld::tickPets() {
    for (auto& [session, owned] : players_) tickPet(*owned);
}

void LiveWorld::tickPet(LivePlayer& p) {
    if (!p.pet || !p.zone) return;
    LivePet& pet = *p.pet;
    LiveZone& z = *p.zone;
    PetRecord& r = pet.rec;
    if (pet.dead) {
        if (now_ < pet.reviveAt) return;
        pet.dead = false;
        r.hp = r.hpFull;
        r.mp = r.mpFull;
        pet.target = -1;
        if (!pet.shown) return sendPetInfo(p, false);
        pet.x = std::clamp(p.c.x - kPetGap, 0, z.map->width * kTileSize);
        pet.y = p.c.y;
        broadcast(z, livemsg::charRevive(pet.charId, pet.x, pet.y));
        sendPetInfo(p, false);
        log(p, "pet: stands up again");
        return;
    }
    if (!pet.shown) return;
    // What it fights: its master's monster, or in attack status the nearest one.
    auto fightable = [&](int index) {
        if (index < 0 || static_cast<size_t>(index) >= z.mobs.size()) return false;
        const LiveMob& m = z.mobs[static_cast<size_t>(index)];
        return m.alive && std::abs(m.x - p.c.x) <= kPetFightRange && std::abs(m.y - p.c.y) <= kPetFightRange;
    };
    if (!fightable(pet.target)) pet.target = -1;
    if (fightable(p.fightsMob)) pet.target = p.fightsMob;
    if (pet.target < 0 && r.status == 2) {
        for (const LiveMob& m : z.mobs)
            if (fightable(m.index) &&
                (pet.target < 0 ||
                 std::abs(m.x - p.c.x) < std::abs(z.mobs[static_cast<size_t>(pet.target)].x - p.c.x)))
                pet.target = m.index;
    }
    if (p.dead) pet.target = -1;
    // Where it goes: beside its monster, or beside its master.
    int toX = 0, toY = 0;
    LiveMob* mob = pet.target >= 0 ? &z.mobs[static_cast<size_t>(pet.target)] : nullptr;
    if (mob) {
        const int side = pet.x < mob->x ? -1 : 1;
        toX = mob->x + side * kPetReach / 2;
        toY = mob->y;
    } else {
        const int side = pet.x < p.c.x ? -1 : 1;
        toX = p.c.x + side * kPetGap;
        toY = p.c.y;
    }
    toX = std::clamp(toX, 0, z.map->width * kTileSize);
    const int gap = toX - pet.x;
    if (std::abs(gap) > kPetGap / 3 || pet.y != toY) {
        pet.x += std::clamp(gap, -kPetStep, kPetStep);
        pet.y = toY;
        broadcast(z, livemsg::charMove(pet.charId, pet.x, pet.y));
    }
    if (!mob || std::abs(mob->x - pet.x) > kPetReach) return;
    // The monster strikes back.
    if (mob->tmpl->damage > 0 && std::abs(mob->x - pet.x) <= mob->tmpl->attackRange &&
        now_ >= pet.nextHurtAt) {
        pet.nextHurtAt = now_ + mob->tmpl->attackDelayMs;
        r.hp = std::max<int64_t>(0, r.hp - std::max<int64_t>(1, mob->tmpl->damage - r.defence));
        broadcast(z, livemsg::mobAttackChar(mob->index, pet.charId, r.hp, r.mp));
        if (r.hp == 0) {
            pet.dead = true;
            pet.target = -1;
            pet.reviveAt = now_ + kPetReviveMs;
            broadcast(z, livemsg::charWaitDie(pet.charId, pet.x, pet.y));
            info(p, "Đệ tử đã bị hạ gục");
            log(p, fmt::format("pet: is knocked out by monster {} ({})", mob->index, mob->tmpl->name));
        }
        sendPetInfo(p, false);
        if (pet.dead) return;
    }
    // Its own strike.
    const int64_t ki = std::max<int64_t>(1, r.mpFull / kPetStrikeKiPart);
    if (now_ < pet.nextStrikeAt || r.mp < ki || r.stamina < 1) return;
    pet.nextStrikeAt = now_ + kPetStrikeMs;
    r.mp -= ki;
    --r.stamina;
    broadcast(z, livemsg::charUseSkill(pet.charId, petSkillId(p), {mob->index}));
    const int64_t damage = std::max<int64_t>(1, r.damage);
    mob->hp -= damage;
    log(p, fmt::format("pet: hits monster {} ({}) for {}", mob->index, mob->tmpl->name, damage));
    if (mob->hp > 0) {
        broadcast(z, livemsg::mobHit(mob->index, mob->hp, damage));
        sendPetInfo(p, false);
        return;
    }
    killMob(z, *mob, p, damage, true);
    pet.target = -1;
    if (p.fightsMob == mob->index) p.fightsMob = -1;
    const int64_t gain = std::max<int64_t>(1, mob->maxHp / 10);
    r.power = std::min<int64_t>(r.power, INT64_MAX - gain) + gain;
    r.potential = std::min<int64_t>(r.potential, INT64_MAX - gain) + gain;
    savePet(p);
    sendPetInfo(p, false);
}

}  // namespace kvserver
