#pragma once
// The dispatcher of one client copy: every message a session delivers is read here, field by
// field, and applied to the game state. Dispatch runs in a fixed order: the extended handler
// (Controller2) first, then the first table, then the second; the three sets are disjoint, so a
// command runs at most one handler, and a command without one is ignored.
//
// An error while reading or applying a payload ends the handling of that one message: one
// debug line names the command, the read position and the bytes left, and the next message is
// handled as usual.
//
// Connection events arrive on network threads and only set the atomic flags that the canvas
// acts on in its next update.
#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/TabTraits.h"
#include "net/IMessageHandler.h"
#include "net/ItemTemplates.h"
#include "net/Message.h"

namespace KV_CLIENT_NS {

class Char;

// One entry of the character-selection list.
struct PlayerData {
    int playerID = 0;
    std::string name;
    int16_t head = 0, body = 0, leg = 0;
    int64_t powpoint = 0;
};

class Controller : public IMessageHandler {
  public:
    using Handler = void (Controller::*)(Message&);
    struct Route {
        int command;
        Handler handler;
        const char* name;
    };

    static Controller& gI();
    static Controller& gI2();
    static void resetState();

    // Connection events (network threads set them, the canvas clears them). Each session has
    // its own: the primary session's are isConnectOK, isConnectionFail and isDisconnected, the
    // secondary session's end in 2, so the end of one never hides the end of the other.
    // isMain tells which session reported last (diagnostics only).
    static inline std::atomic<bool> isConnectOK{false}, isConnectionFail{false}, isDisconnected{false};
    static inline std::atomic<bool> isConnectOK2{false}, isConnectionFail2{false}, isDisconnected2{false};
    static inline std::atomic<bool> isMain{false};
    static inline bool isLoadingData = false;
    // Boss animation frames by monster template (message 11): per state, small-image ids.
    static inline std::map<int, std::map<int, std::vector<int>>> frameHT_NEWBOSS;
    // The NPC auras of the current map by NPC template (-23), for NPCs made after they came.
    static inline std::map<int, int16_t> npcAurasOfMap;
    // While set, the sessions hold back delivery (frame thread only).
    static inline bool isStopReadMessage = false;

    // Login-flow progress of the four game-data bodies: set while a body is awaited.
    static inline bool isUpdateData = false, isUpdateMap = false, isUpdateSkill = false, isUpdateItem = false;
    // Resource download (-74) progress.
    static inline int resourceTotal = 0, resourceReceived = 0;
    static inline bool isResourceDone = false, resourceVersionCurrent = false;
    static inline int musicReceived = 0;
    static constexpr int kMaxMusicClips = 100;
    static inline int inputDialogValue = 0;  // the value -28/18 hands to the input dialog

    // What the screens that do not exist yet will show; the dispatcher keeps the last of each.
    static inline std::vector<PlayerData> playerData;              // character selection
    static inline std::vector<std::string> mapNames, planetNames;  // the map-transfer panel
    static inline std::string serverDialogText;                    // the last server OK dialog
    static inline std::string linkDefault;                         // the server list sent by -29/2
    static inline std::map<int, std::vector<int8_t>> icons;        // icon id -> image bytes

    // Which handlers ran for the last message, in order (diagnostics and tests).
    std::array<const char*, 3> handled{};
    int handledCount = 0;

    // A map-info message kept until its map template arrives.
    std::unique_ptr<Message> messWait;
    float demCount = 0;
    int move = 0, total = 0;

    void onMessage(Message& msg) override;
    void onConnectionFail(bool isMain1) override;
    void onDisconnected(bool isMain1) override;
    void onConnectOK(bool isMain1) override;

    // The routing tables (the second copy's first table has no 116).
    static const std::array<Handler, 256>& firstTable();
    static const std::array<Handler, 256>& secondTable();
    static const char* handlerName(int command);  // of the first or second table, or nullptr
    void noteHandled(const char* name);

    // Shared payload readers.
    void readCharInfo(Message& msg, Char& c);
    // Option id int, parameter int; an id of -1 is no option.
    static std::optional<ItemOption> readItemOption(Message& msg);
    void loadInfoMap(Message& msg);
    void loadCurrMap(int teleport);
    // Bootstrap builders.
    void createData(myReader& r, bool isSaveRMS);
    void createMap(myReader& r);
    void createSkill(myReader& r);
    void loadItemNew(myReader& r, int type, bool isSave);
    void createItemNew(myReader& r);
    void readArrHead(myReader& r);
    // Sends clientOk and builds the tables once all four stored versions match the announced.
    void checkAllDataLoaded();
    static void loadGeneralTables();
    static void loadStoredVersions();

