#pragma once
// The server's dialog messages hand these to parts built on top of the dispatcher. An unset
// hook does nothing.
#include <cstdint>
#include <functional>
#include <string>

namespace KV_CLIENT_NS {

struct DialogHooks {
    // -79: the power and level caption of the player whose menu the panel shows.
    static inline std::function<void(int64_t, const std::string&)> selectedPlayerInfo;

    static void reset() { selectedPlayerInfo = nullptr; }
};

}  // namespace KV_CLIENT_NS
