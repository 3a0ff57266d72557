#pragma once
// Rendered strings kept as textures, keyed by face, size, colour and text, least recently used
// out, so that a frame of unchanged text renders no glyphs.
#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>

#include "platform/Font.h"
#include "platform/Renderer.h"

namespace platform {

class TextCache {
  public:
    explicit TextCache(size_t capacity = 512) : capacity_(capacity ? capacity : 1) {}

    // The texture of `utf8` in `font` and `color`, rendered on a miss; null for empty text.
    TexturePtr get(Renderer& renderer, const Font& font, const std::string& utf8, Color color);
    // The text with a rim (Font::renderOutlined), kept the same way.
    TexturePtr getOutlined(Renderer& renderer, const Font& font, const std::string& utf8, Color color, Color rim,
                           int step);
    void clear();

    size_t size() const { return map_.size(); }
    size_t capacity() const { return capacity_; }
    uint64_t hits() const { return hits_; }
    uint64_t misses() const { return misses_; }
    void resetCounters() { hits_ = misses_ = 0; }

  private:
    TexturePtr find(const std::string& key);
    void insert(std::string key, const TexturePtr& texture);
    struct Entry {
        std::string key;
        TexturePtr texture;
    };
    size_t capacity_;
    std::list<Entry> order_;  // most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> map_;
    uint64_t hits_ = 0, misses_ = 0;
};

}  // namespace platform
