#pragma once
// The live world: every map in a few zones, each zone with its own monsters, items on the
// ground and players. Players in one map and zone see each other move, chat and fight;
// monsters patrol, attack players near them, die, drop items and come back; players pick
// items up into their bag, talk to NPCs and change maps through waypoints.
//
// Threads: all world state is under one mutex. Connection threads call enter, leave and
// request; the world clock advances only in advance(), called by the ticker thread
// (startTicker) or, for deterministic tests, by the test itself. Messages are queued per
// player under the lock and written to the clients after it is released (LiveOutlet), so a
// slow client never holds the world.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "server/AccountStore.h"
#include "server/BagStore.h"
#include "server/ByteReader.h"
#include "server/LiveOutlet.h"
#include "server/LiveZone.h"
#include "server/Message.h"
#include "server/SocialStore.h"
#include "server/Welfare.h"
#include "server/World.h"

namespace kvserver {

class Skeletons;

struct LiveOptions {
    int zonesPerMap = 3;
    int maxPlayersPerZone = 12;
    int tickMs = 100;
    int itemLifetimeMs = 60000;  // an item nobody picks up vanishes after this
    int itemOwnerMs = 15000;     // only the killer may pick a drop up during this time
    // The QR picture service ("https://127.0.0.1:PORT"); empty: the client builds the address.
    std::string qrServiceUrl;
    const Skeletons* skeletons = nullptr;  // which looks wear a skeleton; null: none does
};

class LiveWorld {
  public:
    // A pick-up is accepted this far from the item, across and up or down. The client's
    // pick-up key searches the same reach; it walks the last stretch before it asks.
    static constexpr int kPickUpReachX = 100, kPickUpReachY = 60;
    // Auto-training: the item timer's icon, the reach of the server's strikes and their pace.
    static constexpr int kAutoTrainIcon = 4387, kAutoTrainReach = 80;
    static constexpr int64_t kAutoTrainStrikeMs = 1000;
    // Out of a fight, HP and KI come back by a twentieth every this many milliseconds.
    static constexpr int64_t kRegenMs = 5000;
    // Charged skills (special skills, type 4): the charge must have gathered this long before
    // the attack that fires it; a quarter of it is slack for the client's own clock.
    static constexpr int64_t kChargeMs = 800;
    // The magic bean tree: NPC 13 in the map of each gender's home (21 + gender); every
    // character harvests and grows a tree of its own there, its beans are item 6.
    static constexpr int kMagicTreeNpc = 13, kBeanItem = 6;
    // The fight mode of every player in a map for players' fights: free for all.
    static constexpr int kPkFreeForAll = 5;

    // accounts may be null (then map changes are not saved at once).
    LiveWorld(const World& world, AccountStore* accounts, LiveOptions options = {});
    ~LiveWorld();
    LiveWorld(const LiveWorld&) = delete;
    LiveWorld& operator=(const LiveWorld&) = delete;

    // Advances the world clock in real time on a thread of its own, until stopTicker.
    void startTicker();
    void stopTicker();
    // Runs the world for this many milliseconds of world time, in whole ticks.
    void advance(int64_t ms);
    int64_t now() const;
    const World& world() const { return world_; }

    // The character enters the map of its record (which must exist) in the first zone with
    // room. A character already in the world from another connection is taken out first.
    void enter(uint64_t session, const CharacterRecord& c, std::shared_ptr<LiveOutlet> out);
    // Takes the session's player out; nothing when it was not in the world.
    std::optional<LivePlace> leave(uint64_t session);

    // Keeps bags, gold and tasks in this file from now on (they live only while the server
    // runs without one). False when it cannot be opened.
    bool openBagStore(const std::string& path);
    // Keeps friends, enemies and clans in this file from now on (in memory until then).
    bool openSocialStore(const std::string& path);
    // Keeps the welfare state of every account (top-up totals, claimed cards, used gift codes)
    // in this file from now on.
    bool openWelfareStore(const std::string& path);
    // A player killed another: the killer joins the victim's enemies.
    void recordKill(int32_t victimCharId, int32_t killerCharId);
    // The same for two players in the world named by their characters; the error text, or empty.
    std::string recordKill(const std::string& killer, const std::string& victim);
    // The task id a character is at (loads its holding); sent with the character.
    int taskIdOf(const CharacterRecord& c);

