#pragma once
// Big-endian, bounds-checked reader over a request payload. Every read past the end throws
// ReadError and leaves the position where it was, so a handler can name the failing field.
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace kvserver {

class ReadError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class ByteReader {
  public:
    explicit ByteReader(std::span<const uint8_t> data) : data_(data) {}

    int8_t readByte();
    uint8_t readUnsignedByte();
    bool readBool();  // true when the byte, taken as signed, is greater than 0
    int16_t readShort();
    uint16_t readUnsignedShort();
    int32_t readInt();
    int64_t readLong();
    // 16-bit byte count, then UTF-8. Invalid sequences become U+FFFD.
    std::string readUTF();
    // The same field's bytes as sent, not checked, for callers that refuse invalid text
    // instead of repairing it.
    std::string readRawUTF();

    size_t available() const { return data_.size() - pos_; }
    size_t position() const { return pos_; }

  private:
    void need(size_t n) const;
    std::span<const uint8_t> data_;
    size_t pos_ = 0;
};

// Replaces invalid UTF-8 sequences (and overlong forms, surrogates) with U+FFFD.
std::string sanitizeUtf8(std::string_view bytes);
bool isValidUtf8(std::string_view bytes);

}  // namespace kvserver
