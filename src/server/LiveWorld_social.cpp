// Friends, enemies, the ranking by power and clans in the live world. The lists are kept in the
// social store; who is online is what the world knows now. Requests and their answers:
//   53 name                       befriend          -> -80/0 the friend list again
//   -80 0 | 2 id                  list | unfriend   -> -80/0 | -80/2 id
//   -99 0 | 2 id                  list | forget     -> -99/0 the enemy list
//   -96 title, selection          the ranking       -> -96 type 0
//   -47 text                      clan search       -> -47
//   -50 clan id                   its members       -> -50
//   -51 0 text | 2 clan id        board chat | ask to join -> -51 to the members on line
//   -49 message id, 0 | 1         join request accepted | refused
//   -55                           leave the clan    -> -53 -1, the others -53 again
//   -46 1 | 2 emblem, name | 4 emblem, slogan  emblems | make a clan | its emblem and slogan
// A friend's presence goes to every player on line who has it among its friends (-80/3).
#include <fmt/format.h>

#include <algorithm>
#include <chrono>

#include "platform/Log.h"
#include "server/ByteWriter.h"
#include "server/DialogMessages.h"
#include "server/LiveWorld.h"
#include "server/ServerMessages.h"

namespace kvserver {
namespace {

using platform::LogLevel;

constexpr int kRankingSize = 100;
constexpr int kSearchSize = 20;
// Both limits count letters, not bytes, since cleanText applies them: a board text of 120
// Vietnamese letters may take well over 120 bytes.
constexpr size_t kMaxClanName = 20, kMaxBoardText = 120;
constexpr const char* kRankingTitle = "Top sức mạnh";

// An emblem a clan can carry. xu is the price in the same gold a player holds: onClanEdit compares
// it with the holding and takes it from there when the clan is made.
struct Emblem {
    int id;
    const char* name;
    int xu, luong;
};
// onClanEdit finds an entry by its id, not by its place in the table, and the whole table goes to
// the client as the choice of emblems, its length in one byte.
constexpr Emblem kEmblems[] = {{0, "Rồng", 0, 0}, {1, "Hổ", 0, 0}, {2, "Phượng", 1000, 0}, {3, "Sao", 0, 10}};

// Wall clock seconds since 1970 for the times handed to the social store (board messages, joining,
// making a clan). A system clock value still means the same after a restart, which a steady
// clock's would not.
int64_t wallSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// 1234567 -> "1.234.567".
std::string grouped(int64_t v) {
    std::string digits = std::to_string(v < 0 ? -v : v), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // digits.size() - i is the number of digits still to write, so a dot comes before each
        // full group of three. For 1234567 the dots come at i = 1 (6 left) and i = 4 (3 left). The
        // test of i keeps 123 from becoming ".123".
        if (i && (digits.size() - i) % 3 == 0) out.push_back('.');
        out.push_back(digits[i]);
    }
    return v < 0 ? "-" + out : out;
}

// Control characters become spaces; the text is cut to n characters.
std::string cleanText(const std::string& raw, size_t n) {
    // Cuts first and trims afterwards, so leading spaces use up part of the n letters. A text of
    // nothing but spaces and control characters comes back empty, which callers use to turn it
    // down.
    std::string out;
    size_t letters = 0;
    for (char c : raw) {
        const auto u = static_cast<uint8_t>(c);
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so n is a
        // number of characters. "Rồng" counts as 4 though it takes 6 bytes. The loop stops on the
        // first byte of character n + 1, so a character is never cut in half.
        if ((u & 0xC0) != 0x80 && ++letters > n) break;
        out.push_back(u < 0x20 || u == 0x7F ? ' ' : c);
    }
    const size_t b = out.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    return out.substr(b, out.find_last_not_of(' ') - b + 1);
}

Message make(int8_t command, ByteWriter& w) {
    return Message{command, w.take()};
}

// The board message as the client reads it (time is sent less 1,000,000,000 seconds).
void writeBoard(ByteWriter& w, const BoardRecord& b) {
    w.writeByte(b.type);
    w.writeInt(b.id);
    w.writeInt(b.playerId);
    w.writeUTF(b.playerName);
    w.writeByte(b.role);
    // 1,700,000,000 goes out as 700,000,000. The shift lets the signed 32-bit field hold times up
    // to 3,147,483,647 instead of 2,147,483,647.
    w.writeInt(static_cast<int32_t>(b.time - 1000000000LL));
    // The tail depends on the type, and the reader must know the type to find the end: type 0 has
    // the text and one zero byte, type 1 three zero bytes, and type 2, a request to join, nothing
    // at all.
    if (b.type == 0) {
        w.writeUTF(b.text);
        w.writeByte(0);
    } else if (b.type == 1) {
        w.writeByte(0);
        w.writeByte(0);
        w.writeByte(0);
    }
}

// Member block A (with the current clan points) or B.
void writeMember(ByteWriter& w, const CharacterRecord& c, const ClanMemberRecord& m, bool withCurrent) {
    // Leg goes out before body here, the reverse of the friend, enemy and ranking rows, so the
    // blocks can't share one writer as they stand.
    w.writeInt(c.id);
    w.writeShort(c.head);
    w.writeShort(-1);
    w.writeShort(c.leg);
    w.writeShort(c.body);
    w.writeUTF(c.name);
    w.writeByte(m.role);
    w.writeUTF(grouped(c.power));
    w.writeInt(0);
    w.writeInt(0);
    w.writeInt(0);
    // This one int is the whole difference between the blocks: sendOwnClan (-53) sends it,
    // onClanMembers (-50) does not. A wrong flag shifts every field after it by four bytes.
    if (withCurrent) w.writeInt(0);
    w.writeInt(static_cast<int32_t>(m.joinedAt));
}

}  // namespace

