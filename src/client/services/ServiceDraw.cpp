/*
 * Boxes are filled row by row at the corners, text is measured again after every cut, and numbers
 * are grouped from the right.
 */
#include "services/ServiceDraw.h"

#include <algorithm>
#include <cmath>

#include "gfx/Utf8.h"
#include "gfx/mFont.h"
#include "gfx/mGraphics.h"

namespace KV_CLIENT_NS::servicedraw {

void box(mGraphics& g, int x, int y, int w, int h, int rgb, int radius) {
    if (w <= 0 || h <= 0) return;
    // A 10 by 10 box with radius 8 gets radius 5; a negative radius becomes 0 and draws a plain
    // rectangle.
    const int r = std::clamp(radius, 0, std::min(w, h) / 2);
    g.setColor(rgb);
    if (r == 0) {
        g.fillRect(x, y, w, h);
        return;
    }
    // Corner rows: each is inset by how far the circle of radius r leaves the square corner.
    for (int dy = 0; dy < r; ++dy) {
        // Measured at the middle of the pixel row: with r = 4, the top row has d = 3.5 and an
        // inset of 2, the fourth d = 0.5 and an inset of 0.
        const double d = r - dy - 0.5;
        const int inset = static_cast<int>(std::lround(r - std::sqrt(std::max(0.0, double(r) * r - d * d))));
        g.fillRect(x + inset, y + dy, w - 2 * inset, 1);
        g.fillRect(x + inset, y + h - 1 - dy, w - 2 * inset, 1);
    }
    g.fillRect(x, y + r, w, h - 2 * r);
}

std::string shorten(const std::string& text, int maxWidth, const mFont& font) {
    std::u32string letters = utf8::decode(text);
    std::string out = text;
    while (letters.size() > 4 && font.getWidth(out) > maxWidth) {
        // After the first pass one of the two dropped letters is the old "…", so each pass ends
        // one letter shorter: "abcdefgh", "abcdef…", "abcde…".
        letters.resize(letters.size() - 2);
        letters.push_back(U'…');
        out = utf8::encode(letters);
    }
    return out;
}

std::string grouped(long long value) {
    const bool negative = value < 0;
    // Negating as unsigned keeps the smallest long long from overflowing.
    unsigned long long v = negative ? 0ULL - static_cast<unsigned long long>(value) : value;
    std::string digits = std::to_string(v);
    std::string out;
    for (size_t k = 0; k < digits.size(); ++k) {
        // For 1234567 the dots go before k = 1 (6 digits left) and k = 4 (3 left).
        if (k > 0 && (digits.size() - k) % 3 == 0) out.push_back('.');
        out.push_back(digits[k]);
    }
    return negative ? "-" + out : out;
}

}  // namespace KV_CLIENT_NS::servicedraw
