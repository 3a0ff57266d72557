/*
 * Keeps accounts and their characters in an SQLite database and answers logins, registrations and
 * character queries. open restricts the file's permissions, opens the connection and creates the
 * tables before anyone gets the store. Public operations share that one connection and take mutex_
 * around their SQL, while passwords are hashed outside the lock because that is slow. User names
 * are stored and compared as given, so normalizeUsername and isAcceptableUsername are for the
 * caller to apply beforehand. Uniqueness rests in the end on the table constraints, since another
 * connection can write between a check and an insert.
 */
#include "server/AccountStore.h"

#include <fcntl.h>
#include <openssl/rand.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>

#include "platform/Log.h"
#include "server/ByteReader.h"
#include "server/PasswordHash.h"

namespace kvserver {
namespace {

// SQLite keeps only the connection's latest error, so this has to run before another call on db.
void logError(std::string_view what, sqlite3* db) {
    platform::logf(-1, platform::LogLevel::Error, "server: accounts: {}: {}", what,
                   db ? sqlite3_errmsg(db) : "?");
}

// One prepared statement; finalized when it goes out of scope.
class Statement {
  public:
    // A failed prepare leaves stmt_ null: the binds then do nothing and step() returns
    // SQLITE_ERROR, so callers need to check only step(). Parameters are numbered from 1, columns
    // from 0.
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
            logError("prepare", db);
            stmt_ = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return stmt_ != nullptr; }
    Statement& bind(int i, int64_t v) {
        if (stmt_) sqlite3_bind_int64(stmt_, i, v);
        return *this;
    }
    Statement& bind(int i, const std::string& v) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the argument may go away before step().
        if (stmt_) sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(int i, const std::vector<uint8_t>& v) {
        if (stmt_) sqlite3_bind_blob(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_ERROR; }
    // The column readers are valid only after step() has returned SQLITE_ROW, and until the next
    // step.
    int64_t integer(int col) const { return sqlite3_column_int64(stmt_, col); }
    std::string text(int col) const {
        // The text is fetched before its length, because fetching may convert the value. Taking
        // the length from SQLite keeps embedded zero bytes; a NULL column gives an empty string.
        const unsigned char* p = sqlite3_column_text(stmt_, col);
        return p ? std::string(reinterpret_cast<const char*>(p),
                               static_cast<size_t>(sqlite3_column_bytes(stmt_, col)))
                 : std::string();
    }
    std::vector<uint8_t> blob(int col) const {
        auto p = static_cast<const uint8_t*>(sqlite3_column_blob(stmt_, col));
        int n = sqlite3_column_bytes(stmt_, col);
        // SQLite returns a null pointer for an empty blob as well as for NULL; both become an
        // empty vector.
        return p && n > 0 ? std::vector<uint8_t>(p, p + n) : std::vector<uint8_t>();
    }

  private:
    sqlite3_stmt* stmt_ = nullptr;
};

bool exec(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        platform::logf(-1, platform::LogLevel::Error, "server: accounts: {}", message ? message : "?");
        // SQLite allocated the message, so its own free has to release it.
        sqlite3_free(message);
        return false;
    }
    return true;
}

// Pairs the account with its password hash for use in here; the public methods hand out only the
// account part.
struct StoredAccount {
    Account account;
    PasswordHash hash;
};

// The caller holds mutex_. The comparison is case-sensitive, and a failed query looks the same as
// a missing name.
std::optional<StoredAccount> lookup(sqlite3* db, const std::string& username) {
    Statement st(db, "SELECT id, username, guest, salt, hash, iterations FROM accounts WHERE username = ?1");
    st.bind(1, username);
    if (st.step() != SQLITE_ROW) return std::nullopt;
    StoredAccount s;
    s.account.id = st.integer(0);
    s.account.username = st.text(1);
    s.account.guest = st.integer(2) != 0;
    s.hash.salt = st.blob(3);
    s.hash.hash = st.blob(4);
    s.hash.iterations = static_cast<int>(st.integer(5));
    return s;
}

// readCharacter reads these by position, so a column added or moved here has to be changed there
// too.
constexpr const char* kCharacterColumns =
    "id, account_id, name, gender, hair, head, body, leg, class_id, power, map_id, x, y";

CharacterRecord readCharacter(const Statement& st) {
    CharacterRecord c;
    c.id = static_cast<int32_t>(st.integer(0));
    c.accountId = st.integer(1);
    c.name = st.text(2);
    c.gender = static_cast<int>(st.integer(3));
    c.hair = static_cast<int>(st.integer(4));
    c.head = static_cast<int>(st.integer(5));
    c.body = static_cast<int>(st.integer(6));
    c.leg = static_cast<int>(st.integer(7));
    c.classId = static_cast<int>(st.integer(8));
    c.power = st.integer(9);
    c.mapId = static_cast<int>(st.integer(10));
    c.x = static_cast<int>(st.integer(11));
    c.y = static_cast<int>(st.integer(12));
    return c;
}

}  // namespace

