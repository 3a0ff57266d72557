#pragma once
// Writers of the extended messages the client's Controller2 reads. Where the leading fields do
// not fix an inner layout, the layout is designed here and written beside each writer; the
// client's handlers carry the same lines beside their reads.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "server/Message.h"

namespace kvserver::extmsg {

struct ShortOption {
    int id = 0, param = 0;  // option id ubyte, parameter ushort
};

// -128: kind byte, character id int, then by kind: 0 remove all; 1 remove one: effect id short;
// 2 add: effect id short, layer byte, loop byte, seconds short, stand byte
Message effectAdd(int32_t charId, int effId, int layer, int loop, int seconds, int stand);
Message effectRemove(int32_t charId, int effId);
Message effectRemoveAll(int32_t charId);
// -127: kind 0 result: count byte, count x icon short; kind 1 set-up: round type byte, ticket
// icon short, rounds byte, price int, ticket item short
Message luckyRoundResult(const std::vector<int>& icons);
Message luckyRoundSetUp(int type, int ticketIcon, int rounds, int32_t price, int ticketItem);
// -126: kind byte (0 the winning number, 1 own numbers), count byte, texts
Message luckyNumber(int kind, const std::vector<std::string>& texts);
// -125: title text, count byte, count x [name text, input type byte]
Message inputForm(const std::string& title, const std::vector<std::pair<std::string, int>>& fields);
// -124: set byte (1 set, 0 remove), skill byte, effect ubyte (0 hold, 1 blind, 2 sleep), target
// kind byte (0 character, 1 monster), holder character id int, target: character id int or
// monster index ubyte
Message hold(bool set, int skill, int effect, bool onMonster, int32_t holder, int32_t target);
Message manaPercent(int32_t charId, int value);  // -123
// -122: NPC template id short, status byte, character status short (-1 keeps), sys byte,
// seconds int
Message npcStatus(int npcId, int status, int charStatus, int sys, int32_t seconds);
Message checkMap();                                               // -121
Message checkController();                                        // -120
Message rank(int32_t rank);                                       // -119
Message bigMonsterProgress(int progress);                         // -117
Message autoPlay(bool allowed);                                   // -116
Message powerInfo(const std::string& name, int a, int b, int c);  // -115
// -110: action 0 stores: id int, length short, bytes; action 1 asks: id int
Message storeData(int32_t id, const std::vector<uint8_t>& data);
Message loadData(int32_t id);
Message transport(int seconds, int type);  // -105
// -103: kind 0 flag list: count byte, count x [flag id byte, image id short]; kind 1 details:
// flag id byte, short options; kind 2 a character's flag: character id int, flag byte
Message pkFlagList(const std::vector<std::pair<int, int>>& flags);
Message pkFlagDetail(int flagId, const std::vector<ShortOption>& options);
Message pkFlagOf(int32_t charId, int flag);
// -100: tab byte, page byte, page count byte, item count ubyte, then per item: item id short,
// template id short, quantity int, price type byte, price int, state byte, short options
struct ConsignItem {
    int itemId = 0, templateId = 0;
    int32_t quantity = 0;
    int priceType = 0;
    int32_t price = 0;
    int state = 0;
    std::vector<ShortOption> options;
};
Message consignmentPage(int tab, int page, int pages, const std::vector<ConsignItem>& items);
Message threeHour(bool on);  // -89
// -48: kind byte, title text, count short, count x [text, byte]
Message giftCodeScreen(int kind, const std::string& title,
                       const std::vector<std::pair<std::string, int>>& entries);
// 31: character id int, kind byte (0 removes); else image id short, frames in the image ubyte,
// sequence length ubyte, frame ubytes, frame width short, frame height short
Message petFollower(int32_t charId, int image, int framesInImage, const std::vector<int>& sequence, int w,
                    int h);
Message petRemove(int32_t charId);
// 51: monster-character id int, kind byte, x short, y short, direction byte, target id int
Message bigMonsterSkill(int32_t monsterCharId, int kind, int x, int y, int dir, int32_t target);
// 52: kind byte, monster-character id int, victim id int, x short, y short
Message bigMonsterEats(int kind, int32_t monsterCharId, int32_t victim, int x, int y);
Message tickedPlayer(const std::string& text);  // 98
// 100: kind byte, where byte, template id short, quantity int, info text, content text, short
// options
Message itemDetail(int kind, int where, int templateId, int32_t quantity, const std::string& info,
                   const std::string& content, const std::vector<ShortOption>& options);
// 101 action tail / 102 boss kind byte, monster index ubyte, then the tail: action byte; 0 move
// and 3 fly: x short, y short; 1 attack: count ubyte, count x [character id int, damage int];
// 2 death
struct BossMove {
    int action = 0;  // 0 move, 3 fly
    int x = 0, y = 0;
};
Message bigBossMove(BossMove move);
Message bossAction(int bossKind, int mobIndex, BossMove move);
Message bossAttack(int bossKind, int mobIndex, const std::vector<std::pair<int32_t, int32_t>>& targets);
Message bossDeath(int bossKind, int mobIndex);
Message purchaseCounters(const std::string& id, int current, int max);  // 114
Message advert(const std::string& a, const std::string& b);             // 121
Message setPosition(int32_t charId, int x, int y, int effect);          // 123
Message npcSpeech(int npcId, const std::string& text);                  // 124
Message fusion(int kind, int32_t charId);                               // 125
// 127: kind 0 the whole list: count short, entries; kind 1 one entry. An entry: id short, icon
// short, count short, maximum short, state byte, level byte, name text, info text, short options
struct RadarEntry {
    int id = 0, icon = 0, count = 0, maxCount = 0, state = 0, level = 0;
    std::string name, info;
    std::vector<ShortOption> options;
};
Message radarList(const std::vector<RadarEntry>& entries);
Message radarEntry(const RadarEntry& entry);

// The extended messages by a short name with sample contents, for the control console's ext
// verb: nothing when the name is unknown.
bool sample(const std::string& name, int32_t charId, Message& out);
std::vector<std::string> sampleNames();

}  // namespace kvserver::extmsg