// Looks in the world first and in the account store second, because the world's figures are newer
// for a character that is playing. The result is empty when neither knows the id, and the lists
// below then drop that entry.
std::optional<CharacterRecord> LiveWorld::characterRecord(int32_t charId) {
    if (LivePlayer* on = findChar(charId)) return on->c;
    if (accounts_) return accounts_->characterById(charId);
    return std::nullopt;
}

// The victim comes first here and in addKill, as the killer is entered among the victim's enemies.
// A death by one's own hand is not counted.
void LiveWorld::recordKill(int32_t victimCharId, int32_t killerCharId) {
    locked([&] {
        if (!social_ || victimCharId == killerCharId) return;
        social_->addKill(victimCharId, killerCharId);
    });
}

// The same by name, for two players who are both in the world. Returns the reason when nothing was
// recorded and an empty string on success. Mind the order: the killer comes first here, but second
// in the overload that takes ids.
std::string LiveWorld::recordKill(const std::string& killer, const std::string& victim) {
    std::string failed;
    locked([&] {
        LivePlayer* k = findByName(killer);
        LivePlayer* v = findByName(victim);
        if (!k || !v) {
            // When both names are unknown the killer's is the one reported.
            failed = "no player " + (k ? victim : killer) + " in the world";
            return;
        }
        if (k == v || !social_) {
            failed = k == v ? "a player is not its own enemy" : "no social store";
            return;
        }
        social_->addKill(v->c.id, k->c.id);
        log(*v, fmt::format("was killed by \"{}\"", k->c.name));
    });
    return failed;
}

