/*
 * Builds the table of interface pictures, where an entry pairs a path and a logical size with a
 * function that draws the picture in code. The drawing helpers multiply logical measures by the
 * context's zoom and read the real pixel size from the canvas, so they expect a canvas of logical
 * size times zoom. Several of them also rely on the exact logical size given in build(), because
 * they cut the canvas into fixed frames, tiles or cells. The map and character pictures are
 * appended to the same table, which is built on first use and then shared. A separate path
 * function turns a picture's path into its file name under a zoom folder.
 */
#include "Pictures.h"

#include "CharacterPictures.h"
#include "MapPictures.h"

#include <fmt/format.h>

#include <cmath>

namespace assetgen {
namespace {
constexpr float kPi = 3.14159265f;
constexpr Rgba kFrameDark{58, 36, 18, 255};
constexpr Rgba kFrameLight{240, 230, 195, 255};  // the dialogs' background colour
constexpr Rgba kGold{250, 204, 64, 255};
constexpr Rgba kBorder{232, 79, 0, 255};
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kBlack{0, 0, 0, 255};

// Three nested rounded boxes, painted from the outside in, leave a dark rim 2 logical pixels wide,
// a gold line of 1 and then the fill from 3 inwards. The order matters, since a later box covers
// the middle of the one before. The fill loses 6 logical pixels each way: a 24 x 24 picture keeps
// 18 x 18.
void framedPanel(Canvas& c, const Context& ctx, Rgba fill) {
    const int z = ctx.zoom;
    c.fillRoundRect(0, 0, c.width(), c.height(), 6 * z, kFrameDark);
    c.fillRoundRect(2 * z, 2 * z, c.width() - 4 * z, c.height() - 4 * z, 5 * z, kGold);
    c.fillRoundRect(3 * z, 3 * z, c.width() - 6 * z, c.height() - 6 * z, 4 * z, fill);
}

// A panel with a darker title strip at the top, `titleH` logical pixels high.
void titledPanel(Canvas& c, const Context& ctx, int titleH, const std::string& title) {
    const int z = ctx.zoom;
    framedPanel(c, ctx, kFrameLight);
    // The strip starts at 4, one logical pixel inside the fill that framedPanel begins at 3. With
    // titleH 18 it covers rows 4 to 22.
    c.verticalGradient(4 * z, 4 * z, c.width() - 8 * z, titleH * z, Rgba{200, 90, 30, 255},
                       Rgba{150, 50, 10, 255});
    // Integer division makes z / 2 zero at zoom 1, so the maximum keeps the line one real pixel
    // thick there; zoom 4 gives 2.
    c.strokeRect(4 * z, 4 * z, c.width() - 8 * z, titleH * z, std::max(1, z / 2), kFrameDark);
    if (!title.empty())
        c.text(title, ctx.font(true), 9 * z, c.width() / 2.0f, (4 + titleH / 2.0f) * z, kWhite, kFrameDark);
}

// Offsets are taken from the middle of the canvas: at 70 logical pixels high the name is placed at
// 29 and the caption at 51. The gradient is inset by 3, which leaves the dark, slightly
// translucent backing visible as a margin.
void logo(Canvas& c, const Context& ctx, Rgba top, Rgba bottom, const std::string& caption) {
    const int z = ctx.zoom;
    c.fillRoundRect(0, 0, c.width(), c.height(), 10 * z, Rgba{20, 20, 30, 230});
    c.verticalGradient(3 * z, 3 * z, c.width() - 6 * z, c.height() - 6 * z, top, bottom);
    c.strokeRect(3 * z, 3 * z, c.width() - 6 * z, c.height() - 6 * z, z, kGold);
    c.text("KAVIRA", ctx.font(true), 26 * z, c.width() / 2.0f, c.height() / 2.0f - 6 * z, kWhite,
           Rgba{40, 20, 0, 255});
    c.text(caption, ctx.font(false), 9 * z, c.width() / 2.0f, c.height() / 2.0f + 16 * z, kGold);
}

void shuriken(Canvas& c, const Context& ctx) {
    // Frames of 16 x 16 stacked vertically, each turned a little further.
    const int z = ctx.zoom, size = 16 * z, frames = c.height() / size;
    // The frame count comes from the canvas height, so the height in build() sets it: 128 / 16
    // gives 8 frames.
    for (int f = 0; f < frames; ++f) {
        float cx = size / 2.0f, cy = f * size + size / 2.0f;
        // The star looks the same after a quarter turn, so the frames share out just that angle.
        // With 8 frames a step is 11.25 degrees and the last frame stands at 78.75; one step more
        // would repeat frame 0, which makes the loop seamless.
        float turn = static_cast<float>(f) * (kPi / 2) / frames;
        for (int k = 0; k < 4; ++k) {
            float a = turn + k * kPi / 2;
            // A blade is a triangle with its tip 7.5 from the centre, inside the cell's half width
            // of 8, and its two base corners 2.5 out, 0.6 radians to either side.
            float pts[6] = {cx + std::cos(a) * 7.5f * z,        cy + std::sin(a) * 7.5f * z,
                            cx + std::cos(a + 0.6f) * 2.5f * z, cy + std::sin(a + 0.6f) * 2.5f * z,
                            cx + std::cos(a - 0.6f) * 2.5f * z, cy + std::sin(a - 0.6f) * 2.5f * z};
            c.fillPolygon(pts, 3, Rgba{200, 210, 225, 255});
        }
        // The blades' base edges lie about 2.06 from the centre (2.5 * cos 0.6), so a hub of
        // radius 2.2 closes the hole between them.
        c.fillCircle(cx, cy, 2.2f * z, Rgba{90, 100, 120, 255});
    }
}

// One slice of a caption button; `part` 0 left, 1 middle, 2 right.
void buttonSlice(Canvas& c, const Context& ctx, int part, bool focused) {
    const int z = ctx.zoom, w = c.width(), h = c.height();
    const Rgba top = focused ? Rgba{255, 190, 90, 255} : Rgba{250, 236, 200, 255};
    const Rgba bottom = focused ? Rgba{225, 110, 20, 255} : Rgba{205, 170, 110, 255};
    const int r = 5 * z;
    // Draw as if the slice were part of one wide button: round only the outer ends.
    const int x = part == 0 ? 0 : -2 * r, width = part == 1 ? w + 4 * r : w + 2 * r;
    // At zoom 1 with a 12 wide slice and r = 5, the left part spans 0 to 22, the middle -10 to 22
    // and the right -10 to 12. The unwanted round ends thus fall outside the canvas, and
    // neighbouring slices meet with straight edges.
    c.fillRoundRect(x, 0, width, h, r, kFrameDark);
    c.fillRoundRect(x + z, z, width - 2 * z, h - 2 * z, r - z, kGold);
    // The gradient keeps 2 logical pixels of frame at an outer end but runs right up to a cut
    // edge, so no seam shows between slices.
    c.verticalGradient(part == 0 ? 2 * z : 0, 2 * z, w - (part == 1 ? 0 : 2 * z), h - 4 * z, top, bottom);
    // The end slices get a one-pixel column in a flat colour just inside the frame: the top colour
    // on the left as a highlight, the bottom colour on the right as a shade.
    if (part == 0) c.fillRect(2 * z, 2 * z, z, h - 4 * z, top);
    if (part == 2) c.fillRect(w - 3 * z, 2 * z, z, h - 4 * z, bottom);
}

void menuBox(Canvas& c, const Context& ctx, bool focused) {
    framedPanel(c, ctx, focused ? Rgba{255, 200, 110, 255} : kFrameLight);
    const int z = ctx.zoom;
    if (focused) c.strokeRect(z, z, c.width() - 2 * z, c.height() - 2 * z, z, kBorder);
}

void closeButton(Canvas& c, const Context& ctx) {
    // Half the width serves as centre and radius on both axes, so the canvas must be square.
    const float z = static_cast<float>(ctx.zoom), s = c.width() / 2.0f;
    c.fillCircle(s, s, s - 0.5f, kFrameDark);
    c.fillCircle(s, s, s - 1.5f * z, Rgba{210, 40, 30, 255});
    // The cross is two bars at 45 and 135 degrees. (dx, dy) is half a bar's length and (nx, ny)
    // half its thickness, at right angles to it: on a 20 wide button a bar is 10 long and 2.4
    // thick.
    for (int k = 0; k < 2; ++k) {
        float a = kPi / 4 + k * kPi / 2, dx = std::cos(a) * s * 0.5f, dy = std::sin(a) * s * 0.5f;
        float nx = -std::sin(a) * 1.2f * z, ny = std::cos(a) * 1.2f * z;
        // The corners go round the bar in order; swapping two of them would make the outline cross
        // itself.
        float pts[8] = {s - dx + nx, s - dy + ny, s + dx + nx, s + dy + ny,
                        s + dx - nx, s + dy - ny, s - dx - nx, s - dy - ny};
        c.fillPolygon(pts, 4, kWhite);
    }
}

void arrowButton(Canvas& c, const Context& ctx, bool focused) {
    const float z = static_cast<float>(ctx.zoom), s = c.width() / 2.0f;
    c.fillCircle(s, s, s - 0.5f, kFrameDark);
    c.fillCircle(s, s, s - 1.5f * z, focused ? Rgba{240, 140, 30, 255} : Rgba{90, 140, 200, 255});
    // The tip is at s - 4 and the upright edge at s + 3, so the arrow points left.
    float pts[6] = {s + 3 * z, s - 5 * z, s + 3 * z, s + 5 * z, s - 4 * z, s};
    c.fillPolygon(pts, 3, kWhite);
}

void ship(Canvas& c, const Context& ctx, Rgba body) {
    const float z = static_cast<float>(ctx.zoom), w = static_cast<float>(c.width()),
                h = static_cast<float>(c.height());
    // The nose is at the right. Horizontal offsets are fixed logical pixels while heights are
    // shares of the canvas: at 60 x 30 the nose lies at (58, 15).
    float hull[8] = {2 * z, h * 0.35f, w - 14 * z, h * 0.25f, w - 2 * z, h * 0.5f, 6 * z, h * 0.8f};
    c.fillPolygon(hull, 4, body);
    c.fillCircle(w * 0.62f, h * 0.47f, 4 * z, Rgba{150, 220, 255, 255});
    float flame[6] = {2 * z, h * 0.42f, 2 * z, h * 0.72f, -4 * z + 6 * z * 0, h * 0.57f};
    c.fillPolygon(flame, 3, Rgba{255, 150, 40, 255});
}

void captchaMonster(Canvas& c, const Context& ctx) {
    const float z = static_cast<float>(ctx.zoom), s = 40 * z;
    // Three 40 x 40 frames are stacked vertically, and the count is fixed here, so the picture
    // must stay 40 x 120.
    for (int f = 0; f < 3; ++f) {
        // The middle frame is raised by 1.5 for a small hop: the body centres are at 22, 60.5 and
        // 102.
        const float cy = f * s + s * 0.55f + (f == 1 ? -1.5f * z : 0), cx = s / 2;
        c.fillCircle(cx, cy, 14 * z, Rgba{90, 170, 70, 255});
        c.fillCircle(cx - 5 * z, cy - 4 * z, 3.5f * z, kWhite);
        c.fillCircle(cx + 5 * z, cy - 4 * z, 3.5f * z, kWhite);
        // The pupils move one logical pixel to the right per frame, so the eyes seem to wander.
        c.fillCircle(cx - 5 * z + f * z, cy - 4 * z, 1.6f * z, kBlack);
        c.fillCircle(cx + 5 * z + f * z, cy - 4 * z, 1.6f * z, kBlack);
        c.fillRect(static_cast<int>(cx - 5 * z), static_cast<int>(cy + 5 * z), static_cast<int>(10 * z),
                   static_cast<int>(2 * z), Rgba{40, 80, 30, 255});
    }
}

// Text field tiles: 29 x 27 left end, middle and right end; the second row is the focused set.
void textField(Canvas& c, const Context& ctx) {
    const int z = ctx.zoom, tw = 29 * z, th = 27 * z;
    for (int row = 0; row < 2; ++row) {
        const Rgba edge = row ? kBorder : Rgba{120, 100, 80, 255};
        const int y = row * th;
        // The row is drawn as one box three tiles wide, so cutting it at multiples of 29 gives a
        // rounded left end, a straight middle and a rounded right end that join exactly.
        c.fillRoundRect(0, y + 2 * z, 3 * tw, th - 4 * z, 5 * z, edge);
        c.fillRoundRect(2 * z, y + 4 * z, 3 * tw - 4 * z, th - 8 * z, 4 * z, kWhite);
        (void)tw;
    }
}

// Icons for the packed sheets: a grid of 16 x 16 cells, each a small coloured token.
void sheet(Canvas& c, const Context& ctx, int index) {
    const int z = ctx.zoom, cell = 16 * z, n = c.width() / cell;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            // Numbering runs on across the sheets: a 256 wide sheet has 16 x 16 cells, so sheet 1
            // starts at k = 256.
            const int k = index * n * n + j * n + i;
            // The remainder keeps a channel between 80 and 249, which fits a byte and avoids very
            // dark tokens. For k = 1 the colour is 117, 153, 231. Colour and shape together repeat
            // after 510 tokens.
            const Rgba col{static_cast<uint8_t>(80 + (k * 37) % 170),
                           static_cast<uint8_t>(80 + (k * 73) % 170),
                           static_cast<uint8_t>(80 + (k * 151) % 170), 255};
            const float cx = i * cell + cell / 2.0f, cy = j * cell + cell / 2.0f;
            if (k % 3 == 0)
                c.fillCircle(cx, cy, 6.0f * z, col);
            else if (k % 3 == 1)
                c.fillRoundRect(i * cell + 2 * z, j * cell + 2 * z, 12 * z, 12 * z, 3 * z, col);
            else {
                float pts[6] = {cx,           cy - 6.5f * z, cx + 6.5f * z, cy + 5.5f * z, cx - 6.5f * z,
                                cy + 5.5f * z};
                c.fillPolygon(pts, 3, col);
            }
        }
}

void tick(Canvas& c, const Context& ctx, int frame) {
    // The glow swings between 0 and 1 with a period of 20 frames, matching the 20 tick pictures in
    // build(), so the animation closes on itself. The alpha below stays within 170 to 255: frame 5
    // reaches 255 and frame 15 falls to 170.
    const float z = static_cast<float>(ctx.zoom), glow = 0.5f + 0.5f * std::sin(frame * kPi / 10);
    c.fillCircle(7 * z, 7 * z, 6.5f * z, Rgba{20, 120, 40, static_cast<uint8_t>(170 + 85 * glow)});
    float pts[12] = {3 * z,     7 * z, 5 * z,  5.2f * z, 6.5f * z, 7.2f * z,
                     10.5f * z, 3 * z, 12 * z, 4.8f * z, 6.5f * z, 10.5f * z};
    c.fillPolygon(pts, 6, kWhite);
}

// The draw functions are stored and outlive the loops that create them, so the loop values they
// need are captured by copy; a reference would dangle.
std::vector<Picture> build() {
    std::vector<Picture> p;
    // Logos of the two tabs (the mod logo and the splash screen).
    p.push_back({"/logo/logotesk.png", 160, 70, [](Canvas& c, const Context& ctx) {
                     logo(c, ctx, Rgba{200, 60, 40, 255}, Rgba{110, 20, 20, 255}, "Tab 1");
                 }});
    p.push_back({"/logo/blue.png", 160, 70, [](Canvas& c, const Context& ctx) {
                     logo(c, ctx, Rgba{50, 110, 210, 255}, Rgba{20, 40, 110, 255}, "Tab 2");
                 }});
    // The tab panel and the chat-command help window.
    p.push_back({"/mainImage/menuchat.png", 180, 120,
                 [](Canvas& c, const Context& ctx) { framedPanel(c, ctx, kFrameLight); }});
    p.push_back({"/mainImage/MenuChat.png", 220, 170,
                 [](Canvas& c, const Context& ctx) { titledPanel(c, ctx, 18, ""); }});
    p.push_back({"/mainImage/myTexture2dpanel.png", 40, 30, [](Canvas& c, const Context& ctx) {
                     framedPanel(c, ctx, Rgba{60, 90, 140, 255});
                 }});
    p.push_back({"/mainImage/myTexture2dtab.png", 24, 24, [](Canvas& c, const Context& ctx) {
                     const int z = ctx.zoom;
                     framedPanel(c, ctx, Rgba{40, 120, 70, 255});
                     for (int k = 0; k < 3; ++k) c.fillRect(6 * z, (7 + 4 * k) * z, 12 * z, 2 * z, kWhite);
                 }});
    // The on-screen stick: a translucent ring (radius 28 plus the knob) and its knob.
    p.push_back({"/mainImage/myTexture2danalog1.png", 76, 76, [](Canvas& c, const Context& ctx) {
                     const float z = static_cast<float>(ctx.zoom), r = 38 * z;
                     c.fillCircle(r, r, r, Rgba{20, 30, 50, 110});
                     c.fillCircle(r, r, r - 3 * z, Rgba{90, 110, 150, 80});
                 }});
    p.push_back({"/mainImage/myTexture2danalog2.png", 28, 28, [](Canvas& c, const Context& ctx) {
                     const float z = static_cast<float>(ctx.zoom), r = 14 * z;
                     c.fillCircle(r, r, r, Rgba{30, 40, 70, 200});
                     c.fillCircle(r, r, r - 2 * z, Rgba{200, 210, 235, 220});
                 }});
    p.push_back(
        {"/mainImage/myTexture2df.png", 16, 16 * 8, [](Canvas& c, const Context& ctx) { shuriken(c, ctx); }});
    p.push_back(
        {"/mainImage/myTexture2der.png", 16, 16, [](Canvas& c, const Context& ctx) { closeButton(c, ctx); }});
    // Dialog border pieces: corner, edge, inside.
    p.push_back({"/mainImage/myTexture2dbd0.png", 8, 8, [](Canvas& c, const Context& ctx) {
                     const int z = ctx.zoom;
                     // The boxes are twice the size of the 8 x 8 canvas, so just their top left
                     // quarter shows and the other three corners fall outside.
                     c.fillRoundRect(0, 0, 16 * z, 16 * z, 6 * z, kFrameDark);
                     c.fillRoundRect(2 * z, 2 * z, 14 * z, 14 * z, 5 * z, kGold);
                     c.fillRoundRect(3 * z, 3 * z, 13 * z, 13 * z, 4 * z, kFrameLight);
                 }});
    p.push_back({"/mainImage/myTexture2dbd1.png", 8, 8, [](Canvas& c, const Context& ctx) {
                     const int z = ctx.zoom;
                     // The bands start at 0, 2 and 3 like the layers of the corner piece; change
                     // both together or the border will not line up.
                     c.fillRect(0, 0, c.width(), 2 * z, kFrameDark);
                     c.fillRect(0, 2 * z, c.width(), z, kGold);
                     c.fillRect(0, 3 * z, c.width(), c.height() - 3 * z, kFrameLight);
                 }});
    p.push_back(
        {"/mainImage/myTexture2dbd2.png", 8, 8, [](Canvas& c, const Context&) { c.clear(kFrameLight); }});
    // Caption buttons: three slices, normal and focused.
    for (int focused = 0; focused < 2; ++focused) {
        // The position in this list is the part number that buttonSlice expects, and the focus
        // digit comes first in the path: btn0left, btn1right.
        const char* names[3] = {"left", "mid", "right"};
        for (int part = 0; part < 3; ++part)
            p.push_back({fmt::format("/mainImage/btn{}{}.png", focused, names[part]), 12, 24,
                         [part, focused](Canvas& c, const Context& ctx) {
                             buttonSlice(c, ctx, part, focused != 0);
                         }});
    }
    p.push_back({"/mainImage/myTexture2dbtMenu1.png", 60, 60,
                 [](Canvas& c, const Context& ctx) { menuBox(c, ctx, false); }});
    p.push_back({"/mainImage/myTexture2dbtMenu2.png", 60, 60,
                 [](Canvas& c, const Context& ctx) { menuBox(c, ctx, true); }});
    // The close button is asked for under two spellings of its folder.
    for (const char* path : {"/mainImage/myTexture2dbtX.png", "/mainimage/myTexture2dbtX.png"})
        p.push_back({path, 20, 20, [](Canvas& c, const Context& ctx) { closeButton(c, ctx); }});
    p.push_back({"/mainImage/myTexture2dbtnl.png", 20, 20,
                 [](Canvas& c, const Context& ctx) { arrowButton(c, ctx, false); }});
    p.push_back({"/mainImage/myTexture2dbtnlf.png", 20, 20,
                 [](Canvas& c, const Context& ctx) { arrowButton(c, ctx, true); }});
    p.push_back({"/mainImage/myTexture2dfutherShip.png", 60, 30, [](Canvas& c, const Context& ctx) {
                     ship(c, ctx, Rgba{200, 200, 215, 255});
                 }});
    p.push_back({"/mainImage/taungam.png", 60, 30, [](Canvas& c, const Context& ctx) {
                     ship(c, ctx, Rgba{230, 170, 40, 255});
                 }});
    p.push_back({"/mainImage/myTexture2dmobCapcha.png", 40, 120,
                 [](Canvas& c, const Context& ctx) { captchaMonster(c, ctx); }});
    p.push_back(
        {"/mainImage/myTexture2dtf.png", 87, 54, [](Canvas& c, const Context& ctx) { textField(c, ctx); }});
    p.push_back({"/mainImage/myTexture2dbong.png", 24, 8, [](Canvas& c, const Context& ctx) {
                     const float z = static_cast<float>(ctx.zoom);
                     for (int j = 0; j < c.height(); ++j)
                         for (int i = 0; i < c.width(); ++i) {
                             // Offsets from the centre are divided by the half sizes 12 and 4,
                             // which turns the ellipse into a unit circle; the added 0.5 samples
                             // the middle of a pixel.
                             float dx = (i + 0.5f - 12 * z) / (12 * z), dy = (j + 0.5f - 4 * z) / (4 * z);
                             float d = dx * dx + dy * dy;
                             // d is the squared distance, so halfway out along an axis it is 0.25
                             // and the alpha 82, against 110 at the centre. The test also keeps a
                             // negative value from being cast to a byte.
                             if (d < 1) c.pixel(i, j, Rgba{0, 0, 0, static_cast<uint8_t>(110 * (1 - d))});
                         }
                 }});
    p.push_back(
        {"/bg/light.png", 64, 64, [](Canvas& c, const Context&) {
             const float r = c.width() / 2.0f;
             for (int j = 0; j < c.height(); ++j)
                 for (int i = 0; i < c.width(); ++i) {
                     // Here d is the plain distance, and the squared falloff fades faster: halfway
                     // out the alpha is 40 of 160.
                     float d = std::hypot(i + 0.5f - r, j + 0.5f - r) / r;
                     if (d < 1)
                         c.pixel(i, j, Rgba{255, 250, 210, static_cast<uint8_t>(160 * (1 - d) * (1 - d))});
                 }
         }});
    // Pop-up boxes: the 7 x 6 corner and the two 30 x 30 nine-slice frames (10 x 10 pieces).
    p.push_back({"/mainImage/myTexture2dgoc.png", 7, 6, [](Canvas& c, const Context& ctx) {
                     const int z = ctx.zoom;
                     // As with the dialog corner, a box of 14 x 12 is drawn on a 7 x 6 canvas to
                     // show one quarter.
                     c.fillRoundRect(0, 0, 14 * z, 12 * z, 6 * z, kBlack);
                     c.fillRoundRect(z, z, 13 * z, 11 * z, 5 * z, Rgba{255, 229, 199, 255});
                 }});
    p.push_back({"/mainImage/myTexture2dpopUp.png", 30, 30, [](Canvas& c, const Context& ctx) {
                     framedPanel(c, ctx, Rgba{255, 229, 199, 255});
                 }});
    p.push_back({"/mainImage/myTexture2dpopUp2.png", 30, 30, [](Canvas& c, const Context& ctx) {
                     framedPanel(c, ctx, Rgba{183, 232, 176, 255});
                 }});
    // The packed small-image sheets.
    for (int i = 0; i < 5; ++i)
        p.push_back({fmt::format("/img/Big{}.png", i), 256, 256,
                     [i](Canvas& c, const Context& ctx) { sheet(c, ctx, i); }});
    for (int i = 0; i < 16; ++i) {
        p.push_back({fmt::format("/GifMenu/love-{}.png", i), 14, 14, [i](Canvas& c, const Context& ctx) {
                         const float z = static_cast<float>(ctx.zoom);
                         // One full sine wave spans the 16 frames, so the beat loops smoothly: the
                         // scale is 1.15 at frame 4 and 0.85 at frame 12.
                         float beat = 1.0f + 0.15f * std::sin(i * kPi / 8);
                         float cx = 7 * z, cy = 7 * z, r = 3.2f * z * beat;
                         c.fillCircle(cx - r * 0.8f, cy - r * 0.3f, r, Rgba{230, 40, 80, 255});
                         c.fillCircle(cx + r * 0.8f, cy - r * 0.3f, r, Rgba{230, 40, 80, 255});
                         // The upper corners at 1.75 r meet the outer edges of the two circles at
                         // that height, so the heart's outline has no visible step.
                         float tri[6] = {cx - 1.75f * r, cy, cx + 1.75f * r, cy, cx, cy + 2.0f * r};
                         c.fillPolygon(tri, 3, Rgba{230, 40, 80, 255});
                     }});
    }
    // These paths carry no extension, unlike the others added here; zoomFolderFile adds it when
    // the file name is made.
    for (int i = 0; i < 20; ++i)
        p.push_back({fmt::format("/tick/tick_{}", i), 14, 14,
                     [i](Canvas& c, const Context& ctx) { tick(c, ctx, i); }});
    addMapPictures(p);
    addCharacterPictures(p);
    return p;
}
}  // namespace

// The table is built on the first call, and the language guarantees that this happens once even if
// threads call together. The reference stays valid until static objects are destroyed at exit.
const std::vector<Picture>& pictures() {
    static const std::vector<Picture> table = build();
    return table;
}

// Brings paths with and without an extension to one form: at zoom 2, "/tick/tick_3" becomes
// "res/x2/tick/tick_3.png" and "/bg/light.png" becomes "res/x2/bg/light.png". Letter case is kept,
// so the two spellings of the close button's folder give two different paths.
std::string zoomFolderFile(const std::string& path, int zoom) {
    std::string name = path;
    // Removes ".png" wherever it occurs, not just at the end, and searches again from the start,
    // so the result has exactly one, added below.
    for (size_t at; (at = name.find(".png")) != std::string::npos;) name.erase(at, 4);
    while (!name.empty() && name.front() == '/') name.erase(0, 1);
    return fmt::format("res/x{}/{}.png", zoom, name);
}

}  // namespace assetgen
