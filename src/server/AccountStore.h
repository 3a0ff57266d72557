#pragma once
// Accounts and characters in one SQLite file. Every statement is prepared with bound
// parameters; the connection is shared by all client threads under one mutex, and the slow
// password hashing runs outside it.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace kvserver {

struct Account {
    int64_t id = 0;
    std::string username;
    bool guest = false;
};

struct CharacterRecord {
    int32_t id = 0;
    int64_t accountId = 0;
    std::string name;
    int gender = 0;
    int hair = 0;
    int head = 0, body = 0, leg = 0;
    int classId = 0;
    int64_t power = 0;
    int mapId = 0;
    int x = 0, y = 0;
};

class AccountStore {
  public:
    // path may be ":memory:". Returns nothing (and logs why) when the file cannot be opened.
    static std::unique_ptr<AccountStore> open(const std::string& path,
                                              int hashIterations = 0 /* 0: the default */);
    ~AccountStore();
    AccountStore(const AccountStore&) = delete;
    AccountStore& operator=(const AccountStore&) = delete;

    enum class LoginResult { Ok, Created, WrongPassword, Failed };
    // Logs in, or creates the account when the name is unknown.
    LoginResult loginOrCreate(const std::string& username, const std::string& password, Account& out);

    enum class RegisterResult { Ok, NameTaken, Failed };
    // A new named account; when guestName names an existing guest account, that account
    // (with its characters) takes the new name and password instead.
    RegisterResult registerAccount(const std::string& username, const std::string& password,
                                   const std::string& guestName);

    // A quick-play account with a generated name; its password is the fixed quick-play one.
    std::optional<Account> createGuest(const std::string& password);
    std::optional<Account> findAccount(const std::string& username);

    std::vector<CharacterRecord> characters(int64_t accountId);
    std::optional<CharacterRecord> character(int64_t accountId, int32_t characterId);
    // Every account's characters by power, strongest first (ties: the older first).
    std::vector<CharacterRecord> topByPower(int limit);
    // A character by its name (letters in any case) or its id, whichever account holds it.
    std::optional<CharacterRecord> characterNamed(const std::string& name);
    std::optional<CharacterRecord> characterById(int32_t characterId);

    enum class CreateResult { Ok, NameTaken, TooMany, Failed };
    // Fills in record.id on success.
    CreateResult createCharacter(CharacterRecord& record, int maxPerAccount);
    bool savePosition(int32_t characterId, int mapId, int x, int y);
    bool savePower(int32_t characterId, int64_t power);

  private:
    explicit AccountStore(sqlite3* db, int iterations) : db_(db), iterations_(iterations) {}
    bool migrate();
    bool insertAccount(const std::string& username, const std::string& password, bool guest, Account& out);

    sqlite3* db_;
    int iterations_;
    std::mutex mutex_;
};

// Trimmed and lower-cased (ASCII letters), as the client also stores its account name.
std::string normalizeUsername(const std::string& name);

// True when an account name is valid UTF-8 free of characters that hide or reorder text:
// controls (C0, DEL, C1), bidirectional marks and overrides, zero-width and other format
// characters, line and paragraph separators, spaces other than the plain one, fillers,
// variation selectors, tags, noncharacters and U+FFFD.
bool isAcceptableUsername(std::string_view name);

}  // namespace kvserver
