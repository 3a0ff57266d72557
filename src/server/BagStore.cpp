/*
 * Keeps each character's holding, pet and magic tree in three SQLite tables keyed by character id,
 * and holds the rules that place items into bag slots. BagStore::open prepares the database; after
 * that the load and save methods each take mutex_, run short-lived statements and finalize them
 * before returning. Bags and pets travel as blobs which the encode functions write and the decode
 * functions read back field by field in the same order, so a change to one side needs the same
 * change on the other and affects rows already saved.
 */
#include "server/BagStore.h"

#include <sqlite3.h>

#include <algorithm>

#include "platform/Log.h"
#include "server/ByteReader.h"
#include "server/ByteWriter.h"
#include "server/ServerMessages.h"

namespace kvserver {
namespace {

using platform::LogLevel;

// Bounds the bag in both directions: encodeBag writes no slot past it, and load refuses a blob
// that claims more, so a damaged count cannot cause a huge allocation.
constexpr size_t kMaxSlots = 1000;

// Owns one prepared statement for the length of a scope. If preparing fails, stmt_ stays null, the
// binds do nothing and step returns SQLITE_ERROR, so callers need to check only step. Parameters
// count from 1, result columns from 0.
class Statement {
  public:
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
            platform::logf(-1, LogLevel::Error, "server: bag store: {}", sqlite3_errmsg(db));
            stmt_ = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    void bind(int i, int64_t v) {
        if (stmt_) sqlite3_bind_int64(stmt_, i, v);
    }
    void bind(int i, const std::vector<uint8_t>& v) {
        // SQLITE_TRANSIENT makes SQLite take its own copy. It is needed because save passes
        // temporaries from encodeBag and encodePet, which are gone before step runs.
        if (stmt_) sqlite3_bind_blob(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    }
    int step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_ERROR; }
    int64_t integer(int col) const { return sqlite3_column_int64(stmt_, col); }
    // Copies the bytes out, since SQLite's pointer dies with the row. An empty blob comes back as
    // a null pointer and gives an empty vector, which the decoders then reject as cut short. Call
    // this and integer only after step returned SQLITE_ROW.
    std::vector<uint8_t> blob(int col) const {
        auto p = static_cast<const uint8_t*>(sqlite3_column_blob(stmt_, col));
        int n = sqlite3_column_bytes(stmt_, col);
        return p && n > 0 ? std::vector<uint8_t>(p, p + n) : std::vector<uint8_t>{};
    }

