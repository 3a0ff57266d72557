/*
 * Decides which welfare cards and gift codes an account may take, and renders the panel as JSON.
 * Top-up totals, claimed cards and used codes live in three per-account maps that answer the
 * queries; a change goes into its map first and then to SQLite through store(). persistTo() fills
 * the maps from the file before it installs the handle, and until then changes stay in memory
 * only. The marking methods do not check eligibility, so statusOf() or refusal() has to be asked
 * before them.
 */
#include "server/Welfare.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include "platform/Log.h"

namespace kvserver {
namespace {

using nlohmann::json;

// Tab number as used in WelfareCard::tab, and the one tab that panel 1 shows.
constexpr int kTopUpTab = 3;

json rewardsJson(const std::vector<WelfareReward>& rewards) {
    json out = json::array();
    for (const WelfareReward& r : rewards)
        out.push_back({{"templateId", r.templateId}, {"quantity", r.quantity}, {"options", json::array()}});
    return out;
}

// Indexed by tab number, so both arrays need an entry for each tab payloadJson() loops over.
const char* const kTabTitles[] = {"Sức mạnh", "Online", "Ưu đãi", "Nạp mốc"};
const char* const kTabHeaders[] = {"Đạt mốc sức mạnh để nhận quà", "Online đủ thời gian để nhận quà",
                                   "Ưu đãi mua bằng ngọc", "Nạp đủ mốc để nhận quà"};

}  // namespace

// Closes the handle on destruction, also after a failed open, since SQLite can hand back a handle
// even then; closing null does nothing.
struct Welfare::Db {
    sqlite3* db = nullptr;
    ~Db() { sqlite3_close(db); }
};

// Defined here because destroying the unique_ptr needs the complete Db type.
Welfare::~Welfare() = default;

// The new handle stays in a local until the rows are read, so a failure closes it and leaves db_
// as it was.
bool Welfare::persistTo(const std::string& path) {
    auto d = std::make_unique<Db>();
    const char* schema =
        "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;"
        "CREATE TABLE IF NOT EXISTS topups (account INTEGER PRIMARY KEY, total INTEGER NOT NULL);"
        "CREATE TABLE IF NOT EXISTS claims (account INTEGER NOT NULL, card INTEGER NOT NULL,"
        " PRIMARY KEY (account, card));"
        "CREATE TABLE IF NOT EXISTS code_uses (account INTEGER NOT NULL, code TEXT NOT NULL,"
        " PRIMARY KEY (account, code))";
    char* message = nullptr;
    // A failed open sets no message, so the log text then comes from the handle, or is "?" when
    // there is none.
    if (sqlite3_open(path.c_str(), &d->db) != SQLITE_OK ||
        sqlite3_exec(d->db, schema, nullptr, nullptr, &message) != SQLITE_OK) {
        platform::logf(-1, platform::LogLevel::Error, "server: welfare store {}: {}", path,
                       message ? message : (d->db ? sqlite3_errmsg(d->db) : "?"));
        sqlite3_free(message);
        return false;
    }
    // A statement that meets a lock held by another connection retries for up to 2000 ms before it
    // fails.
    sqlite3_busy_timeout(d->db, 2000);
    auto each = [&](const char* sql, auto&& row) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(d->db, sql, -1, &st, nullptr) != SQLITE_OK) return;
        while (sqlite3_step(st) == SQLITE_ROW) row(st);
        sqlite3_finalize(st);
    };
    // A total in the file replaces one already in memory, while the claims and codes below are
    // merged into their sets.
    each("SELECT account, total FROM topups",
         [&](sqlite3_stmt* st) { topUp_[sqlite3_column_int64(st, 0)] = sqlite3_column_int64(st, 1); });
    each("SELECT account, card FROM claims", [&](sqlite3_stmt* st) {
        claimed_[sqlite3_column_int64(st, 0)].insert(static_cast<int32_t>(sqlite3_column_int64(st, 1)));
    });
    each("SELECT account, code FROM code_uses", [&](sqlite3_stmt* st) {
        // The text pointer lasts only until the next step, so the set takes its own copy.
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        if (t) used_[sqlite3_column_int64(st, 0)].insert(t);
    });
    db_ = std::move(d);
    return true;
}

