/*
 * Stores social data in SQLite through short prepared statements, one group of methods per table
 * or pair of tables. open creates the connection and the schema, and the methods then share that
 * one connection under mutex_. The lock also covers the gap between a statement and the
 * sqlite3_changes or last-insert-id call after it, which report on the connection as a whole. The
 * mutex is not recursive, so a public method must not call another one. Rows are copied into plain
 * records before the statement is finalized.
 */
#include "server/SocialStore.h"

#include <sqlite3.h>

#include "platform/Log.h"

namespace kvserver {
namespace {

using platform::LogLevel;

// Owns one prepared statement for the length of a scope. If preparing fails, the pointer stays
// null, the binds do nothing and step reports an error, so callers need to test only the result of
// step or run. Parameters count from 1, columns from 0.
class Statement {
  public:
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
            platform::logf(-1, LogLevel::Error, "server: social store: {}", sqlite3_errmsg(db));
            stmt_ = nullptr;
        }
    }
    // Finalizing a null statement is a harmless no-op in SQLite, so a failed prepare needs no
    // special case.
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement& bind(int i, int64_t v) {
        if (stmt_) sqlite3_bind_int64(stmt_, i, v);
        return *this;
    }
    Statement& bind(int i, const std::string& v) {
        // SQLITE_TRANSIENT makes SQLite take its own copy, so the string may be gone by the time
        // the statement runs.
        if (stmt_) sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    int step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_ERROR; }
    // Meant for statements that return no rows: a row would count as failure here, as an error
    // does.
    bool run() { return step() == SQLITE_DONE; }
    // Column values are valid only after step has returned SQLITE_ROW, and only until the next
    // step.
    int64_t integer(int col) const { return sqlite3_column_int64(stmt_, col); }
    std::string text(int col) const {
        // The text is fetched before its byte count because the fetch may convert the value. A
        // NULL column becomes an empty string, and using the count keeps embedded zero bytes.
        auto p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
        return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, col))) : std::string();
    }

  private:
    sqlite3_stmt* stmt_ = nullptr;
};

// Reads seven columns in a fixed order, starting at from: board() passes 0, while boardMessage()
// passes 1 because its column 0 holds the clan. The SELECT lists there must keep this order.
BoardRecord readBoard(const Statement& st, int from) {
    BoardRecord b;
    b.id = static_cast<int32_t>(st.integer(from));
    b.type = static_cast<int>(st.integer(from + 1));
    b.playerId = static_cast<int32_t>(st.integer(from + 2));
    b.playerName = st.text(from + 3);
    b.role = static_cast<int>(st.integer(from + 4));
    b.time = st.integer(from + 5);
    b.text = st.text(from + 6);
    return b;
}

// Expects id, name, slogan, img and created as columns 0 to 4, the order both clan queries select.
ClanRecord readClan(const Statement& st) {
    ClanRecord c;
    c.id = static_cast<int32_t>(st.integer(0));
    c.name = st.text(1);
    c.slogan = st.text(2);
    c.img = static_cast<int>(st.integer(3));
    c.createdAt = st.integer(4);
    return c;
}

}  // namespace

std::unique_ptr<SocialStore> SocialStore::open(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        platform::logf(-1, LogLevel::Error, "server: cannot open {}: {}", path,
                       db ? sqlite3_errmsg(db) : "?");
        // SQLite usually hands out a handle even when opening fails, and it has to be closed;
        // closing null does nothing.
        sqlite3_close(db);
        return nullptr;
    }
    // Waits up to 2000 ms for a lock held by another connection before a statement fails as busy.
    sqlite3_busy_timeout(db, 2000);
    // Runs at each open, so the tables are created only if absent. foreign_keys applies per
    // connection and has to be on for a deleted clan to take its members and board along. The
    // character as primary key limits it to one clan. Clan names are unique without regard to
    // ASCII case, so "Dragon" and "dragon" collide. AUTOINCREMENT keeps board ids from being
    // reused, so a higher id is a newer message.
    const char* schema =
        "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; PRAGMA foreign_keys = ON;"
        "CREATE TABLE IF NOT EXISTS friends ("
        " owner INTEGER NOT NULL, other INTEGER NOT NULL, added INTEGER NOT NULL,"
        " PRIMARY KEY (owner, other));"
        "CREATE TABLE IF NOT EXISTS enemies ("
        " owner INTEGER NOT NULL, enemy INTEGER NOT NULL, kills INTEGER NOT NULL, last INTEGER NOT NULL,"
        " PRIMARY KEY (owner, enemy));"
        "CREATE TABLE IF NOT EXISTS clans ("
        " id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE COLLATE NOCASE, slogan TEXT NOT NULL,"
        " img INTEGER NOT NULL, created INTEGER NOT NULL);"
        "CREATE TABLE IF NOT EXISTS clan_members ("
        " character INTEGER PRIMARY KEY, clan INTEGER NOT NULL REFERENCES clans(id) ON DELETE CASCADE,"
        " role INTEGER NOT NULL, joined INTEGER NOT NULL);"
        "CREATE TABLE IF NOT EXISTS clan_board ("
        " id INTEGER PRIMARY KEY AUTOINCREMENT, clan INTEGER NOT NULL REFERENCES clans(id) ON DELETE CASCADE,"
        " type INTEGER NOT NULL, player INTEGER NOT NULL, name TEXT NOT NULL, role INTEGER NOT NULL,"
        " time INTEGER NOT NULL, text TEXT NOT NULL)";
    char* message = nullptr;
    if (sqlite3_exec(db, schema, nullptr, nullptr, &message) != SQLITE_OK) {
        platform::logf(-1, LogLevel::Error, "server: social store {}: {}", path, message ? message : "?");
        // The error text is allocated by SQLite and has to be released with its own function.
        sqlite3_free(message);
        sqlite3_close(db);
        return nullptr;
    }
    // The constructor is private, which rules out std::make_unique. From here the store owns the
    // connection.
    return std::unique_ptr<SocialStore>(new SocialStore(db));
}

