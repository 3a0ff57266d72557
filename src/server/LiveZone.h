#pragma once
// The state of the live world: zones of maps with their monsters, items on the ground and
// players. LiveWorld owns all of it and touches it only under its one lock.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/AccountStore.h"
#include "server/LiveOutlet.h"
#include "server/World.h"

namespace kvserver {

struct LiveMob {
    int index = 0;  // the monster's place in the map's list, its id on the wire
    const MapMob* spawn = nullptr;
    const MobTemplate* tmpl = nullptr;
    int64_t hp = 0, maxHp = 0;
    int x = 0, y = 0;
    int dir = 1;
    bool alive = true;
    int64_t respawnAt = 0;
    int64_t nextAttackAt = 0;
    size_t nextDrop = 0;  // which of the template's drops comes next
    int levelBoss = 0;    // 0 an ordinary monster, else a super one (from its respawns)
    int respawns = 0;
};

struct GroundItem {
    int id = 0;  // the item map id, unique in its zone
    int templateId = 0;
    int32_t quantity = 1;
    int x = 0, y = 0;
    int32_t owner = -1;      // the character that may pick it up first, -1: anyone
    int64_t ownerUntil = 0;  // after this anyone may pick it up
    int64_t expiresAt = 0;   // then it vanishes
};

struct LivePlayer;

// The pet (đệ tử) of a character as it is saved with it (LiveWorld_pet.cpp has its rules).
struct PetRecord {
    std::string name;
    int head = 0, body = -1, leg = -1;
    int64_t hp = 0, hpFull = 0, mp = 0, mpFull = 0;
    int64_t damage = 0, defence = 0, critical = 0;
    int64_t power = 0, potential = 0;
    int stamina = 0, maxStamina = 0;
    int status = 0;  // 0 follows, 1 defends, 2 attacks, 4 stays at home
};

// The pet in the world: its record and where it stands and what it fights.
struct LivePet {
    PetRecord rec;
    int32_t charId = 0;  // its character id in the map (negative)
    int x = 0, y = 0;
    bool dead = false;
    bool shown = false;  // standing in its master's zone (not at home)
    int target = -1;     // the monster it fights, by index, -1: none
    int64_t nextStrikeAt = 0, nextHurtAt = 0, reviveAt = 0;
};

// Where a player stood when it left the world or a map.
struct LivePlace {
    int mapId = 0, x = 0, y = 0;
};

// A boss standing in a zone as a character of the map (a negative character id).
struct LiveBoss {
    int32_t charId = 0;
    const BossTemplate* tmpl = nullptr;
    int64_t hp = 0, maxHp = 0;
    int x = 0, y = 0;
    int64_t nextAttackAt = 0;
};

// The run of a dungeon map in one zone (LiveWorld_magictree.cpp).
struct LiveDungeon {
    bool running = false;
    int64_t endsAt = 0;
    int total = 0;  // monsters standing when the run began
};

struct LiveZone {
    const GameMap* map = nullptr;
    int id = 0;
    std::vector<LiveMob> mobs;
    std::vector<GroundItem> items;
    std::vector<LivePlayer*> players;
    std::vector<const MapNpc*> npcs;  // those of the map standing here now
    std::vector<LiveBoss> bosses;
    int nextItemId = 0;
    LiveDungeon dungeon;
};

using Bag = std::vector<std::optional<StarterItem>>;

struct LivePlayer {
    uint64_t session = 0;
    CharacterRecord c;
    std::shared_ptr<LiveOutlet> out;
    LiveZone* zone = nullptr;
    int64_t hp = 0, hpFull = 0, mp = 0, mpFull = 0, damage = 0;
    int speed = 4;
    bool dead = false;
    int skillTemplate = -1;               // the selected skill, -1: none
    std::map<int, int64_t> lastSkillUse;  // skill template id -> world time
    int talkingTo = -1;                   // the NPC template whose menu is open
    std::vector<int> menuPath;            // the lines chosen so far that opened further menus
    std::string skeleton;                 // the skeleton the character wears, "" for none
    int bagPart = kNoBagPart;             // the back accessory it wears
    bool ticked = false;                  // a tick beside its name
    int shopNpc = -1;                     // the NPC template whose shop is open
    // Questions the player may answer now: a yes/no with its yes answer, an input by its id,
    // and the places a capsule offered (map ids, in list order) with the capsule's template.
    std::string yesAnswer, yesReply;
    int yesNpc = -1;
    int inputId = -1;
    std::string inputReply;
    std::vector<LivePlace> places;
    int placesTemplate = -1;
    // Where the player last left by capsule: the capsule's list offers the way back.
    std::optional<LivePlace> capsuleReturn;
    int64_t nextWorldChatAt = 0;  // world time before which world chat is refused
    int formNpc = -1;             // the NPC whose input form is open, with its reply and fields
    std::string formReply;
    size_t formFields = 0;
    int64_t enteredAt = 0;        // world time of entering (online minutes of the welfare panel)
    // Auto-training: until this world time the server fights for the player, once a second.
    int64_t autoTrainUntil = 0, nextAutoTrainAt = 0;
    int64_t chargeSince = -1;  // world time a charged skill began gathering, -1: none
    int64_t lastFightAt = INT64_MIN / 2;  // world time of the last blow given or taken (no HP comes back in a fight)
    // The automations' services (LiveWorld_upgrades.cpp).
    std::vector<int> wheelChest;  // prize templates waiting in the lucky wheel's chest
    bool wheelChestOpen = false;
    bool intrinsicOpen = false;   // the roll was opened: the next line 0 rolls
    std::string intrinsic;        // the intrinsic rolled last
    int crystalSlot = -1;         // the bag slot the crystal smith was asked to upgrade
    int64_t defence = 0, critical = 0;
    int64_t potential = 0;        // points to spend on the base stats
    // The trade: the player this one invited (and until when the invitation holds), the partner
    // of the trade under way (-1: none) and this side's offer.
    int32_t tradeInvited = -1;
    int64_t tradeInvitedUntil = 0;
    int32_t tradeWith = -1;
    struct TradeOffer {
        std::vector<std::pair<int, int32_t>> items;  // bag slot, quantity
        std::vector<int> templates;                  // of those slots when the offer was locked
        int64_t money = 0;
        bool locked = false, accepted = false;
    } offer;
    int flag = 0;                 // the PK flag worn (0 none)
    int pkType = 0;               // the fight mode: 5 (free for all) in a map for players' fights
    std::vector<int> radarInUse;  // the radar cards switched on
    int64_t nextCrackAt = 0;      // world time before which another round is refused
    // The map objects' rules (LiveWorld_magictree.cpp): the monster the player summoned, and the
    // typed-answer check with its answer and the digits typed so far.
    struct Summoned {
        int templateId = 0;
        int64_t hp = 0;
        int64_t until = 0, nextStrikeAt = 0;
    };
    std::optional<Summoned> summoned;
    std::string captchaAnswer, captchaTyped;
    std::optional<LivePet> pet;   // the player's pet (LiveWorld_pet.cpp)
    int fightsMob = -1;           // the monster the player last struck or was struck by, -1: none
};

}  // namespace kvserver
