/*
 * Paints ground tiles, water, backdrops, scenery, icons and effect sheets, and writes the binary
 * descriptions that go with the effects. addMapPictures fills the packaged table and
 * serverPictures the one handed out by the server; both use the same icon painter, so an icon
 * looks alike in either place. serverDataFiles describes the cells that effectSheet and auraSheet
 * paint, so cell sizes and frame counts must change on both sides together. Most painters work in
 * logical pixels times the zoom; ridges and auras work in physical pixels for smoother edges.
 */
#include "MapPictures.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace assetgen {
namespace {

constexpr float kPi = 3.14159265f;

// A repeatable grain: the same logical pixel gives the same value, so tiles join cleanly.
uint32_t grain(int x, int y, int salt) {
    // The first products are computed as int, so coordinates have to stay small: x = 29 still
    // fits, 30 would overflow. Callers pass 0 to 23. The multiplication further down is unsigned
    // and may wrap.
    uint32_t h = static_cast<uint32_t>(x * 73856093) ^ static_cast<uint32_t>(y * 19349663) ^
                 static_cast<uint32_t>(salt * 83492791);
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return h ^ (h >> 15);
}

// A positive d lightens and a negative one darkens; alpha is kept and the channels stop at 0 and
// 255.
Rgba shade(Rgba c, int d) {
    auto ch = [d](uint8_t v) { return static_cast<uint8_t>(std::clamp(v + d, 0, 255)); };
    return Rgba{ch(c.r), ch(c.g), ch(c.b), c.a};
}

struct Palette {
    Rgba grass, grassDark, earth, earthDark, stone, plank;
};

// Tile set 2 is sandy, all other sets are green. The values follow the field order of Palette, so
// a new field has to be added in the same place in both lists.
Palette paletteOf(int tileSet) {
    if (tileSet == 2)
        return {{214, 196, 120, 255}, {170, 150, 80, 255},  {176, 126, 76, 255},
                {132, 90, 52, 255},   {150, 150, 160, 255}, {150, 96, 50, 255}};
    return {{82, 180, 64, 255}, {48, 130, 40, 255},   {150, 100, 56, 255},
            {112, 72, 38, 255}, {128, 132, 140, 255}, {166, 110, 56, 255}};
}

// Earth with pebbles, filling logical rows [y0, 24) of the tile at (ox, oy) physical.
void earth(Canvas& c, int z, int ox, int oy, int y0, const Palette& p) {
    for (int y = y0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            // About one pixel in eleven becomes a dark pebble, the rest vary by -6 to +6. A grain
            // of 24 is no pebble (24 % 11 = 2) and shifts the colour by 24 % 13 - 6 = 5.
            const uint32_t g = grain(x, y, 7);
            Rgba col = (g % 11 == 0) ? p.earthDark : shade(p.earth, static_cast<int>(g % 13) - 6);
            c.fillRect(ox + x * z, oy + y * z, z, z, col);
        }
}

// Edge tells which side is open: -1 the left, 1 the right, 0 neither.
void grassTop(Canvas& c, int z, int ox, int oy, const Palette& p, int edge) {
    // Earth starts at row 5 because the grass is at least five rows deep, so no gap can open
    // between them.
    earth(c, z, ox, oy, 5, p);
    for (int x = 0; x < 24; ++x) {
        // The grass hangs down 5, 6 or 7 rows depending on the column, with a dark pixel under
        // each blade. The grain ignores the zoom, so the fringe has the same shape at every size.
        const int depth = 5 + static_cast<int>(grain(x, 0, 3) % 3);
        c.fillRect(ox + x * z, oy, z, depth * z, x % 3 ? p.grass : shade(p.grass, 18));
        c.fillRect(ox + x * z, oy + depth * z, z, z, p.grassDark);
    }
    if (edge != 0) {
        // A rounded shoulder on the open side.
        const int x0 = edge < 0 ? 0 : 20;
        // Writes a staircase of zero-alpha pixels, 4, 3, 2 and 1 high. On the left it runs from
        // column 0 inwards, on the right from column 23, and it has to come after the grass.
        for (int k = 0; k < 4; ++k)
            for (int y = 0; y < 4 - k; ++y)
                c.fillRect(ox + (edge < 0 ? x0 + k : x0 + 3 - k) * z, oy + y * z, z, z, Rgba{0, 0, 0, 0});
    }
}

// Paints tile n with its top left corner at the physical position (ox, oy), which lets one painter
// serve both single pictures and the strip. A number outside 1 to 8 paints nothing.
void tile(Canvas& c, int z, int ox, int oy, int tileSet, int n) {
    const Palette p = paletteOf(tileSet);
    switch (n) {
        case 1:
            grassTop(c, z, ox, oy, p, 0);
            break;
        case 2:
            earth(c, z, ox, oy, 0, p);
            break;
        case 3:  // plank of a bridge or platform
            c.fillRect(ox, oy, 24 * z, 8 * z, p.plank);
            c.fillRect(ox, oy + 7 * z, 24 * z, z, shade(p.plank, -50));
            c.fillRect(ox, oy, 24 * z, z, shade(p.plank, 40));
            c.fillRect(ox + 11 * z, oy + z, z, 6 * z, shade(p.plank, -35));
            c.fillRect(ox + 2 * z, oy + 8 * z, 2 * z, 6 * z, shade(p.plank, -40));
            c.fillRect(ox + 20 * z, oy + 8 * z, 2 * z, 6 * z, shade(p.plank, -40));
            break;
        case 4:  // stone blocks
            c.fillRect(ox, oy, 24 * z, 24 * z, p.stone);
            for (int row = 0; row < 3; ++row) {
                c.fillRect(ox, oy + row * 8 * z, 24 * z, z, shade(p.stone, -45));
                // Odd rows shift their joints by 6, half a block: joints at 0 and 12 in one row,
                // at 6 and 18 in the next.
                const int off = row % 2 ? 6 : 0;
                for (int x = off; x < 24; x += 12)
                    c.fillRect(ox + x * z, oy + row * 8 * z, z, 8 * z, shade(p.stone, -45));
            }
            break;
        case 5:  // still water
            for (int y = 0; y < 24; ++y)
                c.fillRect(ox, oy + y * z, 24 * z, z, Rgba{40, static_cast<uint8_t>(110 + y), 200, 200});
            break;
        case 6:  // flowers in front of the ground
            for (int k = 0; k < 3; ++k) {
                // The flowers stand at columns 4, 12 and 20, the middle one three rows taller.
                // Each stem runs from the bloom's centre down to the tile's bottom edge.
                const float fx = (4 + k * 8) * z, fy = (18 - (k % 2) * 3) * z;
                c.fillRect(static_cast<int>(fx), static_cast<int>(fy), z, 24 * z - static_cast<int>(fy),
                           p.grassDark);
                c.fillCircle(fx + 0.5f * z, fy, 2.2f * z,
                             k == 1 ? Rgba{250, 230, 60, 255} : Rgba{240, 80, 120, 255});
            }
            break;
        case 7:
            grassTop(c, z, ox, oy, p, -1);
            break;
        case 8:
            grassTop(c, z, ox, oy, p, 1);
            break;
        default:
            break;
    }
}

// Four frames of 24 x 24 stacked vertically.
void waterFrames(Canvas& c, int z, int kind) {
    for (int f = 0; f < 4; ++f) {
        const int oy = f * 24 * z;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) {
                // The wave is 24 pixels long, one tile, so neighbours join. Each frame moves it by
                // 6, and four frames add up to 24, so the last leads back into the first.
                const float wave = std::sin((x + f * 6) * kPi / 12 + y * 0.3f);
                uint8_t a = kind == 0 ? 210 : (y < 4 ? 230 : 150);
                Rgba col{static_cast<uint8_t>(50 + 30 * wave), static_cast<uint8_t>(140 + 30 * wave), 225, a};
                // Foam fading out over eight rows, from alpha 230 at the top to 90 in row 7.
                if (kind == 1 && y < 8) col = Rgba{200, 235, 255, static_cast<uint8_t>(230 - y * 20)};
                if (kind >= 2 && y < 3) col = Rgba{210, 240, 255, 230};
                // Sparkles on slanted lines, nine columns apart, that move to other pixels with
                // each frame.
                if (kind == 0 && (x + y * 3 + f * 5) % 9 == 0) col = Rgba{220, 240, 255, 230};
                c.fillRect(x * z, oy + y * z, z, z, col);
            }
    }
}

