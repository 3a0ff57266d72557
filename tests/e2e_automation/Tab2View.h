#pragma once
// Tab 2's view of the map, read from tests compiled against tab 1.
#include <string>

namespace e2eauto {
// The speech bubble tab 2 shows over the character of that name ("" when none or not there).
std::string tab2ChatOf(const std::string& name);
bool tab2InMap();
}  // namespace e2eauto