// Trims white space at both ends and lowers A to Z only, so "  Hero01 " becomes "hero01" and the
// bytes of other letters stay as they are. A name of nothing but blanks becomes empty.
std::string normalizeUsername(const std::string& name) {
    size_t b = 0, e = name.size();
    while (b < e && std::isspace(static_cast<unsigned char>(name[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(name[e - 1]))) --e;
    std::string out = name.substr(b, e - b);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

namespace {

// Code points that are invisible, reorder the text around them, or are no characters at all.
bool isHiddenCodePoint(uint32_t cp) {
    // Both ends belong to the range. The ordinary space, U+0020, is in none of them, so names may
    // contain it.
    struct Range {
        uint32_t first, last;
    };
    static constexpr Range kHidden[] = {
        {0x0000, 0x001F},   {0x007F, 0x009F},  // controls
        {0x00A0, 0x00A0},   {0x00AD, 0x00AD},  // no-break space, soft hyphen
        {0x034F, 0x034F},                      // combining grapheme joiner
        {0x061C, 0x061C},                      // Arabic letter mark
        {0x115F, 0x1160},                      // Hangul fillers
        {0x1680, 0x1680},                      // Ogham space
        {0x17B4, 0x17B5},                      // Khmer inherent vowels
        {0x180B, 0x180F},                      // Mongolian selectors and vowel separator
        {0x2000, 0x200F},                      // spaces, zero-width characters, LRM, RLM
        {0x2028, 0x202F},                      // separators, embeddings and overrides, NNBSP
        {0x205F, 0x206F},                      // math space, word joiner, invisible operators, isolates
        {0x2800, 0x2800},                      // braille blank
        {0x3000, 0x3000},   {0x3164, 0x3164},  // ideographic space, Hangul filler
        {0xD800, 0xDFFF},                      // surrogates
        {0xFDD0, 0xFDEF},                      // noncharacters
        {0xFE00, 0xFE0F},                      // variation selectors
        {0xFEFF, 0xFEFF},                      // zero-width no-break space
        {0xFFA0, 0xFFA0},                      // halfwidth Hangul filler
        {0xFFF0, 0xFFFD},                      // interlinear annotations, object and replacement
        {0x1BCA0, 0x1BCA3},                    // shorthand format controls
        {0x1D173, 0x1D17A},                    // musical format controls
        {0xE0000, 0xE0FFF},                    // tags, variation selectors supplement
    };
    if ((cp & 0xFFFE) == 0xFFFE) return true;  // U+xxFFFE and U+xxFFFF are noncharacters
    for (const Range& r : kHidden)
        if (cp >= r.first && cp <= r.last) return true;
    return false;
}

}  // namespace

bool isAcceptableUsername(std::string_view name) {
    // Has to come first: the loop below takes each sequence length from the lead byte and reads
    // that many bytes without a bounds check.
    if (!isValidUtf8(name)) return false;
    for (size_t i = 0; i < name.size();) {
        auto c = static_cast<uint8_t>(name[i]);
        size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;  // valid: checked above
        uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1Fu) : len == 3 ? (c & 0x0Fu) : (c & 0x07u);
        // Each following byte adds six bits. E2 80 8B starts with 2, becomes 0x80, then 0x200B, a
        // zero-width character that falls in 0x2000..0x200F and is refused.
        for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<uint8_t>(name[i + k]) & 0x3Fu);
        if (isHiddenCodePoint(cp)) return false;
        i += len;
    }
    return true;
}

namespace {

// The store holds password hashes: its file is made owner-only before SQLite opens it, and
// SQLite gives its -wal and -shm files the mode of the database file. Files of an older
// store are tightened the same way.
bool makeOwnerOnly(const std::string& path) {
    // An in-memory database has no file; opening ":memory:" here would create one of that name.
    if (path.empty() || path == ":memory:" || path.starts_with("file:")) return true;
    // The mode given here counts only when the file is created, so fchmod also sets it on an
    // existing one. There is no O_TRUNC, so stored data stays, and O_NOFOLLOW refuses a path whose
    // last part is a symbolic link.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    bool ok = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        std::string side = path + suffix;
        int f = ::open(side.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (f < 0) continue;  // not there
        // fchmod stands before "&& ok" so that it runs even when an earlier file has failed.
        ok = ::fchmod(f, 0600) == 0 && ok;
        ::close(f);
    }
    return ok;
}

}  // namespace

// Returns null when any step fails. A hashIterations of 0 or less selects the default count, which
// applies to hashes made from now on; each stored hash keeps its own count.
std::unique_ptr<AccountStore> AccountStore::open(const std::string& path, int hashIterations) {
    if (!makeOwnerOnly(path)) {
        platform::logf(-1, platform::LogLevel::Error, "server: accounts: cannot make {} owner-only", path);
        return nullptr;
    }
    sqlite3* db = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        logError("open " + path, db);
        // SQLite usually hands back a handle even when opening fails; it carries the error text
        // and still has to be closed.
        sqlite3_close(db);
        return nullptr;
    }
    // Waits up to two seconds for another connection's lock before giving up. It is set ahead of
    // migrate(), which may already need to write.
    sqlite3_busy_timeout(db, 2000);
    std::unique_ptr<AccountStore> store(
        new AccountStore(db, hashIterations > 0 ? hashIterations : PasswordHash::kDefaultIterations));
    // Dropping the store here closes the connection through the destructor.
    if (!store->migrate()) return nullptr;
    return store;
}

