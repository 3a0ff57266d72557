#pragma once
// Blending straight into ARGB8888 pixels with the software renderer's own arithmetic, for the
// draws it does slowly one pixel at a time (half-transparent fills). Same bytes as the
// renderer; several pixels at once.
#include <cstdint>

namespace platform::softblend {

// Blends colour (r, g, b) at alpha a over the w x h pixels from `pixels` (rows `pitch` bytes
// apart): every channel c becomes c * (255 - a) / 255 + channel * a / 255 (the colour's alpha
// for the alpha channel), each division rounded down.
void fillArgb(uint8_t* pixels, int pitch, int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a);

}  // namespace platform::softblend

namespace platform::softblend {

// Blends w x h ARGB8888 pixels of `src` over `dst` as the renderer blends a picture with its
// own alpha: a pixel of alpha 0 leaves dst, one of 255 replaces it, others give per channel
// (s * a >> 8) + (d * (255 - a) >> 8), and for alpha (255 * a >> 8) + (da * (255 - a) >> 8).
void blendArgb(const uint8_t* src, int srcPitch, uint8_t* dst, int dstPitch, int w, int h);

}  // namespace platform::softblend
