// The map's sky and scenery, and the exit markers with their signs.
#include <algorithm>
#include <climits>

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

// Sky: bands from the top colour to the bottom colour, `w` wide and `h` high; only the rows
// from `from` up to `to` (logical) when they are given.
void paintSky(mGraphics& g, int id, int w, int h, int from = INT_MIN, int to = INT_MAX) {
    constexpr int kBands = 12;
    for (int k = 0; k < kBands; ++k) {
        g.setColor(mix(TileMap::kSky[static_cast<size_t>(id)][0], TileMap::kSky[static_cast<size_t>(id)][1],
                       k, kBands - 1));
        const int b0 = h * k / kBands, b1 = h * (k + 1) / kBands;
        const int y0 = std::max(b0, from), y1 = std::min(b1, to);
        // An empty band is still drawn as a row of no height, as it always was.
        if (y1 > y0 || (b1 == b0 && b0 >= from && b0 < to)) g.fillRect(0, y0, w, y1 - y0);
    }
}

// The far row over the sky, composed once into an opaque strip one picture wide: the sky is the
// same all along a row, so every copy of the picture lies over the same sky and the strip,
// copied side by side without blending, gives the very pixels of the blended copies. Made
// again when the row moves up or down on the screen, the sky changes or the surface is new.
struct FarStrip {
    ImagePtr source, strip;
    int top = 0, skyH = 0, zoom = 0, sky = -1;
};

const ImagePtr& farStrip(mGraphics& g, const ImagePtr& img, int sky, int top, int skyH) {
    static FarStrip cache;
    static const ImagePtr none;
    const int z = mGraphics::zoomLevel;
    if (cache.strip && cache.source == img && cache.top == top && cache.skyH == skyH && cache.zoom == z &&
        cache.sky == sky && cache.strip->texture && cache.strip->texture->alive())
        return cache.strip;
    cache = FarStrip{};
    platform::Renderer* r = g.renderer();
    if (!r || !img || img->getRealImageWidth() <= 0 || img->getRealImageHeight() <= 0) return none;
    platform::TexturePtr target = r->createTargetTexture(img->getRealImageWidth(), img->getRealImageHeight());
    if (!target) return none;
    // Drawn as on the screen, moved up so that the row's top is the strip's first row.
    const mGraphics saved = g;
    g.reset();
    r->setTarget(target.get());
    g.translate(0, -top);
    paintSky(g, sky, img->getWidth(), skyH);
    g.drawImage(img, 0, top, mGraphics::TOP | mGraphics::LEFT);
    r->setTarget(nullptr);
    g = saved;
    cache = FarStrip{img, Image::wrap(std::move(target)), top, skyH, z, sky};
    return cache.strip;
}

// The rows of both scenery rows over the sky, kept as one opaque picture while the camera
// stands still: made on the second frame in a row that would draw the same rows (so a walking
// camera never pays for it), copied without blending while they stay the same.
struct SceneryKey {
    const Image* far = nullptr;
    const Image* near = nullptr;
    int sky = -1, w = 0, h = 0, zoom = 0, farOffset = 0, nearOffset = 0, ground = 0;
    bool operator==(const SceneryKey&) const = default;
};

struct SceneryCache {
    ImagePtr far, near;  // held, so a freed picture's address can never be mistaken for a new one
    SceneryKey key, last;
    ImagePtr picture;
    int top = 0;
};

// The far row's strip for this frame, or null where it cannot stand for the row (a cloud lies
// under the row, or the rows are drawn whole).
ImagePtr farStripOf(mGraphics& g, int id, int ground, int h, int cloudBottom) {
    const ImagePtr& imgFar = TileMap::imgFar;
    if (!TileMap::cutScenery || !imgFar || imgFar->getWidth() <= 0) return nullptr;
    const int farTop = ground - 10 - imgFar->getHeight();
    return farTop >= cloudBottom ? farStrip(g, imgFar, id, farTop, h) : nullptr;
}

