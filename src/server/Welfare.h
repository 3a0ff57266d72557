#pragma once
// Welfare and gift codes of the local server, per account: the welfare panel's cards (power
// milestones, online minutes, offers priced in gems, top-up milestones), top-up totals (set by
// the control console: there are no payments), and gift codes with a scope, an expiry and one
// use per account. Plain state: the live world calls it under its own lock.
//
// Client requests it answers (the -76 sub-types are kept apart from the achievements'):
//   -76 index      achievements: the index byte alone (not served here); a -76 request of one
//                  byte is always this one, so achievement indexes 4 and 6 cannot be mistaken
//   -76 sub 4      claim a card: panel id, tab type, card id        -> -76 sub 5 card update
//   -76 sub 6      open a panel: panel id                           -> -76 sub 4 payload
//   -76 sub 7      mail box (not served here)
//   99 kind 6 / 0  gift-code list                                   -> 99 6/0 list
//   99 kind 6 / 1  redeem a code                                    -> 99 6/1 rewards, or 99 8 refusal
//   -48 action 1   redeem from the gift-code screen                 -> dialog, then -48 list again
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kvserver {

struct WelfareReward {
    int templateId = 0;
    int32_t quantity = 0;
};

struct WelfareCard {
    int32_t id = 0;
    int tab = 0;  // 0 power, 1 online minutes, 2 offers, 3 top-up
    std::string title;
    int64_t required = 0;  // power, minutes or top-up total
    int32_t cost = 0;      // gems, on the offers tab
    std::vector<WelfareReward> rewards;
};

struct GiftCode {
    std::string code;
    int scope = 0;            // 0 every account
    int64_t expiresAtMs = 0;  // wall-clock ms; 0 never
    std::vector<WelfareReward> rewards;
};

// What the server knows of one player when it builds the panel.
struct WelfareView {
    int64_t accountId = 0;
    int64_t power = 0;
    int64_t onlineMinutes = 0;
};

class Welfare {
  public:
    Welfare();
    ~Welfare();
    Welfare(const Welfare&) = delete;
    Welfare& operator=(const Welfare&) = delete;

    // Keeps the top-up totals, claimed cards and used codes of every account in this SQLite file
    // from now on; what the file holds already is read back. False when it cannot be opened.
    bool persistTo(const std::string& path);

    static const std::vector<WelfareCard>& cards();
    const std::vector<GiftCode>& giftCodes() const { return codes_; }
    void addGiftCode(GiftCode code) { codes_.push_back(std::move(code)); }

    void setTopUp(int64_t accountId, int64_t total);
    int64_t topUpOf(int64_t accountId) const;

    // 0 milestone not met, 1 claimable, 2 claimed.
    int statusOf(const WelfareCard& card, const WelfareView& v) const;
    // The JSON of panel 0 (every tab) or panel 1 (top-up tab only).
    std::string payloadJson(int panelId, const WelfareView& v) const;
    std::string cardJson(const WelfareCard& card, const WelfareView& v) const;
    const WelfareCard* findCard(int tab, int32_t id) const;
    void markClaimed(int64_t accountId, int32_t cardId);

    // Gift codes: 0 available, 1 used by this account, 2 expired; none for an unknown code.
    enum class CodeState { Available = 0, Used = 1, Expired = 2 };
    std::optional<CodeState> codeState(int64_t accountId, const std::string& code, int64_t nowMs) const;
    const GiftCode* findCode(const std::string& code) const;
    void markUsed(int64_t accountId, const std::string& code);
    // The refusal text for a redeem, or empty when it may go ahead.
    std::string refusal(int64_t accountId, const std::string& code, int64_t nowMs) const;

    // Transfer note that identifies the account on a bank transfer.
    static std::string transferNote(int64_t accountId);

  private:
    static std::string normal(const std::string& code);  // trimmed, upper-case ASCII
    std::vector<GiftCode> codes_;
    std::map<int64_t, int64_t> topUp_;
    std::map<int64_t, std::set<int32_t>> claimed_;
    std::map<int64_t, std::set<std::string>> used_;
    struct Db;
    std::unique_ptr<Db> db_;  // none: the state lives while the server runs
    void store(const char* sql, int64_t accountId, int64_t value, const std::string& text);
};

}  // namespace kvserver