    // Sub-command channels.
    void messageNotLoginSub(Message& msg);
    void messageNotMapSub(Message& msg);
    void messageSubCommandSub(Message& msg);

    // ---- first table ----
    void monsterBodyChange(
        Message& msg);  // -112: kind byte; kind 1: monster id byte, body short; kind 0: monster id byte
    void petBaseStats(Message& msg);        // -109: pet base stats (the pet panel)
    void petInfo(Message& msg);             // -107: pet info (the pet panel)
    void enemyList(Message& msg);           // -99: action byte, n ubyte, n x enemy entry
    void yesNoQuestion(Message& msg);       // -98: kind byte; kind 0: question text, answer text
    void activityPoints(Message& msg);      // -97: int
    void topList(Message& msg);             // -96: type byte, title text, n byte, n x ranking entry
    void mobMeActions(Message& msg);        // -95: own summoned-monster actions
    void skillCooldowns(Message& msg);      // -94: to the end: skill id short, remaining ms int
    void bgItemVersions(Message& msg);      // -93: n short, n x version byte
    void clientTypeReset(Message& msg);     // -92: client type byte
    void mapTransferList(Message& msg);     // -91: n byte, n x [map name text, planet name text]
    void charSkeleton(Message& msg);        // -90: character skeleton
    void closeDialog(Message& msg);         // -88: (none)
    void gameData(Message& msg);            // -87: the whole general-data body
    void trade(Message& msg);               // -86: action byte, then by action
    void serverMobTemplate(Message& msg);   // -85: server monster template
    void mobMaxHp(Message& msg);            // -84: monster index ubyte, maximum hp int
    void wishDragonState(Message& msg);     // -83: wish-dragon summon state
    void tileTypeTable(Message& msg);       // -82: tile type table
    void mapObjectUpdate(Message& msg);     // -81: map object update
    void friendList(Message& msg);          // -80: action byte, then by action
    void selectedPlayerInfo(Message& msg);  // -79: player id int, power long, level caption text
    void smallImageVersions(Message& msg);  // -77: n short, n x version byte
    void welfareData(Message& msg);         // -76: achievements, welfare and mail data
    void resourceDownload(Message& msg);    // -74: step byte, then by step
    void npcBigMessage(Message& msg);       // -70: avatar short, text, kind byte; kind 1: two caption texts
    void maxStamina(Message& msg);          // -69: short
    void stamina(Message& msg);             // -68: short
    void iconImage(Message& msg);           // -67: icon id int, image bytes (int length + bytes)
    void effectData(Message& msg);          // -66: effect data
    void charTeleport(Message& msg);        // -65: character id int, kind byte
    void charEffect(Message& msg);          // -64: character effect
    void clanImage(Message& msg);           // -63: clan image
    void clanImageList(Message& msg);       // -62: clan image list
    void clanIdUpdate(Message& msg);        // -61: character id int, clan id int
    void playerAttackResult(
        Message& msg);  // -60: attacker id int, skill id ubyte, n byte, n x victim id int, flag byte, ...
    void playerDuel(Message& msg);        // -59: player duel
    void clanInvitation(Message& msg);    // -57: invitation text, clan id int, code int
    void ownClanInfo(Message& msg);       // -53: clan id int; when not -1: the clan block
    void clanMemberUpdate(Message& msg);  // -52: action byte, then by action
    void clanMessages(Message& msg);      // -51: board message
    void clanMemberList(Message& msg);    // -50: n byte, n x member block B
    void clanSearchList(Message& msg);    // -47: n byte, n x clan entry
    void clanEditResult(Message& msg);    // -46: action byte, then by action
    void skillState(Message& msg);       // -45: status byte, character id int, skill id short, then by status
    void shop(Message& msg);             // -44: shop type byte, n ubyte tabs, ...
    void itemRequest(Message& msg);      // -43: item request
    void ownStats(Message& msg);         // -42: own base and full stats
    void levelCaption(Message& msg);     // -41: n byte, n x text
    void ownBodyItems(Message& msg);     // -37: action byte, head short, n ubyte, n x item slot
    void ownBagItems(Message& msg);      // -36: action byte, then by action
    void ownBoxItems(Message& msg);      // -35: action byte, then by action
    void magicTreeMsg(Message& msg);     // -34: magic tree (guards its menu: "Loi MAGIC_TREE ")
    void bgItemImage(Message& msg);      // -32: background-item image
    void bgItemTemplates(Message& msg);  // -31: background-item templates
    void messageSubCommand(Message& msg);  // -30: sub-command byte, then its payload
    void messageNotLogin(Message& msg);    // -29: sub-command byte, then its payload
    void messageNotMap(Message& msg);      // -28: sub-command byte, then its payload
    void serverDialog(Message& msg);       // -26: text
    void serverInfo(Message& msg);         // -25: text
    void mapInfo(Message& msg);            // -24: map header, map contents, teleport kind byte
    void npcAuras(Message& msg);           // -23: NPC auras (LoadAuraNpcs)
    void mapReset(Message& msg);           // -22: map reset
    void mapItemRemoved(Message& msg);     // -21: item map id short
    void ownPickItem(Message& msg);        // -20: item map id short, text, quantity short, ...
    void itemPickedByOther(Message& msg);  // -19: item map id short, character id int
    void ownThrowItem(Message& msg);       // -18: bag slot byte, item map id short, x short, y short
    void charList(
        Message& msg);  // 0: n byte, n x [playerID int, name text, head, body, leg short, power long]
    void loginResult(Message& msg);    // 1: ok bool; when false: text
    void charSelection(Message& msg);  // 2: (none)
    void ownMoney(Message& msg);       // 6: xu long, luong int, luongKhoa int
    void saleRequest(Message& msg);    // 7: sale request
    void bossFrameData(Message& msg);  // 11: boss frame data (readFrameBoss)
    void instanceInfo(Message& msg);   // 20: instance info (phuban_Info)
    void optionList(Message& msg);     // 24: option list
    void serverMenu(Message& msg);     // 27: text, n byte, n x [caption text, value short]
    void zoneList(Message& msg);       // 29: n byte, n x zone entry
    void npcDialog(Message& msg);  // 32: npcID short, text, n byte, n x caption; NPC not on map: avatar short
    void npcMenuCaptions(Message& msg);  // 33: caption texts up to the end ("Loi OPEN_UI_MENU ")
    void npcChat(Message& msg);          // 38: npcID short, text
    void tradeWaitBox(Message& msg);     // 39: (none)
    void taskGet(Message& msg);          // 40: taskId short, index byte, ... ("Loi TASK_GET ")
    void taskNext(Message& msg);         // 41: (none)
    void taskUpdate(Message& msg);       // 43: count short, x short, y short
    void resetPoint(Message& msg);       // 46: reset points
    void resetButtons(Message& msg);     // 47: reset buttons
    void gameInfoList(Message& msg);     // 50: game info list
    void charUseSkill(Message& msg);  // 54: character id int, skill id ubyte, monster index bytes to the end
    void charInjure(Message& msg);    // 56: character id int, hp long, damage long, crit bool, effect byte
    void serverMenuList(Message& msg);  // 57: caption text
    void moveFast(Message& msg);  // 58: character id int, x short, y short, target id int ("Loi MOVE_FAST ")
    void charInfoMessage(Message& msg);  // 62: character information line
    void ownKillTarget(Message& msg);    // 63: character id int
    void clearKillTarget(Message& msg);  // 64: character id int ("CLEAR_CUU_SAT")
    void timedMessage(Message& msg);     // 65: id byte, text, seconds short
    void imageByName(Message& msg);      // 66: image by name (readGetImgByName)
    void mapItemAdded(Message& msg);  // 68: item map id short, template short, x short, y short, owner int;
                                      // owner -2: range short
    void accountDeletionFlag(Message& msg);  // 69: account-deletion flag
    void mobFlag1(Message& msg);             // 81: monster index ubyte, bool (isDisable)
    void mobFlag2(Message& msg);             // 82: monster index ubyte, bool (isDontMove)
    void mobAttackMob(Message& msg);         // 83: character id int, monster index ubyte
    void charRevival(Message& msg);          // 84: character id int, x short, y short
    void mobFlag3(Message& msg);             // 85: monster index ubyte, bool (isFire)
    void mobFlag4(Message& msg);             // 86: monster index ubyte, bool (isIce)
    void mobFlag5(Message& msg);             // 87: monster index ubyte, bool (isWind)
    void inputDialog(Message& msg);          // 88: title text, value short
    void otherPlayerItems(Message& msg);     // 90: another player's items
    void messageLog(Message& msg);           // 92: message log
    void infoText(Message& msg);             // 94: text
    void giftCodeResult(Message& msg);       // 99: kind ubyte and its fields
    void specialSkill(Message& msg);         // 112: special skill
    void transferQr(Message& msg);           // 116: five texts, one long

