/*
 * Parses a bundle's atlas and skeleton JSON into a SkeletonData and checks it on the way, so that
 * later code can use the stored indices directly. The atlas comes first because attachments refer
 * to its regions. Bones, slots, attachments and animations follow in that order, each resolving
 * names against what was read before. A failed check throws, and readSkeleton turns that into a
 * null result with an error text, so a half-filled skeleton never reaches the caller.
 */
#include "skeleton/SkeletonJson.h"

#include <fmt/format.h>

#include <cmath>
#include <nlohmann/json.hpp>

namespace KV_CLIENT_NS {
namespace {
using nlohmann::json;

// Thrown by the helpers below and caught in readSkeleton. It does not derive from std::exception,
// so it needs its own catch clause.
struct Bad {
    std::string what;
};

// The fallback covers an absent key only; a key present with null or text is an error. The range
// is checked on the double, before the cast, because a value such as 1e300 does not fit in a
// float.
float number(const json& o, const char* key, float fallback) {
    auto it = o.find(key);
    if (it == o.end()) return fallback;
    if (!it->is_number()) throw Bad{fmt::format("\"{}\" is not a number", key)};
    const double v = it->get<double>();
    if (!std::isfinite(v) || std::fabs(v) > SkeletonLimits::kMaxCoordinate)
        throw Bad{fmt::format("\"{}\" out of range", key)};
    return static_cast<float>(v);
}

// A null value counts as absent. With required set to false, absence gives an empty string, which
// callers take as "not named"; an empty string that is present passes even when required.
std::string text(const json& o, const char* key, bool required = true) {
    auto it = o.find(key);
    if (it == o.end() || it->is_null()) {
        if (required) throw Bad{fmt::format("\"{}\" missing", key)};
        return {};
    }
    if (!it->is_string()) throw Bad{fmt::format("\"{}\" is not a text", key)};
    return it->get<std::string>();
}

// An absent member reads as an empty container, so callers can loop without a special case. The
// empties are static because a reference is returned; otherwise the reference points into o and
// must not outlive it.
const json& member(const json& o, const char* key, json::value_t type) {
    static const json emptyObject = json::object(), emptyArray = json::array();
    auto it = o.find(key);
    if (it == o.end()) return type == json::value_t::array ? emptyArray : emptyObject;
    if (it->type() != type) throw Bad{fmt::format("\"{}\" has the wrong type", key)};
    return *it;
}

void limit(size_t n, size_t cap, const char* what) {
    if (n > cap) throw Bad{fmt::format("{} {}, more than {}", n, what, cap)};
}

// Takes exactly eight hex digits in either case and passes the bytes on in written order:
// "ff8000ff" gives 255, 128, 0, 255.
platform::Color color(const std::string& hex) {
    if (hex.size() != 8) throw Bad{"colour " + hex};
    uint32_t v = 0;
    for (char ch : hex) {
        int d = ch >= '0' && ch <= '9'   ? ch - '0'
                : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                         : -1;
        if (d < 0) throw Bad{"colour " + hex};
        v = v << 4 | static_cast<uint32_t>(d);
    }
    return platform::Color{static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
                           static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
}

std::vector<float> numbers(const json& o, const char* key, size_t cap) {
    const json& a = member(o, key, json::value_t::array);
    // The count is checked before the reserve, so an oversized array is refused without allocating
    // for it.
    limit(a.size(), cap, key);
    std::vector<float> out;
    out.reserve(a.size());
    for (const json& v : a) {
        if (!v.is_number()) throw Bad{fmt::format("\"{}\" holds a non-number", key)};
        const double d = v.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > SkeletonLimits::kMaxCoordinate)
            throw Bad{fmt::format("\"{}\" out of range", key)};
        out.push_back(static_cast<float>(d));
    }
    return out;
}

// Pages are read before regions because each region finds its page by name among those already
// stored, and its rectangle is checked against that page's size.
void readAtlas(const platform::bundle::Bundle& b, SkeletonData& d) {
    // With exceptions switched off, a parse error gives a discarded value, which is not an object
    // and so fails the next check.
    const json atlas = json::parse(b.atlasJson, nullptr, false);
    if (!atlas.is_object()) throw Bad{"atlas is not JSON"};
    const json& pages = member(atlas, "pages", json::value_t::array);
    if (pages.empty()) throw Bad{"atlas without pages"};
    limit(pages.size(), platform::bundle::kMaxPages, "pages");
    for (const json& p : pages) {
        if (!p.is_object()) throw Bad{"page entry"};
        AtlasPage page;
        page.name = text(p, "name");
        page.width = static_cast<int>(number(p, "width", 0));
        page.height = static_cast<int>(number(p, "height", 0));
        const platform::bundle::Page* png = nullptr;
        // There is no break, so if several bundle pages share the name, the last one is used.
        for (const auto& candidate : b.pages)
            if (candidate.name == page.name) png = &candidate;
        if (!png) throw Bad{"no PNG for page " + page.name};
        int w = 0, h = 0;
        // The size is read from the header before anything is decoded.
        if (!platform::bundle::pngSize(png->png.data(), png->png.size(), w, h) || w != page.width ||
            h != page.height || w > platform::bundle::kMaxPageSide || h > platform::bundle::kMaxPageSide)
            throw Bad{fmt::format("page {} is not a PNG of {}x{} within {}", page.name, page.width,
                                  page.height, platform::bundle::kMaxPageSide)};
        // The decoder reports the size again through w and h, and it must still match, because
        // regions and texture creation rely on the page's width and height describing the argb
        // buffer.
        if (!platform::Renderer::decodePixels(png->png.data(), png->png.size(), page.argb, w, h) ||
            w != page.width || h != page.height)
            throw Bad{"page " + page.name + " does not decode"};
        d.pages.push_back(std::move(page));
    }
    const json& regions = member(atlas, "regions", json::value_t::array);
    limit(regions.size(), SkeletonLimits::kRegions, "regions");
    for (const json& r : regions) {
        if (!r.is_object()) throw Bad{"region entry"};
        AtlasRegion region;
        region.name = text(r, "name");
        const std::string page = text(r, "page");
        // Starts at -1 instead of the field's default of 0, so that an unknown page name is
        // noticed and not taken for the first page.
        region.page = -1;
        for (size_t i = 0; i < d.pages.size(); ++i)
            if (d.pages[i].name == page) region.page = static_cast<int>(i);
        if (region.page < 0) throw Bad{"region " + region.name + " on an unknown page"};
        region.x = static_cast<int>(number(r, "x", 0));
        region.y = static_cast<int>(number(r, "y", 0));
        region.width = static_cast<int>(number(r, "width", 0));
        region.height = static_cast<int>(number(r, "height", 0));
        const AtlasPage& pg = d.pages[static_cast<size_t>(region.page)];
        // Touching the edge is allowed: on a page 256 wide, x 200 with width 56 ends at 256 and
        // passes, while width 57 is refused. Empty regions are refused as well.
        if (region.x < 0 || region.y < 0 || region.width <= 0 || region.height <= 0 ||
            region.x + region.width > pg.width || region.y + region.height > pg.height)
            throw Bad{"region " + region.name + " outside its page"};
        d.regions.push_back(std::move(region));
    }
}

// Throws when the name is unknown, unlike the find methods of SkeletonData, so the result can be
// used as an index without a test.
int regionIndex(const SkeletonData& d, const std::string& name) {
    for (size_t i = 0; i < d.regions.size(); ++i)
        if (d.regions[i].name == name) return static_cast<int>(i);
    throw Bad{"unknown region " + name};
}

// Needs the regions and bones of d to be complete, since region names and weighted bone indices
// are checked against them. Without a "type" the attachment is a region, and without a "region"
// its own name is looked up in the atlas.
AttachmentData readAttachment(const SkeletonData& d, const std::string& name, const json& a) {
    if (!a.is_object()) throw Bad{"attachment " + name};
    AttachmentData at;
    at.name = name;
    const std::string type = a.contains("type") ? text(a, "type") : "region";
    at.region = regionIndex(d, a.contains("region") ? text(a, "region") : name);
    if (type == "region") {
        at.type = AttachmentData::Type::Region;
        at.x = number(a, "x", 0);
        at.y = number(a, "y", 0);
        at.rotation = number(a, "rotation", 0);
        at.scaleX = number(a, "scaleX", 1);
        at.scaleY = number(a, "scaleY", 1);
        const AtlasRegion& r = d.regions[static_cast<size_t>(at.region)];
        // Without an explicit size the rectangle takes the region's pixel size, one skeleton unit
        // per pixel.
        at.width = number(a, "width", static_cast<float>(r.width));
        at.height = number(a, "height", static_cast<float>(r.height));
        return at;
    }
    if (type != "mesh") throw Bad{"attachment type " + type};
    at.type = AttachmentData::Type::Mesh;
    at.uvs = numbers(a, "uvs", SkeletonLimits::kMeshVertices * 2);
    // Two numbers per vertex, so six is the least that makes one triangle, and an odd count would
    // leave half a vertex.
    if (at.uvs.size() < 6 || at.uvs.size() % 2) throw Bad{"mesh " + name + ": uvs"};
    at.vertexCount = static_cast<int>(at.uvs.size() / 2);
    // A weighted vertex takes at most 1 + 8 x 4 = 33 numbers, so this cap of 64 per vertex admits
    // every list the walk below can accept.
    at.vertices = numbers(a, "vertices", SkeletonLimits::kMeshVertices * 2 * 4 * 8);
    const std::vector<float> tri = numbers(a, "triangles", SkeletonLimits::kMeshIndices);
    if (tri.empty() || tri.size() % 3) throw Bad{"mesh " + name + ": triangles"};
    // Indices arrive as floats, so each must be whole as well as in range: with 4 vertices, 0 to 3
    // pass, while 4 and 1.5 are refused.
    for (float t : tri) {
        if (t < 0 || t >= static_cast<float>(at.vertexCount) || t != std::floor(t))
            throw Bad{"mesh " + name + ": index"};
        at.triangles.push_back(static_cast<int>(t));
    }
    // Equal lengths mean plain x, y pairs. This cannot be mistaken for a valid weighted list,
    // which needs at least 5 numbers per vertex (a count and one bone) against 2 texture
    // coordinates.
    if (at.vertices.size() == at.uvs.size()) return at;
    // Weighted: walk the per-vertex bone lists and check every index.
    at.weighted = true;
    size_t p = 0;
    for (int v = 0; v < at.vertexCount; ++v) {
        if (p >= at.vertices.size()) throw Bad{"mesh " + name + ": weights cut"};
        // The count decides how far the vertex reaches: 2 bones take 1 + 2 x 4 = 9 numbers. It
        // must be a whole number from 1 to 8.
        const float count = at.vertices[p++];
        if (count < 1 || count > 8 || count != std::floor(count)) throw Bad{"mesh " + name + ": bone count"};
        for (int k = 0; k < static_cast<int>(count); ++k) {
            // p never passes the end of the list, so the unsigned subtraction cannot wrap.
            // Checking for four numbers first lets the bone index be read and the group skipped.
            if (at.vertices.size() - p < 4) throw Bad{"mesh " + name + ": weights cut"};
            const float bone = at.vertices[p];
            if (bone < 0 || bone >= static_cast<float>(d.bones.size()) || bone != std::floor(bone))
                throw Bad{"mesh " + name + ": bone index"};
            p += 4;
        }
    }
    // The walk must end exactly at the end of the list; a remainder means that the counts and the
    // data do not agree.
    if (p != at.vertices.size()) throw Bad{"mesh " + name + ": weights left over"};
    return at;
}

// The caller sets t.type first, because it decides which fields of a key are read. The values
// count matters only for bone timelines, d and slot only for attachment ones. Every key adds one
// entry to times and stepped, plus its values or one attachment, so the lists stay aligned by key.
void readKeys(const json& keys, Timeline& t, int values, const SkeletonData* d = nullptr, int slot = -1) {
    if (!keys.is_array() || keys.empty()) throw Bad{"timeline without keys"};
    limit(keys.size(), SkeletonLimits::kKeys, "keys");
    float last = 0;
    for (const json& k : keys) {
        if (!k.is_object()) throw Bad{"key"};
        const float time = number(k, "time", 0);
        // Equal times are allowed, going back is not: 0, 0.5, 0.5 passes and 0.5, 0.4 fails. The
        // order also makes the last key the latest one, which the duration relies on.
        if (time < 0 || (!t.times.empty() && time < last)) throw Bad{"key times go back"};
        last = time;
        t.times.push_back(time);
        // Only the text "stepped" sets the flag; a key with any other curve, or none, is stored as
        // not stepped.
        const bool stepped = k.contains("curve") && k["curve"].is_string() && k["curve"] == "stepped";
        t.stepped.push_back(stepped ? 1 : 0);
        if (t.type == Timeline::Type::Attachment) {
            const std::string n = text(k, "name", false);
            // A key with no name, a null one or an empty one stores -1, so the slot shows nothing
            // from then on. A name must belong to this slot; the same name under another slot does
            // not count.
            int index = -1;
            if (!n.empty()) {
                index = d->findAttachment(slot, n);
                if (index < 0) throw Bad{"key names unknown attachment " + n};
            }
            t.attachments.push_back(index);
        } else if (values == 1) {
            t.values.push_back(number(k, "angle", 0));
        } else {
            // An omitted scale component reads as 1, since 0 would flatten the bone, while an
            // omitted translation reads as 0.
            const float fallback = t.type == Timeline::Type::Scale ? 1.0f : 0.0f;
            t.values.push_back(number(k, "x", fallback));
            t.values.push_back(number(k, "y", fallback));
        }
    }
}

// The sections are read in order of dependence, whatever their order in the text: slots name
// bones, attachments name slots, and animations name all three.
void readSkeletonText(const std::string& textJson, SkeletonData& d) {
    const json s = json::parse(textJson, nullptr, false);
    if (!s.is_object()) throw Bad{"skeleton is not JSON"};
    d.name = text(member(s, "skeleton", json::value_t::object), "name", false);
    const json& bones = member(s, "bones", json::value_t::array);
    if (bones.empty()) throw Bad{"no bones"};
    limit(bones.size(), SkeletonLimits::kBones, "bones");
    for (const json& b : bones) {
        if (!b.is_object()) throw Bad{"bone entry"};
        BoneData bone;
        bone.name = text(b, "name");
        // Names must be unique because later sections refer to bones by name and findBone returns
        // the first match only.
        if (d.findBone(bone.name) >= 0) throw Bad{"bone " + bone.name + " twice"};
        const std::string parent = text(b, "parent", false);
        if (!parent.empty()) {
            // Only bones already stored can be found, so a parent's index is always lower than its
            // child's. Skeleton::updateWorldTransform depends on this to finish all bones in one
            // forward pass.
            bone.parent = d.findBone(parent);
            if (bone.parent < 0) throw Bad{"bone " + bone.name + ": parent not listed before it"};
        } else if (!d.bones.empty()) {
            throw Bad{"a second root bone " + bone.name};
        }
        bone.x = number(b, "x", 0);
        bone.y = number(b, "y", 0);
        bone.rotation = number(b, "rotation", 0);
        bone.scaleX = number(b, "scaleX", 1);
        bone.scaleY = number(b, "scaleY", 1);
        d.bones.push_back(std::move(bone));
    }
    const json& slots = member(s, "slots", json::value_t::array);
    limit(slots.size(), SkeletonLimits::kSlots, "slots");
    // The names are held back here because the attachments they refer to are read later; they
    // become indices once those exist. Entry i belongs to slot i.
    std::vector<std::string> setupAttachment;
    for (const json& sl : slots) {
        if (!sl.is_object()) throw Bad{"slot entry"};
        SlotData slot;
        slot.name = text(sl, "name");
        if (d.findSlot(slot.name) >= 0) throw Bad{"slot " + slot.name + " twice"};
        slot.bone = d.findBone(text(sl, "bone"));
        if (slot.bone < 0) throw Bad{"slot " + slot.name + " on an unknown bone"};
        if (sl.contains("color")) slot.color = color(text(sl, "color"));
        setupAttachment.push_back(text(sl, "attachment", false));
        d.slots.push_back(std::move(slot));
    }
    // Sized before the attachments are read, so every slot has a map, even one that stays empty.
    d.slotAttachments.resize(d.slots.size());
    const json& attachments = member(s, "attachments", json::value_t::object);
    for (auto it = attachments.begin(); it != attachments.end(); ++it) {
        const int slot = d.findSlot(it.key());
        if (slot < 0 || !it->is_object()) throw Bad{"attachments of unknown slot " + it.key()};
        for (auto a = it->begin(); a != it->end(); ++a) {
            // Counts the attachment about to be added, so the cap is enforced across all slots
            // together and before the work of reading it.
            limit(d.attachments.size() + 1, SkeletonLimits::kAttachments, "attachments");
            d.attachments.push_back(readAttachment(d, a.key(), *a));
            d.slotAttachments[static_cast<size_t>(slot)][a.key()] =
                static_cast<int>(d.attachments.size() - 1);
        }
    }
    // A slot that names no setup attachment keeps -1; one that names an attachment it does not
    // have makes the whole skeleton fail.
    for (size_t i = 0; i < d.slots.size(); ++i) {
        if (setupAttachment[i].empty()) continue;
        d.slots[i].attachment = d.findAttachment(static_cast<int>(i), setupAttachment[i]);
        if (d.slots[i].attachment < 0) throw Bad{"slot " + d.slots[i].name + ": unknown attachment"};
    }
    const json& animations = member(s, "animations", json::value_t::object);
    limit(animations.size(), SkeletonLimits::kAnimations, "animations");
    for (auto it = animations.begin(); it != animations.end(); ++it) {
        if (!it->is_object()) throw Bad{"animation " + it.key()};
        Animation anim;
        anim.name = it.key();
        const json& boneTimelines = member(*it, "bones", json::value_t::object);
        for (auto b = boneTimelines.begin(); b != boneTimelines.end(); ++b) {
            const int bone = d.findBone(b.key());
            if (bone < 0 || !b->is_object())
                throw Bad{"animation " + anim.name + ": unknown bone " + b.key()};
            for (auto kind = b->begin(); kind != b->end(); ++kind) {
                Timeline t;
                t.target = bone;
                // Translate and scale carry x and y; only rotate lowers this to a single angle.
                int values = 2;
                if (kind.key() == "rotate") {
                    t.type = Timeline::Type::Rotate;
                    values = 1;
                } else if (kind.key() == "translate") {
                    t.type = Timeline::Type::Translate;
                } else if (kind.key() == "scale") {
                    t.type = Timeline::Type::Scale;
                } else {
                    throw Bad{"timeline kind " + kind.key()};
                }
                readKeys(*kind, t, values);
                anim.timelines.push_back(std::move(t));
            }
        }
        const json& slotTimelines = member(*it, "slots", json::value_t::object);
        for (auto sl = slotTimelines.begin(); sl != slotTimelines.end(); ++sl) {
            const int slot = d.findSlot(sl.key());
            if (slot < 0 || !sl->is_object())
                throw Bad{"animation " + anim.name + ": unknown slot " + sl.key()};
            for (auto kind = sl->begin(); kind != sl->end(); ++kind) {
                if (kind.key() != "attachment") throw Bad{"slot timeline kind " + kind.key()};
                Timeline t;
                t.type = Timeline::Type::Attachment;
                t.target = slot;
                // The attachment names in the keys are resolved now, against this slot's own map,
                // so playback works with indices and needs no text lookup.
                readKeys(*kind, t, 0, &d, slot);
                anim.timelines.push_back(std::move(t));
            }
        }
        // The duration is the latest last key of all timelines: ends at 0.8 and 1.2 give 1.2.
        // Calling back() needs a non-empty list, which readKeys ensures by refusing a timeline
        // without keys. An animation with no timelines keeps a duration of 0.
        for (const Timeline& t : anim.timelines) anim.duration = std::max(anim.duration, t.times.back());
        d.animations.push_back(std::move(anim));
    }
}
}  // namespace

// The error pointer may be null, in which case the reason is dropped. The result is still
// modifiable here and becomes const when stored as a SkeletonDataPtr.
std::shared_ptr<SkeletonData> readSkeleton(const platform::bundle::Bundle& bundle, std::string* error) {
    auto d = std::make_shared<SkeletonData>();
    try {
        readAtlas(bundle, *d);
        readSkeletonText(bundle.skeletonJson, *d);
    } catch (const Bad& bad) {
        if (error) *error = bad.what;
        return nullptr;
    } catch (const std::exception& e) {  // a JSON type error the checks above did not foresee
        if (error) *error = e.what();
        return nullptr;
    }
    return d;
}

// Unpacks the bytes first and passes the same error pointer to both stages, so the caller handles
// one null result whichever stage failed. The bytes must already be decrypted, as no key is
// applied here.
std::shared_ptr<SkeletonData> readSkeleton(const uint8_t* bytes, size_t length, std::string* error) {
    auto bundle = platform::bundle::read(bytes, length, error);
    if (!bundle) return nullptr;
    return readSkeleton(*bundle, error);
}

}  // namespace KV_CLIENT_NS
