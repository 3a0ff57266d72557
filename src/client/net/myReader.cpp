/*
 * Decodes big-endian values from a signed byte array by moving one cursor, posRead. The
 * fixed-width reads and readUTF() get their bytes through take(), which checks the bounds and
 * advances; a read that cannot be met goes to failPastEnd(), which moves the cursor to the end and
 * throws. Reads use only data_ and size_, while own_ keeps the bytes alive when the reader owns
 * them, so the three must change together. read() without arguments and readFully() are the
 * lenient ones: at the end of the data they report or skip instead of throwing.
 */
#include "net/myReader.h"

#include <algorithm>
#include <cstring>

#include "platform/Files.h"

namespace KV_CLIENT_NS {

myReader::myReader(std::vector<int8_t> data) {
    adopt(std::move(data));
}

myReader::myReader(std::string_view fileName) {
    auto bytes = platform::files::readAll(platform::files::resourcePath(fileName));
    if (!bytes) throw ReadError("resource not found: " + std::string(fileName));
    adopt(std::vector<int8_t>(bytes->begin(), bytes->end()));
}

myReader::myReader(const myReader& other)
    : posRead(other.posRead), posMark(other.posMark), closed_(other.closed_) {
    // Goes through buffer(), not own_, because own_ is empty when the other reader is only a view.
    // Copying data_ itself would leave this reader pointing into the other's storage.
    adopt(std::vector<int8_t>(other.buffer().begin(), other.buffer().end()));
}

myReader& myReader::operator=(const myReader& other) {
    if (this == &other) return *this;
    adopt(std::vector<int8_t>(other.buffer().begin(), other.buffer().end()));
    posRead = other.posRead;
    posMark = other.posMark;
    closed_ = other.closed_;
    return *this;
}

myReader::myReader(myReader&& other) noexcept
    : posRead(other.posRead),
      posMark(other.posMark),
      own_(std::move(other.own_)),
      data_(other.data_),
      size_(other.size_),
      closed_(other.closed_) {
    other.data_ = nullptr;  // a moved vector keeps its array, so data_ stays right here
    other.size_ = other.posRead = other.posMark = 0;
}

// Without the self check, the last lines would null the reader's own data_. Afterwards the source
// has size 0, so its next read finds no bytes instead of using the array it gave away.
myReader& myReader::operator=(myReader&& other) noexcept {
    if (this == &other) return *this;
    own_ = std::move(other.own_);
    data_ = other.data_;
    size_ = other.size_;
    posRead = other.posRead;
    posMark = other.posMark;
    closed_ = other.closed_;
    other.data_ = nullptr;
    other.size_ = other.posRead = other.posMark = 0;
    return *this;
}

// Leaves posRead, posMark and closed_ alone, so the copy operations set those themselves. data_
// has to be taken after the move, once own_ holds the final array.
void myReader::adopt(std::vector<int8_t> data) {
    own_ = std::move(data);
    data_ = own_.data();
    size_ = static_cast<int>(own_.size());
}

void myReader::failPastEnd(int width) {
    const int size = size_;
    // Kept before posRead is overwritten, so the message tells where the read began. With 8 bytes
    // and posRead 6, readInt() reports 4 bytes at 6 past the end (8) and leaves posRead at 8.
    const int at = posRead;
    posRead = size;
    // Tested first because close() sets the size to 0, which would otherwise look like an ordinary
    // end of data.
    if (closed_) throw ReadError("read on a closed reader");
    if (width == 1) throw ReadError(ReadError::kSbyteEof);
    throw ReadError("read of " + std::to_string(width) + " bytes at " + std::to_string(at) +
                    " past the end (" + std::to_string(size) + ")");
}

const int8_t* myReader::take(int width) {
    // posRead can be anywhere a caller put it (reset, a stray mark): check both ends.
    if (posRead < 0 || available() < width) failPastEnd(width);
    const int8_t* p = data_ + posRead;
    posRead += width;
    return p;
}

int8_t myReader::readSByte() {
    return *take(1);
}

int16_t myReader::readShort() {
    const int8_t* p = take(2);
    // The casts to uint8_t stop sign extension. Bytes 01 80 give 0x0180, or 384; with a signed low
    // byte, its extended ones would swamp the high byte and give -128.
    return static_cast<int16_t>((static_cast<uint8_t>(p[0]) << 8) | static_cast<uint8_t>(p[1]));
}

int myReader::readUnsignedShort() {
    const int8_t* p = take(2);
    // Stays an int, so FF FE gives 65534 where readShort() gives -2.
    return (static_cast<uint8_t>(p[0]) << 8) | static_cast<uint8_t>(p[1]);
}

int32_t myReader::readInt() {
    const int8_t* p = take(4);
    uint32_t v = 0;
    // The first byte ends up highest: 00 00 01 02 takes v through 0, 0, 1 and 258. The accumulator
    // is unsigned, so the sign bit appears only in the final cast.
    for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<uint8_t>(p[i]);
    return static_cast<int32_t>(v);
}

int64_t myReader::readLong() {
    const int8_t* p = take(8);
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = (v << 8) | static_cast<uint8_t>(p[i]);
    return static_cast<int64_t>(v);
}

std::string myReader::readUTF() {
    const int16_t n = readShort();
    if (n < 0) {
        // Same end state as failPastEnd(): a caller that catches the error cannot go on reading
        // from the middle of a broken string.
        posRead = size_;
        throw ReadError("negative string length " + std::to_string(n));
    }
    if (n == 0) return {};
    // Bytes one at a time would hit the end and fail the same way; check before decoding.
    if (available() < n) failPastEnd(1);
    const int8_t* p = take(n);
    // n counts bytes, not characters, and the result can be longer than n, since one invalid byte
    // becomes a three-byte replacement.
    return decodeUtf8(p, static_cast<size_t>(n));
}

int myReader::read() {
    // Separates a closed reader, which throws, from an exhausted one, which returns -1.
    if (closed_) failPastEnd(1);
    if (posRead < 0 || available() < 1) return -1;
    return data_[posRead++];
}

int myReader::read(std::span<int8_t> data) {
    if (data.empty()) return 0;
    return read(data, 0, static_cast<int>(data.size()));
}

int myReader::read(std::span<int8_t> data, int offset, int count) {
    if (count < 1) return 0;
    // The sum is made in size_t because two large ints could overflow. This check comes before
    // anything is copied, so a bad range leaves both the array and posRead unchanged.
    if (offset < 0 || static_cast<size_t>(offset) + static_cast<size_t>(count) > data.size())
        throw ReadError("array read outside the array");
    // A negative posRead would make available() exceed size_, and one past the end would make it
    // negative; both count as nothing left. With 3 bytes left and count 8, three are copied and
    // then the error is raised.
    const int left = posRead < 0 ? 0 : std::max(0, available());
    if (left < count) {
        // Fill what exists, as byte reads would, then fail at the end.
        if (left > 0) std::memcpy(data.data() + offset, data_ + posRead, static_cast<size_t>(left));
        failPastEnd(1);
    }
    std::memcpy(data.data() + offset, take(count), static_cast<size_t>(count));
    return count;
}

void myReader::readFully(std::span<int8_t> data) {
    // Checked up front so that take() cannot throw here; on a short or closed reader the array and
    // posRead keep their values.
    if (data.empty() || posRead < 0 || available() < static_cast<int>(data.size())) return;
    std::memcpy(data.data(), take(static_cast<int>(data.size())), data.size());
}

void myReader::close() {
    own_.clear();
    // clear() alone keeps the capacity; this asks the vector to give the memory back.
    own_.shrink_to_fit();
    data_ = nullptr;
    size_ = 0;
    posRead = posMark = 0;
    closed_ = true;
}

std::vector<uint8_t> myReader::convertSbyteToByte(std::span<const int8_t> data) {
    std::vector<uint8_t> out(data.size());
    if (!data.empty()) std::memcpy(out.data(), data.data(), data.size());
    return out;
}

std::string myReader::decodeUtf8(const int8_t* data, size_t length) {
    static constexpr char kReplacement[] = "\xEF\xBF\xBD";
    const auto* p = reinterpret_cast<const uint8_t*>(data);
    std::string out;
    out.reserve(length);
    size_t i = 0;
    while (i < length) {
        const uint8_t b = p[i];
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
            ++i;
            continue;
        }
        // Length of the sequence and the allowed range of its second byte (no overlongs,
        // no surrogates, nothing above U+10FFFF).
        int need = 0;
        uint8_t lo = 0x80, hi = 0xBF;
        if (b >= 0xC2 && b <= 0xDF)
            need = 1;
        else if (b == 0xE0)
            need = 2, lo = 0xA0;
        else if (b >= 0xE1 && b <= 0xEC)
            need = 2;
        else if (b == 0xED)
            need = 2, hi = 0x9F;
        else if (b >= 0xEE && b <= 0xEF)
            need = 2;
        else if (b == 0xF0)
            need = 3, lo = 0x90;
        else if (b >= 0xF1 && b <= 0xF3)
            need = 3;
        else if (b == 0xF4)
            need = 3, hi = 0x8F;
        // Reached by bytes that cannot start a sequence: 80 to C1 and F5 to FF. Each one gets its
        // own replacement.
        if (need == 0) {
            out += kReplacement;
            ++i;
            continue;
        }
        // Take the longest valid prefix; a broken sequence becomes one replacement character
        // and decoding resumes at the byte that broke it.
        size_t j = i + 1;
        int got = 0;
        while (got < need && j < length) {
            const uint8_t c = p[j];
            // Only the second byte has a narrowed range. E0 80 therefore fails at once, and the 80
            // is then looked at again as a lead byte, giving two replacements.
            const bool ok = got == 0 ? (c >= lo && c <= hi) : (c >= 0x80 && c <= 0xBF);
            if (!ok) break;
            ++j;
            ++got;
        }
        if (got == need)
            out.append(reinterpret_cast<const char*>(p + i), j - i);
        else
            out += kReplacement;
        // For E2 82 41, j stops at the 41: the first two bytes become one replacement and the 41
        // is decoded next as the letter A.
        i = j;
    }
    return out;
}

}  // namespace KV_CLIENT_NS