    // ---- second table ----
    void mobBossLevel(Message& msg);   // -75: monster index ubyte, boss level byte
    void npcVisibility(Message& msg);  // -73: NPC visibility
    void meDie(Message& msg);          // -17: cPk byte, x short, y short, power long
    void meLive(Message& msg);         // -16: (none)
    void itemDropByChar(
        Message& msg);  // -14: character id int, item map id short, template short, x short, y short
    void mobRespawn(
        Message& msg);  // -13: monster index ubyte, then while dead: sys byte, levelBoss byte, hp long
    void mobDie(Message& msg);         // -12: monster index ubyte, damage long, crit bool, n byte, n x item
    void mobAttackMe(Message& msg);    // -11: monster index ubyte, hp long, mp int
    void mobAttackChar(Message& msg);  // -10: monster index ubyte, character id int, hp long, mp int
    void mobHit(Message& msg);  // -9: monster index ubyte, hp long, damage long; when damage is not 1: crit
                                // bool, effect byte
    void charWaitToDie(Message& msg);   // -8: character id int, cPk byte, x short, y short
    void charMove(Message& msg);        // -7: charID int, x short, y short
    void charLeave(Message& msg);       // -6: charID int
    void charEnter(Message& msg);       // -5: charID int, clanID int, character block, ...
    void playerAttackNP(Message& msg);  // -4: attacker id int, skill id ubyte, n byte, n x monster index,
                                        // character ids ("Loi PLAYER_ATTACK_N_P ")
    void powerGain(Message& msg);       // -3: kind byte, amount long
    void yenGain(Message& msg);         // -2: amount int
    void exchangeGold(Message& msg);    // -1: amount int
    void charPositions(Message& msg);   // 18: n byte, n x [character id int, x short, y short, hp int]
    void killCount(Message& msg);       // 19: kill count ushort, maximum ushort
    void charChat(Message& msg);        // 44: charID int, text
    void mobHpChange(Message& msg);     // 45: monster index ubyte, hp int
    void mobLeaveItem(
        Message& msg);  // 74: monster index ubyte, item map id short, template short, x short, y short
    void goldGain(Message& msg);           // 95: amount int
    void taskOrderList(Message& msg);      // 96: task order list
    void taskOrderProgress(Message& msg);  // 97: task order progress

