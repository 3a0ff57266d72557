/*
 * Creates a message with either a reader or a writer engaged and guards access to both, so using
 * the wrong side ends in a ReadError, not undefined behaviour.
 */
#include "net/Message.h"

namespace KV_CLIENT_NS {

Message::Message(int8_t cmd) : command(cmd), dos(std::in_place) {}

Message::Message(int8_t cmd, std::vector<int8_t> data) : command(cmd), dis(std::in_place, std::move(data)) {}

std::optional<std::vector<int8_t>> Message::getData() const {
    if (!dos) return std::nullopt;
    return dos->getData();
}

myReader& Message::reader() {
    if (!dis) throw ReadError("message " + std::to_string(command) + " has no payload to read");
    return *dis;
}

myWriter& Message::writer() {
    if (!dos) throw ReadError("message " + std::to_string(command) + " is not for writing");
    return *dos;
}

// With isReadInt set, the field is read by readInt() and widened with its sign.
int64_t Message::readLong() {
    if (TabObject::isReadInt) return reader().readInt();
    return reader().readLong();
}

}  // namespace KV_CLIENT_NS
