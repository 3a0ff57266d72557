#pragma once
// The server's side of the framing: it reads the client's key request, hands out the
// session key, unscrambles and splits the client's frames, and frames and scrambles what
// the server sends. No sockets here, so tests and the fuzzer drive it with plain bytes.
//
// Client to server: command byte, 2-byte big-endian length, payload.
// Server to client: command byte, then a 2-byte big-endian length, or for the commands of
// the long-length set a 3-byte length (least significant byte first, each byte with its top
// bit flipped), then the payload. The secondary session has a smaller long-length set.
// Once the key is out, every byte in both directions is XORed with the key stream.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "server/Message.h"

namespace kvserver {

class FrameCodec {
  public:
    static constexpr int8_t kKeyCommand = -27;
    static constexpr size_t kDefaultMaxPayload = 16 * 1024;

    enum class Status { Frame, NeedMore, Error };

    explicit FrameCodec(size_t maxPayload = kDefaultMaxPayload) : maxPayload_(maxPayload) {}

    // Raw bytes from the socket.
    void feed(std::span<const uint8_t> bytes);
    // The next complete frame. The first frame of a connection must be the unscrambled key
    // request E5 00 00; it comes out as a message with command -27 and no payload. On Error,
    // error() tells why and the connection must be closed.
    Status next(Message& out);
    const std::string& error() const { return error_; }

    // Builds the unscrambled key message from the raw key bytes (1 to 127 of them) and
    // switches both directions to the derived key.
    std::vector<uint8_t> keyMessage(std::span<const uint8_t> rawKey, const std::string& ip2, int32_t port2,
                                    bool isConnect2);
    bool keyed() const { return !key_.empty(); }

    // The secondary session reads commands -28 and 66 with a 2-byte length.
    void setSecondary(bool secondary) { secondary_ = secondary; }
    bool secondary() const { return secondary_; }
    static bool usesLongLength(int8_t command, bool secondary);

    // A scrambled frame for the client; nothing when the payload does not fit the length
    // field of its command.
    std::optional<std::vector<uint8_t>> encode(int8_t command, std::span<const uint8_t> payload);
    // The same frame appended to out; false (and out as it was) when the payload does not fit.
    bool encodeTo(int8_t command, std::span<const uint8_t> payload, std::vector<uint8_t>& out);

    size_t bufferedBytes() const { return raw_.size() + plain_.size() - plainPos_; }

  private:
    uint8_t readKey(uint8_t b);
    uint8_t writeKey(uint8_t b);

    size_t maxPayload_;
    bool secondary_ = false;
    bool keyRequestSeen_ = false;
    std::vector<uint8_t> key_;
    size_t curR_ = 0, curW_ = 0;
    std::vector<uint8_t> raw_;    // received, not yet unscrambled
    std::vector<uint8_t> plain_;  // unscrambled, not yet taken as frames
    size_t plainPos_ = 0;
    std::string error_;
};

}  // namespace kvserver
