#pragma once
// A small software canvas for drawing the generated pictures: shapes, gradients and text.
#include <cstdint>
#include <string>

struct SDL_Surface;
struct _TTF_Font;

namespace assetgen {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

class Canvas {
public:
    Canvas(int w, int h);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int width() const { return w_; }
    int height() const { return h_; }

    void clear(Rgba c);
    void pixel(int x, int y, Rgba c);  // blends over what is there
    void fillRect(int x, int y, int w, int h, Rgba c);
    void strokeRect(int x, int y, int w, int h, int thickness, Rgba c);
    void fillRoundRect(int x, int y, int w, int h, int radius, Rgba c);
    void verticalGradient(int x, int y, int w, int h, Rgba top, Rgba bottom);
    void fillCircle(float cx, float cy, float r, Rgba c);
    void fillPolygon(const float* xy, int points, Rgba c);
    // Text centred on (cx, cy) in the given face file and pixel size, with an optional outline.
    void text(const std::string& utf8, const std::string& fontFile, int pixelSize, float cx, float cy, Rgba c,
              Rgba outline = {0, 0, 0, 0});

    bool savePng(const std::string& path) const;

private:
    int w_, h_;
    SDL_Surface* surface_;
};

}  // namespace assetgen