// Each case reads its whole payload first and only then calls with, which takes the lock and runs
// the handler. The parsing thus needs no world state, and the handlers can use players and the
// store freely because the lock is held for them.
void LiveWorld::onSocial(uint64_t session, const Message& m) {
    ByteReader r(m.payload);
    auto with = [&](auto&& handler) {
        locked([&] {
            // The player is looked up by session under the lock, so a session that has no player
            // gets its request dropped. The same test covers a world without a social store, and
            // therefore the handlers reached from here use social_ without checking it.
            LivePlayer* p = find(session);
            if (p && social_) handler(*p);
        });
    };
    switch (m.command) {
        case 53: {
            std::string name = r.readUTF();
            return with([&](LivePlayer& p) { onAddFriend(p, name); });
        }
        case -80: {
            // action byte; the player id unless it is -1
            const int action = r.readByte();
            // A request for the list carries no id, so the id is read only if four bytes are left.
            const int32_t id = r.available() >= 4 ? r.readInt() : -1;
            return with([&](LivePlayer& p) {
                if (action == 0) return sendFriends(p);
                // The client is told to drop the entry only when the store really removed one; an
                // id that is no friend gets no answer.
                if (action == 2 && social_->removeFriend(p.c.id, id)) {
                    ByteWriter w;
                    w.writeByte(2);
                    w.writeInt(id);
                    sendTo(p, make(-80, w));
                    log(p, fmt::format("unfriends character {}", id));
                }
            });
        }
        case -99: {
            // action byte; the character id for actions 1 and 2
            const int action = r.readByte();
            const int32_t id = action == 1 || action == 2 ? r.readInt() : -1;
            return with([&](LivePlayer& p) {
                if (action == 2) social_->removeEnemy(p.c.id, id);
                if (action == 0 || action == 2) sendEnemies(p);
            });
        }
        case -96: {
            // Both fields are read only to step over them; neither changes the answer.
            r.readUTF();   // the ranking asked for: there is one, by power
            r.readByte();  // the selection
            return with([&](LivePlayer& p) { sendRanking(p); });
        }
        // The trade requests come through here too. What an action does not carry keeps its
        // default, -1 for id and index and 0 for amount, and onTrade does the checking.
        case -86: {
            // action byte; 0 and 1: player id int; 2: index byte, amount int; 4: index byte
            const int action = r.readByte();
            int32_t id = -1, amount = 0;
            int index = -1;
            if (action == 0 || action == 1) id = r.readInt();
            if (action == 2) {
                index = r.readByte();
                amount = r.readInt();
            }
            if (action == 4) index = r.readByte();
            return with([&](LivePlayer& p) { onTrade(p, action, id, index, amount); });
        }
        // A short form of -86 with action 1: accept the invitation of the player with this id.
        case 37: {
            const int32_t id = r.readInt();
            return with([&](LivePlayer& p) { onTrade(p, 1, id, -1, 0); });
        }
        // A short form of -86 with action 3: cancel the trade.
        case 50:
            return with([&](LivePlayer& p) { onTrade(p, 3, -1, -1, 0); });
        case -47: {
            std::string text = r.readUTF();
            return with([&](LivePlayer& p) { onClanSearch(p, text); });
        }
        case -50: {
            const int32_t id = r.readInt();
            return with([&](LivePlayer& p) { onClanMembers(p, id); });
        }
        case -51: {
            // type byte; 0: text; 2: clan id int
            const int type = r.readByte();
            std::string text;
            int32_t clanId = -1;
            if (type == 0) text = r.readUTF();
            if (type == 2) clanId = r.readInt();
            return with([&](LivePlayer& p) { onClanMessage(p, type, text, clanId); });
        }
        case -49: {
            const int32_t id = r.readInt();
            const int action = r.readByte();
            return with([&](LivePlayer& p) { onClanJoinAnswer(p, id, action); });
        }
        case -55:
            return with([&](LivePlayer& p) { onClanLeave(p); });
        case -46: {
            // action byte; 2 and 4: id byte, text
            const int action = r.readByte();
            int id = -1;
            std::string text;
            if (action == 2 || action == 4) {
                id = r.readByte();
                text = r.readUTF();
            }
            return with([&](LivePlayer& p) { onClanEdit(p, action, id, text); });
        }
        default:
            return;
    }
}

// ---- friends ----

