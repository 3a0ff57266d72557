/*
 * Translates platform key codes through a table built once, on first use; printable keys keep
 * their character value and the special keys get negative codes.
 */
#include "app/MyKeyMap.h"

#include "platform/Keys.h"

namespace KV_CLIENT_NS {

const std::unordered_map<platform::KeyCode, int>& MyKeyMap::table() {
    static const std::unordered_map<platform::KeyCode, int> h = [] {
        namespace k = platform::keys;
        std::unordered_map<platform::KeyCode, int> t;
        for (int c = 'a'; c <= 'z'; ++c) t[c] = c;
        for (int c = '0'; c <= '9'; ++c) t[c] = c;
        for (int c : {' ', '-', '.', ',', '@'}) t[c] = c;
        t[k::Up] = -1;
        t[k::Down] = -2;
        t[k::Left] = -3;
        t[k::Right] = -4;
        t[k::Return] = -5;
        // Both Enter keys share -5, so callers can't tell them apart.
        t[k::KeypadEnter] = -5;
        t[k::Backspace] = -8;
        t[k::F1] = -21;
        t[k::F2] = -22;
        t[k::F3] = -23;
        t[k::Equals] = -25;
        t[k::Tab] = -26;
        return t;
    }();
    return h;
}

int MyKeyMap::map(platform::KeyCode key) {
    const auto& h = table();
    auto it = h.find(key);
    // Absent keys yield 0, so no entry may use 0 as its code.
    return it == h.end() ? 0 : it->second;
}

}  // namespace KV_CLIENT_NS
