#pragma once
// Host key codes (SDL key codes) to the client's key codes.
#include <unordered_map>

#include "platform/Input.h"

namespace KV_CLIENT_NS {

class MyKeyMap {
public:
    static int map(platform::KeyCode key);  // 0 for keys the client ignores
    static const std::unordered_map<platform::KeyCode, int>& table();
};

}  // namespace KV_CLIENT_NS
