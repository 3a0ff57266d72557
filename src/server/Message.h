#pragma once
// One protocol message: a signed command byte and its payload.
#include <cstdint>
#include <vector>

namespace kvserver {

struct Message {
    int8_t command = 0;
    std::vector<uint8_t> payload;
};

}  // namespace kvserver