    // The requests a player in the world sends.
    static bool handles(int8_t command);
    // Handles one of them. A payload that cannot be read throws ReadError before anything
    // changes; requests the world refuses (unknown ids, out of reach) change nothing.
    void request(uint64_t session, const Message& m);

    // For tests and diagnostics.
    struct PlayerView {
        int mapId = 0, zone = 0, x = 0, y = 0;
        int64_t hp = 0;
        bool dead = false;
    };
    std::optional<PlayerView> player(int32_t charId) const;
    // Puts a skeleton on a character in the world (empty: takes it off) and tells its zone (-90).
    void setSkeleton(int32_t charId, const std::string& name);
    Bag bagOf(int32_t charId) const;
    int64_t goldOf(int32_t charId) const;
    std::optional<TaskState> taskOf(int32_t charId) const;
    int playersIn(int mapId, int zone) const;

    // The control console's reach into the world (each takes the lock). A player is named by
    // its character's name; false when no such player is in the world.
    bool sendToPlayer(const std::string& name, const Message& m);
    int sendToAll(const Message& m);  // how many players it reached
    // Puts n of the template into the player's bag; the error text, or empty when done.
    std::string give(const std::string& name, int templateId, int32_t n);
    // Makes the task the player's current one and gives it; the error text, or empty.
    std::string setTask(const std::string& name, int taskId);
    // Sends the message made for the named player's character id; false when not in the world.
    bool sendToPlayerMade(const std::string& name, const std::function<Message(int32_t charId)>& make);
    // The map starts over in every zone: monsters stand again at their spawn with full HP and
    // the items on the ground vanish; the players there are told (-22). The error text, or empty.
    std::string resetMap(int mapId);
    // The named player's magic tree bears this many beans now (up to its maximum) and the player
    // is told; the error text, or empty.
    std::string ripenTree(const std::string& name, int beans);
    // A monster of that template fights beside the named player for a minute (-95).
    std::string summonFor(const std::string& name, int templateId);
    // The named player must type the digits of a picture before it goes on (-85).
    std::string startCaptcha(const std::string& name);
    // For tests: the dungeon run of a zone.
    LiveDungeon dungeonOf(int mapId, int zone) const;
    // Brings the boss of that template into the map's zone now; the error text, or empty.
    std::string spawnBossNow(int templateId, int mapId, int zone);
    // For tests: the bosses standing in a zone.
    std::vector<LiveBoss> bossesIn(int mapId, int zone) const;
    // Gives the named player a new pet; the error text, or empty when done.
    std::string givePet(const std::string& name);
    struct PetView {
        int32_t charId = 0;
        int x = 0, y = 0;
        PetRecord rec;
        bool dead = false, shown = false;
        int target = -1;
    };
    // For tests: the pet of a character in the world.
    std::optional<PetView> pet(int32_t charId) const;
    static int32_t petIdOf(int32_t masterId);
    // Sets the top-up total of the player's account; the error text, or empty when done.
    std::string setTopUp(const std::string& name, int64_t total);
    // Tests: the gift codes and cards live here.
    Welfare& welfareForTests() { return welfare_; }

  private:
    using Lock = std::unique_lock<std::mutex>;
    // Runs f under the lock, then writes out every message it queued.
    template <typename F>
    void locked(F&& f);

    LiveZone* zoneOf(int mapId, int zone);
    LiveZone* zoneWithRoom(int mapId, int preferred);
    LivePlayer* find(uint64_t session);
    LivePlayer* findChar(int32_t charId);
    void sendTo(LivePlayer& p, Message m);
    void broadcast(LiveZone& z, const Message& m, const LivePlayer* except = nullptr);
    void info(LivePlayer& p, const std::string& text);
    void log(const LivePlayer& p, const std::string& what) const;
    // Control characters become spaces, the text is trimmed and cut to a number of characters.
    static std::string cleanChat(const std::string& raw);

    void place(LivePlayer& p, LiveZone& z, int x, int y);
    void unplace(LivePlayer& p);
    void removePlayer(uint64_t session);
    void dropBroken();
    void savePosition(const LivePlayer& p);
    Bag& bagFor(const CharacterRecord& c);
    Holding& holdingFor(const CharacterRecord& c);
    void saveHolding(const LivePlayer& p);
    LivePlayer* findByName(const std::string& name);