AccountStore::~AccountStore() {
    // sqlite3_close refuses while statements are open; here they are all locals that end within
    // their method.
    sqlite3_close(db_);
}

// Runs at every open, so each step has to be repeatable. IF NOT EXISTS leaves a present table
// alone, which means that a column added to this text does not reach existing databases.
// foreign_keys holds only for the connection that sets it, and without it ON DELETE CASCADE does
// nothing. Character names are unique regardless of ASCII case, user names byte for byte.
bool AccountStore::migrate() {
    return exec(db_, "PRAGMA journal_mode = WAL;") && exec(db_, "PRAGMA foreign_keys = ON;") &&
           exec(db_,
                "CREATE TABLE IF NOT EXISTS accounts ("
                " id INTEGER PRIMARY KEY,"
                " username TEXT NOT NULL UNIQUE,"
                " guest INTEGER NOT NULL DEFAULT 0,"
                " salt BLOB NOT NULL, hash BLOB NOT NULL, iterations INTEGER NOT NULL,"
                " created INTEGER NOT NULL DEFAULT (strftime('%s','now')));"
                "CREATE TABLE IF NOT EXISTS characters ("
                " id INTEGER PRIMARY KEY,"
                " account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,"
                " name TEXT NOT NULL UNIQUE COLLATE NOCASE,"
                " gender INTEGER NOT NULL, hair INTEGER NOT NULL,"
                " head INTEGER NOT NULL, body INTEGER NOT NULL, leg INTEGER NOT NULL,"
                " class_id INTEGER NOT NULL, power INTEGER NOT NULL DEFAULT 0,"
                " map_id INTEGER NOT NULL, x INTEGER NOT NULL, y INTEGER NOT NULL);"
                "CREATE INDEX IF NOT EXISTS characters_account ON characters(account_id);"
                "PRAGMA user_version = 1;");
}

// Takes mutex_ itself, so callers must have released it. out is written only on success.
bool AccountStore::insertAccount(const std::string& username, const std::string& password, bool guest,
                                 Account& out) {
    PasswordHash h = PasswordHash::make(password, iterations_);  // slow: outside the lock
    std::lock_guard lock(mutex_);
    Statement st(
        db_, "INSERT INTO accounts (username, guest, salt, hash, iterations) VALUES (?1, ?2, ?3, ?4, ?5)");
    st.bind(1, username).bind(2, guest ? 1 : 0).bind(3, h.salt).bind(4, h.hash).bind(5, h.iterations);
    if (st.step() != SQLITE_DONE) return false;  // a constraint (name taken) or an I/O error
    // Read under the same lock as the insert, because another insert on this connection would
    // replace the value.
    out.id = sqlite3_last_insert_rowid(db_);
    out.username = username;
    out.guest = guest;
    return true;
}