// A row of hills or mountains across the picture, `peaks` of them.
void ridge(Canvas& c, int z, Rgba col, int peaks, float height, float seed) {
    const int w = c.width(), h = c.height();
    for (int x = 0; x < w; ++x) {
        const float t = static_cast<float>(x) / w;
        // A broad wave plus a finer one three times as fast, weighted 0.7 and 0.3 so that y stays
        // between 0 and 1. A whole number of peaks makes both edges meet at the same height, so
        // the picture can repeat sideways.
        float y = 0.5f + 0.5f * std::sin(t * peaks * 2 * kPi + seed);
        y = y * 0.7f + 0.3f * (0.5f + 0.5f * std::sin(t * peaks * 6 * kPi + seed * 3));
        // With h = 90 and height = 0.95 the highest point is at 90 - 85.5, cut to row 4, and y = 0
        // leaves the column empty.
        const int top = static_cast<int>(h - height * h * y);
        c.fillRect(x, std::max(0, top), 1, h - std::max(0, top), col);
        // A lighter crest one logical pixel thick, left out where the ridge touches the top or has
        // no height.
        if (top > 0 && top < h) c.fillRect(x, top, 1, std::max(1, z), shade(col, 25));
    }
}

// Both colour tables are indexed by background id, so a new background needs a row in each. Ids 4,
// 5 and 6 share their colours and differ just in the shape their seeds give.
constexpr Rgba kFar[kBackgrounds] = {{120, 160, 200, 255}, {130, 170, 150, 255}, {190, 120, 100, 255},
                                     {60, 60, 110, 255},   {150, 180, 210, 255}, {150, 180, 210, 255},
                                     {150, 180, 210, 255}, {110, 130, 140, 255}, {170, 90, 60, 255}};