// -80/0: n ubyte, n x [charID int, head, head icon, body, leg shorts, bag ubyte, name, online
// bool, power text]
void LiveWorld::sendFriends(LivePlayer& p) {
    // The rows are gathered before anything is written, because the count goes first and friends
    // without a character record are left out of it.
    std::vector<std::pair<CharacterRecord, bool>> list;
    for (int32_t id : social_->friends(p.c.id)) {
        LivePlayer* on = findChar(id);
        // Being in the world is not enough to show as online: the player must also stand in a
        // zone.
        if (auto c = characterRecord(id)) list.emplace_back(*c, on && on->zone);
        // The count is an unsigned byte. With 256 rows it would wrap to 0 and the client would
        // misread the rest, so the list stops at 255.
        if (list.size() == 255) break;
    }
    ByteWriter w;
    w.writeByte(0);
    w.writeByte(static_cast<int>(list.size()));
    for (const auto& [c, online] : list) {
        w.writeInt(c.id);
        w.writeShort(c.head);
        w.writeShort(-1);
        w.writeShort(c.body);
        w.writeShort(c.leg);
        w.writeByte(0);
        w.writeUTF(c.name);
        w.writeBool(online);
        w.writeUTF(grouped(c.power));
    }
    sendTo(p, make(-80, w));
}

// Looks for the name among the players in the world, then in the account store, so a friend need
// not be online. Only the asker's list changes, and the other player is told nothing.
void LiveWorld::onAddFriend(LivePlayer& p, const std::string& rawName) {
    const std::string name = cleanText(rawName, 20);
    std::optional<CharacterRecord> other;
    for (auto& [s, q] : players_)
        if (q->c.name == name) other = q->c;
    // A name that is empty after cleaning never reaches the store and ends in the "not found"
    // answer.
    if (!other && accounts_ && !name.empty()) other = accounts_->characterNamed(name);
    if (!other) return info(p, "Không tìm thấy nhân vật " + name);
    if (other->id == p.c.id) return info(p, "Bạn không thể kết bạn với chính mình");
    if (!social_->addFriend(p.c.id, other->id))
        return info(p, "Đã có trong danh sách bạn bè hoặc danh sách đã đầy");
    log(p, fmt::format("befriends \"{}\"", other->name));
    info(p, "Đã kết bạn với " + other->name);
    sendFriends(p);
}

void LiveWorld::tellPresence(const LivePlayer& p, bool online) {
    // Checked here because this method, unlike the request handlers, isn't called through
    // onSocial, which does the test for them.
    if (!social_) return;
    ByteWriter w;
    w.writeByte(3);
    w.writeInt(p.c.id);
    w.writeBool(online);
    const Message m = make(-80, w);
    // friendOf gives the owners of the lists that p is on, not p's own friends. If A has
    // befriended B but not the reverse, A hears about B and B hears nothing of A. Owners who are
    // not in the world are passed over.
    for (int32_t owner : social_->friendOf(p.c.id))
        for (auto& [s, q] : players_)
            if (q.get() != &p && q->c.id == owner) sendTo(*q, m);
}

// ---- enemies and the ranking ----

// -99/0: n ubyte, n x [charID int, head, head icon, body, leg, bag shorts, name, info, online]
void LiveWorld::sendEnemies(LivePlayer& p) {
    ByteWriter w;
    std::vector<std::pair<CharacterRecord, int>> list;
    for (auto [id, kills] : social_->enemies(p.c.id))
        if (auto c = characterRecord(id)) list.emplace_back(*c, kills);
    w.writeByte(0);
    w.writeByte(static_cast<int>(list.size()));
    for (const auto& [c, kills] : list) {
        w.writeInt(c.id);
        w.writeShort(c.head);
        w.writeShort(-1);
        w.writeShort(c.body);
        w.writeShort(c.leg);
        w.writeShort(-1);
        w.writeUTF(c.name);
        w.writeUTF(fmt::format("Đã hạ bạn {} lần", kills));
        LivePlayer* on = findChar(c.id);
        w.writeBool(on && on->zone);
    }
    sendTo(p, make(-99, w));
}

