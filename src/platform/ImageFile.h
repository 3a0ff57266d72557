#pragma once
// Reads a picture file into plain RGBA pixels (tests and tools check what was drawn).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct RgbaImage {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // 4 bytes a pixel, rows top to bottom

    // 0xRRGGBB of the pixel at (x, y); 0 outside the picture.
    uint32_t rgb(int x, int y) const;
};

// Nothing when the file is missing or not a picture.
std::optional<RgbaImage> readImageFile(const std::string& path);

}  // namespace platform