// Writes one row through to the file: the account, then the value (or the text when given).
void Welfare::store(const char* sql, int64_t accountId, int64_t value, const std::string& text) {
    if (!db_) return;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_->db, sql, -1, &st, nullptr) != SQLITE_OK) return;
    sqlite3_bind_int64(st, 1, accountId);
    // Empty text selects the integer binding; markUsed() returns early on an empty code, so a code
    // is bound as text.
    if (text.empty())
        sqlite3_bind_int64(st, 2, value);
    else
        sqlite3_bind_text(st, 2, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    // The map already holds the change when a write fails, so the running server keeps honouring
    // it.
    if (sqlite3_step(st) != SQLITE_DONE)
        platform::logf(-1, platform::LogLevel::Error, "server: welfare store: {}", sqlite3_errmsg(db_->db));
    sqlite3_finalize(st);
}

// Marking a card twice is harmless: the set and the primary key both ignore the repeat.
void Welfare::markClaimed(int64_t accountId, int32_t cardId) {
    claimed_[accountId].insert(cardId);
    store("INSERT OR IGNORE INTO claims (account, card) VALUES (?1, ?2)", accountId, cardId, "");
}

// Stores the normalised form, because codeState() looks codes up in that form.
void Welfare::markUsed(int64_t accountId, const std::string& code) {
    const std::string c = normal(code);
    if (c.empty()) return;
    used_[accountId].insert(c);
    store("INSERT OR IGNORE INTO code_uses (account, code) VALUES (?1, ?2)", accountId, 0, c);
}

Welfare::Welfare() {
    // Fields are code, scope, expiry in ms and rewards as template and quantity: the first entry
    // gives 5 of template 6 and 1 of template 193.
    codes_ = {
        {"KAVIRA", 0, 0, {{6, 5}, {193, 1}}},
        {"TANTHU", 0, 0, {{7, 2}}},
        {"HETHAN", 0, 1, {{6, 1}}},  // expired long ago
    };
}

// Claims are recorded by card id alone, so an id must be unique across tabs. The table is built
// once and never changes, which keeps pointers from findCard() valid.
const std::vector<WelfareCard>& Welfare::cards() {
    static const std::vector<WelfareCard> table = {
        {1, 0, "Mốc 1.000 sức mạnh", 1000, 0, {{6, 3}}},
        {2, 0, "Mốc 100.000 sức mạnh", 100000, 0, {{7, 3}, {193, 1}}},
        {3, 0, "Mốc 10 triệu sức mạnh", 10000000, 0, {{194, 1}}},
        {11, 1, "Online 1 phút", 1, 0, {{6, 2}}},
        {12, 1, "Online 30 phút", 30, 0, {{7, 2}}},
        {21, 2, "Gói đậu thần", 0, 10, {{6, 10}}},
        {31, 3, "Nạp 20.000", 20000, 0, {{7, 5}}},
        {32, 3, "Nạp 100.000", 100000, 0, {{194, 1}, {992, 1}}},
    };
    return table;
}

// Replaces the total rather than adding to it, limited to 0..2147483647; -5 is stored as 0.
void Welfare::setTopUp(int64_t accountId, int64_t total) {
    topUp_[accountId] = std::clamp<int64_t>(total, 0, std::numeric_limits<int32_t>::max());
    store("INSERT OR REPLACE INTO topups (account, total) VALUES (?1, ?2)", accountId, topUp_[accountId], "");
}

int64_t Welfare::topUpOf(int64_t accountId) const {
    const auto it = topUp_.find(accountId);
    return it == topUp_.end() ? 0 : it->second;
}

