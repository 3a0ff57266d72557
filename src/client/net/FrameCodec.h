#pragma once
// The byte level of a session, independent of any socket: the key stream that scrambles each
// byte, the frame encoder of the sending side and the incremental frame decoder of the
// receiving side. The decoder takes bytes as they arrive, in any split, and never allocates a
// payload ahead of the bytes that make it up.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "app/TabTraits.h"
#include "net/Message.h"

namespace KV_CLIENT_NS {

// XOR with the session key, one key byte per stream byte, wrapping at the key's end.
class KeyStream {
  public:
    void setKey(std::span<const int8_t> key);
    void clear();
    bool hasKey() const { return length_ > 0; }
    int position() const { return static_cast<int>(cur_); }
    const std::vector<int8_t>& key() const { return key_; }

    int8_t next(int8_t b) {
        const int8_t k = key_[cur_];
        if (++cur_ == length_) cur_ = 0;
        return static_cast<int8_t>(b ^ k);
    }
    // Where the next byte takes its key byte from; a reader that looked ahead puts it back.
    void setPosition(int position) { cur_ = static_cast<size_t>(position); }
    // Scrambles (or unscrambles: XOR is its own inverse) a run of bytes in place.
    void apply(int8_t* data, size_t n);
    // The same while copying: dst[i] = src[i] ^ key, one pass over the bytes.
    void applyCopy(int8_t* dst, const int8_t* src, size_t n);

  private:
    std::vector<int8_t> key_;
    std::vector<int8_t> repeated_;  // the key written out several times, for long straight runs
    size_t length_ = 0;
    size_t cur_ = 0;
};

// Which commands carry a 3-byte payload length; the two sessions differ.
struct LengthForms {
    std::array<bool, 256> threeByte{};
    bool uses3(int8_t command) const { return threeByte[static_cast<uint8_t>(command)]; }
    static LengthForms primary();
    static LengthForms secondary();
};

// The largest payload a sent frame can announce.
inline constexpr size_t kMaxSendPayload = 0xFFFF;

// Builds the bytes of one sent frame (command, 2-byte length, payload), scrambled when the key
// stream has a key. Returns false, writing nothing, when the payload does not fit the length.
bool encodeFrame(const Message& msg, KeyStream& keys, std::vector<uint8_t>& out);

class FrameDecoder {
  public:
    explicit FrameDecoder(const LengthForms& forms) : forms_(forms) {}

    void setKey(std::span<const int8_t> key) { keys_.setKey(key); }
    bool hasKey() const { return keys_.hasKey(); }
    int keyPosition() const { return keys_.position(); }
    // Forgets the key, its position and any partial frame.
    void reset();

    // Consumes bytes up to and including the end of one frame; returns how many it took. When a
    // frame completed, takeMessage() gives it; the caller may install a key before feeding more.
    size_t feed(const uint8_t* data, size_t n);
    bool hasMessage() const { return ready_ != nullptr; }
    std::unique_ptr<Message> takeMessage() { return std::move(ready_); }
    // A received message whose handling is over: its object and payload array are reused for a
    // later frame, so a steady stream of frames allocates nothing. Kept up to a bound.
    void recycle(std::unique_ptr<Message> message);
    size_t spareMessages() const { return spare_.size(); }
    int lastLength() const { return lastLength_; }
    // True while a frame has started but not ended.
    bool inFrame() const { return state_ != State::Command; }
    // Memory held for the frame in progress.
    size_t bufferedCapacity() const { return payload_.capacity(); }

  private:
    enum class State { Command, Length, Payload };
    void finish();
    // Makes payload_ exactly `length` bytes long, reusing a spare message's array when it has one.
    void sizePayload(size_t length);
    void borrowPayload();
    // A frame that lies wholly in data[i..n): cut in one go. Returns the bytes taken, or 0 (with
    // nothing consumed) when the frame does not end inside the data.
    size_t takeWholeFrame(const uint8_t* data, size_t n);
    int8_t unscramble(uint8_t b) {
        const auto s = static_cast<int8_t>(b);
        return keys_.hasKey() ? keys_.next(s) : s;
    }

    LengthForms forms_;
    KeyStream keys_;
    State state_ = State::Command;
    int8_t command_ = 0;
    int lengthBytes_ = 0;
    int lengthGot_ = 0;
    uint32_t length_ = 0;
    std::vector<int8_t> payload_;
    size_t payloadGot_ = 0;  // payload bytes of the frame in progress written so far
    std::unique_ptr<Message> ready_;
    std::vector<std::unique_ptr<Message>> spare_;  // recycled messages, newest last
    size_t spareBytes_ = 0;                        // payload capacity they hold
    int lastLength_ = 0;
};

}  // namespace KV_CLIENT_NS
