#pragma once
// Turns a posed skeleton into textured triangles on the screen and draws them through
// mGraphics, slot by slot in draw order, one draw per run of slots on the same atlas page.
#include <vector>

#include "platform/Renderer.h"
#include "skeleton/Skeleton.h"

namespace KV_CLIENT_NS {

class mGraphics;

// Where a skeleton lands on the screen: its origin (skeleton point 0, 0) at (originX, originY)
// in physical pixels, one skeleton unit being scaleX physical pixels across and scaleY down
// the screen. A negative scaleX mirrors; skeleton y grows upward, the screen's downward.
struct SkeletonPlacement {
    float originX = 0, originY = 0, scaleX = 1, scaleY = 1;
};

struct SkeletonMesh {
    struct Batch {
        int page = 0;
        std::vector<platform::Vertex> vertices;
        std::vector<int> indices;
    };
    std::vector<Batch> batches;
    size_t used = 0;  // batches of the last build (the rest are kept for their buffers)
};

// Fills mesh with the skeleton's triangles (world transforms must be up to date).
void buildSkeletonMesh(const Skeleton& skeleton, const SkeletonPlacement& at, SkeletonMesh& mesh);
// Draws what buildSkeletonMesh made; false when nothing could be drawn (no triangles or no
// page texture).
bool drawSkeletonMesh(mGraphics& g, const SkeletonData& data, const SkeletonMesh& mesh);

}  // namespace KV_CLIENT_NS