// -96: type 0, title, n byte, n x [rank, player id ints, head, head icon, body, leg shorts,
// name, power, whether on line]
void LiveWorld::sendRanking(LivePlayer& p) {
    // Without an account store the ranking is made from the players in the world alone.
    std::vector<CharacterRecord> top;
    if (accounts_) {
        top = accounts_->topByPower(kRankingSize);
        // The world's figures are the newer ones for those playing now.
        for (CharacterRecord& c : top)
            if (LivePlayer* on = findChar(c.id)) c = on->c;
    } else {
        for (auto& [s, q] : players_) top.push_back(q->c);
        std::sort(top.begin(), top.end(), [](const CharacterRecord& a, const CharacterRecord& b) {
            // Equal powers are settled by the lower id, so the order does not depend on how the
            // players are stored and stays the same from one request to the next.
            return a.power != b.power ? a.power > b.power : a.id < b.id;
        });
        if (top.size() > kRankingSize) top.resize(kRankingSize);
    }
    ByteWriter w;
    w.writeByte(0);
    w.writeUTF(kRankingTitle);
    w.writeByte(static_cast<int>(top.size()));
    for (size_t i = 0; i < top.size(); ++i) {
        const CharacterRecord& c = top[i];
        w.writeInt(static_cast<int32_t>(i + 1));
        w.writeInt(c.id);
        w.writeShort(c.head);
        w.writeShort(-1);
        w.writeShort(c.body);
        w.writeShort(c.leg);
        w.writeUTF(c.name);
        w.writeUTF(grouped(c.power));
        LivePlayer* on = findChar(c.id);
        w.writeUTF(on && on->zone ? "Online" : "");
    }
    sendTo(p, make(-96, w));
    log(p, fmt::format("looks at the ranking of {}", top.size()));
}

// ---- clans ----

// -53: the own clan with its members and board, or -1.
void LiveWorld::sendOwnClan(LivePlayer& p) {
    ByteWriter w;
    auto mine = social_->clanOf(p.c.id);
    // clanOf gives the clan id and the player's own member record. No membership and a clan that
    // can't be found are treated alike: the client gets -1 and shows no clan.
    auto clan = mine ? social_->clan(mine->first) : std::nullopt;
    if (!clan) {
        w.writeInt(-1);
        sendTo(p, make(-53, w));
        return;
    }
    std::vector<std::pair<CharacterRecord, ClanMemberRecord>> members;
    for (const ClanMemberRecord& m : social_->members(clan->id))
        if (auto c = characterRecord(m.characterId)) members.emplace_back(*c, m);
    // The clan's power is not stored but added up at each request from the members' current
    // records, so it follows those who are playing now.
    int64_t power = 0;
    for (const auto& [c, m] : members) power += c.power;
    w.writeInt(clan->id);
    w.writeUTF(clan->name);
    w.writeUTF(clan->slogan);
    w.writeByte(clan->img);
    w.writeUTF(grouped(power));
    // The first member's name is sent as the leader's, which relies on the store listing the
    // leader first. onClanSearch relies on the same order.
    w.writeUTF(members.empty() ? "" : members.front().first.name);
    w.writeByte(static_cast<int>(members.size()));
    w.writeByte(SocialStore::kMaxMembers);
    w.writeByte(mine->second.role);
    w.writeInt(0);   // clan points
    w.writeByte(1);  // level
    for (const auto& [c, m] : members) writeMember(w, c, m, true);
    const std::vector<BoardRecord> board = social_->board(clan->id);
    w.writeByte(static_cast<int>(board.size()));
    for (const BoardRecord& b : board) writeBoard(w, b);
    sendTo(p, make(-53, w));
}

// Each member needs a message of its own, since -53 holds the receiver's role. Those not in the
// world are skipped.
void LiveWorld::sendOwnClanToMembers(int32_t clanId) {
    for (const ClanMemberRecord& m : social_->members(clanId))
        if (LivePlayer* on = findChar(m.characterId)) sendOwnClan(*on);
}

