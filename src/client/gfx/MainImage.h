#pragma once
// A picture the server delivers by name, with its use bookkeeping.
#include <cstdint>

#include "gfx/Image.h"

namespace KV_CLIENT_NS {

class MainImage {
  public:
    ImagePtr img;
    int64_t count = -1;     // seconds of the last use
    int timeImageNull = 0;  // uses left until the next request while the picture is missing
    int idImage = 0;
    int64_t timerequest = 0;
    int8_t nFrame = 1;
    int64_t timeUse = 0;  // creation time, milliseconds

    MainImage();
    MainImage(ImagePtr img, int8_t nFrame);
};

}  // namespace KV_CLIENT_NS