// The far and the near row as they are drawn on the screen, the far one through its strip
// when there is one.
void paintScenery(mGraphics& g, const ImagePtr& strip, int cmx, int ground, int w) {
    const ImagePtr& imgFar = TileMap::imgFar;
    if (strip && imgFar) {
        const int iw = imgFar->getWidth(), offset = cmx / 4, farTop = ground - 10 - imgFar->getHeight();
        for (int x = -(((offset % iw) + iw) % iw); x < w; x += iw)
            g.drawImage(strip, x, farTop, mGraphics::TOP | mGraphics::LEFT);
    } else {
        paintRow(g, imgFar, cmx / 4, ground - 10, w);
    }
    paintRow(g, TileMap::imgNear, cmx / 2, ground, w);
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
    const int cloudBottom = imgCloud ? 30 + imgCloud->getHeight() : 0;
    auto paintClouds = [&] {
        if (!imgCloud) return;
        const int cw = imgCloud->getWidth() + w / 3;
        for (int k = 0; k < 4; ++k) {
            int x = k * cw - (cmx / 8) % cw;
            g.drawImage(imgCloud, x, 12 + (k % 2) * 18, mGraphics::TOP | mGraphics::LEFT);
        }
    };
    // The scenery stands a little below the ground line, which hides its foot.
    const int ground = (groundTop > 0 ? groundTop : pxh) - cmy + 6;
    if (!cutScenery || !imgFar || !imgNear) {
        paintSky(g, id, w, h);
        paintClouds();
        paintScenery(g, farStripOf(g, id, ground, h, cloudBottom), cmx, ground, w);
        return;
    }
    // The rows of the two scenery rows, which the kept picture holds (sky only under them: not
    // where a cloud lies).
    const int top = std::min(ground - 10 - imgFar->getHeight(), ground - imgNear->getHeight());
    const int bottom = ground;
    static SceneryCache cache;
    const SceneryKey key{imgFar.get(),         imgNear.get(), id,      w,     h,
                         mGraphics::zoomLevel, cmx / 4,       cmx / 2, ground};
    const bool fits = top >= cloudBottom && bottom > top && w > 0;
    if (fits && cache.picture && cache.key == key && cache.picture->texture &&
        cache.picture->texture->alive()) {
        // The sky above and below the kept rows, the rows, then the clouds (all above the rows):
        // the screen is covered from the top down, so the host never clears it.
        paintSky(g, id, w, h, 0, top);
        g.drawImage(cache.picture, 0, cache.top, mGraphics::TOP | mGraphics::LEFT);
        paintSky(g, id, w, h, bottom, h);
        paintClouds();
        return;
    }
    paintSky(g, id, w, h);
    paintClouds();
    // Made before any drawing into a picture below (it draws into one of its own).
    const ImagePtr strip = farStripOf(g, id, ground, h, cloudBottom);
    platform::Renderer* r = g.renderer();
    if (!fits || !r || !(cache.last == key)) {
        cache.last = key;
        paintScenery(g, strip, cmx, ground, w);
        return;
    }
    // The same rows as the last frame: made once, then copied while they stay the same.
    cache.picture = nullptr;
    platform::TexturePtr target =
        r->createTargetTexture(w * mGraphics::zoomLevel, (bottom - top) * mGraphics::zoomLevel);
    if (!target) {
        paintScenery(g, strip, cmx, ground, w);
        return;
    }
    const mGraphics saved = g;
    g.reset();
    r->setTarget(target.get());
    g.translate(0, -top);
    paintSky(g, id, w, h);
    paintScenery(g, strip, cmx, ground, w);
    r->setTarget(nullptr);
    g = saved;
    cache.far = imgFar;
    cache.near = imgNear;
    cache.key = key;
    cache.top = top;
    cache.picture = Image::wrap(std::move(target));
    g.drawImage(cache.picture, 0, top, mGraphics::TOP | mGraphics::LEFT);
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