void LiveWorld::onClanSearch(LivePlayer& p, const std::string& raw) {
    const std::string text = cleanText(raw, kMaxClanName);
    ByteWriter w;
    // At most 20 clans come back, which also bounds the work below: for each one all members are
    // looked up to sum the power.
    const std::vector<ClanRecord> found = social_->searchClans(text, kSearchSize);
    w.writeByte(static_cast<int>(found.size()));
    for (const ClanRecord& c : found) {
        const std::vector<ClanMemberRecord> members = social_->members(c.id);
        auto leader = members.empty() ? std::nullopt : characterRecord(members.front().characterId);
        int64_t power = 0;
        for (const ClanMemberRecord& m : members)
            if (auto r = characterRecord(m.characterId)) power += r->power;
        w.writeInt(c.id);
        w.writeUTF(c.name);
        w.writeUTF(c.slogan);
        w.writeByte(c.img);
        w.writeUTF(grouped(power));
        w.writeUTF(leader ? leader->name : "");
        w.writeByte(static_cast<int>(members.size()));
        w.writeByte(SocialStore::kMaxMembers);
        w.writeInt(static_cast<int32_t>(c.createdAt));
    }
    sendTo(p, make(-47, w));
}

void LiveWorld::onClanMembers(LivePlayer& p, int32_t clanId) {
    ByteWriter w;
    std::vector<std::pair<CharacterRecord, ClanMemberRecord>> list;
    for (const ClanMemberRecord& m : social_->members(clanId))
        if (auto c = characterRecord(m.characterId)) list.emplace_back(*c, m);
    w.writeByte(static_cast<int>(list.size()));
    for (const auto& [c, m] : list) writeMember(w, c, m, false);
    sendTo(p, make(-50, w));
}

// Serves both kinds of message a client may post: 0 is chat on the board of the player's own clan,
// 2 a request to join another. Other types are dropped. The record is filled in, stored, and then
// sent to the members who are in the world.
void LiveWorld::onClanMessage(LivePlayer& p, int type, const std::string& raw, int32_t clanId) {
    BoardRecord b;
    b.type = type;
    b.playerId = p.c.id;
    b.playerName = p.c.name;
    b.time = wallSeconds();
    int32_t target = -1;
    if (type == 0) {
        auto mine = social_->clanOf(p.c.id);
        b.text = cleanText(raw, kMaxBoardText);
        if (!mine || b.text.empty()) return;
        // For chat the target is taken from the player's membership and the clan id in the request
        // is ignored, so nobody can write on another clan's board.
        target = mine->first;
        b.role = mine->second.role;
    } else if (type == 2) {
        if (social_->clanOf(p.c.id)) return info(p, "Bạn đã ở trong một bang");
        if (!social_->clan(clanId)) return info(p, "Bang không tồn tại");
        target = clanId;
        // The asker has no role yet; 2 is the plain member's role, the same that onClanJoinAnswer
        // gives on acceptance.
        b.role = 2;
    } else {
        return;
    }
    // The store hands out the id, so this must come before writeBoard: members answer a request by
    // that id. 0 means nothing was stored, and then nothing is sent.
    b.id = social_->addBoard(target, b);
    if (b.id == 0) return;
    ByteWriter w;
    writeBoard(w, b);
    const Message m = make(-51, w);
    for (const ClanMemberRecord& member : social_->members(target))
        if (LivePlayer* on = findChar(member.characterId)) sendTo(*on, m);
    // The asker is not among the members who were just sent the message, so it gets its own
    // confirmation.
    if (type == 2) info(p, "Đã gửi lời xin vào bang");
    log(p, type == 0 ? fmt::format("says on the board of clan {}: {}", target, b.text)
                     : fmt::format("asks to join clan {}", target));
}

