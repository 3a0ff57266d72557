#pragma once
// Big-endian payload writer for the messages the server sends.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace kvserver {

class ByteWriter {
  public:
    void writeByte(int value) { bytes_.push_back(static_cast<uint8_t>(value)); }
    void writeBool(bool value) { bytes_.push_back(value ? 1 : 0); }
    void writeShort(int value);
    void writeInt(int32_t value);
    void writeLong(int64_t value);
    // A 16-bit byte count, then the UTF-8 bytes. Texts longer than 32767 bytes cannot be
    // read back by the client, so they are cut at a character boundary.
    void writeUTF(std::string_view text);
    void writeBytes(std::span<const uint8_t> data);
    // A 32-bit length followed by the bytes (the byte-array field).
    void writeByteArray(std::span<const uint8_t> data);

    const std::vector<uint8_t>& bytes() const { return bytes_; }
    std::vector<uint8_t> take() { return std::move(bytes_); }
    size_t size() const { return bytes_.size(); }

  private:
    std::vector<uint8_t> bytes_;
};

}  // namespace kvserver
