/*
 * Reads a length-prefixed byte array; the Message overload forwards to the reader one.
 */
#include "net/VizizUtil.h"

namespace KV_CLIENT_NS {

std::optional<std::vector<int8_t>> VizizUtil::readByteArray(Message& msg) {
    return readByteArray(msg.reader());
}

std::optional<std::vector<int8_t>> VizizUtil::readByteArray(myReader& reader) {
    const int32_t length = reader.readInt();
    // Negative lengths also stop here, so the size_t cast below cannot wrap.
    if (length < 2) return std::nullopt;
    if (reader.available() < length) {
        const int left = reader.available();
        // The count is saved first because this skips the rest of the buffer.
        reader.posRead = static_cast<int>(reader.buffer().size());
        throw ReadError("byte array of " + std::to_string(length) + " with " + std::to_string(left) +
                        " bytes left");
    }
    std::vector<int8_t> out(static_cast<size_t>(length));
    reader.read(out);
    return out;
}

}  // namespace KV_CLIENT_NS
