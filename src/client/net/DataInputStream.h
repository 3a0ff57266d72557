#pragma once
// Stream-style names over a myReader, used by the resource and record-store code.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/TabTraits.h"
#include "net/myReader.h"

namespace KV_CLIENT_NS {

class DataInputStream {
  public:
    myReader r;

    // A deferred load that update() would run; nothing in the client asks for one.
    static inline std::unique_ptr<DataInputStream> istemp;
    static inline int status = 0;
    static inline std::string filenametemp;

    DataInputStream() = default;
    explicit DataInputStream(std::vector<int8_t> data) : r(std::move(data)) {}
    // Loads a packaged resource; a missing one raises ReadError.
    explicit DataInputStream(std::string_view fileName) : r(fileName) {}

    // The packaged resource, or null when it does not exist.
    static std::unique_ptr<DataInputStream> getResourceAsStream(std::string_view fileName);
    static void update();

    int8_t readByte() { return r.readByte(); }
    int readUnsignedByte() { return r.readUnsignedByte(); }
    int16_t readShort() { return r.readShort(); }
    int readUnsignedShort() { return r.readUnsignedShort(); }
    int32_t readInt() { return r.readInt(); }
    int64_t readLong() { return r.readLong(); }
    bool readBoolean() { return r.readBool(); }
    std::string readUTF() { return r.readUTF(); }
    // The next byte as 0..255, or -1 at the end.
    int read();
    int read(std::span<int8_t> data) { return r.read(data); }
    int read(std::span<int8_t> data, int offset, int count) { return r.read(data, offset, count); }
    void readFully(std::span<int8_t> data) { r.readFully(data); }
    int available() const { return r.available(); }
    void close() { r.close(); }
};

}  // namespace KV_CLIENT_NS
