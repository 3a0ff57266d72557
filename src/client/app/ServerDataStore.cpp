/*
 * Keeps byte records under integer ids on top of Rms, with one more record listing the known ids
 * as comma-separated text. store() and load() both consult that index first, so data whose id is
 * not listed is never returned. The limits kMaxBytes and kMaxRecords are applied when reading as
 * well as when writing.
 */
#include "app/ServerDataStore.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>

#include "app/Rms.h"

namespace KV_CLIENT_NS {
namespace {
std::string indexName() {
    return fmt::format("kvsd{}_index", kRecordSuffix);
}

void saveIds(const std::vector<int32_t>& ids) {
    std::string text;
    for (int32_t id : ids) {
        if (!text.empty()) text += ',';
        text += std::to_string(id);
    }
    Rms::saveRMSString(indexName(), text);
}
}  // namespace

std::string ServerDataStore::recordName(int32_t id) {
    return fmt::format("kvsd{}_{}", kRecordSuffix, id);
}

std::vector<int32_t> ServerDataStore::ids() {
    std::vector<int32_t> out;
    const std::string text = Rms::loadRMSString(indexName()).value_or("");
    for (size_t b = 0; b < text.size() && out.size() < kMaxRecords;) {
        size_t e = text.find(',', b);
        if (e == std::string::npos) e = text.size();
        int32_t id = 0;
        auto [end, ec] = std::from_chars(text.data() + b, text.data() + e, id);
        // An entry counts only if the whole piece is a number not seen before: "3,x,3,7" yields 3
        // and 7.
        if (ec == std::errc{} && end == text.data() + e && std::find(out.begin(), out.end(), id) == out.end())
            out.push_back(id);
        b = e + 1;
    }
    return out;
}

bool ServerDataStore::store(int32_t id, const std::vector<int8_t>& data) {
    if (data.size() > kMaxBytes) return false;
    std::vector<int32_t> known = ids();
    if (std::find(known.begin(), known.end(), id) == known.end()) {
        // The count limit applies to new ids only; a known id can be overwritten even when the
        // index is full.
        if (known.size() >= kMaxRecords) return false;
        known.push_back(id);
        // The index is written before the data. If the data record is then missing, load() finds
        // the id but still returns no value.
        saveIds(known);
    }
    Rms::saveRMS(recordName(id), data);
    return true;
}

std::optional<std::vector<int8_t>> ServerDataStore::load(int32_t id) {
    const std::vector<int32_t> known = ids();
    if (std::find(known.begin(), known.end(), id) == known.end()) return std::nullopt;
    auto data = Rms::loadRMS(recordName(id));
    if (!data || data->size() > kMaxBytes) return std::nullopt;
    return std::vector<int8_t>(data->begin(), data->end());
}

}  // namespace KV_CLIENT_NS