    // ---- -30 sub-commands ----
    void meLoadAll(Message& msg);                 // 0
    void meLoadClass(Message& msg);               // 1
    void meLoadSkill(Message& msg);               // 2
    void meLoadInfo(Message& msg);                // 4
    void meLoadHp(Message& msg);                  // 5
    void meLoadMp(Message& msg);                  // 6
    void playerLoadAll(Message& msg);             // 7
    void playerSpeed(Message& msg);               // 8
    void playerLoadHp(Message& msg);              // 9
    void playerLoadPart(Message& msg, int part);  // 10, 11, 12
    void playerBuffHp(Message& msg);              // 13
    void playerInjure(Message& msg);              // 14
    void playerHpPos(Message& msg);               // 15
    void meBoxSort(Message& msg);                 // 19
    void meBoxGold(Message& msg);                 // 21
    void meLearnSkill(Message& msg);              // 23
    void playerPkType(Message& msg);              // 35
    void skillShortcut(Message& msg);             // 61
    void updateSkill(Message& msg);               // 62 (read_UpdateSkill)
    void playerMenu(Message& msg);                // 63

    // ---- -28 sub-commands ----
    void versionAnnouncement(Message& msg);  // 4
    void mapTemplate(Message& msg);          // 10

    // Reads one item slot: template id short (-1: empty, nothing follows), then its fields.
    static std::optional<Item> readItem(Message& msg);
    // An int length and that many bytes; a length below 2 gives no array. The length is
    // checked against the bytes left before anything is allocated.
    static std::optional<std::vector<int8_t>> readByteArray(myReader& r);

  private:
    void dispatch(Handler h, Message& msg, const char* stage);
};

}  // namespace KV_CLIENT_NS
