// World updates: monsters, characters and items on the map. Filled by the world feature.
// Each handler is routed already and reads nothing yet; the feature that owns its objects fills it.
#include "net/Controller.h"

namespace KV_CLIENT_NS {

// -112: kind byte; kind 1: monster id byte, body short; kind 0: monster id byte
void Controller::monsterBodyChange(Message& /*msg*/) {}

// -95: own summoned-monster actions
void Controller::mobMeActions(Message& /*msg*/) {}

// -85: server monster template
void Controller::serverMobTemplate(Message& /*msg*/) {}

// -84: monster index ubyte, maximum hp int
void Controller::mobMaxHp(Message& /*msg*/) {}

// -83: wish-dragon summon state
void Controller::wishDragonState(Message& /*msg*/) {}


// -81: map object update
void Controller::mapObjectUpdate(Message& /*msg*/) {}

// -75: monster index ubyte, boss level byte
void Controller::mobBossLevel(Message& /*msg*/) {}

// -73: NPC visibility
void Controller::npcVisibility(Message& /*msg*/) {}


// -65: character id int, kind byte
void Controller::charTeleport(Message& /*msg*/) {}


// -60: attacker id int, skill id ubyte, n byte, n x victim id int, flag byte, ...
void Controller::playerAttackResult(Message& /*msg*/) {}

// -45: status byte, character id int, skill id short, then by status
void Controller::skillState(Message& /*msg*/) {}

// -37: action byte, head short, n ubyte, n x item slot
void Controller::ownBodyItems(Message& /*msg*/) {}

// -36: action byte, then by action
void Controller::ownBagItems(Message& /*msg*/) {}

// -35: action byte, then by action
void Controller::ownBoxItems(Message& /*msg*/) {}

// -34: magic tree (guards its menu: "Loi MAGIC_TREE ")
void Controller::magicTreeMsg(Message& /*msg*/) {}



// -23: NPC auras (LoadAuraNpcs)
void Controller::npcAuras(Message& /*msg*/) {}

// -22: map reset
void Controller::mapReset(Message& /*msg*/) {}

// -21: item map id short
void Controller::mapItemRemoved(Message& /*msg*/) {}

// -20: item map id short, text, quantity short, ...
void Controller::ownPickItem(Message& /*msg*/) {}

// -19: item map id short, character id int
void Controller::itemPickedByOther(Message& /*msg*/) {}

// -18: bag slot byte, item map id short, x short, y short
void Controller::ownThrowItem(Message& /*msg*/) {}

// -16: (none)
void Controller::meLive(Message& /*msg*/) {}

// -14: character id int, item map id short, template short, x short, y short
void Controller::itemDropByChar(Message& /*msg*/) {}

// -13: monster index ubyte, then while dead: sys byte, levelBoss byte, hp long
void Controller::mobRespawn(Message& /*msg*/) {}

// -12: monster index ubyte, damage long, crit bool, n byte, n x item
void Controller::mobDie(Message& /*msg*/) {}

// -11: monster index ubyte, hp long, mp int
void Controller::mobAttackMe(Message& /*msg*/) {}

// -10: monster index ubyte, character id int, hp long, mp int
void Controller::mobAttackChar(Message& /*msg*/) {}

// -9: monster index ubyte, hp long, damage long; when damage is not 1: crit bool, effect byte
void Controller::mobHit(Message& /*msg*/) {}

// -8: character id int, cPk byte, x short, y short
void Controller::charWaitToDie(Message& /*msg*/) {}

// -4: attacker id int, skill id ubyte, n byte, n x monster index, character ids ("Loi PLAYER_ATTACK_N_P ")
void Controller::playerAttackNP(Message& /*msg*/) {}

// -3: kind byte, amount long
void Controller::powerGain(Message& /*msg*/) {}

// -2: amount int
void Controller::yenGain(Message& /*msg*/) {}

// -1: amount int
void Controller::exchangeGold(Message& /*msg*/) {}

// 6: xu long, luong int, luongKhoa int
void Controller::ownMoney(Message& /*msg*/) {}

// 11: boss frame data (readFrameBoss)
void Controller::bossFrameData(Message& /*msg*/) {}

// 18: n byte, n x [character id int, x short, y short, hp int]
void Controller::charPositions(Message& /*msg*/) {}

// 19: kill count ushort, maximum ushort
void Controller::killCount(Message& /*msg*/) {}

// 20: instance info (phuban_Info)
void Controller::instanceInfo(Message& /*msg*/) {}

// 45: monster index ubyte, hp int
void Controller::mobHpChange(Message& /*msg*/) {}

// 54: character id int, skill id ubyte, monster index bytes to the end
void Controller::charUseSkill(Message& /*msg*/) {}

// 56: character id int, hp long, damage long, crit bool, effect byte
void Controller::charInjure(Message& /*msg*/) {}

// 58: character id int, x short, y short, target id int ("Loi MOVE_FAST ")
void Controller::moveFast(Message& /*msg*/) {}

// 62: character information line
void Controller::charInfoMessage(Message& /*msg*/) {}

// 63: character id int
void Controller::ownKillTarget(Message& /*msg*/) {}

// 64: character id int ("CLEAR_CUU_SAT")
void Controller::clearKillTarget(Message& /*msg*/) {}

// 68: item map id short, template short, x short, y short, owner int; owner -2: range short
void Controller::mapItemAdded(Message& /*msg*/) {}

// 74: monster index ubyte, item map id short, template short, x short, y short
void Controller::mobLeaveItem(Message& /*msg*/) {}

// 81: monster index ubyte, bool (isDisable)
void Controller::mobFlag1(Message& /*msg*/) {}

// 82: monster index ubyte, bool (isDontMove)
void Controller::mobFlag2(Message& /*msg*/) {}

// 83: character id int, monster index ubyte
void Controller::mobAttackMob(Message& /*msg*/) {}

// 84: character id int, x short, y short
void Controller::charRevival(Message& /*msg*/) {}

// 85: monster index ubyte, bool (isFire)
void Controller::mobFlag3(Message& /*msg*/) {}

// 86: monster index ubyte, bool (isIce)
void Controller::mobFlag4(Message& /*msg*/) {}

// 87: monster index ubyte, bool (isWind)
void Controller::mobFlag5(Message& /*msg*/) {}

// 112: special skill
void Controller::specialSkill(Message& /*msg*/) {}

}  // namespace KV_CLIENT_NS
