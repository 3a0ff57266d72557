/*
 * Pumps bytes from the socket into the session until the connection ends, in reads of at most 64
 * KiB.
 */
#include "net/MessageCollector.h"

#include <vector>

#include "app/mSystem.h"
#include "net/Session_ME.h"
#include "platform/TcpSocket.h"

namespace KV_CLIENT_NS {
namespace {
constexpr size_t kReadChunk = 64 * 1024;
}

void MessageCollector::run(Session_ME& session, platform::TcpSocket& socket) {
    std::vector<uint8_t> chunk(kReadChunk);
    const char* why = "closed locally";
    while (session.connected.load()) {
        const long n = socket.recvSome(chunk.data(), chunk.size());
        if (n <= 0) {
            why = n == 0 ? "connection closed" : "read error";
            break;
        }
        session.receiveBytes(chunk.data(), static_cast<size_t>(n));
    }
    // Still connected here means the peer's close or a read error ended the loop; when the flag
    // was cleared elsewhere, the end is neither logged nor reported.
    if (session.connected.load()) {
        mSystem::println(std::string("receive loop ended: ") + why +
                         (session.receiveInFrame() ? " inside a frame" : ""));
        session.endByReceiveLoop();
    }
}

}  // namespace KV_CLIENT_NS
