#pragma once
// One protocol message: a signed 8-bit command and either a reader over a received payload or a
// writer for an outgoing one, never both.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "app/TabTraits.h"
#include "net/myReader.h"
#include "net/myWriter.h"

namespace KV_CLIENT_NS {

class Message {
  public:
    int8_t command = 0;
    std::optional<myReader> dis;  // received messages only
    std::optional<myWriter> dos;  // messages for sending only

    explicit Message(int8_t command);
    explicit Message(int command) : Message(static_cast<int8_t>(command)) {}
    Message(int8_t command, std::vector<int8_t> data);  // takes the payload over

    // The writer's bytes; no value when nothing was written (or for a received message).
    std::optional<std::vector<int8_t>> getData() const;
    // The reader or writer; asking a message for the side it lacks raises ReadError.
    myReader& reader();
    myWriter& writer();

    int32_t readInt3Byte() { return reader().readInt(); }  // four bytes, despite the name
    int64_t readLong();
    void cleanup() {}
};

}  // namespace KV_CLIENT_NS
