#pragma once
// The local world, read once at start from the JSON files of the world directory:
//   map_names.json  the 165 built-in map names (shared with the client's route finder)
//   maps.json       hand-made maps with size, tiles, spawn point, waypoints, background items,
//                   NPCs and monster spawns
//   atlas.json      every other map of the world in a line each, laid out by Atlas.cpp, and the
//                   exits and transport NPCs it adds to the hand-made ones
//   tilesets.json   tile type tables by tile set and the background-item templates
//   npcs.json       NPC templates with their menus
//   monsters.json   monster templates
//   items.json      item option templates, item templates, head arrays
//   skills.json     skill option names and the character classes with their skills
//   characters.json what a new character gets per gender (class, home map, looks, items)
//   tasks.json      the tasks NPCs give, with their steps
//   bosses.json     the bosses: look, name, the maps they show up in, spawn interval, hp, damage
// Template ids are list indices on the wire, so gaps in the files are filled with blank
// templates. The World is immutable after load and shared by all connections.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kvserver {

struct Waypoint {
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    int toMap = 0;
    int arriveX = 0, arriveY = 0;  // where the character appears in the target map
    bool isEnter = false, isOffline = false;
    std::string name;  // the target map's name
};

// One tab of an NPC's shop: its name and the item templates sold there.
struct ShopTab {
    std::string name;
    std::vector<int> items;
};

// What an NPC does when a line of its menu is chosen: says a line over its head, opens a
// dialog box with the text, opens its shop, gives or advances the player's task, asks a
// yes/no question (text, with the yes answer and what it says after a yes as reply), asks
// for a text (text is the title; reply is said with "{}" replaced by the text given), or
// starts a timed message at the top of the screen; takes the player to another map (Travel) or
// opens a further menu (Menu); opens the gift-code screen (GiftCode, text is its title) or sends
// the top-up transfer details (TopUp). An empty answer just closes the menu.
struct NpcAnswer {
    enum class Kind { None, Say, Dialog, Shop, Task, YesNo, Input, Timer, Travel, Menu, Form, GiftCode, TopUp,
                      WheelSpin, WheelChest, Screen };
    Kind kind = Kind::None;
    std::string text;
    std::string answer, reply;       // YesNo, Input
    std::vector<ShopTab> shop;       // Shop
    int timerId = 0, seconds = 0;    // Timer
    int toMap = -1;                  // Travel; -1: the space station of the player's planet
    int needTask = 0;                // Travel: the task id the player must have reached
    std::vector<std::string> menu;   // Menu: its lines
    std::vector<NpcAnswer> answers;  // Menu: one per line
    std::vector<std::pair<std::string, int>> fields;  // Form: name and input type of each field
};

struct MapNpc {
    int templateId = 0;
    int x = 0, y = 0;
    int status = 0;
    int avatar = 0;
    // A menu of its own in this map (the atlas's travel lines); empty: the template's menu.
    std::string greeting;
    std::vector<std::string> menu;
    std::vector<NpcAnswer> answers;
    // The maps it walks between, standing in one of them at a time; empty: it stays here.
    std::vector<int> wander;
};

struct MapMob {
    int templateId = 0;
    int x = 0, y = 0;
    int level = 1;
    int sys = 0;
    int64_t hp = 0;  // full hp; 0 takes the template's
};

// A background decoration placed in a map: template id and tile position.
struct MapBgItem {
    int templateId = 0;
    int column = 0, row = 0;
};

// A background-item template: picture id, drawing layer and the picture's offset.
struct BgItemTemplate {
    int id = 0, image = -1, layer = 1, dx = 0, dy = 0;
};

// The type table of one tile set: each entry a type-bit value and the tile numbers carrying it.
struct TileSetTypes {
    int id = 0;
    std::vector<std::pair<int32_t, std::vector<int>>> entries;
};

