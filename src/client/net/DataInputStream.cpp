/*
 * Loads packaged resources whole into memory-backed streams, either directly or through a single
 * request slot held in static fields.
 */
#include "net/DataInputStream.h"

#include "platform/Files.h"

namespace KV_CLIENT_NS {

std::unique_ptr<DataInputStream> DataInputStream::getResourceAsStream(std::string_view fileName) {
    auto bytes = platform::files::readAll(platform::files::resourcePath(fileName));
    if (!bytes) return nullptr;
    return std::make_unique<DataInputStream>(std::vector<int8_t>(bytes->begin(), bytes->end()));
}

void DataInputStream::update() {
    if (status != 2) return;
    istemp = getResourceAsStream(filenametemp);
    // Cleared even when the load gave null, so one request is tried only once.
    status = 0;
}

int DataInputStream::read() {
    if (r.available() < 1) return -1;
    return r.readUnsignedByte();
}

}  // namespace KV_CLIENT_NS
