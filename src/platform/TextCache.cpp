/*
 * Keeps rendered text textures in a list ordered by use, with a hash map from key to list
 * position. get and getOutlined build a key, ask find, and on a miss render and insert. The map
 * and the list must hold the same entries, so both change together.
 */
#include "platform/TextCache.h"

namespace platform {
namespace {
uint32_t pack(Color c) {
    return (uint32_t{c.a} << 24) | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
}

// The caller appends the text last, so a ':' inside it can't be mistaken for a separator.
std::string keyOf(const Font& font, Color color, const std::string& utf8, size_t extra) {
    std::string key;
    key.reserve(utf8.size() + 24 + extra);
    key.append(std::to_string(font.id())).push_back(':');
    key.append(std::to_string(font.pixelSize())).push_back(':');
    key.append(std::to_string(pack(color))).push_back(':');
    return key;
}
}  // namespace

TexturePtr TextCache::find(const std::string& key) {
    auto it = map_.find(key);
    if (it == map_.end()) return nullptr;
    ++hits_;
    // splice moves the node without invalidating iterators, so those in map_ stay good.
    order_.splice(order_.begin(), order_, it->second);
    return it->second->texture;
}

// Expects a key that is not present.
void TextCache::insert(std::string key, const TexturePtr& texture) {
    if (map_.size() >= capacity_) {
        // The map goes first, as the key is read from the list entry.
        map_.erase(order_.back().key);
        order_.pop_back();
    }
    order_.push_front(Entry{key, texture});
    map_.emplace(std::move(key), order_.begin());
}

TexturePtr TextCache::get(Renderer& renderer, const Font& font, const std::string& utf8, Color color) {
    if (utf8.empty()) return nullptr;
    std::string key = keyOf(font, color, utf8, 0);
    key.append(utf8);
    if (TexturePtr t = find(key)) return t;
    ++misses_;
    TexturePtr texture = font.render(renderer, utf8, color);
    // A failed render is not kept; the next call tries again.
    if (!texture) return nullptr;
    insert(std::move(key), texture);
    return texture;
}

TexturePtr TextCache::getOutlined(Renderer& renderer, const Font& font, const std::string& utf8, Color color,
                                  Color rim, int step) {
    if (utf8.empty()) return nullptr;
    // Plain keys start with a digit, so this one can't meet them.
    std::string key = "o" + keyOf(font, color, utf8, 16);
    key.append(std::to_string(pack(rim))).push_back('/');
    key.append(std::to_string(step)).push_back(':');
    key.append(utf8);
    if (TexturePtr t = find(key)) return t;
    ++misses_;
    TexturePtr texture = font.renderOutlined(renderer, utf8, color, rim, step);
    if (!texture) return nullptr;
    insert(std::move(key), texture);
    return texture;
}

void TextCache::clear() {
    map_.clear();
    order_.clear();
}

}  // namespace platform