SocialStore::~SocialStore() {
    // sqlite3_close refuses while statements are still open; they are all locals of the methods,
    // so none is left by now.
    sqlite3_close(db_);
}

// ---- friends ----

bool SocialStore::addFriend(int32_t owner, int32_t other) {
    std::lock_guard lock(mutex_);
    // added is a running number per owner, not a time. An empty list gives a NULL maximum, which
    // reads as 0, so the first friend gets 1. After 1, 2 and 3, removing 2 makes the next one 4,
    // still last in the order.
    Statement count(db_, "SELECT COUNT(*), MAX(added) FROM friends WHERE owner = ?1");
    count.bind(1, owner);
    if (count.step() != SQLITE_ROW || count.integer(0) >= kMaxFriends) return false;
    Statement st(db_, "INSERT OR IGNORE INTO friends (owner, other, added) VALUES (?1, ?2, ?3)");
    st.bind(1, owner).bind(2, other).bind(3, count.integer(1) + 1);
    // An ignored duplicate also ends as done, so only the change count tells a new friend from an
    // existing one.
    return st.run() && sqlite3_changes(db_) == 1;
}

// Removes one direction only; a row in which other has owner as a friend stays.
bool SocialStore::removeFriend(int32_t owner, int32_t other) {
    std::lock_guard lock(mutex_);
    Statement st(db_, "DELETE FROM friends WHERE owner = ?1 AND other = ?2");
    st.bind(1, owner).bind(2, other);
    return st.run() && sqlite3_changes(db_) == 1;
}

std::vector<int32_t> SocialStore::friends(int32_t owner) {
    std::lock_guard lock(mutex_);
    Statement st(db_, "SELECT other FROM friends WHERE owner = ?1 ORDER BY added");
    st.bind(1, owner);
    std::vector<int32_t> out;
    while (st.step() == SQLITE_ROW) out.push_back(static_cast<int32_t>(st.integer(0)));
    return out;
}

// The reverse lookup of friends(): each row found belongs to someone else's list.
std::vector<int32_t> SocialStore::friendOf(int32_t character) {
    std::lock_guard lock(mutex_);
    Statement st(db_, "SELECT owner FROM friends WHERE other = ?1 ORDER BY owner");
    st.bind(1, character);
    std::vector<int32_t> out;
    while (st.step() == SQLITE_ROW) out.push_back(static_cast<int32_t>(st.integer(0)));
    return out;
}

// ---- enemies ----

void SocialStore::addKill(int32_t victim, int32_t killer) {
    std::lock_guard lock(mutex_);
    // last is a running number per victim, used only for sorting. Deaths by A, B and A again leave
    // A with 2 kills and last 3, and B with 1 kill and last 2, so enemies() lists A first.
    Statement last(db_, "SELECT COALESCE(MAX(last), 0) FROM enemies WHERE owner = ?1");
    last.bind(1, victim);
    const int64_t order = last.step() == SQLITE_ROW ? last.integer(0) + 1 : 1;
    Statement st(db_,
                 "INSERT INTO enemies (owner, enemy, kills, last) VALUES (?1, ?2, 1, ?3)"
                 " ON CONFLICT (owner, enemy) DO UPDATE SET kills = kills + 1, last = ?3");
    st.bind(1, victim).bind(2, killer).bind(3, order);
    st.run();
}

