#pragma once
// The own character's current task as the server sets it: its steps (a name, the NPC and map
// where the step is done, a text), the step reached and the count of that step.
#include <cstdint>
#include <string>
#include <vector>

#include "app/TabTraits.h"

namespace KV_CLIENT_NS {

class Task {
  public:
    int16_t taskId = 0;
    int8_t index = 0;  // the step reached
    std::string name, detail;
    std::vector<std::string> subNames, contents;
    std::vector<int8_t> npcIds;
    std::vector<int16_t> mapIds;
    int16_t count = 0;            // progress of the current step
    std::vector<int16_t> counts;  // the count each step needs
    // The step's fields, or defaults when the index lies outside the steps.
    int stepCount() const { return static_cast<int>(subNames.size()); }
    bool hasStep(int i) const { return i >= 0 && i < stepCount(); }
};

}  // namespace KV_CLIENT_NS
