// World updates: monsters, characters and items on the map, the own bag, body, box and money.
// A monster is named by its index in the map's list, a character by its id (own or in the map);
// a handler whose object is not on the map skips the rest of its message.
#include <fmt/format.h>

#include <cstdlib>
#include <random>

#include "app/GameCanvas.h"
#include "app/InfoDlg.h"
#include "app/mSystem.h"
#include "automation/ModFunc.h"
#include "gfx/Utf8.h"
#include "gfx/mResources.h"
#include "net/Controller.h"
#include "net/Saturating.h"
#include "net/Service.h"
#include "panel/Panel.h"
#include "world/Char.h"
#include "world/GameScr.h"
#include "world/InfoMe.h"
#include "world/ItemMap.h"
#include "world/Mob.h"

namespace KV_CLIENT_NS {
namespace {
// Server effects played by these messages.
constexpr int kEffectRespawn = 60, kEffectIce = 49, kEffectLeave = 60, kEffectGain = 55;

Mob* mobAt(myReader& r) {
    return GameScr::findMobInMap(r.readUnsignedByte());
}

int randomSuperEff() {
    static thread_local std::mt19937 rng{std::random_device{}()};
    return static_cast<int>(rng() % 3);
}

// An item landing within 23 pixels of the own character on both axes clears its character target.
void addFlyingItem(std::unique_ptr<ItemMap> item) {
    Char& me = Char::myCharz();
    if (std::abs(item->xEnd - me.cx) <= 23 && std::abs(item->yEnd - me.cy) <= 23) me.charFocus = nullptr;
    GameScr::vItemMap.push_back(std::move(item));
}

const SkillPaint* skillPaintOf(int skillId) {
    if (skillId < 0 || static_cast<size_t>(skillId) >= GameScr::sks.size()) return nullptr;
    return &GameScr::sks[static_cast<size_t>(skillId)];
}

// Another character's attack animation: the standing or the flying form by the tile under it.
void startSkillOf(Char& c, int skillId) {
    c.setSkillPaint(skillPaintOf(skillId), c.attackStance());
}

void setMobTargets(Char& c, std::vector<Mob*> mobs) {
    c.attMobs = std::move(mobs);
    if (c.attMobs.empty()) return;
    c.mobFocus = c.attMobs.front();
    c.cdir = c.mobFocus->x >= c.cx ? 1 : -1;
    c.charFocus = nullptr;
}

std::vector<std::optional<Item>> readSlots(Message& msg, int n) {
    std::vector<std::optional<Item>> items;
    for (int i = 0; i < n; ++i) {
        auto it = Controller::readItem(msg);
        if (it) it->indexUI = i;
        items.push_back(std::move(it));
    }
    return items;
}

int itemType(const std::optional<Item>& it) {
    if (!it) return -1;
    const ItemTemplate* t = ItemTemplates::get(it->templateId);
    return t ? t->type : -1;
}

// Action 2 of the bag and the box: one slot's quantity; 0 empties it.
void setSlotQuantity(std::vector<std::optional<Item>>& slots, int slot, int quantity, bool countPotions) {
    if (slot < 0 || static_cast<size_t>(slot) >= slots.size()) return;
    auto& it = slots[static_cast<size_t>(slot)];
    if (!it) return;
    if (countPotions && itemType(it) == 6 && quantity < it->quantity)
        addSaturating(GameScr::hpPotion, quantity - it->quantity);
    if (quantity == 0)
        it.reset();
    else
        it->quantity = quantity;
}
}  // namespace

// ---- monsters ----

// -9: monster index ubyte, hp long, damage long; when damage is not 1: crit bool, effect byte
void Controller::mobHit(Message& msg) {
    myReader& r = msg.reader();
    Mob* m = mobAt(r);
    const int64_t hp = msg.readLong();
    const int64_t damage = msg.readLong();
    if (!m) return;
    m->hp = hp;
    m->updateHp_bar();
    if (damage == 1) return;
    const bool crit = r.readBool();
    const int effect = r.readByte();
    if (damage >= 2) m->setInjure();
    if (effect != -1) GameScr::addServerEffect(effect, m->x, m->y, 1);
    if (damage <= 0)
        GameScr::startFlyText(mResources::miss, m->x, m->y - m->getH(), GameScr::FLY_MISS);
    else
        GameScr::startFlyText(fmt::format("-{}", damage), m->x, m->y - m->getH(),
                              crit ? GameScr::FLY_CRIT : GameScr::FLY_DAMAGE);
}

// -12: monster index ubyte, damage long, crit bool, n byte, n x [item map id short, template short,
//      x short, y short, owner int]
void Controller::mobDie(Message& msg) {
    myReader& r = msg.reader();
    Mob* m = mobAt(r);
    const int64_t damage = msg.readLong();
    const bool crit = r.readBool();
    if (!m) return;
    m->startDie();
    GameScr::startFlyText(fmt::format("-{}", damage), m->x, m->y - m->getH(),
                          crit ? GameScr::FLY_CRIT : GameScr::FLY_DAMAGE);
    for (int i = 0, n = r.readByte(); i < n; ++i) {
        const int id = r.readShort();
        const int templateId = r.readShort();
        const int x = r.readShort();
        const int y = r.readShort();
        const int owner = r.readInt();
        auto item = std::make_unique<ItemMap>(id, templateId, m->x, m->y, x, y);
        item->playerId = owner;
        addFlyingItem(std::move(item));
    }
}

// -13: monster index ubyte, then while dead or gone: sys byte, levelBoss byte, hp long
void Controller::mobRespawn(Message& msg) {
    myReader& r = msg.reader();
    Mob* m = mobAt(r);
    if (!m || m->status >= Mob::MA_STANDWAIT) return;
    m->sys = r.readByte();
    m->levelBoss = r.readByte();
    if (m->levelBoss != 0) m->typeSuperEff = randomSuperEff();
    m->hp = m->maxHp = msg.readLong();
    m->status = Mob::MA_WALK;
    m->x = m->xFirst;
    m->y = m->yFirst;
    m->p1 = m->p2 = m->p3 = 0;
    m->injureThenDie = false;
    m->isDie = false;
    m->isBusyAttackSomeOne = false;
    m->per_tem = 100;
    m->updateHp_bar();
    GameScr::addServerEffect(kEffectRespawn, m->x, m->y, 1);
}

// 45: monster index ubyte, hp int
void Controller::mobHpChange(Message& msg) {
    myReader& r = msg.reader();
    Mob* m = mobAt(r);
    const int hp = r.readInt();
    if (!m) return;
    const int64_t change = subSaturating(hp, m->hp);
    m->hp = hp;
    m->updateHp_bar();
    GameScr::startFlyText(change < 0 ? fmt::format("{}", change) : fmt::format("+{}", change), m->x,
                          m->y - m->getH(), change < 0 ? GameScr::FLY_DAMAGE : GameScr::FLY_GAIN);
}

// -84: monster index ubyte, maximum hp int
void Controller::mobMaxHp(Message& msg) {
    myReader& r = msg.reader();
    Mob* m = mobAt(r);
    const int maxHp = r.readInt();
    if (!m) return;
    m->maxHp = maxHp;
    m->updateHp_bar();
}

// -75: monster index ubyte, boss level byte
void Controller::mobBossLevel(Message& msg) {
    myReader& r = msg.reader();
    Mob* m = mobAt(r);
    const int8_t level = r.readByte();
    if (!m) return;
    m->levelBoss = level;
    if (level >= 1) m->typeSuperEff = randomSuperEff();
}

// -112: kind byte; kind 1: monster id byte, body short; kind 0: monster id byte
void Controller::monsterBodyChange(Message& msg) {
    myReader& r = msg.reader();
    const int kind = r.readByte();
    Mob* m = GameScr::findMobInMap(r.readByte());
    if (kind == 1) {
        const int16_t body = r.readShort();
        if (m) m->setBody(body);
    } else if (kind == 0 && m) {
        m->clearBody();
    }
}

// 81, 82, 85, 86, 87: monster index ubyte, bool
namespace {
// Sets one flag of the named monster; the monster, or null when it is not in the map.
Mob* setMobFlag(Message& msg, bool Mob::*flag) {
    myReader& r = msg.reader();
    Mob* m = mobAt(r);
    const bool on = r.readBool();
    if (m) m->*flag = on;
    return m;
}
}  // namespace

void Controller::mobFlag1(Message& msg) {
    setMobFlag(msg, &Mob::isDisable);
}

void Controller::mobFlag2(Message& msg) {
    setMobFlag(msg, &Mob::isDontMove);
}

void Controller::mobFlag3(Message& msg) {
    setMobFlag(msg, &Mob::isFire);
}

void Controller::mobFlag4(Message& msg) {
    Mob* m = setMobFlag(msg, &Mob::isIce);
    if (m && m->isIce) GameScr::addServerEffect(kEffectIce, m->x, m->y, 1);  // it freezes
}

void Controller::mobFlag5(Message& msg) {
    setMobFlag(msg, &Mob::isWind);
}

// 74: monster index ubyte, item map id short, template short, x short, y short
void Controller::mobLeaveItem(Message& msg) {
    myReader& r = msg.reader();
    Mob* m = mobAt(r);
    const int id = r.readShort();
    const int templateId = r.readShort();
    const int x = r.readShort();
    const int y = r.readShort();
    if (!m) return;
    m->status = Mob::MA_INHELL;
    GameScr::addServerEffect(kEffectLeave, m->x, m->y, 1);
    addFlyingItem(std::make_unique<ItemMap>(id, templateId, m->x, m->y, x, y));
}

// -11: monster index ubyte, own hp long, own mp int
void Controller::mobAttackMe(Message& msg) {
    myReader& r = msg.reader();
    Mob* m = mobAt(r);
    const int64_t hp = msg.readLong();
    const int mp = msg.readInt3Byte();
    if (!m) return;
    Char& me = Char::myCharz();
    me.meDead = false;
    Char::isLockKey = false;
    m->dame = std::max<int64_t>(0, subSaturating(me.cHP, hp));
    m->dameMp = std::max<int64_t>(0, subSaturating(me.cMP, mp));
    me.cHP = hp;
    me.cMP = mp;
    me.doInjure(0, 0, false, true);
    m->setAttack(&me);
}

// -10: monster index ubyte, character id int, hp long, mp int
void Controller::mobAttackChar(Message& msg) {
    myReader& r = msg.reader();
    Mob* m = mobAt(r);
    const int id = r.readInt();
    const int64_t hp = msg.readLong();
    const int mp = msg.readInt3Byte();
    Char* c = GameScr::findCharInMap(id);
    if (!m || !c) return;
    m->dame = std::max<int64_t>(0, subSaturating(c->cHP, hp));
    c->cHPNew = hp;
    c->cHP = hp;
    c->cMP = mp;
    c->doInjure(0, 0, false, true);
    m->setAttack(c);
}

// 83: character id int, monster index ubyte
void Controller::mobAttackMob(Message& msg) {
    myReader& r = msg.reader();
    Char* c = GameScr::findChar(r.readInt());
    Mob* target = mobAt(r);
    if (c && c->mobMe && target) c->mobMe->attackOtherMob(target);
}

// ---- characters ----

// -4: attacker id int, skill id ubyte, n byte, n x monster index byte, then up to 10 character ids
void Controller::playerAttackNP(Message& msg) {
    myReader& r = msg.reader();
    Char* c = GameScr::findChar(r.readInt());
    const int skillId = r.readUnsignedByte();
    if (!c) return;
    startSkillOf(*c, skillId);
    std::vector<Mob*> mobs;
    for (int i = 0, n = r.readByte(); i < n; ++i)
        if (Mob* m = mobAt(r)) mobs.push_back(m);
    setMobTargets(*c, std::move(mobs));
    std::vector<int> ids;
    try {
        for (int k = 0; k < 10; ++k) ids.push_back(r.readInt());
    } catch (const std::exception& e) {
        mSystem::println(std::string("Loi PLAYER_ATTACK_N_P ") + e.what());
    }
    if (ids.empty()) return;
    std::vector<Char*> found;
    for (int id : ids)
        if (Char* v = GameScr::findChar(id)) found.push_back(v);
    c->attChars = found;
    if (!found.empty()) {
        c->charFocus = found.front();
        c->mobFocus = nullptr;
    }
}

// 54: character id int, skill id ubyte, then up to 10 monster index bytes
void Controller::charUseSkill(Message& msg) {
    myReader& r = msg.reader();
    Char* c = GameScr::findChar(r.readInt());
    const int skillId = r.readUnsignedByte();
    if (!c) return;
    startSkillOf(*c, skillId);
    std::vector<Mob*> mobs;
    for (int k = 0; k < 10 && r.available() > 0; ++k)
        if (Mob* m = mobAt(r)) mobs.push_back(m);
    setMobTargets(*c, std::move(mobs));
}

// -60: attacker id int, skill id ubyte, n byte, n x victim id int, flag byte; flag 1: a byte, then
//      for the first victim: damage long, dead bool, crit bool
void Controller::playerAttackResult(Message& msg) {
    myReader& r = msg.reader();
    Char* c = GameScr::findChar(r.readInt());
    const int skillId = r.readUnsignedByte();
    std::vector<Char*> victims;
    for (int i = 0, n = r.readByte(); i < n; ++i)
        if (Char* v = GameScr::findChar(r.readInt())) victims.push_back(v);
    if (!c) return;
    startSkillOf(*c, skillId);
    c->attChars = victims;
    if (!victims.empty()) {
        c->charFocus = victims.front();
        c->mobFocus = nullptr;
    }
    Char& me = Char::myCharz();
    const bool meHit = std::find(victims.begin(), victims.end(), &me) != victims.end();
    if (r.readByte() == 1) {
        r.readByte();
        const int64_t damage = msg.readLong();
        const bool dead = r.readBool();
        const bool crit = r.readBool();
        if (!victims.empty()) {
            Char* v = victims.front();
            v->doInjure(damage, 0, crit, false);
            if (dead) {
                v->cHP = 0;
                if (v->me) Char::isLockKey = true;
            }
        }
    }
    if (meHit && GameScr::isAutoPlay && GameScr::canAutoPlay && !GameScr::isChangeZone) {
        Service::gI().requestChangeZone(-1, -1);
        GameScr::isChangeZone = true;
    }
}

// 56: character id int, hp long, damage long, crit bool, effect byte
void Controller::charInjure(Message& msg) {
    myReader& r = msg.reader();
    Char* c = GameScr::findChar(r.readInt());
    const int64_t hp = msg.readLong();
    const int64_t damage = msg.readLong();
    const bool crit = r.readBool();
    const int effect = r.readByte();
    if (!c) return;
    c->cHP = hp;
    c->doInjure(damage, 0, crit, false);  // with the "-" fly text
    if (effect != -1) GameScr::addServerEffect(effect, c->cx, c->cy, 1);
}

// -8: character id int, cPk byte, x short, y short
void Controller::charWaitToDie(Message& msg) {
    myReader& r = msg.reader();
    Char* c = GameScr::findChar(r.readInt());
    const int8_t pk = r.readByte();
    const int x = r.readShort();
    const int y = r.readShort();
    if (!c) return;
    c->cPk = pk;
    c->waitToDie(x, y);
}

// 84: character id int, x short, y short
void Controller::charRevival(Message& msg) {
    myReader& r = msg.reader();
    Char* c = GameScr::findChar(r.readInt());
    const int x = r.readShort();
    const int y = r.readShort();
    if (!c) return;
    c->liveFromDead();
    c->cx = x;
    c->cy = y;
}

// -16: (none)
void Controller::meLive(Message& /*msg*/) {
    Char::myCharz().liveFromDead();
    GameScr::closeDeathChoices();
}

// 18: n byte, n x [character id int, x short, y short, hp int]
void Controller::charPositions(Message& msg) {
    myReader& r = msg.reader();
    for (int i = 0, n = r.readByte(); i < n; ++i) {
        const int id = r.readInt();
        const int x = r.readShort();
        const int y = r.readShort();
        const int hp = msg.readInt3Byte();
        if (Char* c = GameScr::findChar(id)) {
            c->cx = x;
            c->cy = y;
            c->cHP = c->cHPShow = hp;
            c->lastUpdateTime = mSystem::currentTimeMillis();
        }
    }
}

// 58: character id int, x short, y short, target character id int ("Loi MOVE_FAST ")
void Controller::moveFast(Message& msg) {
    myReader& r = msg.reader();
    Char* c = GameScr::findChar(r.readInt());
    const int x = r.readShort();
    const int y = r.readShort();
    if (!c) return;
    c->isMoveFast = true;
    c->moveFastX = x;
    c->moveFastY = y;
    try {
        if (Char* target = GameScr::findChar(r.readInt())) {
            target->cx = x;
            target->cy = y;
        }
    } catch (const std::exception& e) {
        mSystem::println(std::string("Loi MOVE_FAST ") + e.what());
    }
}

// -65: character id int, kind byte
void Controller::charTeleport(Message& msg) {
    myReader& r = msg.reader();
    const int id = r.readInt();
    const int kind = r.readByte();
    InfoDlg::hide();
    if (kind == 0) return;
    Char& me = Char::myCharz();
    if (id == me.charID) {
        isStopReadMessage = true;
        GameScr::lockTick = 500;
        if (kind == 1 || kind == 3) {
            me.isTeleport = true;
            me.teleportKind = static_cast<int8_t>(kind == 1 ? me.cgender : kind);
        } else if (kind == 2) {
            GameScr::lockTick = 50;
            me.statusMe = Char::A_HIDE;
        }
        return;
    }
    Char* c = GameScr::findCharInMap(id);
    if (!c) return;
    if (kind == 1 || kind == 3) {
        c->isUsePlane = true;
        c->isTeleport = true;
        c->teleportKind = static_cast<int8_t>(kind);
    } else if (kind == 2) {
        c->statusMe = Char::A_HIDE;
    }
}

// 63: character id int
void Controller::ownKillTarget(Message& msg) {
    const int id = msg.reader().readInt();
    Char& me = Char::myCharz();
    me.killCharId = id;
    me.npcFocus = nullptr;
    me.mobFocus = nullptr;
    me.itemFocus = nullptr;
    me.charFocus = GameScr::findCharInMap(id);
    Char::isManualFocus = true;
}

// 64: character id int ("CLEAR_CUU_SAT")
void Controller::clearKillTarget(Message& msg) {
    try {
        if (Char* c = GameScr::findChar(msg.reader().readInt())) c->killCharId = -9999;
    } catch (const std::exception& e) {
        mSystem::println(std::string("Loi CLEAR_CUU_SAT ") + e.what());
    }
}

// 19: kill count ushort, maximum ushort
void Controller::killCount(Message& msg) {
    myReader& r = msg.reader();
    Char& me = Char::myCharz();
    me.countKill = r.readUnsignedShort();
    me.countKillMax = r.readUnsignedShort();
}

// ---- map items ----

// 68: item map id short, template short, x short, y short, owner int; owner -2: range short
void Controller::mapItemAdded(Message& msg) {
    myReader& r = msg.reader();
    const int id = r.readShort();
    const int templateId = r.readShort();
    const int x = r.readShort();
    const int y = r.readShort();
    const int owner = r.readInt();
    const int range = owner == -2 ? r.readShort() : 0;
    GameScr::vItemMap.push_back(ItemMap::lying(owner, id, templateId, x, y, range));
}

// -14: character id int, item map id short, template short, x short, y short
void Controller::itemDropByChar(Message& msg) {
    myReader& r = msg.reader();
    Char* c = GameScr::findChar(r.readInt());
    const int id = r.readShort();
    const int templateId = r.readShort();
    const int x = r.readShort();
    const int y = r.readShort();
    if (c) GameScr::vItemMap.push_back(std::make_unique<ItemMap>(id, templateId, c->cx, c->cy, x, y));
}

// -18: bag slot byte, item map id short, x short, y short
void Controller::ownThrowItem(Message& msg) {
    myReader& r = msg.reader();
    const int slot = r.readByte();
    const int id = r.readShort();
    const int x = r.readShort();
    const int y = r.readShort();
    Char& me = Char::myCharz();
    if (slot < 0 || static_cast<size_t>(slot) >= me.arrItemBag.size()) return;
    auto& it = me.arrItemBag[static_cast<size_t>(slot)];
    const int templateId = it ? it->templateId : -1;
    it.reset();
    GameScr::vItemMap.push_back(std::make_unique<ItemMap>(id, templateId, me.cx, me.cy, x, y));
}

// -19: item map id short, character id int
void Controller::itemPickedByOther(Message& msg) {
    myReader& r = msg.reader();
    ItemMap* it = GameScr::findItemMap(r.readShort());
    Char* c = GameScr::findChar(r.readInt());
    if (!it || !c) return;
    it->IdCharMove = c->charID;
    it->setPoint(c->cx, c->cy - 10);
    c->cdir = it->x >= c->cx ? 1 : -1;
}

// -20: item map id short, text, quantity short; for template types 9, 10 and 34: amount short
void Controller::ownPickItem(Message& msg) {
    myReader& r = msg.reader();
    ItemMap* it = GameScr::findItemMap(r.readShort());
    const std::string text = r.readUTF();
    const int quantity = r.readShort();
    if (!it) return;
    Char& me = Char::myCharz();
    me.itemFocus = nullptr;
    it->setPoint(me.cx, me.cy - 10);
    const int type = it->templateType();
    int amount = quantity;
    if (type == 9 || type == 10 || type == 34) {
        amount = r.readShort();
        if (type == 9)
            addSaturating(me.xu, amount);
        else if (type == 10)
            addSaturating(me.luong, amount);
        else
            addSaturating(me.luongKhoa, amount);
        me.renewMoneyTexts();
    }
    const size_t letters = utf8::decode(text).size();
    if (text.empty())
        GameScr::startFlyText(fmt::format("+{}", amount), me.cx, me.cy - me.ch, GameScr::FLY_GAIN);
    else if (letters == 1)
        mSystem::println("strInf.Length =1:  " + text);
    else
        GameScr::addInfo(text);
}

// -21: item map id short
void Controller::mapItemRemoved(Message& msg) {
    GameScr::removeItemMap(msg.reader().readShort());
}

// ---- own bag, body, box and money ----

// -36: action byte; 0: n ubyte, n x item slot; 2: slot byte, quantity int
void Controller::ownBagItems(Message& msg) {
    myReader& r = msg.reader();
    const int action = r.readByte();
    mSystem::println(fmt::format("cAction= {}", action));
    Char& me = Char::myCharz();
    if (action == 0) {
        me.arrItemBag = readSlots(msg, r.readUnsignedByte());
        GameScr::countPotionsInBag();
    } else if (action == 2) {
        const int slot = r.readByte();
        const int quantity = r.readInt();
        setSlotQuantity(me.arrItemBag, slot, quantity, true);
    }
    // What the bag holds now, template x quantity, for the log.
    std::string held;
    for (const auto& it : me.arrItemBag)
        if (it) held += fmt::format(" {}x{}", it->templateId, it->quantity);
    mSystem::println("bag:" + held);
    // The shop's bag tab lists the bag as rows: they follow it.
    if (Panel* p = GameCanvas::panel.get(); p && p->isShow && p->isShopBagTab()) p->setTab();
}

// -37: action byte (0 only), head short, n ubyte, n x item slot
void Controller::ownBodyItems(Message& msg) {
    myReader& r = msg.reader();
    if (r.readByte() != 0) return;
    Char& me = Char::myCharz();
    me.head = r.readShort();
    const int n = r.readUnsignedByte();
    mSystem::println(fmt::format("num body = {}", n));
    me.arrItemBody = readSlots(msg, n);
    auto partOf = [&](size_t slot) -> int {
        if (slot >= me.arrItemBody.size() || !me.arrItemBody[slot]) return -1;
        const ItemTemplate* t = ItemTemplates::get(me.arrItemBody[slot]->templateId);
        return t ? t->part : -1;
    };
    me.body = static_cast<int16_t>(partOf(0));
    me.leg = static_cast<int16_t>(partOf(1));
}

// -35: action byte; 0: n ubyte, n x item slot, open byte (1: the box panel opens); 2: slot byte,
//      quantity int
void Controller::ownBoxItems(Message& msg) {
    myReader& r = msg.reader();
    const int action = r.readByte();
    Char& me = Char::myCharz();
    if (action == 0) {
        me.arrItemBox = readSlots(msg, r.readUnsignedByte());
        GameScr::isBoxOpenRequested = r.readByte() == 1;
    } else if (action == 2) {
        const int slot = r.readByte();
        const int quantity = r.readInt();
        setSlotQuantity(me.arrItemBox, slot, quantity, false);
    }
}

// 6: xu long, luong int, luongKhoa int
void Controller::ownMoney(Message& msg) {
    myReader& r = msg.reader();
    Char& me = Char::myCharz();
    me.xu = msg.readLong();
    me.luong = r.readInt();
    me.luongKhoa = r.readInt();
    me.renewMoneyTexts();
    GameCanvas::endDlg();
}

// -1: amount int
void Controller::exchangeGold(Message& msg) {
    const int amount = msg.reader().readInt();
    Char& me = Char::myCharz();
    addSaturating(me.xu, amount);
    addSaturating(me.yen, -static_cast<int64_t>(amount));
    me.renewMoneyTexts();
    GameScr::startFlyText(fmt::format("+{}", amount), me.cx, me.cy - me.ch, GameScr::FLY_GAIN);
}

// -2: amount int
void Controller::yenGain(Message& msg) {
    const int amount = msg.reader().readInt();
    Char& me = Char::myCharz();
    addSaturating(me.yen, amount);
    if (amount > 0)
        GameScr::startFlyText(fmt::format("+{}", amount), me.cx, me.cy - me.ch, GameScr::FLY_GAIN);
}

// -3: kind byte, amount long
void Controller::powerGain(Message& msg) {
    myReader& r = msg.reader();
    const int kind = r.readByte();
    const int64_t amount = msg.readLong();
    Char& me = Char::myCharz();
    if (kind == 0 || kind == 2) addSaturating(me.cPower, amount);
    if (kind == 1 || kind == 2) addSaturating(me.cTiemNang, amount);
    me.applyCharLevelPercent();
    if (me.cTypePk != Char::PK_THIDAU && amount > 0) {
        GameScr::startFlyText(fmt::format("+{}", amount), me.cx, me.cy - me.ch, GameScr::FLY_GAIN);
        GameScr::addServerEffect(kEffectGain, me.cx, me.cy, 1);
    }
}

// ---- payloads not fixed yet: read by the features that show them ----

// -95: own summoned-monster actions
void Controller::mobMeActions(Message& /*msg*/) {}

// -85: server monster template
void Controller::serverMobTemplate(Message& /*msg*/) {}

// -83: state byte; 0 (summoned): map id short, zone byte, x short, y short; 1: the dragon left
void Controller::wishDragonState(Message& msg) {
    myReader& r = msg.reader();
    const int state = r.readByte();
    if (state == 0) {
        const int mapId = r.readShort();
        const int zone = r.readByte();
        const int x = r.readShort();
        const int y = r.readShort();
        GameScr::onWyrmThanSummoned(mapId, zone, x, y);
    } else if (state == 1) {
        GameScr::onWyrmThanGone();
    }
}

// -73: NPC template id byte, visible bool: that NPC of the map shows or hides
void Controller::npcVisibility(Message& msg) {
    myReader& r = msg.reader();
    const int8_t templateId = r.readByte();
    const bool visible = r.readBool();
    for (auto& n : GameScr::vNpc)
        if (n && n->templateId == templateId) n->isHide = !visible;
    if (!visible && Char::myCharz().npcFocus && Char::myCharz().npcFocus->templateId == templateId)
        Char::myCharz().npcFocus = nullptr;
}

// -45: status byte (0 to 21), character id int, skill id short, then by status:
//      1 (the character begins charging the skill), 2 (its charge is cancelled): nothing more;
//      3 (the charged skill goes off): n byte, n x monster index byte;
//      others: the fields of further skill animations, not read
void Controller::skillState(Message& msg) {
    myReader& r = msg.reader();
    const int status = r.readByte();
    if (status < 0 || status > 21) return;
    const int charId = r.readInt();
    const int16_t skillId = r.readShort();
    mSystem::println(fmt::format("id use= {}", skillId));
    Char* c = GameScr::findCharInMap(charId);
    Skill* skill = Skills::get(skillId);
    if (status == Char::kChargeStart || status == Char::kChargeCancel) {
        if (c) c->SetSkillPaint_STT(status, skill);
    } else if (status == Char::kChargeFired) {
        std::vector<int> mobs;
        for (int i = 0, n = r.readByte(); i < n; ++i) mobs.push_back(r.readByte());
        if (!c) return;
        if (!mobs.empty() && mobs[0] >= 0 && static_cast<size_t>(mobs[0]) < GameScr::vMob.size())
            if (const Mob* m = GameScr::vMob[static_cast<size_t>(mobs[0])].get()) c->cdir = m->getX() >= c->cx ? 1 : -1;
        c->SetSkillPaint_NEW(skill);
    }
}

// -34: magic tree (guards its menu: "Loi MAGIC_TREE ")
void Controller::magicTreeMsg(Message& /*msg*/) {}

// -23: n ubyte x [NPC template id ubyte, aura id short] (LoadAuraNpcs): every NPC of that
//      template in the map wears the aura, also those the map makes once its tiles came; -1
//      takes it off
void Controller::npcAuras(Message& msg) {
    myReader& r = msg.reader();
    struct Row {
        int templateId;
        int16_t aura;
    };
    std::vector<Row> rows;
    for (int i = 0, n = r.readUnsignedByte(); i < n; ++i) {
        const int templateId = r.readUnsignedByte();
        rows.push_back({templateId, r.readShort()});
    }
    for (const Row& row : rows) {
        npcAurasOfMap[row.templateId] = row.aura;
        for (auto& npc : GameScr::vNpc)
            if (npc && npc->templateId == row.templateId) npc->idAura = row.aura;
    }
}

// 11: monster template id ubyte, n ubyte x [state byte, k ubyte x small-image id short]
//     (readFrameBoss): the template's own animation, kept for the session and taken by its
//     monsters in the map now and in maps loaded later
void Controller::bossFrameData(Message& msg) {
    myReader& r = msg.reader();
    const int templateId = r.readUnsignedByte();
    Mob::StateFrames frames;
    for (int i = 0, n = r.readUnsignedByte(); i < n; ++i) {
        const int state = r.readByte();
        std::vector<int>& ids = frames[state];
        for (int k = 0, count = r.readUnsignedByte(); k < count; ++k) ids.push_back(r.readShort());
    }
    for (auto& m : GameScr::vMob)
        if (m && m->templateId == templateId) m->setFrames(frames);
    frameHT_NEWBOSS[templateId] = std::move(frames);
}

// 20: instance info (phuban_Info)
void Controller::instanceInfo(Message& /*msg*/) {}

// 62: character id int, text: a notice about that character in the information bubble, with
//     the character named (a character not in the map, or the own one, gives a plain notice)
void Controller::charInfoMessage(Message& msg) {
    myReader& r = msg.reader();
    const int charId = r.readInt();
    std::string text = r.readUTF();
    if (const Char* c = GameScr::findCharInMap(charId))
        InfoMe::gI().addInfoWithChar(std::move(text), c, false);
    else
        GameScr::addInfo(std::move(text));
}

// 112: image id short, intrinsic text; then, when the special-skill panel is to open, the
//      intrinsic master's lines: n ubyte x [image id short, line text] (a roll's answer stops
//      after the text)
void Controller::specialSkill(Message& msg) {
    myReader& r = msg.reader();
    Panel::spearcialImage = r.readShort();
    Panel::specialInfo = r.readUTF();
    ModFunc::GI().CheckAutoIntrinsic(Panel::specialInfo);
    Panel* p = GameCanvas::panel.get();
    if (r.available() <= 0) {
        if (p && p->isShow && p->type == Panel::TYPE_SPEACIALSKILL) p->setTab();
        return;
    }
    std::vector<Panel::SpecialLine> lines;
    for (int i = 0, n = r.readUnsignedByte(); i < n; ++i) {
        Panel::SpecialLine l;
        l.image = r.readShort();
        l.text = r.readUTF();
        lines.push_back(std::move(l));
    }
    Panel::speacialSkills = std::move(lines);
    if (!p) return;
    if (p->isShow && p->type == Panel::TYPE_SPEACIALSKILL) {
        p->setTab();
        return;
    }
    p->openKind(Panel::TYPE_SPEACIALSKILL);
    p->show();
}

// -81: map object update
void Controller::mapObjectUpdate(Message& /*msg*/) {}

// -22: n ubyte x [monster index ubyte, hp long, x short, y short]: the map starts over: every
//      item on the ground vanishes and each listed monster stands again there with that hp
void Controller::mapReset(Message& msg) {
    myReader& r = msg.reader();
    struct Stand {
        int index;
        int64_t hp;
        int x, y;
    };
    std::vector<Stand> stands;
    for (int i = 0, n = r.readUnsignedByte(); i < n; ++i) {
        Stand s;
        s.index = r.readUnsignedByte();
        s.hp = msg.readLong();
        s.x = r.readShort();
        s.y = r.readShort();
        stands.push_back(s);
    }
    Char::myCharz().itemFocus = nullptr;
    GameScr::vItemMap.clear();
    for (const Stand& s : stands) {
        if (static_cast<size_t>(s.index) >= GameScr::vMob.size() || !GameScr::vMob[static_cast<size_t>(s.index)])
            continue;
        Mob& m = *GameScr::vMob[static_cast<size_t>(s.index)];
        m.hp = m.maxHp = s.hp;
        m.x = m.xFirst = s.x;
        m.y = m.yFirst = s.y;
        m.status = Mob::MA_WALK;
        m.p1 = m.p2 = m.p3 = 0;
        m.injureThenDie = m.isDie = m.isBusyAttackSomeOne = false;
    }
}

}  // namespace KV_CLIENT_NS
