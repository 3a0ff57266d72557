#pragma once
// The system clipboard. In a window it is SDL's clipboard; in headless runs (no video, or the
// dummy driver) it is a copy held in this process, which tests read back.
#include <string>

namespace platform::clipboard {

void setText(const std::string& utf8);
std::string text();

}  // namespace platform::clipboard
