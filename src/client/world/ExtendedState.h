#pragma once
// What the extended server messages leave behind for the screens that show it: the lucky wheel,
// the lucky number draw, the PK flag panel, the consignment page, the radar, the item detail,
// boss actions and the other small values the server sets. Each field is set by one handler of
// Controller2 (named beside it) and read by its screen; resetState() empties all of it.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/TabTraits.h"

namespace KV_CLIENT_NS {

// An item option in the short form: option id ubyte, parameter ushort.
struct ShortOption {
    int id = 0;
    int param = 0;
};

// The records of ExtendedState (outside it, so their member defaults are complete first).
struct ExtLuckyRound {
    bool open = false;
    int type = 0, ticketIcon = 0, maxRounds = 0, ticketItem = 0;
    int32_t price = 0;
    std::vector<int> result;
};

struct ExtPkFlag {
    int id = 0, imageId = 0;
};

struct ExtConsignItem {
    int itemId = 0, templateId = 0, priceType = 0, state = 0;
    int32_t quantity = 0, price = 0;
    std::vector<ShortOption> options;
};

struct ExtItemDetail {
    int kind = 0, where = 0, templateId = -1;
    int32_t quantity = 0;
    std::string info, content;
    std::vector<ShortOption> options;
};

struct ExtBigMonsterSkill {
    int32_t monsterCharId = 0, targetId = 0;
    int kind = 0, x = 0, y = 0, dir = 0;
};

struct ExtBigMonsterMeal {
    int kind = 0;
    int32_t monsterCharId = 0, victimId = 0;
    int x = 0, y = 0;
};

struct ExtBossAction {
    int bossKind = -1, action = -1, mobIndex = -1, x = 0, y = 0;
    std::vector<std::pair<int32_t, int32_t>> targets;  // character id, damage
};

struct ExtRadarEntry {
    int id = 0, icon = 0, count = 0, maxCount = 0, state = 0, level = 0;
    std::string name, info;
    std::vector<ShortOption> options;
};

struct ExtGiftEntry {
    std::string text;
    int value = 0;
};

struct ExtendedState {
    // -127 readLuckyRound. Set-up (kind 1): round type, ticket icon, rounds, price, ticket item.
    // Result (kind 0): the icons won, shown by the wheel.
    using LuckyRound = ExtLuckyRound;
    static inline LuckyRound luckyRound;

    // -126 luckyNumber: kind 0 the winning number, kind 1 the player's own numbers.
    static inline int luckyNumberKind = -1;
    static inline std::vector<std::string> luckyNumbers;

    // -119 own rank; -115 own power info (setPowerInfo).
    static inline int32_t rank = 0;
    static inline std::string powerName;
    static inline int powerValues[3] = {0, 0, 0};

    // -117 big-monster event progress and its effect flag.
    static inline int bigMonsterProgress = 0;
    static inline bool bigMonsterEffect = false;

    // -105 the transport screen's countdown: seconds, type and when it started (ms clock).
    static inline int transportSeconds = 0, transportType = 0;
    static inline int64_t transportStart = 0;

    // -103 PK flags. Kind 0: the selectable flags (opens the flag panel); kind 1: one flag's
    // item details; kind 2 sets a character's flag (Char::cFlag).
    using PkFlag = ExtPkFlag;
    static inline std::vector<PkFlag> pkFlags;
    static inline bool pkFlagPanelOpen = false;
    static inline int pkFlagDetailId = -1;
    static inline std::vector<ShortOption> pkFlagDetail;

    // -100 the consignment page.
    using ConsignItem = ExtConsignItem;
    static inline int consignTab = 0, consignPage = 0, consignPageCount = 0;
    static inline std::vector<ConsignItem> consignItems;

    // -89 open3Hour of the canvas.
    static inline bool open3Hour = false;

    // 100 the item detail for the panel.
    using ItemDetail = ExtItemDetail;
    static inline ItemDetail itemDetail;

    // 51 / 52: the last big-monster skill and meal, for the big-monster painter.
    using BigMonsterSkill = ExtBigMonsterSkill;
    static inline BigMonsterSkill bigMonsterSkill;
    using BigMonsterMeal = ExtBigMonsterMeal;
    static inline BigMonsterMeal bigMonsterMeal;

    // 101 / 102: the last action of each boss kind (0 = the big boss of 101).
    using BossAction = ExtBossAction;
    static inline BossAction lastBossAction;

    // 114 purchase counters; 121 the advert ids asked for.
    static inline std::string purchaseId;
    static inline int purchaseCurrent = 0, purchaseMax = 0;
    static inline std::string advertIds[2];

    // 125 fusion: the last kind and character.
    static inline int fusionKind = -1;
    static inline int32_t fusionCharId = 0;

    // 127 readInfoRada: the radar (collection) entries.
    using RadarEntry = ExtRadarEntry;
    static inline std::vector<RadarEntry> radar;

    // -48 the gift-code screen's data, until that screen takes it.
    using GiftEntry = ExtGiftEntry;
    static inline int giftKind = 0;
    static inline std::string giftTitle;
    static inline std::vector<GiftEntry> giftEntries;
    // The gift-code screen takes the data and becomes the current screen (set by that screen).
    static inline std::function<void()> openGiftCodeScreen;

    static void resetState();
};

}  // namespace KV_CLIENT_NS
