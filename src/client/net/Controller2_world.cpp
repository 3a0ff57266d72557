// The extended handlers that change objects of the map: timed effects, holds, NPCs, positions,
// pets, fusion, the big monster and the bosses.
#include <fmt/format.h>

#include <algorithm>

#include "app/mSystem.h"
#include "net/Controller2.h"
#include "world/Char.h"
#include "world/ExtendedState.h"
#include "world/GameScr.h"
#include "world/ItemTime.h"
#include "world/Mob.h"
#include "world/Npc.h"
#include "world/PetFollow.h"
#include "world/ServerEffect.h"

namespace KV_CLIENT_NS {
namespace {
Npc* npcById(int id) {
    for (auto& n : GameScr::vNpc)
        if (n && (n->templateId == id)) return n.get();
    return nullptr;
}
}  // namespace

// -128: kind byte, character id int, then by kind:
//   0 remove all; 1 remove one: effect id short;
//   2 add: effect id short, layer byte, loop byte, seconds short, stand byte
void Controller2::readInfoEffChar(Message& msg) {
    myReader& r = msg.reader();
    const int kind = r.readByte();
    const int32_t charId = r.readInt();
    if (kind == 0) {
        EffectCharTimes::removeAll(charId);
    } else if (kind == 1) {
        EffectCharTimes::remove(charId, r.readShort());
    } else if (kind == 2) {
        EffectChar e;
        e.effId = r.readShort();
        e.layer = r.readByte();
        e.loop = r.readByte();
        e.seconds = r.readShort();
        e.stand = r.readByte();
        e.start = mSystem::currentTimeMillis();
        EffectCharTimes::add(charId, e);
    }
}

// -124: hold kind byte (1 set, 0 remove), skill byte, effect ubyte (0 hold, 1 blind, 2 sleep),
// target kind byte (0 a character, 1 a monster), holder character id int, then the target:
// character id int or monster index ubyte
void Controller2::holdEffects(Message& msg) {
    myReader& r = msg.reader();
    const bool on = r.readByte() == 1;
    r.readByte();  // the skill, for the picture of the hold
    const int effect = r.readUnsignedByte();
    const int targetKind = r.readByte();
    r.readInt();  // the holder
    bool* freez = nullptr;
    bool* blind = nullptr;
    bool* sleep = nullptr;
    if (targetKind == 0) {
        if (Char* c = GameScr::findChar(r.readInt())) {
            freez = &c->isFreez;
            blind = &c->blindEff;
            sleep = &c->sleepEff;
        }
    } else if (Mob* m = GameScr::findMobInMap(r.readUnsignedByte())) {
        freez = &m->isFreez;
        blind = &m->blindEff;
        sleep = &m->sleepEff;
    }
    if (!freez) return;
    if (effect == 0) *freez = on;
    if (effect == 1) *blind = on;
    if (effect == 2) *sleep = on;
}

// -123: character id int, value byte
void Controller2::charManaPercent(Message& msg) {
    myReader& r = msg.reader();
    const int32_t id = r.readInt();
    const int value = r.readByte();
    if (Char* c = GameScr::findChar(id)) c->perCentMp = value;
}

// -122: NPC template id short, status byte, character status short (-1 keeps it), sys byte,
// seconds int
void Controller2::npcStatus(Message& msg) {
    myReader& r = msg.reader();
    const int id = r.readShort();
    const int status = r.readByte();
    const int charStatus = r.readShort();
    const int sys = r.readByte();
    const int32_t seconds = r.readInt();
    if (Npc* n = npcById(id)) {
        n->setStatus(status, charStatus);
        n->sys = sys;
        n->seconds = seconds;
    }
}

// -117: progress byte; its effect shows while above 0
void Controller2::bigMonsterProgress(Message& msg) {
    ExtendedState::bigMonsterProgress = msg.reader().readByte();
    ExtendedState::bigMonsterEffect = ExtendedState::bigMonsterProgress > 0;
}

// 31: character id int, kind byte (0 removes); else: image id short, frames in the image ubyte,
// sequence length ubyte, that many frame ubytes, frame width short, frame height short
void Controller2::petFollower(Message& msg) {
    myReader& r = msg.reader();
    const int32_t id = r.readInt();
    const int kind = r.readByte();
    Char* c = GameScr::findChar(id);
    if (kind == 0) {
        if (c) c->petFollow.reset();
        return;
    }
    const int image = r.readShort();
    const int framesInImage = r.readUnsignedByte();
    std::vector<int> frames;
    for (int i = 0, n = r.readUnsignedByte(); i < n; ++i) frames.push_back(r.readUnsignedByte());
    const int w = r.readShort(), h = r.readShort();
    if (!c) return;
    auto pet = std::make_unique<PetFollow>();
    pet->smallID = static_cast<int16_t>(image);
    if (frames.empty()) frames = {0};
    for (int& f : frames) f = std::min(f, std::max(framesInImage, 1) - 1);
    pet->SetImg(framesInImage, frames, w, h);
    pet->cmx = c->cx;
    pet->cmy = c->cy - 30;
    c->petFollow = std::move(pet);
}

// 51: monster-character id int, kind byte, x short, y short, direction byte, target id int
void Controller2::bigMonsterSkill(Message& msg) {
    myReader& r = msg.reader();
    ExtendedState::BigMonsterSkill s;
    s.monsterCharId = r.readInt();
    s.kind = r.readByte();
    s.x = r.readShort();
    s.y = r.readShort();
    s.dir = r.readByte();
    s.targetId = r.readInt();
    if (Char* c = GameScr::findChar(s.monsterCharId)) c->cdir = s.dir >= 0 ? 1 : -1;
    ExtendedState::bigMonsterSkill = s;
}

// 52: kind byte, monster-character id int, victim id int, x short, y short
void Controller2::bigMonsterEats(Message& msg) {
    myReader& r = msg.reader();
    ExtendedState::BigMonsterMeal m;
    m.kind = r.readByte();
    m.monsterCharId = r.readInt();
    m.victimId = r.readInt();
    m.x = r.readShort();
    m.y = r.readShort();
    if (Char* victim = GameScr::findChar(m.victimId)) {
        victim->cx = m.x;
        victim->cy = m.y;
    }
    ExtendedState::bigMonsterMeal = m;
}

// The tail of a boss action (101 and 102): action byte 0 move: x short, y short; 1 attack:
// count ubyte, count x [character id int, damage int]; 2 death; 3 fly: x short, y short
void Controller2::readActionBoss(Message& msg, int bossKind, Mob* boss) {
    myReader& r = msg.reader();
    ExtendedState::BossAction a;
    a.bossKind = bossKind;
    a.action = r.readByte();
    if (a.action == 0 || a.action == 3) {
        a.x = r.readShort();
        a.y = r.readShort();
        if (boss) {
            boss->x = a.x;
            boss->y = a.y;
        }
    } else if (a.action == 1) {
        for (int i = 0, n = r.readUnsignedByte(); i < n; ++i) {
            const int32_t id = r.readInt();
            const int32_t damage = r.readInt();
            a.targets.emplace_back(id, damage);
        }
        if (boss) boss->status = Mob::MA_ATTACK;
    } else if (a.action == 2) {
        if (boss) {
            boss->hp = 0;
            boss->status = Mob::MA_DEADFLY;
        }
    }
    ExtendedState::lastBossAction = std::move(a);
}

// 101: the big boss of the map, then the action tail of readActionBoss
void Controller2::bigBoss(Message& msg) {
    Mob* boss = nullptr;
    for (auto& m : GameScr::vMob)
        if (m && m->kind == Mob::Kind::BigBoss) boss = m.get();
    readActionBoss(msg, 0, boss);
}

// 102: boss kind byte, monster index ubyte, then the action tail of readActionBoss
void Controller2::bossActions(Message& msg) {
    myReader& r = msg.reader();
    const int kind = r.readByte();
    const int index = r.readUnsignedByte();
    readActionBoss(msg, kind, GameScr::findMobInMap(index));
    ExtendedState::lastBossAction.mobIndex = index;
}

// 123: character id int, x short, y short, effect byte (0 none, else a server effect id)
void Controller2::setCharPosition(Message& msg) {
    myReader& r = msg.reader();
    const int32_t id = r.readInt();
    const int x = r.readShort(), y = r.readShort();
    const int effect = r.readByte();
    Char* c = GameScr::findChar(id);
    if (!c) return;
    c->cx = c->cxSend = x;
    c->cy = c->cySend = y;
    if (effect > 0) ServerEffect::addServerEffect(effect, x, y, 1);
}

// 124: NPC template id short, text
void Controller2::npcSpeech(Message& msg) {
    myReader& r = msg.reader();
    const int id = r.readShort();
    std::string text = r.readUTF();
    if (Npc* n = npcById(id)) n->addChat(std::move(text));
}

// 125: kind byte (0 ends a fusion, else starts one), character id int
void Controller2::fusion(Message& msg) {
    myReader& r = msg.reader();
    ExtendedState::fusionKind = r.readByte();
    ExtendedState::fusionCharId = r.readInt();
    if (Char* c = GameScr::findChar(ExtendedState::fusionCharId))
        c->isFusion = ExtendedState::fusionKind != 0;
}

}  // namespace KV_CLIENT_NS
