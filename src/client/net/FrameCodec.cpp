#include "net/FrameCodec.h"

#include <algorithm>
#include <cstring>

namespace KV_CLIENT_NS {
namespace {
// Bytes reserved for a payload whose bytes have not all arrived: enough for most frames, and
// small enough that a lying length costs nothing.
constexpr size_t kPartialReserve = 64 * 1024;
constexpr size_t kRepeatedKeyMin = 1024;
// Recycled messages kept: a read full of small frames allocates nothing.
constexpr size_t kMaxSpareMessages = 8192;
// Payload arrays kept idle in recycled messages, in total and one by one.
constexpr size_t kMaxSpareBytes = 4 * 1024 * 1024;
constexpr size_t kMaxSpareCapacity = 256 * 1024;
}  // namespace

void KeyStream::setKey(std::span<const int8_t> key) {
    key_.assign(key.begin(), key.end());
    length_ = key_.size();
    cur_ = 0;
    repeated_.clear();
    if (length_ == 0) return;
    const size_t copies = (kRepeatedKeyMin + length_ - 1) / length_ + 1;
    repeated_.reserve(copies * length_);
    for (size_t i = 0; i < copies; ++i) repeated_.insert(repeated_.end(), key_.begin(), key_.end());
}

void KeyStream::clear() {
    key_.clear();
    repeated_.clear();
    length_ = cur_ = 0;
}

void KeyStream::apply(int8_t* data, size_t n) {
    if (length_ == 0) return;
    // XOR straight runs against the repeated key so the loop has no wrap test inside.
    const size_t span = repeated_.size() - length_;  // a run may start at any position < length_
    while (n > 0) {
        const size_t run = std::min(n, span);
        const int8_t* k = repeated_.data() + cur_;
        for (size_t i = 0; i < run; ++i) data[i] = static_cast<int8_t>(data[i] ^ k[i]);
        data += run;
        n -= run;
        cur_ = (cur_ + run) % length_;
    }
}

// Built for the wider vector units too, picked at load time by what the processor has: this
// loop is the receive path's whole cost for large frames.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__)
__attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#endif
void KeyStream::applyCopy(int8_t* dst, const int8_t* src, size_t n) {
    if (length_ == 0) {
        if (n > 0) std::memcpy(dst, src, n);
        return;
    }
    const size_t span = repeated_.size() - length_;
    while (n > 0) {
        const size_t run = std::min(n, span);
        const int8_t* k = repeated_.data() + cur_;
        for (size_t i = 0; i < run; ++i) dst[i] = static_cast<int8_t>(src[i] ^ k[i]);
        dst += run;
        src += run;
        n -= run;
        cur_ = (cur_ + run) % length_;
    }
}

LengthForms LengthForms::primary() {
    LengthForms f;
    for (int c : {-87, -74, -67, -66, -32, -28, 11, 66}) f.threeByte[static_cast<uint8_t>(c)] = true;
    return f;
}

LengthForms LengthForms::secondary() {
    LengthForms f;
    for (int c : {-87, -74, -67, -66, -32, 11}) f.threeByte[static_cast<uint8_t>(c)] = true;
    return f;
}

bool encodeFrame(const Message& msg, KeyStream& keys, std::vector<uint8_t>& out) {
    const myWriter* w = msg.dos ? &*msg.dos : nullptr;
    const size_t length = w && w->posWrite > 0 ? static_cast<size_t>(w->posWrite) : 0;
    if (length > kMaxSendPayload) return false;
    out.resize(3 + length);
    out[0] = static_cast<uint8_t>(msg.command);
    out[1] = static_cast<uint8_t>(length >> 8);
    out[2] = static_cast<uint8_t>(length);
    if (length > 0) std::memcpy(out.data() + 3, w->buffer.data(), length);
    keys.apply(reinterpret_cast<int8_t*>(out.data()), out.size());
    return true;
}

void FrameDecoder::reset() {
    keys_.clear();  // the spare messages stay: they hold no state of the connection
    state_ = State::Command;
    payload_ = {};
    payloadGot_ = 0;
    ready_.reset();
    lengthGot_ = 0;
    length_ = 0;
}

void FrameDecoder::recycle(std::unique_ptr<Message> message) {
    if (!message || !message->dis || message->dos || spare_.size() >= kMaxSpareMessages) return;
    const size_t capacity = message->dis->buffer.capacity();
    if (capacity > kMaxSpareCapacity || spareBytes_ + capacity > kMaxSpareBytes)
        message->dis->buffer = {};
    spareBytes_ += message->dis->buffer.capacity();
    spare_.push_back(std::move(message));
}

void FrameDecoder::borrowPayload() {
    // A fresh frame's array: the spare message that will carry it lends its old one.
    if (payload_.capacity() == 0 && !spare_.empty()) {
        payload_.swap(spare_.back()->dis->buffer);
        spareBytes_ -= std::min(spareBytes_, payload_.capacity());
    }
}

void FrameDecoder::sizePayload(size_t length) {
    borrowPayload();
    payload_.resize(length);
}

void FrameDecoder::finish() {
    lastLength_ = static_cast<int>(length_);
    payload_.resize(length_);  // a reused array may be longer than this frame
    if (spare_.empty()) {
        ready_ = std::make_unique<Message>(command_, std::move(payload_));
        payload_ = {};
    } else {
        ready_ = std::move(spare_.back());
        spare_.pop_back();
        spareBytes_ -= std::min(spareBytes_, ready_->dis->buffer.capacity());
        ready_->command = command_;
        // Swaps: payload_ now holds the message's old array, size and all, for the next frame.
        ready_->dis->resetTo(payload_);
        if (payload_.capacity() > kMaxSpareCapacity) payload_ = {};
    }
    payloadGot_ = 0;
    state_ = State::Command;
}

size_t FrameDecoder::takeWholeFrame(const uint8_t* data, size_t n) {
    if (n < 3) return 0;
    const int start = keys_.position();
    const int8_t command = unscramble(data[0]);
    const size_t lengthBytes = forms_.uses3(command) ? 3 : 2;
    size_t length = 0;
    if (n >= 1 + lengthBytes) {
        if (lengthBytes == 3) {
            for (size_t b = 0; b < 3; ++b)
                length |= static_cast<size_t>(unscramble(data[1 + b]) + 128) << (8 * b);
        } else {
            const uint8_t hi = static_cast<uint8_t>(unscramble(data[1]));
            length = (static_cast<size_t>(hi) << 8) | static_cast<uint8_t>(unscramble(data[2]));
        }
        const size_t total = 1 + lengthBytes + length;
        if (n >= total) {
            const auto* src = reinterpret_cast<const int8_t*>(data + 1 + lengthBytes);
            command_ = command;
            length_ = static_cast<uint32_t>(length);
            sizePayload(length);
            keys_.applyCopy(payload_.data(), src, length);
            finish();
            return total;
        }
    }
    if (keys_.hasKey()) keys_.setPosition(start);
    return 0;
}

size_t FrameDecoder::feed(const uint8_t* data, size_t n) {
    size_t i = 0;
    while (i < n && !ready_) {
        switch (state_) {
            case State::Command:
                if (const size_t whole = takeWholeFrame(data + i, n - i)) {
                    i += whole;
                    break;
                }
                command_ = unscramble(data[i++]);
                lengthBytes_ = forms_.uses3(command_) ? 3 : 2;
                lengthGot_ = 0;
                length_ = 0;
                state_ = State::Length;
                break;
            case State::Length: {
                const int8_t b = unscramble(data[i++]);
                if (lengthBytes_ == 3) {
                    // Least significant byte first, each with its top bit flipped.
                    length_ |= static_cast<uint32_t>(b + 128) << (8 * lengthGot_);
                } else {
                    length_ = (length_ << 8) | static_cast<uint8_t>(b);
                }
                if (++lengthGot_ < lengthBytes_) break;
                if (length_ == 0) {
                    finish();
                } else {
                    state_ = State::Payload;
                    // A borrowed array keeps its old size: bytes are written over it, and it
                    // grows (zero-filled) only past that, as the frame's bytes arrive.
                    borrowPayload();
                    payloadGot_ = 0;
                    if (n - i < length_) payload_.reserve(std::min<size_t>(length_, kPartialReserve));
                }
                break;
            }
            case State::Payload: {
                const size_t have = payloadGot_;
                const size_t take = std::min(n - i, static_cast<size_t>(length_) - have);
                if (payload_.size() < have + take) payload_.resize(have + take);
                keys_.applyCopy(payload_.data() + have, reinterpret_cast<const int8_t*>(data + i), take);
                payloadGot_ += take;
                i += take;
                if (payloadGot_ == length_) {
                    payload_.resize(length_);
                    finish();
                }
                break;
            }
        }
    }
    return i;
}

}  // namespace KV_CLIENT_NS
