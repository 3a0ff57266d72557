// A dead character on the ground: the grave marker and the fixed lying pose. The standing
// pictures of frame 0 are turned a quarter round the feet, so the body lies along the ground
// with its head behind it (away from the facing), resting on the ground line.
#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "gfx/SmallImage.h"
#include "gfx/mGraphics.h"
#include "world/Char.h"
#include "world/GameScr.h"
#include "world/Part.h"

namespace KV_CLIENT_NS {
namespace {
// Turns of the drawing surface: a quarter anticlockwise, and mirrored then a quarter clockwise.
constexpr int kTurnLeft = 6, kMirrorTurnRight = 7;

// The logical size of a small image, when it is known.
std::optional<std::pair<int, int>> smallImageSize(int id) {
    if (id < 0) return std::nullopt;
    if (SmallImage::bigLoaded && SmallImage::hasTable &&
        static_cast<size_t>(id) < SmallImage::smallImg.size()) {
        const auto& e = SmallImage::smallImg[static_cast<size_t>(id)];
        if (e[3] > 0 && e[4] > 0 && e[3] <= 255 && e[4] <= 255) return std::pair{e[3], e[4]};
    }
    if (static_cast<size_t>(id) < SmallImage::imgNew.size()) {
        const auto& s = SmallImage::imgNew[static_cast<size_t>(id)];
        if (s && s->img && s->img->getWidth() > 1) return std::pair{s->img->getWidth(), s->img->getHeight()};
    }
    return std::nullopt;
}
}  // namespace

void Char::paintDead(mGraphics& g) {
    // The grave marker stands just beyond the head.
    const int head = cx - cdir * 50;
    g.setColor(0x8A8A8A);
    g.fillRect(head - 5, cy - 16, 10, 16);
    g.fillRect(head - 8, cy - 12, 16, 3);
    g.setColor(0x5A5A5A);
    g.drawRect(head - 5, cy - 16, 10, 16);
    if (!GameScr::drawSmallImage) return;
    struct Piece {
        int id, x, y;  // centre, relative to the feet, turned
    };
    std::array<std::optional<Piece>, 3> pieces;
    std::optional<int> lowest;  // the lowest edge of the turned pictures
    const Part* parts[3] = {partOf(Part::LEG), partOf(Part::BODY), partOf(Part::HEAD)};
    const int entries[3] = {1, 2, 0};
    for (int k = 0; k < 3; ++k) {
        const Part* part = parts[k];
        const int* e = CharInfo[0][entries[k]];
        if (!part || e[0] < 0 || static_cast<size_t>(e[0]) >= part->pi.size()) continue;
        const PartImage& pi = part->pi[static_cast<size_t>(e[0])];
        const auto size = smallImageSize(pi.id);
        if (!size) continue;
        const auto [w, h] = *size;
        // The standing centre (facing right), turned anticlockwise about the feet.
        const int sx = e[1] + pi.dx + w / 2, sy = -e[2] + pi.dy + h / 2;
        pieces[static_cast<size_t>(k)] = Piece{pi.id, sy, -sx};
        lowest = std::max(lowest.value_or(-sx + w / 2), -sx + w / 2);  // a turned picture is w high
    }
    if (!lowest) return;
    for (const auto& p : pieces) {
        if (!p) continue;
        GameScr::drawSmallImage(g, p->id, cx + p->x * cdir, cy + p->y - *lowest,
                                cdir == 1 ? kTurnLeft : kMirrorTurnRight,
                                mGraphics::HCENTER | mGraphics::VCENTER);
    }
}

}  // namespace KV_CLIENT_NS