// An unknown name is registered on the spot with the given password. If someone else creates it
// between the lookup and the insert, the insert fails, and the second round finds the row and
// checks the password against it.
AccountStore::LoginResult AccountStore::loginOrCreate(const std::string& username,
                                                      const std::string& password, Account& out) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::optional<StoredAccount> found;
        {
            // Covers the lookup only; matches() works on the copied hash after the lock is
            // released, so a login does not hold up other threads.
            std::lock_guard lock(mutex_);
            found = lookup(db_, username);
        }
        if (found) {
            if (!found->hash.matches(password)) return LoginResult::WrongPassword;
            out = found->account;
            return LoginResult::Ok;
        }
        if (insertAccount(username, password, false, out)) return LoginResult::Created;
        // Another connection may have created the same name meanwhile: look again once.
    }
    return LoginResult::Failed;
}

// With the name of a guest account, that row gets the new name and password and keeps its id, so
// the characters tied to it remain. When guestName is empty, unknown or no longer a guest, a new
// account is made.
AccountStore::RegisterResult AccountStore::registerAccount(const std::string& username,
                                                           const std::string& password,
                                                           const std::string& guestName) {
    if (!guestName.empty()) {
        // Hashed before the lock is taken, even though the guest may turn out not to exist.
        PasswordHash h = PasswordHash::make(password, iterations_);
        std::lock_guard lock(mutex_);
        std::optional<StoredAccount> guest = lookup(db_, guestName);
        if (guest && guest->account.guest) {
            // Check and update share one lock, so no other thread of this store can take the name
            // in between.
            if (lookup(db_, username)) return RegisterResult::NameTaken;
            Statement st(
                db_,
                "UPDATE accounts SET username = ?1, guest = 0, salt = ?2, hash = ?3, iterations = ?4 "
                "WHERE id = ?5");
            st.bind(1, username)
                .bind(2, h.salt)
                .bind(3, h.hash)
                .bind(4, h.iterations)
                .bind(5, guest->account.id);
            return st.step() == SQLITE_DONE ? RegisterResult::Ok : RegisterResult::Failed;
        }
    }
    {
        std::lock_guard lock(mutex_);
        // An early look spares the slow hashing when the name is already taken.
        if (lookup(db_, username)) return RegisterResult::NameTaken;
    }
    Account created;
    if (insertAccount(username, password, false, created)) return RegisterResult::Ok;
    std::lock_guard lock(mutex_);
    // The insert doesn't say why it failed; finding the name now means that someone else got it
    // first.
    return lookup(db_, username) ? RegisterResult::NameTaken : RegisterResult::Failed;
}

// Tries up to eight random names, since one may be taken already. A failure of the random
// generator ends it at once.
std::optional<Account> AccountStore::createGuest(const std::string& password) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        uint8_t random[4];
        if (RAND_bytes(random, sizeof random) != 1) return std::nullopt;
        // Four random bytes reduced to at most eight digits: FF FF FF FF is 4294967295, which
        // leaves 94967295 and the name "khach94967295". A small value such as 42 is padded to
        // "khach00000042".
        uint32_t n =
            (uint32_t(random[0]) << 24 | uint32_t(random[1]) << 16 | uint32_t(random[2]) << 8 | random[3]) %
            100000000u;
        std::string name = fmt::format("khach{:08}", n);
        Account out;
        if (insertAccount(name, password, true, out)) return out;
    }
    return std::nullopt;
}

std::optional<Account> AccountStore::findAccount(const std::string& username) {
    std::lock_guard lock(mutex_);
    auto found = lookup(db_, username);
    if (!found) return std::nullopt;
    return found->account;
}

// An account without characters and a failed query both give an empty list.
std::vector<CharacterRecord> AccountStore::characters(int64_t accountId) {
    std::lock_guard lock(mutex_);
    // Only the constant column list is formatted into the SQL; values go in as bound parameters,
    // here and in the queries below.
    std::string sql =
        fmt::format("SELECT {} FROM characters WHERE account_id = ?1 ORDER BY id", kCharacterColumns);
    Statement st(db_, sql.c_str());
    st.bind(1, accountId);
    std::vector<CharacterRecord> out;
    while (st.step() == SQLITE_ROW) out.push_back(readCharacter(st));
    return out;
}

// Equal power is ordered by the smaller id, so the ranking is stable between calls. SQLite takes a
// negative limit as no limit.
std::vector<CharacterRecord> AccountStore::topByPower(int limit) {
    std::lock_guard lock(mutex_);
    std::string sql =
        fmt::format("SELECT {} FROM characters ORDER BY power DESC, id LIMIT ?1", kCharacterColumns);
    Statement st(db_, sql.c_str());
    st.bind(1, static_cast<int64_t>(limit));
    std::vector<CharacterRecord> out;
    while (st.step() == SQLITE_ROW) out.push_back(readCharacter(st));
    return out;
}

