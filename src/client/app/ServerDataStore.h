#pragma once
// The server's small data store in the record store (-110): records the server saves under a
// number and asks back later. Server input: each record is capped in size, the number of
// records is capped, and they live under a prefix of their own that carries the tab's suffix,
// so they can neither overwrite the client's own records nor the other tab's.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/TabTraits.h"

namespace KV_CLIENT_NS {

class ServerDataStore {
  public:
    static constexpr size_t kMaxBytes = 4096;
    static constexpr size_t kMaxRecords = 32;
    // The id under which the server sets the boss panel's flags: byte show kill time, byte
    // show killer (1 = shown).
    static constexpr int32_t kBossPanelFlagsId = 27028;

    static std::string recordName(int32_t id);
    // False (nothing stored) when the data is too large or the store is full.
    static bool store(int32_t id, const std::vector<int8_t>& data);
    static std::optional<std::vector<int8_t>> load(int32_t id);
    static std::vector<int32_t> ids();  // the ids stored, oldest first
};

}  // namespace KV_CLIENT_NS
