#pragma once
// Reads a PNG or JPEG file into ARGB pixels (screenshots in tests and tools).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct PixelImage {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;  // row by row from the top
    uint32_t at(int x, int y) const { return argb[static_cast<size_t>(y) * width + x]; }
    // 0xRRGGBB of the pixel at (x, y); 0 outside the picture.
    uint32_t rgb(int x, int y) const {
        return x < 0 || y < 0 || x >= width || y >= height ? 0 : at(x, y) & 0xFFFFFF;
    }
};

std::optional<PixelImage> readImageFile(const std::string& path);

}  // namespace platform
