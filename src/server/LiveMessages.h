#pragma once
// Builders of the messages of the live world: players, monsters, items on the ground and NPC
// talk. Field order and widths are those the client's dispatcher reads.
#include <string>
#include <vector>

#include "server/LiveZone.h"
#include "server/Message.h"
#include "server/World.h"

namespace kvserver::livemsg {

// -24 with the zone's live contents: monsters with their hp (dead ones gone) and the items
// lying on the ground.
Message mapInfo(const LiveZone& zone, int x, int y);
Message ownStats(const LivePlayer& p);                                                   // -42
Message bag(const Bag& bag);                                                             // -36, action 0
Message charEnter(const LivePlayer& p);                                                  // -5
Message charLeave(int32_t charId);                                                       // -6
Message charMove(int32_t charId, int x, int y);                                          // -7
Message charChat(int32_t charId, const std::string& text);                               // 44
Message charUseSkill(int32_t charId, int skillId, const std::vector<int>& mobs);         // 54
// -45: a charged skill: status 1 begins, 2 cancelled (charId, skill id); 3 fired (then the
// monsters hit: count byte, indices byte).
Message chargeState(int status, int32_t charId, int skillId);
Message chargeFired(int32_t charId, int skillId, const std::vector<int>& mobs);
Message mobHit(int index, int64_t hp, int64_t damage);                                   // -9
Message mobDie(int index, int64_t damage, const std::vector<GroundItem>& drops);         // -12
Message mobRespawn(const LiveMob& mob);                                                  // -13
Message mapReset(const LiveZone& zone);                                                 // -22
Message mobAttackMe(int index, int64_t hp, int64_t mp);                                  // -11
Message mobAttackChar(int index, int32_t charId, int64_t hp, int64_t mp);                // -10
Message meDie(int x, int y, int64_t power);                                              // -17
Message charWaitDie(int32_t charId, int x, int y);                                       // -8
Message meRevive();                                                                      // -16
Message charRevive(int32_t charId, int x, int y);                                        // 84
Message itemRemoved(int itemId);                                                         // -21
Message pickedByMe(int itemId, const std::string& text, int quantity, bool withAmount);  // -20
Message pickedByOther(int itemId, int32_t charId);                                       // -19
// 32; the avatar is read only by a client that does not have the NPC on its map, and
// ignored as a trailing field by one that has.
Message npcMenu(int npcId, const std::string& text, const std::vector<std::string>& captions, int avatar);
Message npcChat(int npcId, const std::string& text);     // 38
Message npcDialog(int avatar, const std::string& text);  // -70, kind 0
struct ZoneLoad {
    int zone = 0, players = 0, maxPlayers = 0;
};
Message zoneList(const std::vector<ZoneLoad>& zones);  // 29
// -60: attacker id, skill id ubyte, victim count byte, victim ids, then flag 1, a byte, damage
// long, dead bool, crit bool for the first victim (damage < 0: flag 0 and nothing after it,
// the blow only; the hp follows in its own message).
Message playerHitsChar(int32_t attacker, int skillId, int32_t victim, int64_t damage, bool dead);
Message charHurt(int32_t charId, int64_t hp, int64_t damage);  // 56: hp long, damage long, crit, effect
Message pkType(int32_t charId, int type);                      // -30/35
// -30/7: the character rebuilt (its block with the aura, set-item effect and hat after it).
Message charRebuild(const LivePlayer& p);
// -23: n ubyte x [NPC template id ubyte, aura id short]; aura -1 takes an NPC's aura off.
struct NpcAura {
    int templateId = 0, aura = -1;
};
Message npcAuras(const std::vector<NpcAura>& auras);
// 11: the frames of a monster template: template id ubyte, n ubyte x [state byte, k ubyte x
// small-image id short].
Message bossFrames(int templateId, const MobTemplate& t);

}  // namespace kvserver::livemsg
