#pragma once
// Drawing helpers the account service panels share: filled boxes with rounded corners and text
// shortened to a width.
#include <string>

namespace KV_CLIENT_NS {

class mFont;
class mGraphics;

namespace servicedraw {

// A filled rectangle in rgb whose corners are rounded with the given radius (clamped to half
// the shorter side).
void box(mGraphics& g, int x, int y, int w, int h, int rgb, int radius);

// Drops the last two letters and appends "…" while the text is longer than 4 letters and wider
// than maxWidth in font.
std::string shorten(const std::string& text, int maxWidth, const mFont& font);

// A number with "." between groups of three digits ("1.234.567").
std::string grouped(long long value);

}  // namespace servicedraw
}  // namespace KV_CLIENT_NS
