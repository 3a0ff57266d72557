/*
 * Forwards each write to one myWriter, which holds all the state, so fields land in its buffer in
 * call order until toByteArray() hands the bytes over.
 */
#pragma once
// Stream-style names over a myWriter, used by the record-store code.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "app/TabTraits.h"
#include "net/myWriter.h"

namespace KV_CLIENT_NS {

class DataOutputStream {
  public:
    myWriter w;

    DataOutputStream() = default;
    explicit DataOutputStream(int capacity) : w(capacity) {}

    void writeByte(int value) { w.writeByte(value); }
    void writeShort(int value) { w.writeShort(value); }
    void writeInt(int32_t value) { w.writeInt(value); }
    void writeLong(int64_t value) { w.writeLong(value); }
    void writeBoolean(bool value) { w.writeBoolean(value); }
    void writeUTF(std::string_view text) { w.writeUTF(text); }
    void write(std::span<const int8_t> data) { w.write(data); }
    // The writer's optional is passed on as it is, so a caller must check for an empty result
    // before using the bytes.
    std::optional<std::vector<int8_t>> toByteArray() const { return w.getData(); }
    void close() { w.Close(); }
};

}  // namespace KV_CLIENT_NS
