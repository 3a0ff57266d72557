#include "net/FrameCodec.h"

#include <algorithm>
#include <cstring>

namespace KV_CLIENT_NS {
namespace {
constexpr size_t kRepeatedKeyMin = 1024;
// Idle blocks a pool keeps: the next reads allocate nothing.
constexpr size_t kIdleBlocks = 2;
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

ReadBlock* ReadBlockPool::acquire(size_t capacity) {
    if (idle_ > 0) {
        for (auto& b : blocks_) {
            if (b->users == 0 && b->capacity >= capacity) {
                --idle_;
                b->users = 1;
                return b.get();
            }
        }
    }
    auto block = std::make_unique<ReadBlock>();
    block->bytes = std::make_unique_for_overwrite<int8_t[]>(capacity);
    block->capacity = capacity;
    block->users = 1;
    blocks_.push_back(std::move(block));
    return blocks_.back().get();
}

void ReadBlockPool::release(ReadBlock* block) {
    if (!block || block->users == 0) return;
    if (--block->users > 0) return;
    // A few usual blocks stay for the next reads; larger ones (a long frame's) go at once.
    if (block->capacity <= FrameDecoder::kBlockBytes && idle_ < kIdleBlocks) {
        ++idle_;
        return;
    }
    for (size_t i = 0; i < blocks_.size(); ++i) {
        if (blocks_[i].get() != block) continue;
        blocks_[i] = std::move(blocks_.back());
        blocks_.pop_back();
        return;
    }
}

ReadBlock* ReadBlockPool::renew(ReadBlock* current, size_t capacity) {
    // A block left large by a long frame is not kept for the usual reads.
    const bool fits = current && current->capacity >= capacity &&
                      current->capacity <= 2 * std::max(capacity, FrameDecoder::kBlockBytes);
    if (fits && current->users == 1) return current;
    return acquire(capacity);
}

void FrameDecoder::setKey(std::span<const int8_t> key) {
    keys_.setKey(key);
    keys_.apply(base_ + cut_, end_ - cut_);
}

void FrameDecoder::reset() {
    keys_.clear();
    if (block_) blocks_.release(block_);
    block_ = nullptr;
    base_ = nullptr;
    cut_ = end_ = 0;
}

size_t FrameDecoder::announcedTotal() const {
    const size_t left = end_ - cut_;
    if (left < 3) return 0;
    const int8_t* p = base_ + cut_;
    if (!forms_.uses3(p[0]))
        return 3 + (static_cast<size_t>(static_cast<uint8_t>(p[1])) << 8 | static_cast<uint8_t>(p[2]));
    if (left < 4) return 0;
    size_t length = 0;
    for (int b = 0; b < 3; ++b)
        length |= static_cast<size_t>(static_cast<uint8_t>(p[1 + b]) ^ 0x80) << (8 * b);
    return 4 + length;
}

void FrameDecoder::moveToNewBlock(size_t n) {
    const size_t tail = end_ - cut_;
    const size_t need = tail + n;
    size_t capacity = std::max(blockBytes_, need);
    if (tail > 0) {
        // A long frame in progress gets room to grow: twice what has come of it, or what it
        // announced if that is less. It is moved a few times, not once per read, and a lying
        // length reserves nothing.
        size_t room = 2 * need;
        if (const size_t total = announcedTotal(); total > 0) room = std::min(room, total);
        capacity = std::max(capacity, room);
    }
    // The frame in progress is copied before the old block can be released (and reused).
    ReadBlock* fresh = block_ ? blocks_.renew(block_, capacity) : blocks_.acquire(capacity);
    if (fresh == block_) {
        std::memmove(base_, base_ + cut_, tail);
    } else {
        if (tail > 0) std::memcpy(fresh->bytes.get(), base_ + cut_, tail);
        if (block_) blocks_.release(block_);
    }
    block_ = fresh;
    base_ = fresh->bytes.get();
    cut_ = 0;
    end_ = tail;
}

void FrameDecoder::append(const uint8_t* data, size_t n) {
    if (n == 0) return;
    if (needsNewBlock(n)) moveToNewBlock(n);
    keys_.applyCopy(base_ + end_, reinterpret_cast<const int8_t*>(data), n);  // a plain copy without key
    end_ += n;
}

}  // namespace KV_CLIENT_NS
