#pragma once
// One individually loaded small image: its picture and id.
#include "gfx/Image.h"

namespace KV_CLIENT_NS {

class mGraphics;

class Small {
  public:
    ImagePtr img;
    int id = 0;

    Small(ImagePtr img, int id) : img(std::move(img)), id(id) {}

    // The whole picture with a transform and anchor.
    void paint(mGraphics& g, int transform, int x, int y, int anchor) const;
    // Frame f of a picture whose w x h frames are stacked vertically at a stride of w pixels.
    // The 1 x 1 placeholder draws nothing here.
    void paint(mGraphics& g, int transform, int f, int x, int y, int w, int h, int anchor) const;
    void paint(mGraphics& g, int transform, int f, int x, int y, int w, int h, int anchor, bool isClip) const;
};

}  // namespace KV_CLIENT_NS