    // Requests (payloads already read).
    void onMove(LivePlayer& p, int x, std::optional<int> y);
    void onChat(LivePlayer& p, const std::string& text);
    void onChangeMap(LivePlayer& p);
    void onChangeZone(LivePlayer& p, int zone);
    void onZoneList(LivePlayer& p);
    void onSelectSkill(LivePlayer& p, int templateId);
    void onAttackMobs(LivePlayer& p, const std::vector<int>& mobs);
    void onRevive(LivePlayer& p, bool inPlace);
    void onPickUp(LivePlayer& p, int itemId);
    void onOpenMenu(LivePlayer& p, int npcId);
    void onConfirmMenu(LivePlayer& p, int npcId, int line);
    void onYes(LivePlayer& p, const std::string& answer);
    void onFinishLoadMap(LivePlayer& p);
    void onGoToPlayer(LivePlayer& p, int32_t charId);
    void tickAutoTraining(LivePlayer& p);

    // Travel by NPC and the NPCs that walk between maps (LiveWorld_travel.cpp).
    void travel(LivePlayer& p, int npcId, const NpcAnswer& a);
    void moveTo(LivePlayer& p, int mapId, int x, int y, const std::string& how);
    void placeNpcs();
    void moveWanderers();
    void onInput(LivePlayer& p, int id, const std::string& text);

    // Items in the bag (LiveWorld_items.cpp).
    void onUseItem(LivePlayer& p, int type, int where, int index, int templateId);
    void useItem(LivePlayer& p, int slot);
    void throwItem(LivePlayer& p, int slot);
    void onSelectPlace(LivePlayer& p, int selection);
    // Shop (Shop.cpp).
    void openShop(LivePlayer& p, int npcId, const NpcAnswer& a);
    void onBuy(LivePlayer& p, int type, int templateId, int quantity);
    void onSale(LivePlayer& p, int action, int type, int slot);
    // Tasks (Tasks.cpp).
    void onTaskTalk(LivePlayer& p, int npcId, const NpcAnswer& a);
    void onTaskKill(LivePlayer& p, int mobTemplate, int x, int y);
    void advanceTask(LivePlayer& p);
    void sendTask(LivePlayer& p);
    // Welfare panel, gift codes and top-up (LiveWorld_services.cpp).
    void requestService(uint64_t session, const Message& m);
    void sendWelfarePanel(LivePlayer& p, int panelId);
    void onClaimCard(LivePlayer& p, int panelId, int tab, int32_t cardId);
    void sendGiftCodeList(LivePlayer& p);
    void onRedeem(LivePlayer& p, const std::string& code, bool fromScreen);
    void sendGiftCodeScreen(LivePlayer& p, const std::string& title);
    void sendTopUp(LivePlayer& p);
    WelfareView welfareView(const LivePlayer& p) const;
    bool grant(LivePlayer& p, const std::vector<WelfareReward>& rewards);
    // Friends, enemies, the ranking and clans (LiveWorld_social.cpp).
    void onSocial(uint64_t session, const Message& m);
    void sendFriends(LivePlayer& p);
    void sendEnemies(LivePlayer& p);
    void sendRanking(LivePlayer& p);
    void onAddFriend(LivePlayer& p, const std::string& name);
    void tellPresence(const LivePlayer& p, bool online);
    void sendOwnClan(LivePlayer& p);
    void sendOwnClanToMembers(int32_t clanId);
    void onClanSearch(LivePlayer& p, const std::string& text);
    void onClanMembers(LivePlayer& p, int32_t clanId);
    void onClanMessage(LivePlayer& p, int type, const std::string& text, int32_t clanId);
    void onClanJoinAnswer(LivePlayer& p, int32_t messageId, int action);
    void onClanLeave(LivePlayer& p);
    void onClanEdit(LivePlayer& p, int action, int id, const std::string& text);
    std::optional<CharacterRecord> characterRecord(int32_t charId);
    // The trade (LiveWorld_trade.cpp).
    void onTrade(LivePlayer& p, int action, int32_t playerId, int index, int32_t amount);
    void startTrade(LivePlayer& p, int32_t inviterId);
    // Ends the player's trade, if any, for both sides; done trades were completed before.
    void cancelTrade(LivePlayer& p, const char* why);
    void completeTrade(LivePlayer& a, LivePlayer& b);
    // Chat beyond the zone (Chat.cpp).
    void onWorldChat(LivePlayer& p, const std::string& text);
    void onPrivateChat(LivePlayer& p, int32_t toCharId, const std::string& text);