// A claim is tested first, so a card stays claimed even if the total is lowered later. Limits are
// inclusive: the 30-minute card gives 0 at 29 minutes and 1 at 30.
int Welfare::statusOf(const WelfareCard& card, const WelfareView& v) const {
    if (const auto it = claimed_.find(v.accountId); it != claimed_.end() && it->second.count(card.id))
        return 2;
    switch (card.tab) {
        case 0:
            return v.power >= card.required ? 1 : 0;
        case 1:
            return v.onlineMinutes >= card.required ? 1 : 0;
        case 2:
            return 0;  // offers need gems, which the local world does not hand out yet
        default:
            return topUpOf(v.accountId) >= card.required ? 1 : 0;
    }
}

// The requiredPower key carries the card's threshold on any tab, including minutes and top-up
// totals.
std::string Welfare::cardJson(const WelfareCard& card, const WelfareView& v) const {
    const json j = {
        {"id", card.id},     {"title", card.title},         {"requiredPower", card.required},
        {"cost", card.cost}, {"status", statusOf(card, v)}, {"rewards", rewardsJson(card.rewards)}};
    return j.dump();
}

// Cards go through cardJson() and are parsed back, so a single-card update and the full panel
// share one shape. A panelId other than 1 yields the four tabs.
std::string Welfare::payloadJson(int panelId, const WelfareView& v) const {
    json tabs = json::array();
    for (int t = 0; t < 4; ++t) {
        if (panelId == 1 && t != kTopUpTab) continue;
        json list = json::array();
        for (const WelfareCard& c : cards())
            if (c.tab == t) list.push_back(json::parse(cardJson(c, v)));
        tabs.push_back({{"type", t}, {"title", kTabTitles[t]}, {"header", kTabHeaders[t]}, {"cards", list}});
    }
    const json j = {{"version", 1},
                    {"currentPower", v.power},
                    {"currentRecharge", topUpOf(v.accountId)},
                    {"selectedTab", panelId == 1 ? kTopUpTab : 0},
                    {"tabs", tabs}};
    return j.dump();
}

const WelfareCard* Welfare::findCard(int tab, int32_t id) const {
    for (const WelfareCard& c : cards())
        if (c.tab == tab && c.id == id) return &c;
    return nullptr;
}

// Removes whitespace inside the code too: " kav ira" becomes "KAVIRA". The unsigned char casts
// matter because these functions are undefined for negative values.
std::string Welfare::normal(const std::string& code) {
    std::string out;
    for (char c : code)
        if (!std::isspace(static_cast<unsigned char>(c)))
            out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    return out;
}

// Points into codes_, so addGiftCode() may invalidate the result. With duplicate codes the first
// one wins.
const GiftCode* Welfare::findCode(const std::string& code) const {
    const std::string n = normal(code);
    for (const GiftCode& g : codes_)
        if (normal(g.code) == n) return &g;
    return nullptr;
}

// Used is tested before expiry, so a code that is both reports Used. A code is already expired at
// the exact millisecond of expiresAtMs.
std::optional<Welfare::CodeState> Welfare::codeState(int64_t accountId, const std::string& code,
                                                     int64_t nowMs) const {
    const GiftCode* g = findCode(code);
    if (!g) return std::nullopt;
    if (const auto it = used_.find(accountId); it != used_.end() && it->second.count(normal(g->code)))
        return CodeState::Used;
    if (g->expiresAtMs != 0 && nowMs >= g->expiresAtMs) return CodeState::Expired;
    return CodeState::Available;
}

// Only reports; the caller still has to call markUsed() once the rewards are given.
std::string Welfare::refusal(int64_t accountId, const std::string& code, int64_t nowMs) const {
    const auto state = codeState(accountId, code, nowMs);
    if (!state) return "Mã quà tặng không tồn tại";
    if (*state == CodeState::Used) return "Bạn đã sử dụng mã quà tặng này rồi";
    if (*state == CodeState::Expired) return "Mã quà tặng đã hết hạn";
    return "";
}

// Account 42 gives "KAVIRA 42".
std::string Welfare::transferNote(int64_t accountId) {
    return "KAVIRA " + std::to_string(accountId);
}

}  // namespace kvserver