std::vector<std::pair<int32_t, int>> SocialStore::enemies(int32_t owner) {
    std::lock_guard lock(mutex_);
    // Rows beyond the 255 most recent stay in the table and return to the list after a new kill.
    Statement st(db_, "SELECT enemy, kills FROM enemies WHERE owner = ?1 ORDER BY last DESC LIMIT 255");
    st.bind(1, owner);
    std::vector<std::pair<int32_t, int>> out;
    while (st.step() == SQLITE_ROW)
        out.emplace_back(static_cast<int32_t>(st.integer(0)), static_cast<int>(st.integer(1)));
    return out;
}

bool SocialStore::removeEnemy(int32_t owner, int32_t enemy) {
    std::lock_guard lock(mutex_);
    Statement st(db_, "DELETE FROM enemies WHERE owner = ?1 AND enemy = ?2");
    st.bind(1, owner).bind(2, enemy);
    return st.run() && sqlite3_changes(db_) == 1;
}

// ---- clans ----

std::optional<int32_t> SocialStore::createClan(const std::string& name, int img, int32_t leader,
                                               int64_t now) {
    std::lock_guard lock(mutex_);
    // Checked before the clan is inserted, so a leader who already has a clan leaves no new clan
    // row behind.
    Statement in(db_, "SELECT 1 FROM clan_members WHERE character = ?1");
    in.bind(1, leader);
    if (in.step() == SQLITE_ROW) return std::nullopt;
    Statement st(db_, "INSERT OR IGNORE INTO clans (name, slogan, img, created) VALUES (?1, '', ?2, ?3)");
    st.bind(1, name).bind(2, img).bind(3, now);
    // A taken name is ignored without an error and shows only as zero changes. Without this test
    // the id read next would belong to an earlier insert.
    if (!st.run() || sqlite3_changes(db_) != 1) return std::nullopt;
    // Has to be read before the member insert: character is that table's rowid, so afterwards this
    // call would return the leader's id.
    const auto id = static_cast<int32_t>(sqlite3_last_insert_rowid(db_));
    Statement m(db_, "INSERT INTO clan_members (character, clan, role, joined) VALUES (?1, ?2, 0, ?3)");
    m.bind(1, leader).bind(2, id).bind(3, now);
    if (!m.run()) return std::nullopt;
    return id;
}

std::optional<ClanRecord> SocialStore::clan(int32_t id) {
    std::lock_guard lock(mutex_);
    Statement st(db_, "SELECT id, name, slogan, img, created FROM clans WHERE id = ?1");
    st.bind(1, id);
    if (st.step() != SQLITE_ROW) return std::nullopt;
    return readClan(st);
}

std::vector<ClanRecord> SocialStore::searchClans(const std::string& text, int limit) {
    // lower() folds only ASCII letters by default, so accented letters must match in case. instr
    // returns a position from 1, or 0 when the text is absent. A negative limit means no limit in
    // SQLite.
    std::lock_guard lock(mutex_);
    // instr, not LIKE: the text is matched as it stands, "%" and "_" included.
    Statement st(db_,
                 "SELECT id, name, slogan, img, created FROM clans"
                 " WHERE ?1 = '' OR instr(lower(name), lower(?1)) > 0 ORDER BY id LIMIT ?2");
    st.bind(1, text).bind(2, limit);
    std::vector<ClanRecord> out;
    while (st.step() == SQLITE_ROW) out.push_back(readClan(st));
    return out;
}

// Overwrites both values, so a caller changing one has to pass the current other one. An unknown
// clan is left unreported.
void SocialStore::setEmblem(int32_t clanId, int img, const std::string& slogan) {
    std::lock_guard lock(mutex_);
    Statement st(db_, "UPDATE clans SET img = ?2, slogan = ?3 WHERE id = ?1");
    st.bind(1, clanId).bind(2, img).bind(3, slogan);
    st.run();
}

// At most one row can match, since character is the primary key.
std::optional<std::pair<int32_t, ClanMemberRecord>> SocialStore::clanOf(int32_t character) {
    std::lock_guard lock(mutex_);
    Statement st(db_, "SELECT clan, role, joined FROM clan_members WHERE character = ?1");
    st.bind(1, character);
    if (st.step() != SQLITE_ROW) return std::nullopt;
    ClanMemberRecord m{character, static_cast<int>(st.integer(1)), st.integer(2)};
    return std::make_pair(static_cast<int32_t>(st.integer(0)), m);
}

std::vector<ClanMemberRecord> SocialStore::members(int32_t clanId) {
    std::lock_guard lock(mutex_);
    // The character id settles ties between members with the same role and joining time, which
    // keeps the order stable.
    Statement st(
        db_,
        "SELECT character, role, joined FROM clan_members WHERE clan = ?1 ORDER BY role, joined, character");
    st.bind(1, clanId);
    std::vector<ClanMemberRecord> out;
    while (st.step() == SQLITE_ROW)
        out.push_back({static_cast<int32_t>(st.integer(0)), static_cast<int>(st.integer(1)), st.integer(2)});
    return out;
}