    // What the client's automations use (LiveWorld_upgrades.cpp): the lucky wheel and its
    // chest, the intrinsic master (NPC 5), the crystal smith (NPC 21 on map 5), potential.
    static constexpr int kIntrinsicNpc = 5, kCrystalNpc = 21, kCrystalMap = 5;
    // Potential points each character enters the world with (not kept between sessions).
    static constexpr int64_t kSessionPotential = 1'000'000;
    void spinWheel(LivePlayer& p);
    void openWheelChest(LivePlayer& p);
    void takeWheelChest(LivePlayer& p);
    void onIntrinsicMenu(LivePlayer& p, int line);
    // Request 112 (index 0): the own intrinsic and the lines the master offers, which open the
    // special-skill panel.
    void onSpecialSkillPanel(LivePlayer& p, int index);
    void onCombine(LivePlayer& p, int action, const std::vector<int>& slots);
    void onCrystalConfirm(LivePlayer& p, int line);
    void onUpPotential(LivePlayer& p, bool forPet, int type, int amount);
    std::minstd_rand upgradeRng_{20261225};  // wheel prizes, intrinsic rolls, crystal chances

    // The magic bean tree of the home maps (LiveWorld_magictree.cpp).
    void onMagicTree(LivePlayer& p, int type);
    void openMagicTreeMenu(LivePlayer& p);
    // Brings the tree up to now (ripe beans, a finished level) and returns it.
    MagicTreeState& treeOf(LivePlayer& p);
    void saveTree(const LivePlayer& p, const MagicTreeState& t);
    void sendTreeState(LivePlayer& p);
    // The dungeon maps (20, with the stone of -81 that stands by the way out while a run lasts),
    // the summoned monster (-95) and the typed-answer check (-85), in the same file.
    void enterDungeon(LivePlayer& p, LiveZone& z);
    void dungeonKill(LiveZone& z);
    void tickDungeon(LiveZone& z);
    void tickSummoned(LiveZone& z);
    void onCaptchaKey(LivePlayer& p, char16_t key);

    // The pet (LiveWorld_pet.cpp).
    Message petInfo(const LivePlayer& p) const;       // -107
    static Message petBaseStats(const LivePet& pet);  // -109
    int petSkillId(const LivePlayer& p) const;
    void sendPetInfo(LivePlayer& p, bool withBase);
    void loadPet(LivePlayer& p);
    void showPet(LivePlayer& p);
    void hidePet(LivePlayer& p);
    void sendPetsTo(LivePlayer& p, const LiveZone& z);
    void savePet(LivePlayer& p);
    void onPetStatus(LivePlayer& p, int status);
    void petUpPotential(LivePlayer& p, int type, int amount);
    bool petHungry(const LivePlayer& p) const;
    void feedPet(LivePlayer& p, int64_t amount);
    void tickPets();
    void tickPet(LivePlayer& p);

    // Combat and monsters.
    const SkillLevel* skillLevel(const LivePlayer& p, int templateId, const SkillTemplate** tmpl) const;
    // byPet: the killer's pet struck the blow (the power is the pet's then).
    void killMob(LiveZone& z, LiveMob& mob, LivePlayer& killer, int64_t damage, bool byPet = false);
    void hurtPlayer(LiveZone& z, LiveMob& mob, LivePlayer& victim);
    void tick();
    void tickZone(LiveZone& z);
    // Growth (LiveWorld_growth.cpp): power for kills (with the skill levels it opens), the KI a
    // skill costs, HP and KI coming back with time, and the menu of another player.
    int64_t nextRegenAt_ = kRegenMs;
    void gainPower(LivePlayer& p, int64_t amount);
    static int64_t manaCost(const LivePlayer& p, const SkillTemplate& t, const SkillLevel& level);
    // Takes the skill's KI from the player; false (nothing taken) when it has too little.
    bool spendMana(LivePlayer& p, const SkillTemplate& t, const SkillLevel& level);
    void regenerate();
    void onChargeStart(LivePlayer& p);
    void onChargeCancel(LivePlayer& p);
    void onPlayerMenu(LivePlayer& p, int32_t targetId);
    void onPlayerMenuLine(LivePlayer& p, int32_t targetId, int line);

