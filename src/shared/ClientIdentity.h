#pragma once
// The identification block a client puts at the end of its client-type request: a text, an
// int, a text, an int, a text T and T once more with every UTF-16 unit XORed with the low 16
// bits of kXorKey. The client sends the primary set on its main connection and the secondary
// set on its data connection; that is how the server tells the two sessions apart (they read
// the lengths of commands -28 and 66 differently). The client and the local server both read
// the defaults from here, so they cannot disagree; a deployment may override the client's.
#include <cstdint>

namespace kavira::identity {

constexpr uint32_t kXorKey = 0x1B3C5;  // 17 bits; the low 16 are used

struct Block {
    const char* name;
    int32_t build;
    const char* platform;
    int32_t flags;
    const char* tag;
};

constexpr Block kPrimary{"Kavira", 1, "desktop", 0, "kavira-main"};
constexpr Block kSecondary{"Kavira", 2, "desktop", 0, "kavira-data"};

}  // namespace kavira::identity