constexpr Rgba kNear[kBackgrounds] = {{70, 150, 80, 255},   {90, 160, 70, 255},   {160, 110, 60, 255},
                                      {40, 70, 70, 255},    {230, 240, 250, 255}, {230, 240, 250, 255},
                                      {230, 240, 250, 255}, {80, 100, 90, 255},   {130, 70, 40, 255}};

// The trunk goes down to row 72, the picture's bottom, so the tree stands on the ground; the
// leaves are painted over its top.
void tree(Canvas& c, int z) {
    c.fillRect(21 * z, 40 * z, 6 * z, 32 * z, Rgba{110, 70, 35, 255});
    c.fillRect(21 * z, 40 * z, 2 * z, 32 * z, Rgba{140, 95, 50, 255});
    const Rgba leaf{40, 130, 50, 255}, light{70, 170, 70, 255};
    c.fillCircle(24 * z, 26 * z, 18 * z, leaf);
    c.fillCircle(12 * z, 34 * z, 11 * z, leaf);
    c.fillCircle(36 * z, 34 * z, 11 * z, leaf);
    c.fillCircle(19 * z, 20 * z, 8 * z, light);
}

void pine(Canvas& c, int z) {
    c.fillRect(15 * z, 62 * z, 6 * z, 18 * z, Rgba{100, 64, 32, 255});
    for (int k = 0; k < 3; ++k) {
        // The tiers start at rows 4, 22 and 40 and are 26 high, so each overlaps the one above by
        // 8 rows. The lowest is 18 wide to either side, which fills the 36 columns of the picture.
        const float top = (4 + k * 18) * static_cast<float>(z), base = top + 26 * z,
                    half = (10 + k * 4) * static_cast<float>(z);
        float pts[6] = {18.0f * z, top, 18.0f * z + half, base, 18.0f * z - half, base};
        c.fillPolygon(pts, 3, Rgba{30, static_cast<uint8_t>(110 - k * 10), 60, 255});
    }
}

void rock(Canvas& c, int z) {
    c.fillCircle(15 * z, 14 * z, 13 * z, Rgba{120, 120, 128, 255});
    c.fillCircle(11 * z, 10 * z, 6 * z, Rgba{160, 160, 168, 255});
    c.fillRect(0, 16 * z, 30 * z, 2 * z, Rgba{0, 0, 0, 0});
}

void bush(Canvas& c, int z) {
    c.fillCircle(9 * z, 12 * z, 8 * z, Rgba{50, 140, 60, 255});
    c.fillCircle(24 * z, 12 * z, 9 * z, Rgba{50, 140, 60, 255});
    c.fillCircle(17 * z, 8 * z, 8 * z, Rgba{70, 165, 70, 255});
}

