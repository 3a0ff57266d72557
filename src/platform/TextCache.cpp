#include "platform/TextCache.h"

namespace platform {

TexturePtr TextCache::get(Renderer& renderer, const Font& font, const std::string& utf8, Color color) {
    if (utf8.empty()) return nullptr;
    std::string key;
    key.reserve(utf8.size() + 24);
    key.append(std::to_string(font.id())).push_back(':');
    key.append(std::to_string(font.pixelSize())).push_back(':');
    const uint32_t packed =
        (uint32_t{color.a} << 24) | (uint32_t{color.r} << 16) | (uint32_t{color.g} << 8) | color.b;
    key.append(std::to_string(packed)).push_back(':');
    key.append(utf8);
    if (auto it = map_.find(key); it != map_.end()) {
        ++hits_;
        order_.splice(order_.begin(), order_, it->second);
        return it->second->texture;
    }
    ++misses_;
    TexturePtr texture = font.render(renderer, utf8, color);
    if (!texture) return nullptr;
    if (map_.size() >= capacity_) {
        map_.erase(order_.back().key);
        order_.pop_back();
    }
    order_.push_front(Entry{key, texture});
    map_.emplace(std::move(key), order_.begin());
    return texture;
}

void TextCache::clear() {
    map_.clear();
    order_.clear();
}

}  // namespace platform
