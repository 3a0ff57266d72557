#pragma once
// What a character carries between sessions: its bag, its gold and where it is in its tasks,
// kept in one SQLite file so that they survive a restart of the server. The live world
// writes a character's holding after every change, under its own lock; the store has a lock
// of its own so that it can also be used alone (tests).
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "server/LiveZone.h"

struct sqlite3;

namespace kvserver {

struct TaskState {
    int taskId = 0;       // the character's current task (sent with the character)
    bool active = false;  // given by its NPC and under way
    int step = 0;         // the step under way
    int count = 0;        // monsters of the step killed so far
};

// The magic bean tree of the character's home map (LiveWorld_magictree.cpp), in world time.
struct MagicTreeState {
    bool planted = false;  // its clock runs from the first time it is looked at
    int level = 1;
    int beans = 0;
    int64_t nextBeanAt = 0;  // world time the next bean is ripe (while not full)
    int64_t growUntil = -1;  // growing a level until this world time, -1: not growing
};

// The tree as the store keeps it: its clocks as what is left of them, since world time starts
// again with every server start.
struct StoredTree {
    int level = 1, beans = 0;
    int64_t beanLeftMs = 0;  // until the next bean
    int64_t growLeftMs = -1;  // until the level it grows is done, -1: not growing
};

struct Holding {
    Bag bag;
    int64_t gold = 0;
    TaskState task;
    MagicTreeState tree;
    std::optional<PetRecord> pet;  // kept in a table of its own
};

// Adds to a stack of the same item when the item stacks, else to the first empty slot;
// false (and the bag unchanged) when there is no room.
bool addToBag(Bag& bag, const ItemTemplate& t, int templateId, int32_t quantity);
int freeSlots(const Bag& bag);

class BagStore {
  public:
    // path may be ":memory:". Returns nothing (and logs why) when the file cannot be opened.
    static std::unique_ptr<BagStore> open(const std::string& path);
    ~BagStore();
    BagStore(const BagStore&) = delete;
    BagStore& operator=(const BagStore&) = delete;

    // Nothing when the character has no saved holding (or it cannot be read back).
    std::optional<Holding> load(int32_t characterId);
    bool save(int32_t characterId, const Holding& holding);
    // The character's magic tree; nothing when it has none saved.
    std::optional<StoredTree> loadTree(int32_t characterId);
    bool saveTree(int32_t characterId, const StoredTree& tree);

    // The bag as one blob: slot count short, then each slot as the item writer writes it.
    static std::vector<uint8_t> encodeBag(const Bag& bag);
    // Throws ReadError on a blob that is cut short or holds more than maxSlots slots.
    static Bag decodeBag(const std::vector<uint8_t>& blob, size_t maxSlots);

    // The pet as one blob; decodePet throws ReadError on a blob cut short or out of range.
    static std::vector<uint8_t> encodePet(const PetRecord& pet);
    static PetRecord decodePet(const std::vector<uint8_t>& blob);

  private:
    explicit BagStore(sqlite3* db) : db_(db) {}
    sqlite3* db_;
    std::mutex mutex_;
};

}  // namespace kvserver
