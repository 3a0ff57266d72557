/*
 * Builds a posed skeleton's triangles on the CPU and passes them to mGraphics. buildSkeletonMesh
 * goes through the slots in draw order, takes the shown attachment through its bone transforms and
 * the screen placement, and appends the result to a batch; drawSkeletonMesh then issues the
 * batches in the same order. The mesh is all that links the two steps, so a build has to come
 * before the draw. Batches hold page numbers rather than textures, so the draw needs the same
 * skeleton data as the build.
 */
#include "skeleton/SkeletonRenderer.h"

#include <cmath>

#include "gfx/mGraphics.h"

namespace KV_CLIENT_NS {
namespace {
// Only the last batch is ever extended, which keeps the draw order: slots on pages 0, 0, 1, 0 give
// three batches, not two. The returned reference holds only until the next call, since
// emplace_back may move the batches.
SkeletonMesh::Batch& batchFor(SkeletonMesh& mesh, int page) {
    if (mesh.used > 0 && mesh.batches[mesh.used - 1].page == page) return mesh.batches[mesh.used - 1];
    if (mesh.used == mesh.batches.size()) mesh.batches.emplace_back();
    SkeletonMesh::Batch& b = mesh.batches[mesh.used++];
    b.page = page;
    b.vertices.clear();
    b.indices.clear();
    return b;
}
}  // namespace

void buildSkeletonMesh(const Skeleton& skeleton, const SkeletonPlacement& at, SkeletonMesh& mesh) {
    mesh.used = 0;
    const SkeletonData& data = skeleton.data();
    constexpr float kRadians = 3.14159265358979f / 180.0f;
    auto toScreen = [&](float wx, float wy) {
        // The minus turns the upward skeleton axis into the downward screen axis: with originY 300
        // and scaleY 2, a point 60 units up lands on row 180.
        return std::pair<float, float>{at.originX + wx * at.scaleX, at.originY - wy * at.scaleY};
    };
    for (size_t s = 0; s < data.slots.size(); ++s) {
        const int attachment = skeleton.slotAttachment[s];
        if (attachment < 0) continue;
        const SlotData& slot = data.slots[s];
        const AttachmentData& a = data.attachments[static_cast<size_t>(attachment)];
        const AtlasRegion& region = data.regions[static_cast<size_t>(a.region)];
        const AtlasPage& page = data.pages[static_cast<size_t>(region.page)];
        const float pw = static_cast<float>(page.width), ph = static_cast<float>(page.height);
        const float u0 = static_cast<float>(region.x) / pw, v0 = static_cast<float>(region.y) / ph;
        const float du = static_cast<float>(region.width) / pw, dv = static_cast<float>(region.height) / ph;
        const Bone& bone = skeleton.bones[static_cast<size_t>(slot.bone)];
        const platform::Color color = slot.color;
        SkeletonMesh::Batch& batch = batchFor(mesh, region.page);
        // Indices count from the start of the batch, so a second quad in the same batch has base 4
        // and uses 4, 5, 6, 6, 7, 4.
        const int base = static_cast<int>(batch.vertices.size());
        if (a.type == AttachmentData::Type::Region) {
            // The corners in the attachment's own frame, then the bone's.
            const float r = a.rotation * kRadians, cs = std::cos(r), sn = std::sin(r);
            // Scale applies before rotation. A negative scale swaps the corners while the texture
            // coordinates stay put, which mirrors the picture.
            const float hw = a.width * a.scaleX / 2, hh = a.height * a.scaleY / 2;
            // Top left, top right, bottom right, bottom left as the picture shows them.
            const float corners[4][2] = {{-hw, hh}, {hw, hh}, {hw, -hh}, {-hw, -hh}};
            const float uvs[4][2] = {{u0, v0}, {u0 + du, v0}, {u0 + du, v0 + dv}, {u0, v0 + dv}};
            for (int k = 0; k < 4; ++k) {
                const float lx = a.x + corners[k][0] * cs - corners[k][1] * sn;
                const float ly = a.y + corners[k][0] * sn + corners[k][1] * cs;
                const auto [sx, sy] = toScreen(bone.a * lx + bone.b * ly + bone.worldX,
                                               bone.c * lx + bone.d * ly + bone.worldY);
                batch.vertices.push_back(platform::Vertex{sx, sy, color, uvs[k][0], uvs[k][1]});
            }
            for (int i : {0, 1, 2, 2, 3, 0}) batch.indices.push_back(base + i);
            continue;
        }
        // Read position in the weighted stream, where vertices differ in length: one with two
        // bones takes 1 + 2 * 4 = 9 floats.
        size_t p = 0;
        for (int v = 0; v < a.vertexCount; ++v) {
            float wx = 0, wy = 0;
            if (!a.weighted) {
                const float lx = a.vertices[static_cast<size_t>(v) * 2],
                            ly = a.vertices[static_cast<size_t>(v) * 2 + 1];
                wx = bone.a * lx + bone.b * ly + bone.worldX;
                wy = bone.c * lx + bone.d * ly + bone.worldY;
            } else {
                const int count = static_cast<int>(a.vertices[p++]);
                for (int k = 0; k < count; ++k, p += 4) {
                    const Bone& wb = skeleton.bones[static_cast<size_t>(a.vertices[p])];
                    const float lx = a.vertices[p + 1], ly = a.vertices[p + 2], w = a.vertices[p + 3];
                    // The offsets are in the frame of the influencing bone, not the slot's bone.
                    // Weights are used as they come, so they must add up to 1 for the vertex to
                    // keep its place.
                    wx += (wb.a * lx + wb.b * ly + wb.worldX) * w;
                    wy += (wb.c * lx + wb.d * ly + wb.worldY) * w;
                }
            }
            const auto [sx, sy] = toScreen(wx, wy);
            batch.vertices.push_back(platform::Vertex{sx, sy, color,
                                                      u0 + a.uvs[static_cast<size_t>(v) * 2] * du,
                                                      v0 + a.uvs[static_cast<size_t>(v) * 2 + 1] * dv});
        }
        for (int i : a.triangles) batch.indices.push_back(base + i);
    }
}

bool drawSkeletonMesh(mGraphics& g, const SkeletonData& data, const SkeletonMesh& mesh) {
    bool drawn = false;
    for (size_t i = 0; i < mesh.used; ++i) {
        const SkeletonMesh::Batch& b = mesh.batches[i];
        const platform::TexturePtr& texture = data.pageTexture(b.page);
        // A page without a texture is skipped alone; batches on other pages are still drawn and
        // make the result true.
        if (!texture || b.indices.empty()) continue;
        g.drawGeometry(*texture, b.vertices, b.indices);
        drawn = true;
    }
    return drawn;
}

}  // namespace KV_CLIENT_NS
