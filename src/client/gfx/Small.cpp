/*
 * Draws one small picture, either whole or as one frame of a vertical strip; the shorter frame
 * overload passes isClip as false to the longer one.
 */
#include "gfx/Small.h"

#include "gfx/mGraphics.h"

namespace KV_CLIENT_NS {

void Small::paint(mGraphics& g, int transform, int x, int y, int anchor) const {
    if (!img) return;
    g.drawRegion(img, 0, 0, img->getWidth(), img->getHeight(), transform, x, y, anchor);
}

void Small::paint(mGraphics& g, int transform, int f, int x, int y, int w, int h, int anchor) const {
    paint(g, transform, f, x, y, w, h, anchor, false);
}

void Small::paint(mGraphics& g, int transform, int f, int x, int y, int w, int h, int anchor,
                  bool isClip) const {
    if (!img || (img->w <= 1 && img->h <= 1)) return;
    // With w = 24, frame 2 starts at y = 48, whatever h is.
    g.drawRegion(img, 0, f * w, w, h, transform, x, y, anchor, isClip);
}

}  // namespace KV_CLIENT_NS