// Item icons with a picture of their own: beans, capsules, earrings and the travel stone.
void beanIcon(Canvas& c, int z, Rgba skin) {
    // Two overlapping circles make the bean. The skin colour is the sole difference between the
    // kinds.
    c.fillCircle(9.5f * z, 13 * z, 5.5f * z, skin);
    c.fillCircle(14.5f * z, 11 * z, 5.5f * z, skin);
    c.fillCircle(11 * z, 10 * z, 2 * z, Rgba{255, 255, 255, 150});
    const float leaf[] = {14.f * z, 5.f * z, 20.f * z, 2.f * z, 18.f * z, 7.f * z};
    c.fillPolygon(leaf, 3, Rgba{60, 150, 60, 255});
}

void capsuleIcon(Canvas& c, int z, Rgba cap) {
    c.fillRoundRect(4 * z, 8 * z, 16 * z, 9 * z, 4 * z, Rgba{235, 235, 240, 255});
    c.fillRoundRect(4 * z, 8 * z, 8 * z, 9 * z, 4 * z, cap);
    // The seam is painted last to cover the cap's rounded right end, so the two halves meet in a
    // straight line.
    c.fillRect(11 * z, 8 * z, z, 9 * z, Rgba{90, 90, 100, 255});
    c.fillCircle(16 * z, 11 * z, 1.5f * z, Rgba{255, 255, 255, 200});
}

void earringIcon(Canvas& c, int z, int level) {
    const Rgba gold{240, 200, 60, 255};
    c.fillCircle(12 * z, 7 * z, 3 * z, gold);
    c.fillCircle(12 * z, 7 * z, 1.5f * z, Rgba{60, 50, 40, 255});
    c.fillRect(11 * z, 9 * z, 2 * z, 4 * z, gold);
    // Higher levels turn the gem from blue towards red: level 0 has red 120 and blue 220, level 6
    // has 228 and 100. Red would pass 255 and wrap from level 8 on.
    const Rgba gem{static_cast<uint8_t>(120 + level * 18), 60, static_cast<uint8_t>(220 - level * 20), 255};
    c.fillCircle(12 * z, 16 * z, 4.5f * z, gem);
    c.fillCircle(10.5f * z, 14.5f * z, 1.5f * z, Rgba{255, 255, 255, 170});
}

void stoneIcon(Canvas& c, int z) {
    const float gem[] = {12.f * z, 3.f * z, 20.f * z, 10.f * z, 12.f * z, 21.f * z, 4.f * z, 10.f * z};
    c.fillPolygon(gem, 4, Rgba{90, 200, 230, 255});
    const float shine[] = {12.f * z, 3.f * z, 16.f * z, 10.f * z, 12.f * z, 10.f * z};
    c.fillPolygon(shine, 3, Rgba{220, 250, 255, 220});
}

void icon(Canvas& c, int z, int id) {
    // Each channel falls between 90 and 239, so it fits a byte and never gets very dark. Id 1
    // gives 143, 187, 121. The factors differ so that the channels don't rise together.
    const Rgba col{static_cast<uint8_t>(90 + (id * 53) % 150), static_cast<uint8_t>(90 + (id * 97) % 150),
                   static_cast<uint8_t>(90 + (id * 31) % 150), 255};
    c.fillRoundRect(0, 0, 24 * z, 24 * z, 4 * z, Rgba{50, 40, 30, 255});
    // Has to cover the same ids as the cases below. Those icons get a muted panel so the picture
    // stands out; the others show their own colour.
    const bool pictured = (id >= 6 && id <= 17);
    c.fillRoundRect(z, z, 22 * z, 22 * z, 3 * z, pictured ? Rgba{70, 60, 50, 255} : col);
    switch (id) {
        case 6:
            return beanIcon(c, z, Rgba{110, 200, 80, 255});
        case 7:
            return beanIcon(c, z, Rgba{230, 190, 60, 255});
        case 8:
            return capsuleIcon(c, z, Rgba{220, 60, 50, 255});
        case 9:
            return capsuleIcon(c, z, Rgba{240, 190, 40, 255});
        case 10:
        case 11:
        case 13:
        case 14:
        case 15:
        case 16:
        case 17:
            // Id 12 lies in the middle of the earrings but is the stone, so levels skip it: 10 and
            // 11 are levels 0 and 1, 13 to 17 are levels 2 to 6.
            return earringIcon(c, z, id == 10 ? 0 : id == 11 ? 1 : id - 11);
        case 12:
            return stoneIcon(c, z);
        default:
            c.fillCircle(12 * z, 12 * z, 6 * z, shade(col, 50));
    }
}

