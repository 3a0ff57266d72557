#pragma once
// Sprite data: one sheet, rectangles in it (image infos), frames composed of parts drawn at
// offsets, and frame sequences. Byte layout (big-endian):
//   nImageInfo byte; per info: ID byte, x0 ubyte (int16 in the monster variant with read
//   type other than 1), y0 likewise, w ubyte, h ubyte;
//   nFrame short; per frame: nPart byte; per part: dx short, dy short, idImg byte;
//   nSeq short; per entry: value short (a frame index, or a sequence marker below -1).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gfx/Image.h"

namespace KV_CLIENT_NS {

class mGraphics;
class myReader;

class ImageInfo {
  public:
    int ID = 0, x = 0, y = 0, x0 = 0, y0 = 0, w = 0, h = 0;
};

class Frame {
  public:
    int id = 0;
    std::vector<int16_t> dx, dy;
    std::vector<int8_t> idImg;
};

class EffectData {
  public:
    static constexpr int kSequences = 16;
    // The canvas's vertical lift of layers 1 to 3.
    static inline int transY = 0;

    ImagePtr img;
    std::vector<ImageInfo> imgInfo;
    std::vector<Frame> frame;
    std::vector<int16_t> arrFrame;
    std::array<std::vector<int16_t>, kSequences> anim_data{};
    int ID = 0, typeData = 0, width = 0, height = 0;
    bool isLoaded = false;  // frames read (the sheet may still be missing)

    EffectData() = default;

    // The readers raise ReadError on a short or inconsistent body.
    void readEffect(myReader& r);
    void readData(myReader& r);
    void readMobNew(myReader& r, int typeread);
    bool readData(const std::string& path);   // packaged file, general reader
    bool readData2(const std::string& path);  // packaged file, effect reader
    void readData(const std::vector<int8_t>& bytes);
    void readDataNewBoss(const std::vector<int8_t>& bytes, int typeread);

    const ImageInfo* getImageInfo(int id) const;
    const std::vector<int16_t>& get(int index) const;
    void paintFrame(mGraphics& g, int f, int x, int y, int trans, int layer) const;

  private:
    // Image infos and frames; x0 and y0 as unsigned bytes or as shorts.
    void readInfosAndFrames(myReader& r, bool wideOrigin);
    std::vector<int16_t> readSequence(myReader& r);
    void splitSequences();
};

}  // namespace KV_CLIENT_NS
