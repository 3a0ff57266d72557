#pragma once
// Friends, enemies and clans of the local server, kept in one SQLite file: who befriended whom,
// who killed whom how often, the clans with their members (and their roles) and the messages of
// each clan's board. The live world calls it under its own lock; the store has a lock of its own
// so that it can also be used alone (tests).
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace kvserver {

struct ClanRecord {
    int32_t id = 0;
    std::string name, slogan;
    int img = 0;
    int64_t createdAt = 0;  // wall-clock seconds
};

struct ClanMemberRecord {
    int32_t characterId = 0;
    int role = 2;  // 0 leader, 1 second, 2 member
    int64_t joinedAt = 0;
};

struct BoardRecord {
    int32_t id = 0;
    int type = 0;  // 0 chat, 1 donation request, 2 join request
    int32_t playerId = 0;
    std::string playerName;
    int role = 2;
    int64_t time = 0;  // wall-clock seconds
    std::string text;
};

class SocialStore {
  public:
    static constexpr int kMaxFriends = 100, kMaxBoard = 20, kMaxMembers = 20;

    // path may be ":memory:". Returns nothing (and logs why) when the file cannot be opened.
    static std::unique_ptr<SocialStore> open(const std::string& path);
    ~SocialStore();
    SocialStore(const SocialStore&) = delete;
    SocialStore& operator=(const SocialStore&) = delete;

    // Friends, oldest first. addFriend is false when already a friend or the list is full.
    bool addFriend(int32_t owner, int32_t other);
    bool removeFriend(int32_t owner, int32_t other);
    std::vector<int32_t> friends(int32_t owner);
    // Those who have this character among their friends.
    std::vector<int32_t> friendOf(int32_t character);

    // Enemies: each player that killed the owner, with the number of kills, most recent first.
    void addKill(int32_t victim, int32_t killer);
    std::vector<std::pair<int32_t, int>> enemies(int32_t owner);
    bool removeEnemy(int32_t owner, int32_t enemy);

    // Clans. createClan is nothing when the name is taken or the leader is in a clan already.
    std::optional<int32_t> createClan(const std::string& name, int img, int32_t leader, int64_t now);
    std::optional<ClanRecord> clan(int32_t id);
    std::vector<ClanRecord> searchClans(const std::string& text, int limit);  // names holding it
    void setEmblem(int32_t clan, int img, const std::string& slogan);
    // The clan a character is in, with its member record.
    std::optional<std::pair<int32_t, ClanMemberRecord>> clanOf(int32_t character);
    std::vector<ClanMemberRecord> members(int32_t clan);  // leader first, then by joining
    bool addMember(int32_t clan, int32_t character, int role, int64_t now);
    // The character leaves its clan; a clan left without members is deleted with its board.
    void removeMember(int32_t character);

    // The board: newest first, at most kMaxBoard (older messages are deleted).
    int32_t addBoard(int32_t clan, const BoardRecord& m);
    std::vector<BoardRecord> board(int32_t clan);
    std::optional<std::pair<int32_t, BoardRecord>> boardMessage(int32_t id);  // with its clan
    void removeBoard(int32_t id);

  private:
    explicit SocialStore(sqlite3* db) : db_(db) {}
    sqlite3* db_;
    std::mutex mutex_;
};

}  // namespace kvserver
