#pragma once
// Reads packaged files under the resource folder.
#include <memory>
#include <string_view>

#include "app/TabTraits.h"
#include "net/DataInputStream.h"

namespace KV_CLIENT_NS {

class MyStream {
  public:
    // "res" followed by the path; null when missing.
    static std::unique_ptr<DataInputStream> readFile(std::string_view path);
};

}  // namespace KV_CLIENT_NS
