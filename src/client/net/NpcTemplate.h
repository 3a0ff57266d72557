#pragma once
// What every NPC of one kind looks like and which menu it offers; received with the map data.
#include <string>
#include <vector>

#include "app/TabTraits.h"

namespace KV_CLIENT_NS {

class NpcTemplate {
  public:
    int npcTemplateId = 0;  // the index in the received list
    std::string name;
    int headId = 0, bodyId = 0, legId = 0;
    std::vector<std::vector<std::string>> menu;  // rows of captions
};

}  // namespace KV_CLIENT_NS