struct GameMap {
    int id = 0;
    std::string name;
    int planet = 0, tileId = 0, bgId = 0, type = 0, bgType = 0, transportType = 0;
    int width = 0, height = 0;   // in tiles
    std::vector<uint8_t> tiles;  // width * height, row by row
    int spawnX = 0, spawnY = 0;
    std::vector<Waypoint> waypoints;
    std::vector<MapNpc> npcs;
    std::vector<MapMob> mobs;
    std::vector<MapBgItem> bgItems;
    // Whether automatic play is allowed here; unset: wherever monsters live.
    std::optional<bool> autoPlay;
    // Players fight each other here (atlas.json "pvp"): each is free for all (PK type 5) while
    // in the map, a kill puts the killer on the victim's enemy list.
    bool pvp = false;
};

struct NpcTemplate {
    std::string name;
    int head = -1, body = -1, leg = -1;
    std::vector<std::vector<std::string>> menu;
    std::string greeting;            // the text shown with the menu
    std::vector<NpcAnswer> answers;  // one per menu line
    std::vector<std::string> bubbles;  // said over its head now and then
    int aura = -1;                     // the aura effect drawn around it (-23), -1: none
};

struct MobTemplate {
    int type = 0;
    std::string name;
    int32_t hp = 0;
    int rangeMove = 0, speed = 0, dartType = 0;
    // The live world's rules for this monster.
    int32_t damage = 0;        // hp taken from a player per attack; 0: never attacks
    int attackRange = 60;      // how near (pixels, each axis) a player must stand to be attacked
    int attackDelayMs = 2000;  // between two attacks
    int respawnMs = 10000;     // from death to respawn
    std::vector<int> drops;    // item templates, dropped one per death in turn
    // Every superEvery-th respawn of one of these comes back as a super monster (boss level 1)
    // with superHpTimes its hp; 0: never.
    int superEvery = 0, superHpTimes = 10;
    // Its own animation (monsters.json "frames"): per state of the client's monster (2 standing,
    // 3 attacking, 5 walking, 7 hurt), the small-image ids it cycles through; told by message 11.
    std::map<int, std::vector<int>> frames;
};

struct ItemOptionTemplate {
    std::string name;
    int type = 0;
};

// What using an item from the bag does: restores hp and ki (by the amount, or by the
// parameter of the item's "restores" option when it has one), opens the list of places a
// capsule or a travel item leads to, or fuses with the pet (earrings).
struct ItemUse {
    // AutoTrain: the server fights for the player for timerSeconds (the item timer of icon 4387).
    enum class Kind { None, Heal, Capsule, Fusion, AutoTrain };
    Kind kind = Kind::None;
    int32_t amount = 0;
    bool consumed = true;   // one of the stack goes with each use
    int timerSeconds = 0;   // Heal: the item timer its use starts (0: none); AutoTrain: its length
    std::vector<int> maps;  // Capsule: the destinations besides home
};

struct ItemTemplate {
    int type = 0, gender = 3, level = 0;
    std::string name, description;
    int32_t strRequire = 0;
    int iconId = -1, part = -1;
    bool isUpToUp = false;
    int32_t price = 0;       // gold in shops; 0: not sold
    int32_t sellPrice = -1;  // gold a shop pays for one; -1: half the price
    ItemUse use;
};

// A task: steps done in order, each either killing a number of monsters of one template
// (killMob) or talking to an NPC (killMob -1). Finishing the last step pays the reward and
// makes the next task id the character's.
struct TaskStep {
    std::string name, content;
    int npc = -1, map = -1;
    int killMob = -1;
    int count = 1;
};

// A boss of the world: it shows up in one of its maps (in turn) as a character of the map, some
// time after its last death, fights like a monster and is announced to everyone.
struct BossTemplate {
    int id = 0;  // its template, as the control console names it
    std::string name;
    std::vector<int> maps;
    int intervalMs = 600000;  // from a death to the next appearance
    int firstSpawnMs = 20000;  // from the server's start to the first
    int64_t hp = 1000, damage = 10;
    int head = 0, body = -1, leg = -1;
    int attackRange = 60, attackDelayMs = 2000;
};

struct TaskTemplate {
    int id = -1;  // -1: no task with this id
    std::string name, detail;
    std::vector<TaskStep> steps;
    int64_t rewardGold = 0;
    int next = -1;  // the task id that follows; -1: this id + 1
};

