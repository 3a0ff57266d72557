// Server list texts, plain and as the scrambled stored copy: the parse keeps its arrays
// consistent and the scrambler's decode of an encode gives the text back.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/ServerListScreen.h"
#include "app/TextScrambler.h"

using namespace S1;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Two bytes are the key, the low bit of the third selects the stored form, and the rest is the
    // text, which may be empty.
    if (size < 3) return 0;
    const std::string key(reinterpret_cast<const char*>(data), 2);
    const bool stored = data[2] & 1;
    const std::string text(reinterpret_cast<const char*>(data) + 3, size - 3);

    const std::string scrambled = TextScrambler::EncodeStringToByteArrayString(text, key);
    if (TextScrambler::DecodeByteArrayString(scrambled, key) != text) std::abort();
    // Here the raw text is taken as if it were already scrambled. When it does not decode, the
    // loop below gets a null pointer and skips it.
    const auto decoded = TextScrambler::DecodeByteArrayString(text, key);

    for (const std::string* list : {&text, decoded ? &*decoded : nullptr}) {
        // The parse results are static fields that the next parse can replace, so they are checked
        // within the same pass, and only after a successful parse.
        if (!list || !ServerListScreen::parseList(*list, stored)) continue;
        const size_t n = ServerListScreen::nameServer.size();
        if (n == 0 || ServerListScreen::address.size() != n || ServerListScreen::port.size() != n ||
            ServerListScreen::language.size() != n)
            std::abort();
        int counted = 0;
        for (int32_t c : ServerListScreen::lengthServer) counted += c;
        if (counted > static_cast<int>(n)) std::abort();
        // Only the upper bound is checked, so a negative priority passes.
        if (ServerListScreen::serverPriority >= static_cast<int>(n)) std::abort();
        for (const std::string& host : ServerListScreen::address)
            if (host.empty()) std::abort();
    }
    return 0;
}
