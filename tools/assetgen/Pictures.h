#pragma once
// The table of every packaged picture the client loads, with the code that draws it. Each
// picture is drawn once per zoom folder ("res/x1" to "res/x4"), `zoom` physical pixels per
// logical pixel. Add new pictures to the table in Pictures.cpp.
#include <functional>
#include <string>
#include <vector>

#include "Canvas.h"

namespace assetgen {

struct Context {
    std::string fontDir;  // DejaVu faces
    int zoom = 2;         // physical pixels per logical pixel of the picture being drawn
    std::string font(bool bold) const {
        return fontDir + (bold ? "/DejaVuSans-Bold.ttf" : "/DejaVuSans.ttf");
    }
};

struct Picture {
    std::string path;  // client resource path, e.g. "/mainImage/menuchat.png"
    int w, h;          // logical size
    std::function<void(Canvas&, const Context&)> draw;
};

const std::vector<Picture>& pictures();

// The file of a picture in a zoom folder: "res/x<zoom>" + path without ".png", plus ".png".
std::string zoomFolderFile(const std::string& path, int zoom);

}  // namespace assetgen
