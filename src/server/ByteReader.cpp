/*
 * Takes numbers and texts off a payload, highest byte first. Each read calls need before it moves
 * pos_, which is what keeps the position unchanged when it throws. Numbers are assembled in
 * unsigned types and cast at the end, so FF FE reads as 65534 unsigned and as -2 signed. The UTF-8
 * repair that readUTF applies stands here as well.
 */
#include "server/ByteReader.h"

#include <fmt/format.h>

namespace kvserver {

void ByteReader::need(size_t n) const {
    if (available() < n)
        throw ReadError(fmt::format("read of {} bytes at {} with {} left", n, pos_, available()));
}

int8_t ByteReader::readByte() {
    need(1);
    return static_cast<int8_t>(data_[pos_++]);
}

uint8_t ByteReader::readUnsignedByte() {
    need(1);
    return data_[pos_++];
}

bool ByteReader::readBool() {
    return readByte() > 0;
}

uint16_t ByteReader::readUnsignedShort() {
    need(2);
    uint16_t v = static_cast<uint16_t>((data_[pos_] << 8) | data_[pos_ + 1]);
    pos_ += 2;
    return v;
}

int16_t ByteReader::readShort() {
    return static_cast<int16_t>(readUnsignedShort());
}

int32_t ByteReader::readInt() {
    need(4);
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | data_[pos_ + i];
    pos_ += 4;
    return static_cast<int32_t>(v);
}

int64_t ByteReader::readLong() {
    need(8);
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = (v << 8) | data_[pos_ + i];
    pos_ += 8;
    return static_cast<int64_t>(v);
}

std::string ByteReader::readUTF() {
    return sanitizeUtf8(readRawUTF());
}

std::string ByteReader::readRawUTF() {
    need(2);
    int16_t n = static_cast<int16_t>((data_[pos_] << 8) | data_[pos_ + 1]);
    if (n < 0) throw ReadError(fmt::format("negative text length {} at {}", n, pos_));
    // The length has only been peeked at so far; pos_ moves once the whole field is known to be
    // there. A text of 3 bytes takes 5 in all.
    need(2 + static_cast<size_t>(n));
    const char* start = reinterpret_cast<const char*>(data_.data() + pos_ + 2);
    std::string text(start, static_cast<size_t>(n));
    pos_ += 2 + static_cast<size_t>(n);
    return text;
}

bool isValidUtf8(std::string_view bytes) {
    // A real U+FFFD in the input passes, since repair leaves it as it is.
    return sanitizeUtf8(bytes) == bytes;
}

std::string sanitizeUtf8(std::string_view in) {
    static constexpr char kReplacement[] = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(in.size());
    size_t i = 0;
    while (i < in.size()) {
        auto c = static_cast<uint8_t>(in[i]);
        size_t len = 0;
        uint32_t cp = 0;
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3, cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4, cp = c & 0x07;
        }
        bool ok = len != 0 && i + len <= in.size();
        for (size_t k = 1; ok && k < len; ++k) {
            auto cc = static_cast<uint8_t>(in[i + k]);
            if ((cc & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (ok) {
            // The least code point each length may carry. C0 AF decodes to 2F, below 80, and is
            // refused as overlong. Only one byte is skipped after a fault, so these two bytes
            // become two replacement characters.
            static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
            ok = cp >= kMin[len] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        }
        if (ok) {
            out.append(in.substr(i, len));
            i += len;
        } else {
            out.append(kReplacement);
            ++i;
        }
    }
    return out;
}

}  // namespace kvserver
