#pragma once
// A growable big-endian output buffer for an outgoing payload or a record-store blob.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "app/TabTraits.h"

namespace KV_CLIENT_NS {

class myWriter {
  public:
    static constexpr int kInitialCapacity = 2048;

    std::vector<int8_t> buffer;
    int posWrite = 0;
    int lenght = 0;  // capacity; always buffer.size()

    myWriter() : myWriter(kInitialCapacity) {}
    explicit myWriter(int capacity);

    void writeSByte(int8_t value);
    void writeSByte(int value) { writeSByte(static_cast<int8_t>(value)); }
    void writeByte(int8_t value) { writeSByte(value); }
    void writeByte(int value) { writeSByte(static_cast<int8_t>(value)); }
    void writeBoolean(bool value) { writeSByte(static_cast<int8_t>(value ? 1 : 0)); }
    void writeShort(int16_t value) { writeShort(static_cast<int>(value)); }
    void writeShort(int value);
    void writeInt(int32_t value);
    void writeLong(int64_t value);
    void writeChar(char16_t value);
    // Writes the UTF-8 byte count (its low 16 bits, big-endian) and then the bytes. Invalid
    // UTF-8 in the text is sent as U+FFFD, as the text would have been held in UTF-16.
    void writeUTF(std::string_view text);
    void writeSByte(std::span<const int8_t> data) { write(data); }
    void write(std::span<const int8_t> data);
    void write(std::span<const int8_t> data, int offset, int count);

    // Exactly the bytes written, or no value when nothing was written.
    std::optional<std::vector<int8_t>> getData() const;
    void Close();
    void close() { Close(); }

    // Makes room for n more bytes: grows to lenght + n + 1024 when they do not fit.
    void checkLenght(int n);

  private:
    void put(const int8_t* data, size_t n);
};

}  // namespace KV_CLIENT_NS
