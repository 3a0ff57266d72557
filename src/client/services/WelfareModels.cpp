/*
 * JSON text from the server becomes plain structs here. Each parse entry goes through parseWith,
 * which gets the top-level object and hands it to a reader; the readers nest, from payload to
 * tabs, cards, rewards and options, and all rest on readInt, readString and readArray. A bad value
 * at any depth throws through all the levels, so the caller gets a complete result or none, never
 * a half-filled one.
 */
#include "services/WelfareModels.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace KV_CLIENT_NS {
namespace {

using nlohmann::json;

// Reading fails by throwing Bad; the parse entries turn it into no value.
struct Bad {};

// An explicit null counts as a missing key, so both leave the default in place. The pointer leads
// into obj and is valid only as long as that document.
const json* field(const json& obj, const char* key) {
    const auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return nullptr;
    return &*it;
}

template <typename T>
void readInt(const json& obj, const char* key, T& out) {
    const json* v = field(obj, key);
    if (!v) return;
    // The unsigned test must come first, because the library's is_number_integer is also true for
    // unsigned values and a huge one would turn negative as int64_t. For an int16_t, 40000 is over
    // 32767 and throws; so does 3.0, which is stored as a float.
    if (v->is_number_unsigned()) {
        const auto u = v->get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<T>::max())) throw Bad{};
        out = static_cast<T>(u);
    } else if (v->is_number_integer()) {
        const auto i = v->get<int64_t>();
        if (i < std::numeric_limits<T>::min() || i > std::numeric_limits<T>::max()) throw Bad{};
        out = static_cast<T>(i);
    } else {
        throw Bad{};
    }
}

void readString(const json& obj, const char* key, std::string& out) {
    const json* v = field(obj, key);
    if (!v) return;
    if (!v->is_string()) throw Bad{};
    out = v->get<std::string>();
}

template <typename T, typename Read>
void readArray(const json& obj, const char* key, std::vector<T>& out, Read read) {
    const json* v = field(obj, key);
    if (!v) return;
    // The callback builds each element from its own object. One element that is not an object,
    // null included, fails the whole parse rather than being skipped.
    if (!v->is_array()) throw Bad{};
    out.clear();
    out.reserve(v->size());
    for (const json& e : *v) {
        if (!e.is_object()) throw Bad{};
        out.push_back(read(e));
    }
}

LevelGiftItemOptionModel option(const json& o) {
    LevelGiftItemOptionModel m;
    readInt(o, "id", m.id);
    readInt(o, "param", m.param);
    return m;
}

LevelGiftRewardModel reward(const json& o) {
    LevelGiftRewardModel m;
    readInt(o, "templateId", m.templateId);
    readInt(o, "quantity", m.quantity);
    readArray(o, "options", m.options, option);
    return m;
}

LevelGiftCardModel card(const json& o) {
    LevelGiftCardModel m;
    readInt(o, "id", m.id);
    readString(o, "title", m.title);
    readInt(o, "requiredPower", m.requiredPower);
    readInt(o, "cost", m.cost);
    readInt(o, "status", m.status);
    readArray(o, "rewards", m.rewards, reward);
    return m;
}

LevelGiftTabModel tab(const json& o) {
    LevelGiftTabModel m;
    readInt(o, "type", m.type);
    readString(o, "title", m.title);
    readString(o, "header", m.header);
    readArray(o, "cards", m.cards, card);
    return m;
}

EmailModel mail(const json& o) {
    EmailModel m;
    readInt(o, "id", m.id);
    readString(o, "sender", m.sender);
    readString(o, "title", m.title);
    readString(o, "content", m.content);
    readString(o, "time", m.time);
    readInt(o, "createdAt", m.createdAt);
    readInt(o, "remainingSeconds", m.remainingSeconds);
    readInt(o, "status", m.status);
    readArray(o, "rewards", m.rewards, reward);
    return m;
}

// The top-level object of a text, or none.
std::optional<json> object(std::string_view text) {
    // The limit counts bytes, not letters, and a text of exactly 1048576 bytes still passes.
    if (text.size() > kMaxWelfareJson) return std::nullopt;
    // With exceptions off, malformed text gives a discarded value, which the next line checks.
    json doc = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
    return doc;
}

template <typename T, typename Read>
std::optional<T> parseWith(std::string_view text, Read read) {
    const std::optional<json> doc = object(text);
    if (!doc) return std::nullopt;
    // Both the readers' own Bad and the library's exceptions end here; other kinds, such as
    // running out of memory, pass on to the caller.
    try {
        return read(*doc);
    } catch (const Bad&) {
        return std::nullopt;
    } catch (const json::exception&) {
        return std::nullopt;
    }
}

}  // namespace

LevelGiftTabModel* LevelGiftPayload::GetTab(int tabType) {
    if (!tabs) return nullptr;
    // The search goes by type, not by position, and the first match wins if a type occurs twice.
    // The pointer leads into the vector, so replacing the payload or its tabs makes it dangle.
    for (LevelGiftTabModel& t : *tabs)
        if (t.type == tabType) return &t;
    return nullptr;
}

const LevelGiftTabModel* LevelGiftPayload::GetTab(int tabType) const {
    // Casting const away is sound because the other overload writes nothing, and the result is
    // const again.
    return const_cast<LevelGiftPayload*>(this)->GetTab(tabType);
}

std::optional<LevelGiftPayload> parseLevelGiftPayload(std::string_view text) {
    return parseWith<LevelGiftPayload>(text, [](const json& o) {
        LevelGiftPayload p;
        readInt(o, "version", p.version);
        readInt(o, "currentPower", p.currentPower);
        readInt(o, "currentRecharge", p.currentRecharge);
        readInt(o, "selectedTab", p.selectedTab);
        // A missing or null "tabs" leaves the optional empty, while [] gives an engaged, empty
        // vector. The emplace has to come before *p.tabs is used.
        if (field(o, "tabs")) {
            p.tabs.emplace();
            readArray(o, "tabs", *p.tabs, tab);
        }
        return p;
    });
}

std::optional<LevelGiftCardModel> parseLevelGiftCard(std::string_view text) {
    return parseWith<LevelGiftCardModel>(text, card);
}

std::optional<EmailPanelPayload> parseEmailPanelPayload(std::string_view text) {
    return parseWith<EmailPanelPayload>(text, [](const json& o) {
        EmailPanelPayload p;
        readInt(o, "version", p.version);
        if (field(o, "mails")) {
            p.mails.emplace();
            readArray(o, "mails", *p.mails, mail);
        }
        // Unlike mails, this is a plain vector, so a missing list and an empty one look the same
        // to the caller.
        readArray(o, "claimedRewards", p.claimedRewards, reward);
        return p;
    });
}

}  // namespace KV_CLIENT_NS
