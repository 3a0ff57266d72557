#pragma once
// The table of every packaged picture the client loads, with the code that draws it.
#include <functional>
#include <string>
#include <vector>

#include "Canvas.h"

namespace assetgen {

struct Context {
    std::string fontDir;  // DejaVu faces
    int zoom = 2;         // physical pixels per logical pixel of the picture being drawn
    std::string font(bool bold) const { return fontDir + (bold ? "/DejaVuSans-Bold.ttf" : "/DejaVuSans.ttf"); }
};

struct Picture {
    std::string path;  // client resource path, e.g. "/mainImage/menuchat.png"
    int w, h;          // logical size
    std::function<void(Canvas&, const Context&)> draw;
};

const std::vector<Picture>& pictures();

}  // namespace assetgen
