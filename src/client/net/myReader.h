#pragma once
// A big-endian cursor over a signed byte array: the payload of a received message, a packaged
// resource file or a record-store blob. Every read is bounds-checked and raises ReadError at the
// end of the data; no length read from the data allocates before its bytes are known to exist.
// A reader owns its bytes, except the one a session hands to the handler: that one views a frame
// inside the session's read block and is valid only during the call. Copying a reader always
// copies the bytes, so a copy kept beyond the call owns what it reads.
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
    int posRead = 0;
    int posMark = 0;

    myReader() = default;
    explicit myReader(std::vector<int8_t> data);  // takes the array over
    // Loads a packaged resource file; a missing one raises ReadError.
    explicit myReader(std::string_view fileName);
    myReader(const myReader& other);
    myReader& operator=(const myReader& other);
    myReader(myReader&& other) noexcept;
    myReader& operator=(myReader&& other) noexcept;

    // The bytes read from (all of them, whatever posRead says).
    std::span<const int8_t> buffer() const { return {data_, static_cast<size_t>(size_)}; }
    // Starts over, as a fresh reader, on bytes it does not own; they must outlive its reads.
    void viewOf(std::span<const int8_t> bytes) {
        own_.clear();
        data_ = bytes.data();
        size_ = static_cast<int>(bytes.size());
        posRead = posMark = 0;
        closed_ = false;
    }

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
    int available() const { return size_ - posRead; }
    void mark(int /*readLimit*/ = 0) { posMark = posRead; }
    void reset() { posRead = posMark; }
    void close();
    void Close() { close(); }
    static std::vector<uint8_t> convertSbyteToByte(std::span<const int8_t> data);
    static uint8_t convertSbyteToByte(int8_t value) { return static_cast<uint8_t>(value); }

    // Decodes UTF-8, replacing each invalid sequence by U+FFFD.
    static std::string decodeUtf8(const int8_t* data, size_t length);

  private:
    std::vector<int8_t> own_;  // the bytes, when the reader owns them
    const int8_t* data_ = nullptr;
    int size_ = 0;
    bool closed_ = false;
    void adopt(std::vector<int8_t> data);
    // Raises the error of a read of `width` bytes that do not exist; leaves posRead at the end.
    [[noreturn]] void failPastEnd(int width);
    const int8_t* take(int width);  // the next `width` bytes, or failPastEnd
};

}  // namespace KV_CLIENT_NS
