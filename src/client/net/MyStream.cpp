/*
 * Opens packaged files; "/x" becomes "res/x", so callers supply the slash.
 */
#include "net/MyStream.h"

#include <string>

namespace KV_CLIENT_NS {

std::unique_ptr<DataInputStream> MyStream::readFile(std::string_view path) {
    return DataInputStream::getResourceAsStream("res" + std::string(path));
}

}  // namespace KV_CLIENT_NS
