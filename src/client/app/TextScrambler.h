#pragma once
// The scrambler of saved address texts: the UTF-8 bytes of the text XORed with the UTF-8 bytes
// of a short key, repeated, written as upper-case hexadecimal pairs joined by "-". It hides
// the server list from a casual look at the record, nothing more; the record store encrypts it.
#include <optional>
#include <string>

#include "app/TabTraits.h"

namespace KV_CLIENT_NS {

class TextScrambler {
  public:
    static std::string EncodeStringToByteArrayString(const std::string& text, const std::string& key);
    // No value when the text is not made of hexadecimal pairs joined by "-".
    static std::optional<std::string> DecodeByteArrayString(const std::string& text, const std::string& key);

    // The two-character key of the stored server list: the setting "server_list.key". A missing
    // or malformed one is replaced by two random letters, saved in the settings file.
    static constexpr const char* kKeySetting = "server_list.key";
    static std::string serverListKey();
};

}  // namespace KV_CLIENT_NS
