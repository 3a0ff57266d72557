// Arbitrary bytes from a server into a session's receive path: framing, unscrambling, the key
// exchange, queueing, delivery, and a handler that reads each payload as mixed fields.
#include <cstddef>
#include <cstdint>

#include "net/Message.h"
#include "net/ReadError.h"
#include "net/Session_ME.h"
#include "net/Session_ME2.h"
#include "net/VizizUtil.h"

using namespace KV_CLIENT_NS;

namespace {

struct ReadingHandler : IMessageHandler {
    void onMessage(Message& m) override {
        myReader& r = m.reader();
        try {
            // Read fields in an order picked by the command until the payload runs out.
            for (int i = 0; i < 64; ++i) {
                switch ((m.command + i) & 7) {
                    case 0:
                        r.readByte();
                        break;
                    case 1:
                        r.readShort();
                        break;
                    case 2:
                        r.readInt();
                        break;
                    case 3:
                        r.readLong();
                        break;
                    case 4:
                        r.readUTF();
                        break;
                    case 5:
                        r.readBool();
                        break;
                    case 6:
                        VizizUtil::readByteArray(m);
                        break;
                    case 7:
                        r.readUnsignedShort();
                        break;
                }
            }
        } catch (const ReadError&) {
        }
    }
    void onConnectionFail(bool) override {}
    void onDisconnected(bool) override {}
    void onConnectOK(bool) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ReadingHandler handler;
    // The first byte picks the session kind and how the stream is split into reads, the second
    // the size of the read blocks (small ones make the frames move between blocks).
    if (size < 2) return 0;
    const bool secondary = data[0] & 1;
    const size_t piece = 1 + (data[0] >> 1) * 13;
    const size_t blockBytes = 16 + size_t{data[1]} * 8;
    data += 2;
    size -= 2;
    Session_ME primary;
    Session_ME2 second;
    Session_ME& s = secondary ? static_cast<Session_ME&>(second) : primary;
    s.setReceiveBlockBytes(blockBytes);
    s.connect2Hook = nullptr;  // a key message must not open real connections
    s.setHandler(&handler);
    for (size_t at = 0; at < size; at += piece) {
        const size_t n = size - at < piece ? size - at : piece;
        s.receiveBytes(data + at, n);
        s.update();
    }
    while (s.queuedReceived() > 0) s.update();
    s.update();
    return 0;
}