bool SocialStore::addMember(int32_t clanId, int32_t character, int role, int64_t now) {
    std::lock_guard lock(mutex_);
    // With 20 members the clan is full. An unknown clan counts 0 and gets past this test, but the
    // foreign key then makes the insert fail.
    Statement count(db_, "SELECT COUNT(*) FROM clan_members WHERE clan = ?1");
    count.bind(1, clanId);
    if (count.step() != SQLITE_ROW || count.integer(0) >= kMaxMembers) return false;
    Statement st(
        db_, "INSERT OR IGNORE INTO clan_members (character, clan, role, joined) VALUES (?1, ?2, ?3, ?4)");
    st.bind(1, character).bind(2, clanId).bind(3, role).bind(4, now);
    // False also when the character is in a clan already, this one or another: the insert is
    // ignored and changes nothing.
    return st.run() && sqlite3_changes(db_) == 1;
}

void SocialStore::removeMember(int32_t character) {
    std::lock_guard lock(mutex_);
    // Clan and role are read first because the delete below removes the only row that holds them.
    Statement which(db_, "SELECT clan, role FROM clan_members WHERE character = ?1");
    which.bind(1, character);
    if (which.step() != SQLITE_ROW) return;
    const int64_t clanId = which.integer(0);
    const bool leader = which.integer(1) == 0;
    Statement del(db_, "DELETE FROM clan_members WHERE character = ?1");
    del.bind(1, character);
    del.run();
    // Finds the successor, or shows that nobody is left. Role sorts before joining time: a member
    // of role 1 who joined at 50 comes ahead of one of role 2 who joined at 10.
    Statement left(
        db_, "SELECT character FROM clan_members WHERE clan = ?1 ORDER BY role, joined, character LIMIT 1");
    left.bind(1, clanId);
    if (left.step() != SQLITE_ROW) {
        // The board messages go with the clan through the cascade.
        Statement gone(db_, "DELETE FROM clans WHERE id = ?1");
        gone.bind(1, clanId);
        gone.run();
        return;
    }
    if (leader) {  // the longest-standing member leads from now on
        Statement next(db_, "UPDATE clan_members SET role = 0 WHERE character = ?1");
        next.bind(1, left.integer(0));
        next.run();
    }
}

// The id in m is ignored and the database assigns one; 0 reports failure. The player's name and
// role are stored with the message, so later changes to them do not alter it.
int32_t SocialStore::addBoard(int32_t clanId, const BoardRecord& m) {
    std::lock_guard lock(mutex_);
    Statement st(db_,
                 "INSERT INTO clan_board (clan, type, player, name, role, time, text)"
                 " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    st.bind(1, clanId)
        .bind(2, m.type)
        .bind(3, m.playerId)
        .bind(4, m.playerName)
        .bind(5, m.role)
        .bind(6, m.time);
    st.bind(7, m.text);
    if (!st.run()) return 0;
    const auto id = static_cast<int32_t>(sqlite3_last_insert_rowid(db_));
    // Keeps the 20 highest ids of this clan, so the 21st message pushes out the oldest. Other
    // clans' messages are untouched.
    Statement trim(db_,
                   "DELETE FROM clan_board WHERE clan = ?1 AND id NOT IN"
                   " (SELECT id FROM clan_board WHERE clan = ?1 ORDER BY id DESC LIMIT ?2)");
    trim.bind(1, clanId).bind(2, kMaxBoard);
    trim.run();
    return id;
}

std::vector<BoardRecord> SocialStore::board(int32_t clanId) {
    std::lock_guard lock(mutex_);
    Statement st(db_,
                 "SELECT id, type, player, name, role, time, text FROM clan_board WHERE clan = ?1"
                 " ORDER BY id DESC LIMIT ?2");
    st.bind(1, clanId).bind(2, kMaxBoard);
    std::vector<BoardRecord> out;
    while (st.step() == SQLITE_ROW) out.push_back(readBoard(st, 0));
    return out;
}

std::optional<std::pair<int32_t, BoardRecord>> SocialStore::boardMessage(int32_t id) {
    std::lock_guard lock(mutex_);
    Statement st(db_, "SELECT clan, id, type, player, name, role, time, text FROM clan_board WHERE id = ?1");
    st.bind(1, id);
    if (st.step() != SQLITE_ROW) return std::nullopt;
    return std::make_pair(static_cast<int32_t>(st.integer(0)), readBoard(st, 1));
}

// An id that is already gone, for example trimmed by addBoard, deletes nothing.
void SocialStore::removeBoard(int32_t id) {
    std::lock_guard lock(mutex_);
    Statement st(db_, "DELETE FROM clan_board WHERE id = ?1");
    st.bind(1, id);
    st.run();
}

}  // namespace kvserver
