#pragma once
// Small images: pictures known by a number (body parts, icons, monster and NPC sprites). An id
// is drawn from its rectangle in one of the five packed sheets when the sheets are loaded and
// the packed table ("KV_image") describes it, else from its own picture: the packaged
// "/SmallImage/Small<id>.png", a picture the server sent earlier (kept in imageRaw from zoom 2
// up), or, asked for once per imgNew lifetime, the server's icon reply.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "gfx/Image.h"
#include "gfx/Small.h"

namespace KV_CLIENT_NS {

class mGraphics;

class SmallImage {
  public:
    // Ids before the first small-image version message says how many there are.
    static constexpr int kDefaultMaxSmall = 4000;

    static inline std::vector<std::array<int, 5>> smallImg;  // sheet, x, y, w, h per id
    static inline bool hasTable = false;                     // the packed table was read
    static inline std::array<ImagePtr, 5> imgbig{};
    static inline bool bigLoaded = false;
    static inline std::vector<std::unique_ptr<Small>> imgNew;
    static inline ImagePtr imgEmpty;
    static inline std::map<int, ImagePtr> imageRaw;
    static inline int16_t maxSmall = 0;
    static inline std::vector<int8_t> newSmallVersion;
    static inline std::unique_ptr<SmallImage> instance;

    // Reads the packed table from "KV_image" and makes instance.
    static void init();
    // Packed table: count short; per entry sheet ubyte, x, y, w, h short. Entries beyond the
    // bytes given are dropped; false when not even the count is there.
    static bool readImage(const std::vector<int8_t>& data);
    static void loadBigImage();
    static void loadBigRMS();
    static void clearHastable() {}

    static void drawSmallImage(mGraphics& g, int id, int x, int y, int transform, int anchor);
    static void drawSmallImage(mGraphics& g, int id, int f, int x, int y, int w, int h, int transform,
                               int anchor);
    static void createImage(int id);

    // The icon reply (-67): the picture replaces the id's entry; from zoom 2 up it is kept in
    // imageRaw for the life of the process.
    static void onIcon(int id, const std::vector<int8_t>& png);
    // The small-image version message (-77): imgNew starts empty with maxSmall entries.
    static void setVersions(std::vector<int8_t> versions);

    static void resetState();

  private:
    static Small* entry(int id);
    static void ensureEntries();
};

}  // namespace KV_CLIENT_NS