void LiveWorld::onClanJoinAnswer(LivePlayer& p, int32_t messageId, int action) {
    auto mine = social_->clanOf(p.c.id);
    auto asked = social_->boardMessage(messageId);
    // The message must be a request to join and must lie on the board of the answering player's
    // own clan; otherwise an officer of one clan could decide for another. Anything else is
    // dropped without an answer.
    if (!mine || !asked || asked->first != mine->first || asked->second.type != 2) return;
    // Roles count downwards in rank: 0 is the leader, 1 the deputy, 2 a plain member. So 0 and 1
    // may answer.
    if (mine->second.role > 1) return info(p, "Chỉ bang chủ và phó bang được duyệt");
    // The request is used up by any answer, accepted or refused, so it can't be answered twice.
    social_->removeBoard(messageId);
    if (action == 0) {
        if (!social_->addMember(mine->first, asked->second.playerId, 2, wallSeconds()))
            info(p, "Không thể nhận thành viên này");
        else
            log(p, fmt::format("takes \"{}\" into clan {}", asked->second.playerName, mine->first));
    }
    // Sent after a refusal too, because the board in -53 has changed in either case.
    sendOwnClanToMembers(mine->first);
    if (LivePlayer* joiner = findChar(asked->second.playerId); joiner && action == 0) {
        sendOwnClan(*joiner);
        info(*joiner, "Bạn đã được nhận vào bang");
    }
}

void LiveWorld::onClanLeave(LivePlayer& p) {
    auto mine = social_->clanOf(p.c.id);
    if (!mine) return;
    // The clan id was fetched before this line, as clanOf can't give it once the player is out.
    // The removal must also come before sendOwnClan, which then answers -1.
    social_->removeMember(p.c.id);
    log(p, fmt::format("leaves clan {}", mine->first));
    sendOwnClan(p);
    // The clan may be gone once this member has left, so it is looked up again before the others
    // are told.
    if (social_->clan(mine->first)) sendOwnClanToMembers(mine->first);
}

void LiveWorld::onClanEdit(LivePlayer& p, int action, int id, const std::string& raw) {
    // Looked up once for making and for editing, which both turn down an id that is not in the
    // table. The list of emblems doesn't need it.
    auto emblem =
        std::find_if(std::begin(kEmblems), std::end(kEmblems), [&](const Emblem& e) { return e.id == id; });
    if (action == 1 || action == 3) {
        ByteWriter w;
        w.writeByte(action);
        w.writeByte(static_cast<int>(std::size(kEmblems)));
        for (const Emblem& e : kEmblems) {
            w.writeByte(e.id);
            w.writeUTF(e.name);
            w.writeInt(e.xu);
            w.writeInt(e.luong);
        }
        sendTo(p, make(-46, w));
        return;
    }
    if (action == 2) {
        const std::string name = cleanText(raw, kMaxClanName);
        if (name.size() < 3) return info(p, "Tên bang phải có ít nhất 3 ký tự");
        if (emblem == std::end(kEmblems)) return;
        Holding& h = holdingFor(p.c);
        // The price is only checked here and taken after createClan has succeeded, so a refused
        // name costs nothing. For emblem 2, 999 gold is refused and 1000 leaves 0.
        if (h.gold < emblem->xu) return info(p, "Bạn không đủ vàng");
        auto id32 = social_->createClan(name, emblem->id, p.c.id, wallSeconds());
        if (!id32) return info(p, "Tên bang đã có hoặc bạn đã ở trong một bang");
        if (emblem->xu > 0) {
            h.gold -= emblem->xu;
            saveHolding(p);
            sendTo(p, livemsg::money(h.gold));
        }
        log(p, fmt::format("makes clan {} \"{}\"", *id32, name));
        sendOwnClan(p);
        return;
    }
    if (action == 4) {
        auto mine = social_->clanOf(p.c.id);
        // Only the leader, role 0, may change the emblem and slogan. The slogan may be empty,
        // unlike the clan's name.
        if (!mine || mine->second.role != 0 || emblem == std::end(kEmblems)) return;
        const std::string slogan = cleanText(raw, 40);
        social_->setEmblem(mine->first, emblem->id, slogan);
        ByteWriter w;
        w.writeByte(4);
        w.writeByte(emblem->id);
        w.writeUTF(slogan);
        // One message serves all receivers, as it holds nothing personal. The leader gets it as a
        // member, and that is its confirmation.
        const Message m = make(-46, w);
        for (const ClanMemberRecord& member : social_->members(mine->first))
            if (LivePlayer* on = findChar(member.characterId)) sendTo(*on, m);
    }
}

}  // namespace kvserver