    // Players' fights in the maps that allow them (LiveWorld_pvp.cpp).
    // The player's fight mode for the map it stands in; tells the player when it changes.
    void updatePkType(LivePlayer& p);
    // The player of that id the attacker may fight here, or null.
    LivePlayer* pvpTarget(LivePlayer& attacker, int32_t charId);
    void attackPlayer(LivePlayer& p, LivePlayer& victim, const SkillTemplate& t, const SkillLevel& level);
    // Auras (LiveWorld_auras.cpp): the NPCs' auras of the zone (-23), and the looks of a player
    // whose power earned an aura (-30/7 to the zone).
    void sendNpcAuras(LivePlayer& p, const LiveZone& z);
    void auraMayChange(LivePlayer& p, int64_t powerBefore);

    // Bosses (LiveWorld_bosses.cpp).
    struct BossSchedule {
        int64_t nextSpawnAt = 0;
        size_t nextMap = 0;    // which of its maps comes next
        bool standing = false;
    };
    void tickBosses();
    void spawnBoss(const BossTemplate& t, LiveZone& z);
    void tickBoss(LiveZone& z, LiveBoss& b);
    void onAttackChars(LivePlayer& p, const std::vector<int32_t>& charIds);
    void bossDies(LiveZone& z, size_t index, LivePlayer& killer);
    void sendBossesTo(LivePlayer& p, const LiveZone& z);
    // What a player gets on entering a map: whether automatic play is allowed, and the panel
    // flags of the boss tracker kept in its data store.
    void sendMapExtras(LivePlayer& p, const LiveZone& z);
    void welcome(LivePlayer& p);  // once, on entering the world
    void onStoredData(LivePlayer& p, int32_t id, size_t bytes);
    void onFormAnswer(LivePlayer& p, const std::vector<std::string>& texts);
    // The flags, the crack-ball wheel, the radar cards and the consignment pages
    // (LiveWorld_extended.cpp).
    void requestExtended(uint64_t session, const Message& m);
    void onFlag(LivePlayer& p, int action, int flag);
    void onCrackBall(LivePlayer& p, int type, int count);
    void onRadar(LivePlayer& p, int action, int id);
    void onConsignment(LivePlayer& p, int action, int tab, int page);
    // An NPC line opens the wheel, the radar or the consignment's first page.
    void openScreen(LivePlayer& p, const std::string& screen);
    uint32_t prizeTurn_ = 0;
    int64_t nextBubbleAt_ = 0;
    size_t bubbleTurn_ = 0;
    std::map<int, BossSchedule> bossSchedule_;  // boss template -> its schedule
    int32_t nextBossCharId_ = -1000;

    const World& world_;
    AccountStore* accounts_;
    LiveOptions options_;

    mutable std::mutex mutex_;
    int64_t now_ = 0;
    int64_t pending_ = 0;                         // world time not yet run as a whole tick
    // Wandering NPCs: per NPC template and zone index, the map it stands in now; when it moves on.
    std::map<int, std::vector<int>> wanderAt_;
    int64_t nextWanderAt_ = -1;
    std::map<int, std::vector<LiveZone>> zones_;  // map id -> its zones
    std::map<uint64_t, std::unique_ptr<LivePlayer>> players_;
    // By character id. Without a store they are kept while the server runs; with one, each is
    // saved at every change and let go when its character leaves the world.
    std::map<int32_t, Holding> holdings_;
    std::unique_ptr<BagStore> store_;
    std::unique_ptr<SocialStore> social_;
    std::vector<std::shared_ptr<LiveOutlet>> dirty_;
    Welfare welfare_;

    std::mutex tickerMutex_;
    std::condition_variable tickerWake_;
    bool tickerStop_ = false;
    std::thread ticker_;
};

template <typename F>
void LiveWorld::locked(F&& f) {
    std::vector<std::shared_ptr<LiveOutlet>> out;
    {
        std::lock_guard lock(mutex_);
        dropBroken();
        f();
        out.swap(dirty_);
    }
    for (auto& o : out) o->drain();
}

}  // namespace kvserver
