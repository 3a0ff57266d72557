#pragma once
// The extended handler: runs first for every received message, handles its own commands and
// ignores the others. An error ends the handling inside readMessage, which logs it and returns
// normally, so the main dispatcher still sees the message (and ignores these commands).
#include <array>

#include "app/TabTraits.h"
#include "net/Message.h"

namespace KV_CLIENT_NS {

class Controller2 {
  public:
    using Handler = void (*)(Message&);
    // The name of the handler that ran, or nullptr when the command is not one of these.
    static const char* readMessage(Message& msg);
    static const std::array<Handler, 256>& table();
    static const char* handlerName(int command);

    static void readInfoEffChar(Message& msg);  // -128: kind byte, character id int, then by kind
    static void readLuckyRound(Message& msg);   // -127: kind byte, then by kind
    static void luckyNumber(Message& msg);      // -126: kind byte, then texts
    static void serverInputForm(
        Message& msg);  // -125: title text, count byte, count x [name text, input type byte]
    static void holdEffects(Message& msg);  // -124: hold kind byte, skill byte, effect ubyte, kind byte, ids
    static void charManaPercent(Message& msg);      // -123: character id int, value byte
    static void npcStatus(Message& msg);            // -122: NPC id short, status byte, short, byte, int
    static void mapCheck(Message& msg);             // -121: (none): answered at once
    static void controllerCheck(Message& msg);      // -120: (none): answered at once
    static void ownRank(Message& msg);              // -119: rank int
    static void bigMonsterProgress(Message& msg);   // -117: byte
    static void autoPlayPermission(Message& msg);   // -116: byte
    static void powerInfo(Message& msg);            // -115: name text, three shorts
    static void skillShortcuts(Message& msg);       // -113: ten bytes
    static void imageSourceVersions(Message& msg);  // -111: count short, count x [name text, version byte]
    static void storedServerData(
        Message& msg);                    // -110: action byte; 0: id int, length short, bytes; 1: id int
    static void itemTimer(Message& msg);  // -106: icon id short, seconds short
    static void transportScreen(Message& msg);  // -105: time short, type byte
    static void pkFlagList(Message& msg);       // -103: kind byte, then flag list or item details
    static void autoRelogin(Message& msg);      // -102: byte
    static void loginNewAccount(Message& msg);  // -101: account name text
    static void consignmentPage(Message& msg);  // -100: tab byte, page bytes, items
    static void threeHourFlag(Message& msg);    // -89: byte
    static void giftCodeScreen(Message& msg);   // -48: kind byte, title text, count short, entries
    static void petFollower(Message& msg);      // 31: character id int, kind byte, images and frames
    static void registerScreen(Message& msg);   // 42: byte
    static void backToLogin(Message& msg);      // 48: byte
    static void bigMonsterSkill(
        Message& msg);  // 51: monster-character id int, kind byte, two shorts, byte, target id int
    static void bigMonsterEats(Message& msg);      // 52: kind byte, ids and positions
    static void highlightedChat(Message& msg);     // 93: text
    static void tickedPlayerNotice(Message& msg);  // 98: text
    static void itemDetail(
        Message& msg);  // 100: kind byte, byte, template short, quantity int, two texts, options
    static void bigBoss(Message& msg);           // 101: action byte, then by action
    static void bossActions(Message& msg);       // 102: boss kind byte, then by kind (readActionBoss)
    static void mapEffect(Message& msg);         // 113: byte, byte, effect id ubyte, x short, y short, short
    static void purchaseCounters(Message& msg);  // 114: text, current byte, maximum byte
    static void advert(Message& msg);            // 121: two texts
    static void loginWait(Message& msg);         // 122: seconds short
    static void setCharPosition(Message& msg);   // 123: character id int, x short, y short, effect byte
    static void npcSpeech(Message& msg);         // 124: NPC id short, text
    static void fusion(Message& msg);            // 125: kind byte, character id int
    static void readInfoRada(Message& msg);      // 127: kind byte, then radar entries

    // The action tail shared by 101 and 102, applied to the boss monster when it is in the map.
    static void readActionBoss(Message& msg, int bossKind, class Mob* boss);
};

}  // namespace KV_CLIENT_NS
