#pragma once
// The welfare panel's and the mail box's data as the server sends them, in JSON. A parse fails
// (no value) on malformed JSON, on a field of the wrong type and on an integer out of range for
// its field; a missing field keeps its default.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace KV_CLIENT_NS {

struct LevelGiftItemOptionModel {
    int16_t id = 0;
    int16_t param = 0;
};

struct LevelGiftRewardModel {
    int16_t templateId = 0;
    int32_t quantity = 0;
    std::vector<LevelGiftItemOptionModel> options;
};

struct LevelGiftCardModel {
    int32_t id = 0;
    std::string title;
    int64_t requiredPower = 0;
    int32_t cost = 0;
    int32_t status = 0;  // 0 milestone not met, 1 claimable, 2 claimed
    std::vector<LevelGiftRewardModel> rewards;
};

struct LevelGiftTabModel {
    int32_t type = 0;  // 0-4, equal to the tab index
    std::string title;
    std::string header;
    std::vector<LevelGiftCardModel> cards;
};

struct LevelGiftPayload {
    int32_t version = 0;
    int64_t currentPower = 0;
    int32_t currentRecharge = 0;
    int32_t selectedTab = 0;
    std::optional<std::vector<LevelGiftTabModel>> tabs;  // absent when the JSON has none

    LevelGiftTabModel* GetTab(int tabType);
    const LevelGiftTabModel* GetTab(int tabType) const;
};

struct WelfareGiftCodeEntry {
    std::string code;
    int32_t scope = 0;
    bool used = false;
    int64_t remainSeconds = 0;  // 0 = expired
};

using EmailRewardModel = LevelGiftRewardModel;

struct EmailModel {
    int64_t id = 0;
    std::string sender, title, content, time;
    int64_t createdAt = 0;
    int64_t remainingSeconds = 0;
    int32_t status = 0;
    std::vector<EmailRewardModel> rewards;
};

struct EmailPanelPayload {
    int32_t version = 0;
    std::optional<std::vector<EmailModel>> mails;
    std::vector<EmailRewardModel> claimedRewards;
};

// Texts longer than this are refused before parsing.
constexpr size_t kMaxWelfareJson = 1 << 20;

std::optional<LevelGiftPayload> parseLevelGiftPayload(std::string_view json);
std::optional<LevelGiftCardModel> parseLevelGiftCard(std::string_view json);
std::optional<EmailPanelPayload> parseEmailPanelPayload(std::string_view json);

}  // namespace KV_CLIENT_NS
