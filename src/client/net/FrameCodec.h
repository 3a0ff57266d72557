#pragma once
// The byte level of a session, independent of any socket: the key stream that scrambles each
// byte, the frame encoder of the sending side and the incremental frame decoder of the
// receiving side. The decoder takes bytes as they arrive, in any split, and never allocates
// ahead of the bytes that arrived.
#include <algorithm>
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

// One received frame: its command and a view of its payload inside the read block holding it.
struct FrameView {
    const int8_t* data = nullptr;
    uint32_t length = 0;
    // The signed command byte, widened: a store of a byte type could alias anything, and the
    // cutting loop would reload every field it uses after each frame.
    int32_t command = 0;
    std::span<const int8_t> payload() const { return {data, length}; }
};

// A run of unscrambled stream bytes that frames are cut from. The decoder only writes behind the
// frames it has cut and readers of cut frames only read, so one block serves both threads at once.
struct ReadBlock {
    std::unique_ptr<int8_t[]> bytes;
    size_t capacity = 0;
    size_t users = 0;  // the decoder while it writes into it, and each holder of frames cut from it
};

// Where a decoder takes its blocks from and gives them back.
class ReadBlockSource {
  public:
    virtual ~ReadBlockSource() = default;
    // A block of at least `capacity` bytes, with one user.
    virtual ReadBlock* acquire(size_t capacity) = 0;
    // One user fewer; a block nobody uses is kept for reuse (a few of them) or freed.
    virtual void release(ReadBlock* block) = 0;
    // For a decoder whose block is full: the same block again when nobody else reads from it
    // and it has the room (the decoder then starts over at its front, where the cache is warm),
    // otherwise a fresh one as acquire() gives; the decoder releases the old one once it has
    // copied what it still needs from it.
    virtual ReadBlock* renew(ReadBlock* current, size_t capacity) = 0;
};

// Owns the blocks. Not locked: whoever shares it between threads guards it.
class ReadBlockPool : public ReadBlockSource {
  public:
    ReadBlock* acquire(size_t capacity) override;
    void release(ReadBlock* block) override;
    ReadBlock* renew(ReadBlock* current, size_t capacity) override;
    size_t blockCount() const { return blocks_.size(); }
    // A further user of a block that is in use (a batch of frames cut from it).
    static void addUser(ReadBlock* block) { ++block->users; }

  private:
    std::vector<std::unique_ptr<ReadBlock>> blocks_;
    size_t idle_ = 0;
};

// Cuts the received stream into frames. Each read is copied once, unscrambled in the copy, into
// the current block behind the bytes not yet cut; next() then cuts whole frames off the front as
// views into the block, a few instructions each. A block is never written where frames were cut,
// so their views stay valid while the block has users, however much more arrives. Memory follows
// the bytes that arrived: an announced length reserves nothing.
class FrameDecoder {
  public:
    // The usual block: many reads of small frames, several of the largest 2-byte-length frames.
    static constexpr size_t kBlockBytes = 512 * 1024;

    FrameDecoder(const LengthForms& forms, ReadBlockSource& blocks) : forms_(forms), blocks_(blocks) {}
    ~FrameDecoder() { reset(); }
    FrameDecoder(const FrameDecoder&) = delete;
    FrameDecoder& operator=(const FrameDecoder&) = delete;

    // From now on bytes are unscrambled, including those taken in and not yet cut (the rest of
    // the read that brought the key message).
    void setKey(std::span<const int8_t> key);
    bool hasKey() const { return keys_.hasKey(); }
    int keyPosition() const { return keys_.position(); }
    // Forgets the key, its position and any partial frame, and gives its block back.
    void reset();
    // The usual block size from the next block on; small ones let tests and fuzzing reach the
    // moves between blocks with little data.
    void setBlockBytes(size_t bytes) { blockBytes_ = std::max<size_t>(bytes, 16); }

    // Takes in the bytes of one read.
    void append(const uint8_t* data, size_t n);
    // Bytes still missing of the frame in progress, when its header is complete (0 otherwise).
    size_t frameRemaining() const {
        const size_t total = announcedTotal();
        return total > end_ - cut_ ? total - (end_ - cut_) : 0;
    }
    // Whether append() of n bytes starts a new block (so frames cut so far lie in the old one).
    bool needsNewBlock(size_t n) const { return !block_ || block_->capacity - end_ < n; }
    // Cuts every whole frame off the bytes taken in, appending each to `out`, and stops after a
    // frame of command `stop` (the key message: its key is installed before the bytes after it
    // are read); true when it stopped there. The bytes left are no whole frame otherwise.
    bool cutInto(std::vector<FrameView>& out, int32_t stop) {
        // Locals and a frame built in place: nothing is reloaded or forwarded between frames.
        const int8_t* const base = base_;
        const size_t end = end_;
        size_t cut = cut_;
        bool stopped = false;
        size_t head, length;
        while (wholeFrameAt(base + cut, end - cut, head, length)) {
            const int8_t* p = base + cut;
            const int32_t command = p[0];
            out.push_back(FrameView{p + head, static_cast<uint32_t>(length), command});
            cut += head + length;
            if (command == stop) {
                stopped = true;
                break;
            }
        }
        cut_ = cut;
        return stopped;
    }
    // Cuts the next whole frame; false when what is left is no whole frame.
    bool next(FrameView& frame) {
        size_t head, length;
        if (!wholeFrameAt(base_ + cut_, end_ - cut_, head, length)) return false;
        const int8_t* p = base_ + cut_;
        frame = FrameView{p + head, static_cast<uint32_t>(length), p[0]};
        cut_ += head + length;
        return true;
    }
    // The block that the frames cut since the last append() lie in.
    ReadBlock* block() const { return block_; }
    // True while a frame has started but not ended.
    bool inFrame() const { return cut_ < end_; }
    // Memory held for the frame in progress and those to come.
    size_t bufferedCapacity() const { return block_ ? block_->capacity : 0; }

  private:
    // Whether the `left` bytes at p start with a whole frame, and its header and payload sizes.
    // Every length is checked against the bytes there before anything reads past the header.
    bool wholeFrameAt(const int8_t* p, size_t left, size_t& head, size_t& length) const {
        if (left < 3) return false;
        if (forms_.uses3(p[0])) {
            // Least significant byte first, each with its top bit flipped.
            if (left < 4) return false;
            head = 4;
            length = static_cast<size_t>(static_cast<uint8_t>(p[1]) ^ 0x80) |
                     static_cast<size_t>(static_cast<uint8_t>(p[2]) ^ 0x80) << 8 |
                     static_cast<size_t>(static_cast<uint8_t>(p[3]) ^ 0x80) << 16;
        } else {
            head = 3;
            length = static_cast<size_t>(static_cast<uint8_t>(p[1])) << 8 | static_cast<uint8_t>(p[2]);
        }
        return left - head >= length;
    }
    // Moves the bytes not yet cut to a block with room for them and `n` more.
    void moveToNewBlock(size_t n);
    // Header and payload size of the frame in progress, or 0 while its header is incomplete.
    size_t announcedTotal() const;

    LengthForms forms_;
    KeyStream keys_;
    ReadBlockSource& blocks_;
    size_t blockBytes_ = kBlockBytes;
    ReadBlock* block_ = nullptr;
    int8_t* base_ = nullptr;
    size_t cut_ = 0;  // bytes of the block cut into frames
    size_t end_ = 0;  // bytes of the block written
};

}  // namespace KV_CLIENT_NS
