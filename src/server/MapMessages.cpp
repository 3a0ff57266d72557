/*
 * Packs the world's tile types and background item templates, or picture and effect bytes handed
 * in, into messages for the client. Nothing is kept between calls, and the order of the writes is
 * the wire layout, so a change here must go together with the client's reader.
 */
#include "server/MapMessages.h"

#include "server/ByteWriter.h"

namespace kvserver::msg {

Message tileTypeTable(const World& world) {
    ByteWriter w;
    // The set, entry and tile counts each travel as one unsigned byte, so none may pass 255.
    w.writeByte(static_cast<int>(world.tileSets().size()));
    for (const TileSetTypes& set : world.tileSets()) {
        w.writeByte(static_cast<int>(set.entries.size()));
        for (const auto& [type, tiles] : set.entries) {
            w.writeInt(type);
            w.writeByte(static_cast<int>(tiles.size()));
            for (int t : tiles) w.writeByte(t);
        }
    }
    return Message{-82, w.take()};
}

Message bgItemTemplates(const World& world) {
    ByteWriter w;
    w.writeShort(static_cast<int>(world.bgItemTemplates().size()));
    for (const BgItemTemplate& t : world.bgItemTemplates()) {
        w.writeShort(t.id);
        w.writeShort(t.image);
        w.writeByte(t.layer);
        w.writeShort(t.dx);
        w.writeShort(t.dy);
    }
    return Message{-31, w.take()};
}

Message bgItemImage(int id, const std::vector<uint8_t>& png) {
    ByteWriter w;
    w.writeShort(id);
    w.writeByteArray(png);
    return Message{-32, w.take()};
}

Message effectData(int id, const std::vector<uint8_t>& data, const std::vector<uint8_t>& png) {
    ByteWriter w;
    w.writeShort(id);
    w.writeByteArray(data);
    w.writeByteArray(png);
    return Message{-66, w.take()};
}

}  // namespace kvserver::msg
