/*
 * Appends fields to bytes_ in the layout ByteReader takes apart, highest byte first, so 258 as a
 * short becomes 01 02. Nothing is range-checked: writeShort keeps the low 16 bits, and -1 and
 * 65535 both give FF FF.
 */
#include "server/ByteWriter.h"

namespace kvserver {

void ByteWriter::writeShort(int value) {
    bytes_.push_back(static_cast<uint8_t>(value >> 8));
    bytes_.push_back(static_cast<uint8_t>(value));
}

void ByteWriter::writeInt(int32_t value) {
    auto u = static_cast<uint32_t>(value);
    for (int shift = 24; shift >= 0; shift -= 8) bytes_.push_back(static_cast<uint8_t>(u >> shift));
}

void ByteWriter::writeLong(int64_t value) {
    auto u = static_cast<uint64_t>(value);
    for (int shift = 56; shift >= 0; shift -= 8) bytes_.push_back(static_cast<uint8_t>(u >> shift));
}

void ByteWriter::writeUTF(std::string_view text) {
    constexpr size_t kMaxUtf = 32767;
    size_t n = text.size();
    if (n > kMaxUtf) {
        n = kMaxUtf;
        // Step back over continuation bytes so the cut falls between characters.
        while (n > 0 && (static_cast<uint8_t>(text[n]) & 0xC0) == 0x80) --n;
    }
    // The count is written after the cut, so it matches the bytes that follow. It is in bytes, not
    // characters.
    writeShort(static_cast<int>(n));
    bytes_.insert(bytes_.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
}

void ByteWriter::writeBytes(std::span<const uint8_t> data) {
    bytes_.insert(bytes_.end(), data.begin(), data.end());
}

void ByteWriter::writeByteArray(std::span<const uint8_t> data) {
    writeInt(static_cast<int32_t>(data.size()));
    writeBytes(data);
}

}  // namespace kvserver
