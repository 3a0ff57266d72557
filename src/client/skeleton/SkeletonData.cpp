/*
 * Looks up parts of a skeleton by name and supplies its page textures. The name searches are
 * linear and return the first match, with -1 or null for no match.
 */
#include "skeleton/SkeletonData.h"

#include "app/Main.h"
#include "platform/Host.h"

namespace KV_CLIENT_NS {

int SkeletonData::findBone(const std::string& n) const {
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == n) return static_cast<int>(i);
    return -1;
}

int SkeletonData::findSlot(const std::string& n) const {
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].name == n) return static_cast<int>(i);
    return -1;
}

// The pointer refers into the animations vector, so it is valid only while this data lives and
// that vector is unchanged.
const Animation* SkeletonData::findAnimation(const std::string& n) const {
    for (const Animation& a : animations)
        if (a.name == n) return &a;
    return nullptr;
}

int SkeletonData::findAttachment(int slot, const std::string& n) const {
    if (slot < 0 || static_cast<size_t>(slot) >= slotAttachments.size()) return -1;
    const auto& names = slotAttachments[static_cast<size_t>(slot)];
    auto it = names.find(n);
    return it == names.end() ? -1 : it->second;
}

// Returns a reference, hence the static empty pointer for a page out of range. The texture member
// is mutable, so data shared as const can still create it late; the kept pixels make it possible
// to build it again.
const platform::TexturePtr& SkeletonData::pageTexture(int page) const {
    static const platform::TexturePtr none;
    if (page < 0 || static_cast<size_t>(page) >= pages.size()) return none;
    const AtlasPage& p = pages[static_cast<size_t>(page)];
    // A texture of a renderer that has gone away is made again on the current one.
    if (p.texture && p.texture->alive()) return p.texture;
    p.texture.reset();
    if (Main::engine && !p.argb.empty())
        p.texture = Main::engine->renderer().textureFromArgb(p.argb.data(), p.width, p.height);
    return p.texture;
}

}  // namespace KV_CLIENT_NS
