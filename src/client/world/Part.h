#pragma once
// The pictures a character is assembled from: a part (head, body or leg) is a list of small
// images with their offsets, one per pose the body frame table refers to.
#include <cstdint>
#include <vector>

#include "app/TabTraits.h"
#include "net/myReader.h"

namespace KV_CLIENT_NS {

class PartImage {
  public:
    int16_t id = 0;  // small-image id
    int8_t dx = 0, dy = 0;
};

class Part {
  public:
    static constexpr int HEAD = 0, BODY = 1, LEG = 2;
    int type = 0;
    std::vector<PartImage> pi;

    // Pictures of each kind of part.
    static int imageCount(int type) { return type == HEAD ? 3 : type == BODY ? 17 : 14; }

    // The stored part table ("KV_part"): n short, n x [type byte, then by type 3 (head), 17 (body)
    // or 14 (leg) pictures x (id short, dx byte, dy byte)]. Entry i is part id i.
    static std::vector<Part> readTable(myReader& r);
};

}  // namespace KV_CLIENT_NS