// Effect sheets: four bursts of growing size side by side, 16 x 16 cells.
void effectSheet(Canvas& c, int z, int id) {
    const Rgba col = id == 1   ? Rgba{255, 220, 80, 255}
                     : id == 2 ? Rgba{120, 200, 255, 255}
                               : Rgba{255, 110, 80, 255};
    for (int k = 0; k < 4; ++k) {
        // The radii are 2.5, 4.1, 5.7 and 7.3, below the half cell of 8, so a burst never reaches
        // into the next frame. The bursts also grow fainter, from alpha 240 to 120.
        const float cx = (k * 16 + 8) * static_cast<float>(z), cy = 8.0f * z, r = (2.5f + k * 1.6f) * z;
        c.fillCircle(cx, cy, r, Rgba{col.r, col.g, col.b, static_cast<uint8_t>(240 - k * 40)});
        c.fillCircle(cx, cy, r * 0.5f, Rgba{255, 255, 255, 220});
    }
}

// Writes the low 16 bits with the high byte first. Negative values come out in two's complement:
// -8 as FF F8, -500 as FE 0C.
void put16(std::vector<uint8_t>& b, int v) {
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
}

// Sprite data of one effect: four image infos, four one-part frames centred on the anchor,
// the sequence 0 1 2 3 2 1.
std::vector<uint8_t> effectData() {
    // The layout is a count byte and five bytes per cell, then frames and sequence with 16-bit
    // counts, 61 bytes in all. The cell positions must agree with effectSheet.
    std::vector<uint8_t> b;
    b.push_back(4);
    for (int k = 0; k < 4; ++k) {
        b.push_back(static_cast<uint8_t>(k));
        b.push_back(static_cast<uint8_t>(k * 16));
        b.push_back(0);
        b.push_back(16);
        b.push_back(16);
    }
    put16(b, 4);
    for (int k = 0; k < 4; ++k) {
        b.push_back(1);
        // Half of the 16-pixel cell in both directions, which puts the anchor at its centre.
        put16(b, -8);
        put16(b, -8);
        b.push_back(static_cast<uint8_t>(k));
    }
    const int seq[] = {0, 1, 2, 3, 2, 1};
    put16(b, 6);
    for (int v : seq) put16(b, v);
    return b;
}

// Aura sheets: 40 x 60 cells, the anchor at the middle of a cell's bottom (the character's
// feet). Row 0: a glowing oval round the body, pulsing over four frames (drawn behind it);
// row 1: sparks rising along it (drawn in front).
constexpr int kAuraCellW = 40, kAuraCellH = 60;

// Fills both rows of the sheet in one pass over the four frames; the colour is gold for id 301 and
// light blue for any other.
void auraSheet(Canvas& c, int z, int id) {
    const Rgba col = id == 301 ? Rgba{255, 200, 40, 255} : Rgba{90, 200, 255, 255};
    const float zf = static_cast<float>(z);
    for (int k = 0; k < 4; ++k) {
        const float cx = (k * kAuraCellW + kAuraCellW / 2.0f) * zf, cy = 31.0f * zf;
        const float rx = (15.0f + k % 2) * zf, ry = (27.0f + k % 2) * zf;
        // The strengths are 0.55, 0.70, 0.85 and 0.70: the last frame reuses the second, so the
        // glow swells and fades without a jump when it repeats.
        const float strength = 0.55f + 0.15f * static_cast<float>(k < 3 ? k : 1);
        for (int y = 0; y < kAuraCellH * z; ++y)
            for (int x = k * kAuraCellW * z; x < (k + 1) * kAuraCellW * z; ++x) {
                const float dx = (static_cast<float>(x) + 0.5f - cx) / rx,
                            dy = (static_cast<float>(y) + 0.5f - cy) / ry;
                const float d = std::sqrt(dx * dx + dy * dy);
                // Inside the oval the glow is faint and rises to 0.2; the ring peaks at distance
                // 0.88 and is gone at 1.04. At 0.96 it is 0.5, and with strength 0.85 that gives
                // alpha 108.
                float a = d < 0.8f ? 0.25f * d : std::max(0.0f, 1.0f - std::abs(d - 0.88f) / 0.16f);
                a *= strength;
                if (a > 0.01f)
                    c.pixel(x, y, Rgba{col.r, col.g, col.b, static_cast<uint8_t>(std::min(255.0f, a * 255))});
            }
        // Sparks: three dots climbing the oval, a step higher each frame.
        for (int s = 0; s < 3; ++s) {
            // A spark climbs a quarter of its way per frame and wraps after four, so the loop
            // closes. The 17 spreads the three apart: in frame 0 they stand at 0, 17 and 14
            // twentieths.
            const float t = static_cast<float>((k * 5 + s * 17) % 20) / 20.0f;
            const float side = s % 2 == 0 ? -1.0f : 1.0f;
            const float sx = (k * kAuraCellW + kAuraCellW / 2.0f + side * (9.0f + 4.0f * t)) * zf;
            // Adding the cell height moves the sparks into the second row.
            const float sy = (54.0f - 44.0f * t + kAuraCellH) * zf;
            c.fillCircle(sx, sy, 1.6f * zf, Rgba{255, 255, 255, 230});
            c.fillCircle(sx, sy, 2.6f * zf, Rgba{col.r, col.g, col.b, 120});
        }
    }
}

