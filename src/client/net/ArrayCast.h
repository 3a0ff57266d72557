#pragma once
// Converts byte arrays between the signed and unsigned forms, byte for byte.
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "app/TabTraits.h"

namespace KV_CLIENT_NS {

class ArrayCast {
  public:
    static std::vector<uint8_t> cast(std::span<const int8_t> data) { return convert<uint8_t>(data); }
    static std::vector<int8_t> cast(std::span<const uint8_t> data) { return convert<int8_t>(data); }

  private:
    template <typename To, typename From>
    static std::vector<To> convert(std::span<const From> data) {
        std::vector<To> out(data.size());
        if (!data.empty()) std::memcpy(out.data(), data.data(), data.size());
        return out;
    }
};

}  // namespace KV_CLIENT_NS
