#pragma once
// Helpers for fields shared by several message families.
#include <cstdint>
#include <optional>
#include <vector>

#include "app/TabTraits.h"
#include "net/Message.h"

namespace KV_CLIENT_NS {

class VizizUtil {
  public:
    // A byte-array field: a signed 32-bit length, then that many bytes. A length below 2 gives no
    // array and consumes only the length; a length beyond the payload raises ReadError before
    // anything is allocated.
    static std::optional<std::vector<int8_t>> readByteArray(Message& msg);
    static std::optional<std::vector<int8_t>> readByteArray(myReader& reader);
};

}  // namespace KV_CLIENT_NS