// Its data: eight image infos (two rows of four cells), eight one-part frames anchored at the
// feet, then the sequences 0 1 2 3 (closed by -500: behind) and 4 5 6 7 (closed by -499: front).
std::vector<uint8_t> auraData() {
    // Same layout as effectData but with eight cells. Positions are single bytes, so the sheet's
    // cells must start below 256; the furthest here is 120.
    std::vector<uint8_t> b;
    b.push_back(8);
    for (int k = 0; k < 8; ++k) {
        b.push_back(static_cast<uint8_t>(k));
        b.push_back(static_cast<uint8_t>((k % 4) * kAuraCellW));
        b.push_back(static_cast<uint8_t>((k / 4) * kAuraCellH));
        b.push_back(kAuraCellW);
        b.push_back(kAuraCellH);
    }
    put16(b, 8);
    for (int k = 0; k < 8; ++k) {
        b.push_back(1);
        put16(b, -kAuraCellW / 2);
        // The anchor sits 58 rows below the cell's top, two above its bottom edge.
        put16(b, -kAuraCellH + 2);
        b.push_back(static_cast<uint8_t>(k));
    }
    const int seq[] = {0, 1, 2, 3, -500, 4, 5, 6, 7, -499};
    // The count covers the two closing marks as well as the eight frames, and must follow any
    // change to the list.
    put16(b, 10);
    for (int v : seq) put16(b, v);
    return b;
}

}  // namespace

void addMapPictures(std::vector<Picture>& p) {
    for (int set : kTileSets) {
        // Zoom 1 takes one strip, the others one picture per tile.
        p.push_back(
            {fmt::format("/t/{}.png", set), 24, 24 * kTilesPerSet, [set](Canvas& c, const Context& ctx) {
                 // Tile numbers start at 1 but the strip starts at row 0, hence n - 1.
                 for (int n = 1; n <= kTilesPerSet; ++n)
                     tile(c, ctx.zoom, 0, (n - 1) * 24 * ctx.zoom, set, n);
             }});
        for (int n = 1; n <= kTilesPerSet; ++n)
            p.push_back({fmt::format("/t/{}/{}.png", set, n), 24, 24,
                         [set, n](Canvas& c, const Context& ctx) { tile(c, ctx.zoom, 0, 0, set, n); }});
    }
    const char* water[] = {"/tWater/wtf.png", "/tWater/twtf.png", "/tWater/wts.png", "/tWater/wtsN.png",
                           "/tWater/wtsN2.png"};
    // The position in the list is the kind given to waterFrames. It treats 2 and above alike, so
    // the last three pictures are identical.
    for (int k = 0; k < 5; ++k)
        p.push_back({water[k], 24, 96, [k](Canvas& c, const Context& ctx) { waterFrames(c, ctx.zoom, k); }});
    for (int id = 0; id < kBackgrounds; ++id) {
        p.push_back({fmt::format("/bg/far{}.png", id), 256, 90, [id](Canvas& c, const Context& ctx) {
                         // The far ridge has more and higher peaks than the near one, and
                         // multiplying the id into the seed gives each background its own outline.
                         ridge(c, ctx.zoom, kFar[id], 3, 0.95f, id * 1.3f);
                     }});
        p.push_back({fmt::format("/bg/near{}.png", id), 192, 60, [id](Canvas& c, const Context& ctx) {
                         ridge(c, ctx.zoom, kNear[id], 2, 0.8f, id * 0.7f + 2);
                     }});
    }
    p.push_back({"/bg/cloud.png", 56, 22, [](Canvas& c, const Context& ctx) {
                     const float z = static_cast<float>(ctx.zoom);
                     const Rgba white{255, 255, 255, 220};
                     c.fillCircle(16 * z, 14 * z, 8 * z, white);
                     c.fillCircle(28 * z, 10 * z, 10 * z, white);
                     c.fillCircle(41 * z, 14 * z, 8 * z, white);
                     // The rectangle joins the two outer circles and gives the cloud a flat base
                     // at row 22, where they end as well.
                     c.fillRect(static_cast<int>(16 * z), static_cast<int>(14 * z), static_cast<int>(25 * z),
                                static_cast<int>(8 * z), white);
                 }});
    // The icons of items and skills are packaged too, as small images, so the client draws them
    // without asking the server first; the server hands out the same pictures on request.
    auto packIcon = [&p](int id) {
        p.push_back({fmt::format("/SmallImage/Small{}.png", id), 24, 24,
                     [id](Canvas& c, const Context& ctx) { icon(c, ctx.zoom, id); }});
    };
    for (int id = 0; id < kIcons; ++id) packIcon(id);
    for (int id = kSkillIconFirst; id < kSkillIconFirst + kSkillIcons; ++id) packIcon(id);
    packIcon(kAutoTrainIcon);
    p.push_back({"/mapBackGround/0.png", 48, 72, [](Canvas& c, const Context& ctx) { tree(c, ctx.zoom); }});
    p.push_back({"/mapBackGround/1.png", 36, 80, [](Canvas& c, const Context& ctx) { pine(c, ctx.zoom); }});
    p.push_back({"/mapBackGround/2.png", 30, 18, [](Canvas& c, const Context& ctx) { rock(c, ctx.zoom); }});
    p.push_back({"/mapBackGround/3.png", 34, 20, [](Canvas& c, const Context& ctx) { bush(c, ctx.zoom); }});
}

