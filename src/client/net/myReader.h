#pragma once
// A big-endian cursor over a signed byte array: the payload of a received message, a packaged
// resource file or a record-store blob. Every read is bounds-checked and raises ReadError at the
// end of the data; no length read from the data allocates before its bytes are known to exist.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/TabTraits.h"
#include "net/ReadError.h"

namespace KV_CLIENT_NS {

class myReader {
  public:
    std::vector<int8_t> buffer;
    int posRead = 0;
    int posMark = 0;

    myReader() = default;
    explicit myReader(std::vector<int8_t> data);  // takes the array over
    // Loads a packaged resource file; a missing one raises ReadError.
    explicit myReader(std::string_view fileName);

    int8_t readSByte();
    int8_t readByte() { return readSByte(); }
    int8_t readsbyte() { return readSByte(); }
    int readUnsignedByte() { return static_cast<uint8_t>(readSByte()); }
    int16_t readShort();
    int readUnsignedShort();
    int32_t readInt();
    int64_t readLong();
    bool readBool() { return readSByte() > 0; }
    bool readBoolean() { return readBool(); }
    std::string readUTF();
    std::string readStringUTF() { return readUTF(); }
    std::string readString() { return readUTF(); }
    // The next byte widened with sign, or -1 (without moving) when none is left.
    int read();
    // Fills the whole array (an empty one reads nothing); returns its size.
    int read(std::span<int8_t> data);
    // Fills data[offset .. offset+count-1]; nothing when count < 1.
    int read(std::span<int8_t> data, int offset, int count);
    // Fills the array only when that many bytes are left; otherwise reads and reports nothing.
    void readFully(std::span<int8_t> data);
    int available() const;
    void mark(int /*readLimit*/ = 0) { posMark = posRead; }
    void reset() { posRead = posMark; }
    void close();
    void Close() { close(); }
    // Starts over on new data (swapped in: `data` receives the old array), as a fresh reader.
    void resetTo(std::vector<int8_t>& data) {
        buffer.swap(data);
        posRead = posMark = 0;
        closed_ = false;
    }

    static std::vector<uint8_t> convertSbyteToByte(std::span<const int8_t> data);
    static uint8_t convertSbyteToByte(int8_t value) { return static_cast<uint8_t>(value); }

    // Decodes UTF-8, replacing each invalid sequence by U+FFFD.
    static std::string decodeUtf8(const int8_t* data, size_t length);

  private:
    bool closed_ = false;
    // Raises the error of a read of `width` bytes that do not exist; leaves posRead at the end.
    [[noreturn]] void failPastEnd(int width);
    const int8_t* take(int width);  // the next `width` bytes, or failPastEnd
};

}  // namespace KV_CLIENT_NS