// NOCASE folds ASCII letters only: "HERO" finds "hero", but accented letters have to match
// exactly.
std::optional<CharacterRecord> AccountStore::characterNamed(const std::string& name) {
    std::lock_guard lock(mutex_);
    std::string sql =
        fmt::format("SELECT {} FROM characters WHERE name = ?1 COLLATE NOCASE", kCharacterColumns);
    Statement st(db_, sql.c_str());
    st.bind(1, name);
    if (st.step() != SQLITE_ROW) return std::nullopt;
    return readCharacter(st);
}

// Looks across all accounts; character() is the variant that also requires the owner.
std::optional<CharacterRecord> AccountStore::characterById(int32_t characterId) {
    std::lock_guard lock(mutex_);
    std::string sql = fmt::format("SELECT {} FROM characters WHERE id = ?1", kCharacterColumns);
    Statement st(db_, sql.c_str());
    st.bind(1, static_cast<int64_t>(characterId));
    if (st.step() != SQLITE_ROW) return std::nullopt;
    return readCharacter(st);
}

// An id that belongs to another account gives no value, the same as an id that does not exist.
std::optional<CharacterRecord> AccountStore::character(int64_t accountId, int32_t characterId) {
    std::lock_guard lock(mutex_);
    std::string sql =
        fmt::format("SELECT {} FROM characters WHERE account_id = ?1 AND id = ?2", kCharacterColumns);
    Statement st(db_, sql.c_str());
    st.bind(1, accountId).bind(2, characterId);
    if (st.step() != SQLITE_ROW) return std::nullopt;
    return readCharacter(st);
}

// The lock spans the count, the name check and the insert, so two threads can't both pass the
// limit or take the same name. record.id is set only on Ok.
AccountStore::CreateResult AccountStore::createCharacter(CharacterRecord& record, int maxPerAccount) {
    std::lock_guard lock(mutex_);
    {
        Statement count(db_, "SELECT COUNT(*) FROM characters WHERE account_id = ?1");
        count.bind(1, record.accountId);
        if (count.step() != SQLITE_ROW) return CreateResult::Failed;
        // With a limit of 3, an account that has 2 may add one and an account that has 3 is
        // refused.
        if (count.integer(0) >= maxPerAccount) return CreateResult::TooMany;
    }
    {
        // The column's own NOCASE collation applies, so "hero" collides with a stored "Hero".
        Statement taken(db_, "SELECT 1 FROM characters WHERE name = ?1");
        taken.bind(1, record.name);
        if (taken.step() == SQLITE_ROW) return CreateResult::NameTaken;
    }
    Statement st(db_,
                 "INSERT INTO characters (account_id, name, gender, hair, head, body, leg, class_id, power, "
                 "map_id, x, y)"
                 " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)");
    st.bind(1, record.accountId).bind(2, record.name).bind(3, record.gender).bind(4, record.hair);
    st.bind(5, record.head)
        .bind(6, record.body)
        .bind(7, record.leg)
        .bind(8, record.classId)
        .bind(9, record.power);
    st.bind(10, record.mapId).bind(11, record.x).bind(12, record.y);
    int rc = st.step();
    // Another connection may have taken the name since the check above; the UNIQUE constraint then
    // stops the insert.
    if (rc == SQLITE_CONSTRAINT) return CreateResult::NameTaken;
    if (rc != SQLITE_DONE) return CreateResult::Failed;
    record.id = static_cast<int32_t>(sqlite3_last_insert_rowid(db_));
    return CreateResult::Ok;
}

// True means that the statement ran; an id that matches no row changes nothing and still returns
// true.
bool AccountStore::savePosition(int32_t characterId, int mapId, int x, int y) {
    std::lock_guard lock(mutex_);
    Statement st(db_, "UPDATE characters SET map_id = ?1, x = ?2, y = ?3 WHERE id = ?4");
    st.bind(1, mapId).bind(2, x).bind(3, y).bind(4, characterId);
    return st.step() == SQLITE_DONE;
}

// Stores the total it is given and adds nothing to the old value. As in savePosition, an unknown
// id is not reported.
bool AccountStore::savePower(int32_t characterId, int64_t power) {
    std::lock_guard lock(mutex_);
    Statement st(db_, "UPDATE characters SET power = ?1 WHERE id = ?2");
    st.bind(1, power).bind(2, characterId);
    return st.step() == SQLITE_DONE;
}

}  // namespace kvserver
