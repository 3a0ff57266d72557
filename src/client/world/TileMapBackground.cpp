// The map's sky and scenery, and the exit markers with their signs.
#include <algorithm>

#include "app/GameCanvas.h"
#include "automation/ModFunc.h"
#include "gfx/mFont.h"
#include "gfx/mGraphics.h"
#include "world/TileMap.h"

namespace KV_CLIENT_NS {
namespace {

int mix(int a, int b, int k, int n) {
    auto ch = [&](int shift) {
        const int x = (a >> shift) & 0xFF, y = (b >> shift) & 0xFF;
        return (x + (y - x) * k / n) << shift;
    };
    return ch(16) | ch(8) | ch(0);
}

// A scenery picture cut in two: the rows with see-through pixels (the hill tops), drawn blended,
// and the solid rows below them, a picture of their own that is copied without blending. The
// two together draw exactly what the whole picture does, a good deal faster.
struct SceneryRow {
    ImagePtr source;
    ImagePtr solid;     // the solid bottom rows, or null
    int solidFrom = 0;  // the logical row where they start (the picture's height: none)
};

SceneryRow cutScenery(const ImagePtr& img) {
    SceneryRow row{img, nullptr, img->getHeight()};
    const int z = mGraphics::zoomLevel > 0 ? mGraphics::zoomLevel : 1;
    const int pw = img->getRealImageWidth(), ph = img->getRealImageHeight();
    const std::vector<uint32_t> px = img->pixels();
    if (pw <= 0 || ph <= 0 || px.size() != static_cast<size_t>(pw) * static_cast<size_t>(ph)) return row;
    int top = ph;  // first physical row of the solid block at the bottom
    while (top > 0) {
        const uint32_t* r = px.data() + static_cast<size_t>(top - 1) * pw;
        if (!std::all_of(r, r + pw, [](uint32_t p) { return (p >> 24) == 0xFF; })) break;
        --top;
    }
    const int from = (top + z - 1) / z;  // whole logical rows only
    if (from >= row.solidFrom) return row;
    row.solid = Image::__createImage(img, 0, from * z, pw, ph - from * z, 0);
    if (row.solid) row.solidFrom = from;
    return row;
}

// The far and the near row of the current map, cut once each (held, so a freed picture's
// address can never be mistaken for a new one).
const SceneryRow& sceneryOf(const ImagePtr& img) {
    static SceneryRow rows[2];
    static int next = 0;
    for (const SceneryRow& r : rows)
        if (r.source == img) return r;
    SceneryRow& slot = rows[next];
    next ^= 1;
    slot = cutScenery(img);
    return slot;
}

// Copies of a picture side by side across the screen, shifted by `offset`.
void paintRow(mGraphics& g, const ImagePtr& img, int offset, int bottom, int w) {
    if (!img) return;
    const int iw = img->getWidth();
    if (iw <= 0) return;
    static const SceneryRow whole;
    const SceneryRow& cut = TileMap::cutScenery ? sceneryOf(img) : whole;
    const int top = bottom - img->getHeight();
    int x = -(((offset % iw) + iw) % iw);
    for (; x < w; x += iw) {
        if (!cut.solid) {
            g.drawImage(img, x, bottom, mGraphics::BOTTOM | mGraphics::LEFT);
            continue;
        }
        if (cut.solidFrom > 0)
            g.drawRegion(img.get(), 0, 0, iw, cut.solidFrom, 0, x, top, mGraphics::TOP | mGraphics::LEFT);
        g.drawImage(cut.solid, x, top + cut.solidFrom, mGraphics::TOP | mGraphics::LEFT);
    }
}

constexpr int kExitColor = 0xFFD21F;
constexpr int kExitDark = 0x7A4A00;

}  // namespace

void TileMap::resetBackground() {
    imgFar = imgNear = imgCloud = nullptr;
    lastBgID = -1;
}

void TileMap::paintBackground(mGraphics& g, int cmx, int cmy, int w, int h) {
    if (ModFunc::GiamDungLuong) {
        // The lighter background: one plain colour, no sky bands, clouds or scenery.
        g.setColor(ModFunc::GetColor(ModFunc::backgroundColor));
        g.fillRect(0, 0, w, h);
        return;
    }
    const int id = bgID >= 0 && bgID < kBackgroundTypes ? bgID : 0;
    if (lastBgID != id) {
        imgFar = GameCanvas::loadImage("/bg/far" + std::to_string(id) + ".png");
        imgNear = GameCanvas::loadImage("/bg/near" + std::to_string(id) + ".png");
        imgCloud = GameCanvas::loadImage("/bg/cloud.png");
        lastBgID = id;
    }
    // Sky: bands from the top colour to the bottom colour.
    constexpr int kBands = 12;
    for (int k = 0; k < kBands; ++k) {
        g.setColor(mix(kSky[static_cast<size_t>(id)][0], kSky[static_cast<size_t>(id)][1], k, kBands - 1));
        const int y0 = h * k / kBands, y1 = h * (k + 1) / kBands;
        g.fillRect(0, y0, w, y1 - y0);
    }
    if (imgCloud) {
        const int cw = imgCloud->getWidth() + w / 3;
        for (int k = 0; k < 4; ++k) {
            int x = k * cw - (cmx / 8) % cw;
            g.drawImage(imgCloud, x, 12 + (k % 2) * 18, mGraphics::TOP | mGraphics::LEFT);
        }
    }
    // The scenery stands a little below the ground line, which hides its foot.
    const int ground = (groundTop > 0 ? groundTop : pxh) - cmy + 6;
    paintRow(g, imgFar, cmx / 4, ground - 10, w);
    paintRow(g, imgNear, cmx / 2, ground, w);
}

void TileMap::paintWaypoints(mGraphics& g) {
    for (const Waypoint& p : vGo) {
        // An arrow at the foot of the exit pointing out of the map, on a post.
        const bool left = p.minX + p.maxX < pxw;
        // Kept inside what the camera shows (it stops one tile inside the map's ends), so an
        // exit on the last column shows its whole arrow.
        int cx = (p.minX + p.maxX) / 2;
        if (pxw > 2 * (24 + 16)) cx = std::clamp(cx, 24 + 16, pxw - 24 - 16);
        const int foot = p.maxY;
        g.setColor(kExitDark);
        g.fillRect(cx - 1, foot - 34, 3, 34);
        g.setColor(kExitColor);
        const int dir = left ? -1 : 1;
        g.fillRect(cx - 8, foot - 34, 16, 8);
        for (int k = 0; k < 6; ++k) g.fillRect(cx + dir * (8 + k), foot - 36 + k, 1, 12 - 2 * k);
        if (p.popup) p.popup->paint(g);
    }
}

}  // namespace KV_CLIENT_NS