// Lists the same icon ids as addMapPictures, so a new range of icons has to be added in both
// functions.
std::vector<Picture> serverPictures() {
    std::vector<Picture> p;
    for (int id = 0; id < kIcons; ++id)
        p.push_back({fmt::format("icon/{}.png", id), 24, 24,
                     [id](Canvas& c, const Context& ctx) { icon(c, ctx.zoom, id); }});
    // The skills' icons (the skill bar of the game screen).
    for (int id = kSkillIconFirst; id < kSkillIconFirst + kSkillIcons; ++id)
        p.push_back({fmt::format("icon/{}.png", id), 24, 24,
                     [id](Canvas& c, const Context& ctx) { icon(c, ctx.zoom, id); }});
    // The auto-training item and its timer.
    p.push_back({fmt::format("icon/{}.png", kAutoTrainIcon), 24, 24,
                 [](Canvas& c, const Context& ctx) { icon(c, ctx.zoom, kAutoTrainIcon); }});
    p.push_back(
        {"image/banner.png", 120, 30, [](Canvas& c, const Context& ctx) {
             c.verticalGradient(0, 0, c.width(), c.height(), Rgba{250, 200, 60, 255}, Rgba{200, 90, 20, 255});
             c.text("KAVIRA", ctx.font(true), 16 * ctx.zoom, c.width() / 2.0f, c.height() / 2.0f,
                    Rgba{255, 255, 255, 255}, Rgba{80, 30, 0, 255});
         }});
    for (int id : kEffects)
        p.push_back({fmt::format("effect/{}/img.png", id), 64, 16,
                     [id](Canvas& c, const Context& ctx) { effectSheet(c, ctx.zoom, id); }});
    // Four cells wide and two high, 160 x 120, as auraData describes it.
    for (int id : kAuras)
        p.push_back({fmt::format("effect/{}/img.png", id), 4 * kAuraCellW, 2 * kAuraCellH,
                     [id](Canvas& c, const Context& ctx) { auraSheet(c, ctx.zoom, id); }});
    return p;
}

// Each sheet in serverPictures gets its data file here, because both loop over the same id lists.
// The bytes don't depend on the id; effects of one group differ in their images alone.
std::vector<DataFile> serverDataFiles() {
    std::vector<DataFile> files;
    for (int id : kEffects) files.push_back({fmt::format("effect/{}/data", id), effectData()});
    for (int id : kAuras) files.push_back({fmt::format("effect/{}/data", id), auraData()});
    return files;
}

}  // namespace assetgen
