#pragma once
// The one error a payload read raises when the bytes run out or a field is malformed. The
// dispatcher catches it per message, so one bad message never spoils the next.
#include <stdexcept>
#include <string>

#include "app/TabTraits.h"

namespace KV_CLIENT_NS {

class ReadError : public std::runtime_error {
  public:
    explicit ReadError(const std::string& what) : std::runtime_error(what) {}
    // The text of a single-byte read at the end of the data.
    static constexpr const char* kSbyteEof = " loi doc sbyte eof ";
};

}  // namespace KV_CLIENT_NS
