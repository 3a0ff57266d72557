#pragma once
// A background decoration of a map (trees, rocks, houses): a template from the server's
// background-item list (-31), placed at a tile position by the map-info message, drawn in one
// of the layers around the tiles. Pictures come from imgNew, the record store
// (zoom + "bgItem" + picture id), the packaged "/mapBackGround/<id>.png", or the server (-32).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "gfx/Image.h"

namespace KV_CLIENT_NS {

class mGraphics;

class BgItem {
  public:
    int id = 0;     // template id
    int trans = 0;  // 0, or 2 mirrored
    int16_t idImage = -1;
    int x = 0, y = 0;    // logical pixels
    int dx = 0, dy = 0;  // picture offset
    int8_t layer = 1;
    std::vector<int> tileX, tileY;
    int transX = 0, transY = 0;

    static inline std::map<std::string, ImagePtr> imgNew;  // picture id text -> picture
    static inline std::vector<std::string> vKeysNew, vKeysLast;
    static inline std::vector<int> idNotBlend, isMiniBgz;
    static inline std::vector<int8_t> newSmallVersion;
    static inline std::vector<int16_t> requested;  // picture ids asked for (once each)

    // The picture of idImage, loaded or requested on first use; null while it is missing.
    static ImagePtr image(int16_t idImage);
    static std::string recordName(int16_t idImage);
    // The server's reply (-32): stored in the table and the record store.
    static void onImage(int16_t idImage, const std::vector<int8_t>& png);

    void paint(mGraphics& g) const;
    bool isVisible(int cmx, int cmy, int w, int h) const;

    static void resetState();
};

}  // namespace KV_CLIENT_NS