  private:
    sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace

bool addToBag(Bag& bag, const ItemTemplate& t, int templateId, int32_t quantity) {
    if (quantity < 1) return false;
    // Written as a subtraction so the test itself cannot overflow. Adding 10 to a stack of
    // 2147483640 fails it, as INT32_MAX - 10 is 2147483637; the search then goes on to another
    // stack and at last to an empty slot. A quantity is never split over two slots.
    if (t.isUpToUp)
        for (auto& slot : bag)
            if (slot && slot->templateId == templateId && slot->quantity <= INT32_MAX - quantity) {
                slot->quantity += quantity;
                return true;
            }
    for (auto& slot : bag)
        if (!slot) {
            StarterItem item;
            item.templateId = templateId;
            item.quantity = quantity;
            slot = std::move(item);
            return true;
        }
    return false;
}

int freeSlots(const Bag& bag) {
    return static_cast<int>(std::count_if(bag.begin(), bag.end(), [](const auto& s) { return !s; }));
}

std::unique_ptr<BagStore> BagStore::open(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        platform::logf(-1, LogLevel::Error, "server: cannot open {}: {}", path,
                       db ? sqlite3_errmsg(db) : "?");
        // SQLite usually hands out a handle even when opening fails, and it must be closed;
        // closing a null one does nothing.
        sqlite3_close(db);
        return nullptr;
    }
    // Waits up to 2000 ms for another connection's lock on the file before a statement gives up as
    // busy.
    sqlite3_busy_timeout(db, 2000);
    // The live world saves under its lock after every change: a write-ahead log without a
    // sync per write keeps that short, and a crash loses at most the last few changes.
    const char* schema =
        "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;"
        "CREATE TABLE IF NOT EXISTS holdings ("
        " character_id INTEGER PRIMARY KEY,"
        " gold INTEGER NOT NULL,"
        " task_id INTEGER NOT NULL, task_active INTEGER NOT NULL,"
        " task_step INTEGER NOT NULL, task_count INTEGER NOT NULL,"
        " bag BLOB NOT NULL);"
        "CREATE TABLE IF NOT EXISTS trees ("
        " character_id INTEGER PRIMARY KEY,"
        " level INTEGER NOT NULL, beans INTEGER NOT NULL,"
        " bean_left_ms INTEGER NOT NULL, grow_left_ms INTEGER NOT NULL);"
        // A pet as one blob: name text, head, body, leg short, hp, full hp, mp, full mp, damage,
        // defence, critical, power, potential long, stamina, full stamina int, status byte.
        "CREATE TABLE IF NOT EXISTS pets ("
        " character_id INTEGER PRIMARY KEY,"
        " pet BLOB NOT NULL)";
    char* message = nullptr;
    if (sqlite3_exec(db, schema, nullptr, nullptr, &message) != SQLITE_OK) {
        platform::logf(-1, LogLevel::Error, "server: bag store {}: {}", path, message ? message : "?");
        sqlite3_free(message);
        sqlite3_close(db);
        return nullptr;
    }
    // The constructor is private, so std::make_unique cannot reach it. From here the store owns db
    // and closes it in its destructor.
    return std::unique_ptr<BagStore>(new BagStore(db));
}

BagStore::~BagStore() {
    sqlite3_close(db_);
}

std::vector<uint8_t> BagStore::encodeBag(const Bag& bag) {
    ByteWriter w;
    w.writeShort(static_cast<int>(std::min(bag.size(), kMaxSlots)));
    // Empty slots are written too, as a null item, so that every item returns to the slot it was
    // in.
    for (size_t i = 0; i < bag.size() && i < kMaxSlots; ++i) msg::writeItem(w, bag[i] ? &*bag[i] : nullptr);
    return w.take();
}

Bag BagStore::decodeBag(const std::vector<uint8_t>& blob, size_t maxSlots) {
    ByteReader r(blob);
    int n = r.readShort();
    if (n < 0 || static_cast<size_t>(n) > maxSlots) throw ReadError("bag: too many slots");
    Bag bag(static_cast<size_t>(n));
    for (auto& slot : bag) {
        int templateId = r.readShort();
        // A negative id marks an empty slot and has no fields after it; the slot stays unset and
        // reading goes on with the next one.
        if (templateId < 0) continue;
        StarterItem item;
        item.templateId = templateId;
        item.quantity = r.readInt();
        item.info = r.readUTF();
        item.content = r.readUTF();
        int options = r.readUnsignedByte();
        for (int i = 0; i < options; ++i) {
            // The id is read in a statement of its own because the order in which function
            // arguments are evaluated is not fixed, and two reads in one call could swap id and
            // value.
            int32_t id = r.readInt();
            item.options.emplace_back(id, r.readInt());
        }
        if (item.quantity < 1) throw ReadError("bag: a slot with no quantity");
        slot = std::move(item);
    }
    return bag;
}

std::vector<uint8_t> BagStore::encodePet(const PetRecord& pet) {
    ByteWriter w;
    w.writeUTF(pet.name);
    w.writeShort(pet.head);
    w.writeShort(pet.body);
    w.writeShort(pet.leg);
    // These nine values have no tags in the blob; decodePet tells them apart by position alone, so
    // its list must keep this order.
    for (int64_t v : {pet.hp, pet.hpFull, pet.mp, pet.mpFull, pet.damage, pet.defence, pet.critical,
                      pet.power, pet.potential})
        w.writeLong(v);
    w.writeInt(pet.stamina);
    w.writeInt(pet.maxStamina);
    w.writeByte(pet.status);
    return w.take();
}

PetRecord BagStore::decodePet(const std::vector<uint8_t>& blob) {
    ByteReader r(blob);
    PetRecord pet;
    pet.name = r.readUTF();
    pet.head = r.readShort();
    pet.body = r.readShort();
    pet.leg = r.readShort();
    for (int64_t* v : {&pet.hp, &pet.hpFull, &pet.mp, &pet.mpFull, &pet.damage, &pet.defence, &pet.critical,
                       &pet.power, &pet.potential})
        *v = r.readLong();
    pet.stamina = r.readInt();
    pet.maxStamina = r.readInt();
    pet.status = r.readByte();
    // A full value below 1 or a negative current value means a damaged blob. Throwing here lets
    // load drop the pet and keep the rest of the holding.
    if (pet.hpFull < 1 || pet.mpFull < 1 || pet.hp < 0 || pet.mp < 0 || pet.stamina < 0 || pet.maxStamina < 0)
        throw ReadError("pet: stats out of range");
    return pet;
}

// Gives nothing both for a character without a row and for one whose bag cannot be decoded. The
// tree is not filled in: it lies in another table, and loadTree reads it.
std::optional<Holding> BagStore::load(int32_t characterId) {
    std::lock_guard lock(mutex_);
    Statement s(db_,
                "SELECT gold, task_id, task_active, task_step, task_count, bag FROM holdings"
                " WHERE character_id = ?");
    s.bind(1, characterId);
    if (s.step() != SQLITE_ROW) return std::nullopt;
    Holding h;
    h.gold = s.integer(0);
    h.task.taskId = static_cast<int>(s.integer(1));
    h.task.active = s.integer(2) != 0;
    h.task.step = static_cast<int>(s.integer(3));
    h.task.count = static_cast<int>(s.integer(4));
    try {
        h.bag = decodeBag(s.blob(5), kMaxSlots);
    } catch (const ReadError& e) {
        platform::logf(-1, LogLevel::Error, "server: the saved bag of character {} is unreadable ({})",
                       characterId, e.what());
        return std::nullopt;
    }
    Statement pet(db_, "SELECT pet FROM pets WHERE character_id = ?");
    pet.bind(1, characterId);
    if (pet.step() == SQLITE_ROW) {
        try {
            h.pet = decodePet(pet.blob(0));
        } catch (const ReadError& e) {
            // The bag stays; only the pet is lost, and said so.
            platform::logf(-1, LogLevel::Error, "server: the saved pet of character {} is unreadable ({})",
                           characterId, e.what());
        }
    }
    return h;
}

// The primary key makes INSERT OR REPLACE overwrite the character's earlier row, so one row per
// character remains. h.tree is not written here; saveTree does that.
bool BagStore::save(int32_t characterId, const Holding& h) {
    std::lock_guard lock(mutex_);
    Statement s(db_,
                "INSERT OR REPLACE INTO holdings (character_id, gold, task_id, task_active, task_step,"
                " task_count, bag) VALUES (?, ?, ?, ?, ?, ?, ?)");
    s.bind(1, characterId);
    s.bind(2, h.gold);
    s.bind(3, h.task.taskId);
    s.bind(4, h.task.active ? 1 : 0);
    s.bind(5, h.task.step);
    s.bind(6, h.task.count);
    s.bind(7, encodeBag(h.bag));
    if (s.step() != SQLITE_DONE) {
        platform::logf(-1, LogLevel::Error, "server: cannot save the holding of character {}: {}",
                       characterId, sqlite3_errmsg(db_));
        return false;
    }
    if (h.pet) {
        Statement pet(db_, "INSERT OR REPLACE INTO pets (character_id, pet) VALUES (?, ?)");
        pet.bind(1, characterId);
        pet.bind(2, encodePet(*h.pet));
        if (pet.step() != SQLITE_DONE) {
            platform::logf(-1, LogLevel::Error, "server: cannot save the pet of character {}: {}",
                           characterId, sqlite3_errmsg(db_));
            return false;
        }
    }
    return true;
}

std::optional<StoredTree> BagStore::loadTree(int32_t characterId) {
    std::lock_guard lock(mutex_);
    Statement s(db_, "SELECT level, beans, bean_left_ms, grow_left_ms FROM trees WHERE character_id = ?");
    s.bind(1, characterId);
    if (s.step() != SQLITE_ROW) return std::nullopt;
    StoredTree t;
    // Saved numbers are forced into range instead of refused: a level of 0 becomes 1, and a clock
    // is held to one day, 86400000 ms. The lower bound of the growing clock is -1, which must
    // survive because it means not growing.
    t.level = static_cast<int>(std::clamp<int64_t>(s.integer(0), 1, 100));
    t.beans = static_cast<int>(std::clamp<int64_t>(s.integer(1), 0, 1000));
    t.beanLeftMs = std::clamp<int64_t>(s.integer(2), 0, 24LL * 3600 * 1000);
    t.growLeftMs = std::clamp<int64_t>(s.integer(3), -1, 24LL * 3600 * 1000);
    return t;
}

// Expects the clocks as time left, not as world time, which would mean nothing after a restart.
bool BagStore::saveTree(int32_t characterId, const StoredTree& t) {
    std::lock_guard lock(mutex_);
    Statement s(db_,
                "INSERT OR REPLACE INTO trees (character_id, level, beans, bean_left_ms, grow_left_ms)"
                " VALUES (?, ?, ?, ?, ?)");
    s.bind(1, characterId);
    s.bind(2, t.level);
    s.bind(3, t.beans);
    s.bind(4, t.beanLeftMs);
    s.bind(5, t.growLeftMs);
    if (s.step() != SQLITE_DONE) {
        platform::logf(-1, LogLevel::Error, "server: cannot save the magic tree of character {}: {}",
                       characterId, sqlite3_errmsg(db_));
        return false;
    }
    return true;
}

}  // namespace kvserver
