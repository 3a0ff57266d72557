/*
 * Cuts received bytes into command messages and turns outgoing payloads into scrambled frames.
 * Input collects in raw_, and next takes it through three stages: the plain key request, a wait
 * until keyMessage installs the key, then frames cut from the unscrambled bytes in plain_. One
 * feed may hold several frames, so next has to be called until it stops returning Frame. Both
 * directions share the key but keep their own position in it, so bytes must pass through in wire
 * order, exactly once. Once error_ is set, next keeps returning Error.
 */
#include "server/FrameCodec.h"

#include <fmt/format.h>

#include "server/ByteWriter.h"

namespace kvserver {

void FrameCodec::feed(std::span<const uint8_t> bytes) {
    raw_.insert(raw_.end(), bytes.begin(), bytes.end());
}

// Needs a non-empty key. The position wraps at its end: with a 3-byte key, the fourth byte uses
// key_[0] again.
uint8_t FrameCodec::readKey(uint8_t b) {
    uint8_t k = key_[curR_];
    if (++curR_ >= key_.size()) curR_ = 0;
    return b ^ k;
}

uint8_t FrameCodec::writeKey(uint8_t b) {
    uint8_t k = key_[curW_];
    if (++curW_ >= key_.size()) curW_ = 0;
    return b ^ k;
}

FrameCodec::Status FrameCodec::next(Message& out) {
    if (!error_.empty()) return Status::Error;
    if (!keyRequestSeen_) {
        if (raw_.size() < 3) {
            // Fail early on a first byte that cannot start a key request.
            if (!raw_.empty() && raw_[0] != 0xE5)
                error_ = fmt::format("first byte {:#04x} is not a key request", raw_[0]);
            if (raw_.size() == 2 && raw_[1] != 0) error_ = "key request with a payload";
            return error_.empty() ? Status::NeedMore : Status::Error;
        }
        if (raw_[0] != 0xE5 || raw_[1] != 0 || raw_[2] != 0) {
            error_ = fmt::format("expected key request E5 00 00, got {:02X} {:02X} {:02X}", raw_[0], raw_[1],
                                 raw_[2]);
            return Status::Error;
        }
        raw_.erase(raw_.begin(), raw_.begin() + 3);
        keyRequestSeen_ = true;
        out.command = kKeyCommand;
        out.payload.clear();
        return Status::Frame;
    }
    // Bytes that arrive together with the key request also end up here, and fail on the following
    // call.
    if (!keyed()) {
        // A well-behaved client sends nothing more until it has the key.
        if (!raw_.empty()) {
            error_ = "bytes before the key was sent";
            return Status::Error;
        }
        return Status::NeedMore;
    }
    if (!raw_.empty()) {
        // Frames already taken are dropped only when new input arrives, which saves an erase per
        // frame.
        if (plainPos_ > 0) {
            plain_.erase(plain_.begin(), plain_.begin() + static_cast<std::ptrdiff_t>(plainPos_));
            plainPos_ = 0;
        }
        for (uint8_t b : raw_) plain_.push_back(readKey(b));
        raw_.clear();
    }
    size_t left = plain_.size() - plainPos_;
    if (left < 3) return Status::NeedMore;
    const uint8_t* p = plain_.data() + plainPos_;
    size_t length = (static_cast<size_t>(p[1]) << 8) | p[2];
    // Checked before waiting for the payload, so an oversized announcement fails at once instead
    // of filling the buffer.
    if (length > maxPayload_) {
        error_ = fmt::format("frame of command {} announces {} bytes (limit {})", static_cast<int8_t>(p[0]),
                             length, maxPayload_);
        return Status::Error;
    }
    // The header stays unconsumed and is read again on the next call.
    if (left < 3 + length) return Status::NeedMore;
    out.command = static_cast<int8_t>(p[0]);
    out.payload.assign(p + 3, p + 3 + length);
    plainPos_ += 3 + length;
    if (plainPos_ == plain_.size()) {
        plain_.clear();
        plainPos_ = 0;
    }
    return Status::Frame;
}

std::vector<uint8_t> FrameCodec::keyMessage(std::span<const uint8_t> rawKey, const std::string& ip2,
                                            int32_t port2, bool isConnect2) {
    ByteWriter w;
    w.writeByte(static_cast<int>(rawKey.size()));
    w.writeBytes(rawKey);
    w.writeUTF(ip2);
    w.writeInt(port2);
    w.writeByte(isConnect2 ? 1 : 0);
    std::vector<uint8_t> frame;
    frame.push_back(static_cast<uint8_t>(kKeyCommand));
    frame.push_back(static_cast<uint8_t>(w.size() >> 8));
    frame.push_back(static_cast<uint8_t>(w.size()));
    frame.insert(frame.end(), w.bytes().begin(), w.bytes().end());

    // The client folds the received bytes into a running XOR; both sides use the result.
    key_.assign(rawKey.begin(), rawKey.end());
    // Runs in place from left to right, so key_[i - 1] is already folded: raw 1, 2, 3 becomes 1,
    // 3, 0.
    for (size_t i = 1; i < key_.size(); ++i) key_[i] ^= key_[i - 1];
    curR_ = curW_ = 0;
    return frame;
}

bool FrameCodec::usesLongLength(int8_t command, bool secondary) {
    switch (command) {
        case -87:
        case -74:
        case -67:
        case -66:
        case -32:
        case 11:
            return true;
        case -28:
        case 66:
            return !secondary;
        default:
            return false;
    }
}

std::optional<std::vector<uint8_t>> FrameCodec::encode(int8_t command, std::span<const uint8_t> payload) {
    std::vector<uint8_t> frame;
    if (!encodeTo(command, payload, frame)) return std::nullopt;
    return frame;
}

bool FrameCodec::encodeTo(int8_t command, std::span<const uint8_t> payload, std::vector<uint8_t>& out) {
    bool longLength = usesLongLength(command, secondary_);
    size_t limit = longLength ? 0xFFFFFF : 0xFFFF;
    // Refusing before the resize and the first writeKey leaves both out and the send position
    // untouched; a key byte used for an unsent frame would garble everything after it.
    if (payload.size() > limit || !keyed()) return false;
    const size_t n = payload.size();
    const size_t start = out.size();
    out.resize(start + (longLength ? 4 : 3) + n);
    uint8_t* p = out.data() + start;
    *p++ = writeKey(static_cast<uint8_t>(command));
    if (longLength) {
        // A length of 300 (0x00012C) goes out as AC 81 80 before the key is applied.
        for (int i = 0; i < 3; ++i) *p++ = writeKey(static_cast<uint8_t>(((n >> (8 * i)) & 0xFF) ^ 0x80));
    } else {
        *p++ = writeKey(static_cast<uint8_t>(n >> 8));
        *p++ = writeKey(static_cast<uint8_t>(n));
    }
    for (uint8_t b : payload) *p++ = writeKey(b);
    return true;
}

}  // namespace kvserver
