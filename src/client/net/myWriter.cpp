/*
 * Serialises values big-endian into a growing array. Each write first calls checkLenght() to make
 * room and then put() to copy and advance posWrite, an order that must hold because put() does no
 * bounds check. buffer is normally larger than the payload, so getData() cuts it at posWrite.
 */
#include "net/myWriter.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "net/myReader.h"

namespace KV_CLIENT_NS {

myWriter::myWriter(int capacity)
    : buffer(static_cast<size_t>(std::max(capacity, 0))), lenght(std::max(capacity, 0)) {}

void myWriter::checkLenght(int n) {
    if (n < 0) return;
    if (static_cast<int64_t>(posWrite) + n <= lenght) return;
    // Grows from the capacity, not from posWrite, so the result fits as long as posWrite is within
    // lenght. With capacity 2048 and posWrite 2046, writeInt() needs 2050 and the buffer becomes
    // 3076. The 64-bit sum lets the limit be tested before narrowing to int.
    const int64_t grown = static_cast<int64_t>(lenght) + n + 1024;
    if (grown > std::numeric_limits<int>::max()) throw std::length_error("payload too large");
    buffer.resize(static_cast<size_t>(grown));
    lenght = static_cast<int>(grown);
}

void myWriter::put(const int8_t* data, size_t n) {
    // An empty source may have a null pointer, which memcpy must not be given.
    if (n == 0) return;
    std::memcpy(buffer.data() + posWrite, data, n);
    posWrite += static_cast<int>(n);
}

void myWriter::writeSByte(int8_t value) {
    checkLenght(1);
    put(&value, 1);
}

void myWriter::writeShort(int value) {
    checkLenght(2);
    const int8_t b[2] = {static_cast<int8_t>(value >> 8), static_cast<int8_t>(value)};
    put(b, 2);
}

void myWriter::writeInt(int32_t value) {
    checkLenght(4);
    const auto v = static_cast<uint32_t>(value);
    const int8_t b[4] = {static_cast<int8_t>(v >> 24), static_cast<int8_t>(v >> 16),
                         static_cast<int8_t>(v >> 8), static_cast<int8_t>(v)};
    put(b, 4);
}

void myWriter::writeLong(int64_t value) {
    checkLenght(8);
    const auto v = static_cast<uint64_t>(value);
    int8_t b[8];
    // Shifts run from 56 down to 0, so b[0] takes the highest byte, as readLong() expects.
    for (int i = 0; i < 8; ++i) b[i] = static_cast<int8_t>(v >> (56 - 8 * i));
    put(b, 8);
}

void myWriter::writeChar(char16_t value) {
    checkLenght(2);
    const int8_t b[2] = {0, static_cast<int8_t>(value)};
    put(b, 2);
}

void myWriter::writeUTF(std::string_view text) {
    // Valid UTF-8 goes out unchanged; anything else is normalised the way the reader decodes it.
    const std::string clean = myReader::decodeUtf8(reinterpret_cast<const int8_t*>(text.data()), text.size());
    // Counted after normalising, which can lengthen the text: a lone FF byte becomes three.
    const int n = static_cast<int>(clean.size());
    checkLenght(2);
    const int8_t b[2] = {static_cast<int8_t>(n >> 8), static_cast<int8_t>(n)};
    put(b, 2);
    checkLenght(n);
    put(reinterpret_cast<const int8_t*>(clean.data()), clean.size());
}

void myWriter::write(std::span<const int8_t> data) {
    if (data.empty()) return;
    checkLenght(static_cast<int>(data.size()));
    put(data.data(), data.size());
}

void myWriter::write(std::span<const int8_t> data, int offset, int count) {
    if (data.empty() || count < 1) return;
    // Checked before checkLenght(), so a bad range neither grows the buffer nor writes anything.
    if (offset < 0 || static_cast<size_t>(offset) + static_cast<size_t>(count) > data.size())
        throw std::out_of_range("array write outside the array");
    checkLenght(count);
    put(data.data() + offset, static_cast<size_t>(count));
}

std::optional<std::vector<int8_t>> myWriter::getData() const {
    if (posWrite <= 0) return std::nullopt;
    return std::vector<int8_t>(buffer.begin(), buffer.begin() + posWrite);
}

void myWriter::Close() {
    buffer.clear();
    buffer.shrink_to_fit();
    // The writer stays usable: with lenght at 0, the next write allocates again through
    // checkLenght().
    posWrite = lenght = 0;
}

}  // namespace KV_CLIENT_NS
