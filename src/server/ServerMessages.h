#pragma once
// Builders of every message the server sends. Field order and widths are those the client's
// dispatcher reads; where the client leaves a layout to the server, the layout chosen here is
// written beside its builder, and this file is the one place it is defined.
#include <string>
#include <vector>

#include "server/AccountStore.h"
#include "server/ByteWriter.h"
#include "server/GameData.h"
#include "server/Message.h"
#include "server/ResourceCatalog.h"
#include "server/World.h"

namespace kvserver {

namespace cmd {
constexpr int8_t kCharacterList = 0;
constexpr int8_t kLoginResult = 1;
constexpr int8_t kOpenCharacterScreen = 2;
constexpr int8_t kMapInfo = -24;
constexpr int8_t kInfoText = -25;
constexpr int8_t kServerDialog = -26;
constexpr int8_t kNotInMap = -28;
constexpr int8_t kNotLoggedIn = -29;
constexpr int8_t kSubCommand = -30;
constexpr int8_t kResource = -74;
constexpr int8_t kGeneralData = -87;
constexpr int8_t kNewAccount = -101;
constexpr int8_t kIcon = -67;
constexpr int8_t kImageByName = 66;
constexpr int8_t kMessageLog = 92;
}  // namespace cmd

namespace msg {

Message loginFailed(const std::string& text);                           // 1: false, text
Message serverDialog(const std::string& text);                          // -26: text
Message infoText(const std::string& text);                              // -25: text
// 92: kind byte, speaker id int (-1: the server), speaker name text, text
enum class LogKind : int8_t { World = 0, Private = 1, Announcement = 2, PopUp = 3 };
Message messageLog(LogKind kind, int32_t speakerId, const std::string& speaker, const std::string& text);
Message newGuestAccount(const std::string& name);                       // -101: account name
Message versionAnnouncement(const GameData& data);                      // -28/4
Message generalData(const GameData& data);                              // -87
Message mapData(const GameData& data);                                  // -28/6
Message skillData(const GameData& data);                                // -28/7
std::vector<Message> itemData(const GameData& data);                    // -28/8, one per part
Message characterList(const std::vector<CharacterRecord>& characters);  // 0
Message openCharacterCreation();                                        // 2, no payload

// -74 steps.
Message resourceVersion(int32_t version);              // 0, version int
Message resourceCount(int count);                      // 1, count short
Message resourceFile(const ResourceFile& file);        // 2, path text, length int, bytes
Message musicFile(const std::string& name, const std::vector<uint8_t>& ogg);  // 4, name text, byte array
Message resourceEnd(int32_t version, int musicCount);  // 3, version int, music count short

// Pictures: -67 icon id int, PNG bytes (int length + bytes); 66 name text, frame count byte,
// PNG bytes (int length + bytes).
Message icon(int32_t id, const std::vector<uint8_t>& png);
// -63: a back accessory's pictures: bag part ubyte, n byte, n x small-image id short (the frames;
// none for a part without pictures).
Message bagImage(int bag);
Message namedImage(const std::string& name, int frames, const std::vector<uint8_t>& png);

Message ownCharacter(const World& world, const CharacterRecord& c, int taskId = 0);  // -30/0
Message mapInfo(const GameMap& map, int zone, int x, int y);         // -24
// The pieces of -24, in order: the head (map ids, name, zone, own position, waypoints), the
// monster rows, the NPCs, the items on the ground (written by the caller), then the tail
// (background items, key-value pairs, background type, transport type, teleport kind).
inline constexpr int kMobIdle = 2, kMobGone = 0;
// An item in a slot: template id short (-1 = empty, nothing follows), quantity int, info text,
// content text, option count ubyte, per option id int and parameter int.
void writeItem(ByteWriter& w, const StarterItem* item);
void writeMapHead(ByteWriter& w, const GameMap& map, int zone, int x, int y);
void writeMobRow(ByteWriter& w, const MapMob& m, int64_t hp, int64_t maxHp, int status, int levelBoss = 0);
void writeMapNpcs(ByteWriter& w, const GameMap& map);
void writeMapNpcs(ByteWriter& w, const std::vector<const MapNpc*>& npcs);
void writeMapTail(ByteWriter& w, const GameMap& map);
Message mapTemplate(const GameMap& map);                             // -28/10

}  // namespace msg

}  // namespace kvserver