struct SkillLevel {
    int skillId = 0;
    int point = 1;
    int64_t powRequire = 0;
    int manaUse = 0;
    int32_t coolDown = 0;
    int dx = 0, dy = 0, maxFight = 1;
    int damage = 0, price = 0;
    std::string moreInfo;
};

struct SkillTemplate {
    int id = 0;
    std::string name;
    int maxPoint = 1, manaUseType = 0, type = 0, iconId = 0;
    std::string damInfo, description;
    std::vector<SkillLevel> levels;
};

struct CharClass {
    std::string name;
    std::vector<SkillTemplate> skills;
    // Base stats of a character of this class.
    int32_t hp = 100, mp = 100, damage = 10;
    int speed = 4;
};

struct StarterItem {
    int templateId = 0;
    int32_t quantity = 1;
    std::string info, content;
    std::vector<std::pair<int32_t, int32_t>> options;  // option id, parameter
};

// What a new character of one gender starts with.
struct GenderStart {
    int gender = 0;
    int classId = 0;
    int homeMap = 0;
    std::vector<int> hairs;  // head ids the creation screen may send
    int body = -1, leg = -1;
    std::vector<StarterItem> bodyItems, bagItems;
    int64_t gold = 1000;
    int firstTask = 0;
};

class World {
  public:
    // Reads and checks every file; on failure returns nothing and sets error.
    static std::optional<World> load(const std::string& dir, std::string& error);

    const std::vector<std::string>& mapNames() const { return mapNames_; }
    // atlas.json: the planets' names by planet id; empty for an unknown id.
    std::string planetName(int planet) const;
    const GameMap* map(int id) const;
    const std::map<int, GameMap>& maps() const { return maps_; }
    const std::vector<NpcTemplate>& npcTemplates() const { return npcs_; }
    const std::vector<MobTemplate>& mobTemplates() const { return mobs_; }
    const std::vector<ItemOptionTemplate>& itemOptions() const { return itemOptions_; }
    const std::vector<ItemTemplate>& itemTemplates() const { return items_; }
    const std::vector<std::vector<int>>& headArrays() const { return heads_; }
    const std::vector<std::string>& skillOptions() const { return skillOptions_; }
    const std::vector<CharClass>& classes() const { return classes_; }
    // tilesets.json: tile type tables by tile set id (1, 2, ...) and background-item templates.
    const std::vector<TileSetTypes>& tileSets() const { return tileSets_; }
    const std::vector<BgItemTemplate>& bgItemTemplates() const { return bgTemplates_; }
    const GenderStart* genderStart(int gender) const;
    // Planets the creation screen offers but that are not open yet: only their looks (hairs,
    // body, leg), so the client can show them before the server refuses the choice.
    const std::vector<GenderStart>& closedLooks() const { return closedLooks_; }
    // tasks.json: nothing when no task has this id.
    const TaskTemplate* task(int id) const;
    const std::vector<BossTemplate>& bosses() const { return bosses_; }
    const BossTemplate* boss(int id) const;
    int bagSize() const { return bagSize_; }
    int boxSize() const { return boxSize_; }
    int bodySize() const { return bodySize_; }

  private:
    std::vector<std::string> mapNames_;
    std::vector<std::string> planetNames_;
    std::map<int, GameMap> maps_;
    std::vector<NpcTemplate> npcs_;
    std::vector<MobTemplate> mobs_;
    std::vector<ItemOptionTemplate> itemOptions_;
    std::vector<ItemTemplate> items_;
    std::vector<std::vector<int>> heads_;
    std::vector<std::string> skillOptions_;
    std::vector<TileSetTypes> tileSets_;
    std::vector<BgItemTemplate> bgTemplates_;
    std::vector<CharClass> classes_;
    std::vector<GenderStart> genders_, closedLooks_;
    std::vector<TaskTemplate> tasks_;
    std::vector<BossTemplate> bosses_;
    int bagSize_ = 20, boxSize_ = 20, bodySize_ = 10;
};

}  // namespace kvserver
