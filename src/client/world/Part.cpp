/*
 * Reads the whole part table from a stream, throwing ReadError on an impossible count or type
 * instead of returning a partial table.
 */
#include "world/Part.h"

#include <fmt/format.h>

#include "net/ReadError.h"

namespace KV_CLIENT_NS {

std::vector<Part> Part::readTable(myReader& r) {
    const int n = r.readShort();
    // Each part takes at least one byte, so a larger count is rejected before memory is allocated.
    if (n < 0 || n > r.available())
        throw ReadError(fmt::format("{} parts with {} bytes left", n, r.available()));
    std::vector<Part> table(static_cast<size_t>(n));
    for (Part& p : table) {
        p.type = r.readByte();
        // Must precede imageCount, which treats any other type as a leg.
        if (p.type < HEAD || p.type > LEG) throw ReadError(fmt::format("part type {}", p.type));
        p.pi.resize(static_cast<size_t>(imageCount(p.type)));
        for (PartImage& img : p.pi) {
            img.id = r.readShort();
            img.dx = r.readByte();
            img.dy = r.readByte();
        }
    }
    return table;
}

}  // namespace KV_CLIENT_NS
