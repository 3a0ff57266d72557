#pragma once
// One monster kind; received with the map data.
#include <cstdint>
#include <string>

#include "app/TabTraits.h"

namespace KV_CLIENT_NS {

class MobTemplate {
  public:
    int8_t mobTemplateId = 0;  // the index in the received list
    int8_t type = 0, rangeMove = 0, speed = 0, dartType = 0;
    int64_t hp = 0;
    std::string name;
};

}  // namespace KV_CLIENT_NS
