// The welfare JSON models: a good payload, missing fields, and the inputs that must fail.
#include <gtest/gtest.h>

#include "services/WelfareModels.h"

namespace S1 {
namespace {

TEST(WelfareModelsTest, ReadsAFullPayload) {
    const auto p = parseLevelGiftPayload(R"({"version":3,"currentPower":12345678901,"currentRecharge":50000,
        "selectedTab":2,"tabs":[{"type":0,"title":"Sức mạnh","header":"h","cards":[
        {"id":7,"title":"Mốc 1","requiredPower":2000000,"cost":0,"status":1,
         "rewards":[{"templateId":457,"quantity":3,"options":[{"id":30,"param":1}]}]}]},
        {"type":2,"cards":[]}]})");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->version, 3);
    // This power does not fit in 32 bits, so the field must be read and kept as a 64-bit number.
    EXPECT_EQ(p->currentPower, 12345678901);
    EXPECT_EQ(p->currentRecharge, 50000);
    EXPECT_EQ(p->selectedTab, 2);
    ASSERT_TRUE(p->tabs);
    ASSERT_EQ(p->tabs->size(), 2u);
    const LevelGiftTabModel* t = p->GetTab(0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->title, "Sức mạnh");
    ASSERT_EQ(t->cards.size(), 1u);
    EXPECT_EQ(t->cards[0].requiredPower, 2000000);
    EXPECT_EQ(t->cards[0].rewards[0].templateId, 457);
    EXPECT_EQ(t->cards[0].rewards[0].options[0].param, 1);
    // Tabs are found by their type, not their position: type 2 is the second entry here. A type
    // that is not in the list gives a null pointer.
    EXPECT_NE(p->GetTab(2), nullptr);
    EXPECT_EQ(p->GetTab(4), nullptr);
}

TEST(WelfareModelsTest, MissingFieldsKeepDefaultsAndNoTabsStaysAbsent) {
    const auto p = parseLevelGiftPayload(R"({"version":1})");
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->tabs) << "a payload without tabs is told apart from one with no tabs";
    // An explicit null counts as absent, just like a missing key.
    EXPECT_EQ(parseLevelGiftPayload(R"({"tabs":null})")->tabs, std::nullopt);
    const auto c = parseLevelGiftCard(R"({"id":5})");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->status, 0);
    EXPECT_TRUE(c->title.empty());
}

TEST(WelfareModelsTest, MalformedWrongTypedAndOutOfRangeInputsFail) {
    // Several entries lie one step outside a type's range: 2147483648 and -2147483649 for 32 bits,
    // 32768 and -32769 for 16 bits. The others are broken JSON, a wrong type at some depth, or
    // text after the closing brace.
    const char* payloads[] = {
        "",
        "{",
        "[]",
        "42",
        R"({"version":2147483648})",
        R"({"version":-2147483649})",
        R"({"currentPower":9223372036854775808})",
        R"({"currentRecharge":1.5})",
        R"({"selectedTab":"2"})",
        R"({"tabs":{}})",
        R"({"tabs":[1]})",
        R"({"tabs":[{"type":0,"title":5}]})",
        R"({"tabs":[{"cards":[{"id":1,"rewards":[{"templateId":32768}]}]}]})",
        R"({"tabs":[{"cards":[{"id":1,"rewards":[{"templateId":1,"options":[{"param":-32769}]}]}]}]})",
        R"({"tabs":[{"cards":[{"status":true}]}]})",
        R"({"version":1} trailing)",
    };
    for (const char* json : payloads) EXPECT_FALSE(parseLevelGiftPayload(json)) << json;
    // This is 2 to the power 32, which would become 0 if it were cut to 32 bits instead of
    // refused.
    EXPECT_FALSE(parseLevelGiftCard(R"({"id":4294967296})"));
    // The value is the whole number -1000, but the exponent form is not accepted for an integer
    // field.
    EXPECT_FALSE(parseLevelGiftCard(R"({"cost":-1e3})"));
    // The extreme values themselves must pass, here and in the next line, so the range checks may
    // not be off by one.
    EXPECT_TRUE(parseLevelGiftCard(R"({"cost":-2147483648})"));
    EXPECT_TRUE(parseLevelGiftCard(R"({"rewards":[{"templateId":32767,"quantity":2147483647}]})"));
    EXPECT_FALSE(parseLevelGiftPayload(std::string(kMaxWelfareJson + 1, ' ')));
}

TEST(WelfareModelsTest, MailPayload) {
    const auto m = parseEmailPanelPayload(
        R"({"version":1,"mails":[{"id":9007199254740993,"sender":"Hệ thống","status":1,
            "rewards":[{"templateId":1,"quantity":1}]}],"claimedRewards":[]})");
    ASSERT_TRUE(m);
    ASSERT_TRUE(m->mails);
    // This is 2^53 + 1, which a double cannot hold: a parser going through floating point would
    // give 9007199254740992.
    EXPECT_EQ((*m->mails)[0].id, 9007199254740993);
    EXPECT_EQ((*m->mails)[0].sender, "Hệ thống");
    EXPECT_FALSE(parseEmailPanelPayload(R"({"mails":[{"createdAt":"x"}]})"));
}

}  // namespace
}  // namespace S1
