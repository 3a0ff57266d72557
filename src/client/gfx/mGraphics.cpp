/*
 * Draws fills, lines, pictures and text through the platform renderer. Positions given in logical
 * pixels are multiplied by zoomLevel, moved by the current translation, cut or clipped by the
 * active clip, and handed to the renderer in physical pixels. Colour, translation and clip are
 * state shared by successive draws, so the order of calls matters: setClip remembers the
 * translation of its moment, and reset drops translation and clip but leaves the colour. Picture
 * draws with an anchor or a transform code meet in drawRegionF, filled shapes in fillPhysical, and
 * both kinds of text in drawText. The blend and colour helpers at the end use none of this state.
 */
#include "gfx/mGraphics.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "app/GameCanvas.h"
#include "app/Main.h"
#include "gfx/ScaleGUI.h"
#include "platform/Font.h"
#include "platform/Host.h"
#include "world/GameScr.h"

namespace KV_CLIENT_NS {
namespace {
// Sets the renderer clip for one draw and removes it afterwards.
class ClipScope {
  public:
    // A null clip leaves the renderer's clip alone, both here and in the destructor, so callers
    // can pass activeClip() without testing it.
    ClipScope(platform::Renderer& r, const platform::Rect* clip) : r_(r), on_(clip != nullptr) {
        if (on_) r_.setClip(clip);
    }
    ~ClipScope() {
        if (on_) r_.setClip(nullptr);
    }
    // A copy would remove the clip when it is destroyed, while the first object's draw might still
    // need it.
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;

  private:
    platform::Renderer& r_;
    bool on_;
};
}  // namespace

// The pointer is taken at construction. Built while Main::engine is null, the object still keeps
// its translation, clip and colour, but the draws return early on the null renderer_.
mGraphics::mGraphics() : renderer_(Main::engine ? &Main::engine->renderer() : nullptr) {}

// Offsets add up in physical pixels, so the opposite call undoes this one. The float pair is
// overwritten with the whole numbers, which drops any fraction left by the float overload.
void mGraphics::translate(int tx, int ty) {
    translateX += tx * zoomLevel;
    translateY += ty * zoomLevel;
    translateXf = static_cast<float>(translateX);
    translateYf = static_cast<float>(translateY);
    isTranslate = !(translateX == 0 && translateY == 0);
}

// The float pair carries the fraction from call to call and the int pair is its truncation. At
// zoom 2, two calls with 0.3 give 0.6 and then 1.2, so translateX goes from 0 to 1. While both
// ints are 0, isTranslate stays false and the draws add no offset.
void mGraphics::translate(float tx, float ty) {
    translateXf += tx * static_cast<float>(zoomLevel);
    translateYf += ty * static_cast<float>(zoomLevel);
    translateX = static_cast<int>(translateXf);
    translateY = static_cast<int>(translateYf);
    isTranslate = !(translateX == 0 && translateY == 0);
}

// Back to logical pixels by integer division: a translateX of 5 at zoom 2 is returned as 2. The
// zero test avoids a division by zero.
int mGraphics::getTranslateX() const {
    return zoomLevel == 0 ? 0 : translateX / zoomLevel;
}
int mGraphics::getTranslateY() const {
    return zoomLevel == 0 ? 0 : translateY / zoomLevel;
}

// Replaces the former clip; the two are not intersected. The translation is stored beside the
// rectangle, not added to it, and activeClip joins them later, so translate must come before
// setClip if it is to move the clip.
void mGraphics::setClip(int x, int y, int w, int h) {
    clipTX = translateX;
    clipTY = translateY;
    isClip = true;
    clipX = x * zoomLevel;
    clipY = y * zoomLevel;
    clipW = w * zoomLevel;
    clipH = h * zoomLevel;
}

// This getter and the next three read values of GameScr, not the rectangle given to setClip, so
// setClip does not change their answers.
int mGraphics::getClipX() {
    return GameScr::cmx;
}
int mGraphics::getClipY() {
    return GameScr::cmy;
}
int mGraphics::getClipWidth() {
    return GameScr::gW;
}
int mGraphics::getClipHeight() {
    return GameScr::gH;
}

// The colour and its alpha survive. The old clip numbers stay in their fields but are not used
// while isClip is false.
void mGraphics::reset() {
    isClip = false;
    isTranslate = false;
    translateX = translateY = 0;
    translateXf = translateYf = 0;
}

void mGraphics::setColor(int rgb) {
    const Color c = Color::fromRgb(rgb);
    r = c.r;
    g = c.g;
    b = c.b;
    a = 255.0f;  // clamped to opaque when drawn
}

// The alpha must be written last, because setColor(rgb) sets it to 255.
void mGraphics::setColor(int rgb, float alpha) {
    setColor(rgb);
    a = alpha;
}

// Only the three colour channels are taken; the alpha set by an earlier call stays in force.
void mGraphics::setColor(const Color& color) {
    r = color.r;
    g = color.g;
    b = color.b;
}

platform::Color mGraphics::currentColor() const {
    return platform::Color{Color::toByte(r), Color::toByte(g), Color::toByte(b), Color::alphaByte(a)};
}

// Vertices go to the renderer as they are: neither zoom nor translation is applied here, only the
// clip.
void mGraphics::drawGeometry(const platform::Texture& texture, const std::vector<platform::Vertex>& vertices,
                             const std::vector<int>& indices) {
    if (!renderer_) return;
    ClipScope clip(*renderer_, activeClip());
    renderer_->geometry(texture, vertices, indices);
}

// Returns null for "no clip", otherwise a pointer to the member clipRect_, which the next call
// writes again; it must not be kept beyond the draw. Example: at zoom 2, translate(10, 0) and then
// setClip(5, 0, 50, 50) give a rectangle starting at x = 10 + 20 = 30 and 100 wide.
const platform::Rect* mGraphics::activeClip() const {
    if (!isClip) return nullptr;
    // The translation of the moment the clip was set applies, whatever the translation is now.
    clipRect_ = platform::Rect{clipX + clipTX, clipY + clipTY, clipW, clipH};
    return &clipRect_;
}

void mGraphics::cache(const std::string& key, const platform::TexturePtr& texture) {
    if (!texture) return;
    // The table is bounded by emptying it whole. solidFillKnown_ has to be emptied with it, since
    // it records which fill colours already have their texture in the table.
    if (cachedTextures.size() >= kMaxCachedTextures) {
        cachedTextures.clear();
        solidFillKnown_.clear();
    }
    // A texture covering GameCanvas::w * GameCanvas::h or more is not kept, so the table holds
    // small ones only. The product is taken in 64 bits so that it cannot overflow an int.
    if (static_cast<int64_t>(texture->width()) * texture->height() <
        static_cast<int64_t>(GameCanvas::w) * GameCanvas::h)
        cachedTextures.emplace(key, texture);
}

// A hit is returned by key alone, without looking at argb, so the key has to stand for the colour.
// renderer_ is used untested: callers check it first.
platform::TexturePtr mGraphics::solidTexture(const std::string& key, uint32_t argb) {
    if (auto it = cachedTextures.find(key); it != cachedTextures.end()) return it->second;
    platform::TexturePtr texture = renderer_->textureFromArgb(&argb, 1, 1);
    cache(key, texture);
    return texture;
}

// Takes physical pixels with the translation already added. The fill is dropped if the colour's
// texture cannot be made or if nothing is left inside the clip.
void mGraphics::fillPhysical(float x, float y, float w, float h) {
    if (!renderer_) return;
    const platform::Color c = currentColor();
    const uint32_t argb = (uint32_t{c.a} << 24) | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
    // The colour's one-pixel texture is made once; the key text is built only then.
    if (!solidFillKnown_.contains(argb)) {
        if (!solidTexture(fmt::format("fr11{}{}{}{}", r, g, b, a), argb)) return;
        // Inserted after solidTexture, because storing the texture may empty this set; the other
        // order could lose the entry just made.
        solidFillKnown_.insert(argb);
    }
    // The rectangle is cut by the clip here: a renderer clip on a stretched one-pixel texture
    // loses the whole fill to rounding of the source rectangle.
    if (const platform::Rect* clip = activeClip()) {
        // The overlap of two spans runs from the larger start to the smaller end. A fill from 10
        // to 30 under a clip from 15 to 25 becomes x = 15, w = 10; an end at or before the start
        // means no overlap.
        const float ix = std::max(x, static_cast<float>(clip->x)),
                    iy = std::max(y, static_cast<float>(clip->y));
        const float ir = std::min(x + w, static_cast<float>(clip->x + clip->w));
        const float ib = std::min(y + h, static_cast<float>(clip->y + clip->h));
        if (ir <= ix || ib <= iy) return;
        x = ix;
        y = iy;
        w = ir - ix;
        h = ib - iy;
    }
    // The cached texture stands for the colour; the renderer's own rectangle fill draws it with
    // the same bytes and blending, and is many times faster than stretching a texture in software.
    renderer_->fillRect(platform::Rect{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)),
                                       static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h))},
                        c);
}

void mGraphics::fillRect(int x, int y, int w, int h) {
    x *= zoomLevel;
    y *= zoomLevel;
    w *= zoomLevel;
    h *= zoomLevel;
    // Negative sizes draw nothing. Zero passes this test and is stopped in fillPhysical only when
    // a clip is active.
    if (w < 0 || h < 0) return;
    if (isTranslate) {
        x += translateX;
        y += translateY;
    }
    fillPhysical(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
}

// The last argument has no effect: the alpha is fixed at one half. Colour and alpha stay set after
// the call, so a later fill needs its own setColor.
void mGraphics::fillRect(int x, int y, int w, int h, int color, int /*alpha*/) {
    setColor(color, 0.5f);
    fillRect(x, y, w, h);
}

void mGraphics::fillRect(int x, int y, int w, int h, bool /*border*/) {
    // Drawn through the plain texture draw, as fillRect is here; its texture is point-sampled too.
    fillRect(x, y, w, h);
}

// A half-transparent black fill, which also leaves that colour set for the draws that follow.
void mGraphics::fillTrans(int x, int y, int w, int h) {
    setColor(0x000000, 0.5f);
    fillRect(x, y, w, h);
}

// The right and bottom edges lie at x + w and y + h, so the outline covers w + 1 by h + 1 logical
// pixels: drawRect(0, 0, 10, 5) touches columns 0 to 10 and rows 0 to 5.
void mGraphics::drawRect(int x, int y, int w, int h) {
    fillRect(x, y, w, 1);
    fillRect(x, y, 1, h);
    fillRect(x + w, y, 1, h + 1);
    fillRect(x, y + h, w + 1, 1);
}

void mGraphics::drawLine(int x1, int y1, int x2, int y2) {
    // Straight lines cover both end points, one logical pixel thick.
    if (y1 == y2) {
        fillRect(std::min(x1, x2), y1, std::abs(x2 - x1) + 1, 1);
        return;
    }
    if (x1 == x2) {
        fillRect(x1, std::min(y1, y2), 1, std::abs(y2 - y1) + 1);
        return;
    }
    // Only slanted lines get here, drawn as a one-pixel texture stretched to the line's length and
    // turned. The strip is one physical pixel thick at every zoom, unlike the straight lines
    // above.
    if (!renderer_) return;
    float sx = static_cast<float>(x1 * zoomLevel), sy = static_cast<float>(y1 * zoomLevel);
    float ex = static_cast<float>(x2 * zoomLevel), ey = static_cast<float>(y2 * zoomLevel);
    if (isTranslate) {
        sx += static_cast<float>(translateX);
        sy += static_cast<float>(translateY);
        ex += static_cast<float>(translateX);
        ey += static_cast<float>(translateY);
    }
    const float dx = ex - sx, dy = ey - sy;
    const float length = std::sqrt(dx * dx + dy * dy);
    // The division is defined because vertical lines have returned already. atan covers only the
    // right half-plane, hence the half turn for lines running left: from (0, 0) to (-3, 3) it
    // gives -45, corrected to 135 degrees.
    double angle = std::atan(dy / dx) * 57.29578;
    if (dx < 0) angle += 180;
    const platform::Color c = currentColor();
    const std::string key = fmt::format("dl{}{}{}", r, g, b);
    // Slanted lines are opaque: the alpha byte is fixed and the current alpha is left out of the
    // key too.
    const uint32_t argb = 0xFF000000u | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
    platform::TexturePtr texture = solidTexture(key, argb);
    if (!texture) return;
    // The strip turns about the line's start; turning it about its own centre placed at the
    // middle of the line is the same picture and rounds evenly on both ends.
    const float mx = (sx + ex) / 2 + 0.5f, my = (sy + ey) / 2;
    ClipScope clip(*renderer_, activeClip());
    renderer_->copy(*texture, nullptr, platform::FRect{mx - length / 2, my - 0.5f, length, 1}, angle,
                    length / 2, 0.5f);
}

void mGraphics::drawImage(const Image* image, int x, int y, int anchor) {
    if (!image) return;
    drawRegion(image, 0, 0, image->getWidth(), image->getHeight(), 0, x, y, anchor);
}

void mGraphics::drawImage(const Image* image, float x, float y, int anchor) {
    if (!image) return;
    drawRegionF(image, 0, 0, image->getWidth(), image->getHeight(), 0, x, y, anchor);
}

void mGraphics::drawRegion(const Image* image, int x0, int y0, int w0, int h0, int transform, int x, int y,
                           int anchor) {
    drawRegionF(image, x0, y0, w0, h0, transform, static_cast<float>(x), static_cast<float>(y), anchor);
}

void mGraphics::drawRegion(const Image* image, int x0, int y0, int w0, int h0, int transform, float x,
                           float y, int anchor) {
    drawRegionF(image, x0, y0, w0, h0, transform, x, y, anchor);
}

// Source and destination sizes are scaled by the zoom, then one of three paths draws: a
// ready-turned texture, a turn by the renderer (codes 4-7), or a plain, flipped or mirrored copy.
// A missing image, texture or renderer, or an empty region, draws nothing.
void mGraphics::drawRegionF(const Image* image, int x0, int y0, int w0, int h0, int transform, float x,
                            float y, int anchor) {
    if (!image || !image->texture || !renderer_) return;
    const int z = zoomLevel;
    x0 *= z;
    y0 *= z;
    const int w = w0 * z, h = h0 * z;
    if (w <= 0 || h <= 0) return;
    x *= static_cast<float>(z);
    y *= static_cast<float>(z);
    if (isTranslate) {
        x += static_cast<float>(translateX);
        y += static_cast<float>(translateY);
    }
    // With no anchor bit, x and y are the top left corner. The shift uses the size before any
    // turn, and halves are cut to whole pixels: a width of 15 with HCENTER moves the picture 7 to
    // the left.
    int dx = 0, dy = 0;
    if (anchor & HCENTER) dx -= w / 2;
    if (anchor & RIGHT) dx -= w;
    if (anchor & VCENTER) dy -= h / 2;
    if (anchor & BOTTOM) dy -= h;
    x += static_cast<float>(dx);
    y += static_cast<float>(dy);
    // An unknown code is drawn as the plain picture.
    if (transform < 0 || transform > 7) transform = 0;
    const platform::Rect* clip = activeClip();

    if (transform != 0 && cacheTurnedTextures) {
        // When no turned texture is returned, control falls through to the paths below, which draw
        // from the original texture.
        if (const platform::TexturePtr& t = image->turned(transform)) {
            // The turned texture is oriented as the screen shows it: the destination box (turned
            // about the centre of the region for codes 4-7) is cut by the clip like a plain draw.
            const platform::Rect region = image->turnedRegion(transform, x0, y0, w, h);
            float bx = x, by = y;
            // A quarter turn swaps width and height around the same centre. For w = 40 and h = 20
            // the box moves to x + 10, y - 10; being 20 wide and 40 high, it keeps the centre at x
            // + 20, y + 10.
            if (transform >= 4) {
                bx = x + static_cast<float>(w - h) / 2;
                by = y + static_cast<float>(h - w) / 2;
            }
            float bw = static_cast<float>(region.w), bh = static_cast<float>(region.h), cx = 0, cy = 0;
            if (clip) {
                const float ix = std::max(bx, static_cast<float>(clip->x)),
                            iy = std::max(by, static_cast<float>(clip->y));
                const float ir = std::min(bx + bw, static_cast<float>(clip->x + clip->w));
                const float ib = std::min(by + bh, static_cast<float>(clip->y + clip->h));
                if (ir - ix <= 0 || ib - iy <= 0) return;
                cx = ix - bx;
                cy = iy - by;
                bw = ir - ix;
                bh = ib - iy;
            }
            // The source rectangle needs whole pixels while the destination keeps its fractions.
            // The minimum of 1 prevents a thin visible sliver from rounding to an empty source.
            const platform::Rect src{region.x + static_cast<int>(std::lround(cx)),
                                     region.y + static_cast<int>(std::lround(cy)),
                                     std::max(1, static_cast<int>(std::lround(bw))),
                                     std::max(1, static_cast<int>(std::lround(bh)))};
            renderer_->copy(*t, &src, platform::FRect{bx + cx, by + cy, bw, bh});
            return;
        }
    }

    if (transform >= 4) {
        // Turned draws: the GUI matrix turns about the centre of the whole destination, so a
        // clip cannot be cut in the picture's own axes; the renderer clips the turned result.
        int sx = 1, sy = 1;
        float ox = 0, oy = 0;
        // Code 5 turns by 90 degrees, the others by 270; code 4 also mirrors and code 7 also
        // flips. A negative size draws backwards from its start, so the start moves to the far
        // edge to cover the same box.
        double angle = 270;
        if (transform == 4) {
            sx = -1;
            ox = static_cast<float>(w);
        } else if (transform == 5) {
            angle = 90;
        } else if (transform == 7) {
            sy = -1;
            oy = static_cast<float>(h);
        }
        const platform::Rect src{x0, y0, w, h};
        const platform::FRect dst{x + ox, y + oy, static_cast<float>(w * sx), static_cast<float>(h * sy)};
        // The renderer takes the pivot relative to dst, whose start may have moved. With x = 100,
        // w = 40 and code 4, dst.x is 140 and the centre 120, so the pivot passed is -20.
        const float pivotX = x + static_cast<float>(w) / 2, pivotY = y + static_cast<float>(h) / 2;
        ClipScope scope(*renderer_, clip);
        renderer_->copy(*image->texture, &src, dst, angle, pivotX - dst.x, pivotY - dst.y);
        return;
    }

    // Cut the destination by the clip and take the matching part of the source.
    float cx = 0, cy = 0, rw = static_cast<float>(w), rh = static_cast<float>(h);
    if (clip) {
        const float ix = std::max(x, static_cast<float>(clip->x)),
                    iy = std::max(y, static_cast<float>(clip->y));
        const float ir = std::min(x + static_cast<float>(w), static_cast<float>(clip->x + clip->w));
        const float ib = std::min(y + static_cast<float>(h), static_cast<float>(clip->y + clip->h));
        if (ir - ix <= 0 || ib - iy <= 0) return;
        cx = ix - x;
        cy = iy - y;
        rw = ir - ix;
        rh = ib - iy;
    }
    const int cxi = static_cast<int>(std::lround(cx)), cyi = static_cast<int>(std::lround(cy));
    const int rwi = std::max(1, static_cast<int>(std::lround(rw))),
              rhi = std::max(1, static_cast<int>(std::lround(rh)));
    // Code 1 flips, 2 mirrors and 3 does both. Example for the source below: a mirrored region 16
    // wide with its right 4 pixels clipped has cxi = 0 and rwi = 12, so reading starts at x0 + 4.
    const bool mirror = transform == 2 || transform == 3, flip = transform == 1 || transform == 3;
    // Texture rows run from the top here. A mirrored picture shows at its left edge what lies
    // at the source's right edge, so the part cut away on the right of the screen is the part
    // skipped at the source's left; likewise for a flip and the bottom.
    platform::Rect src{mirror ? x0 + (w - cxi - rwi) : x0 + cxi, flip ? y0 + (h - cyi - rhi) : y0 + cyi, rwi,
                       rhi};
    platform::FRect dst{x + cx, y + cy, rw, rh};
    if (transform == 0) {
        renderer_->copy(*image->texture, &src, dst);
        return;
    }
    // Starting at the right edge with a negative width covers the same screen box: x = 100, w = 12
    // becomes x = 112, w = -12.
    if (mirror) {
        dst.x += dst.w;
        dst.w = -dst.w;
    }
    if (flip) {
        dst.y += dst.h;
        dst.h = -dst.h;
    }
    renderer_->copy(*image->texture, &src, dst);
}

// Stretches the whole picture to w by h logical pixels. Every non-zero transform mirrors; the
// codes of drawRegionF do not apply here.
void mGraphics::drawImageScale(const Image* image, int x, int y, int w, int h, int transform) {
    if (!image || !image->texture || !renderer_) return;
    float px = static_cast<float>(x * zoomLevel), py = static_cast<float>(y * zoomLevel);
    if (isTranslate) {
        px += static_cast<float>(translateX);
        py += static_cast<float>(translateY);
    }
    float pw = static_cast<float>(w * zoomLevel);
    const float ph = static_cast<float>(h * zoomLevel);
    if (transform != 0) pw = -pw;  // a negative width mirrors (the picture lies left of x)
    ClipScope clip(*renderer_, activeClip());
    renderer_->copy(*image->texture, nullptr, platform::FRect{px, py, pw, ph});
}

void mGraphics::drawImageFog(const Image* image, int x, int y, int anchor) {
    if (!image) return;
    drawRegion(image, 0, 0, image->w, image->h, 0, x, y, anchor);
}

// The progress belongs to this object, not to the picture, and moves on with each call. The first
// call shows the full width; a new turn begins only once isFlipping is false again.
void mGraphics::drawImageFlipped(const Image* image, int x, int y) {
    if (!image || !image->texture || !renderer_) return;
    if (!isFlipping) {
        isFlipping = true;
        flipProgress = 0;
    } else {
        const float frame = Main::engine ? static_cast<float>(Main::engine->frameSeconds()) : 0.0f;
        flipProgress = std::min(1.0f, flipProgress + frame * flipSpeed);
    }
    float px = static_cast<float>(x * zoomLevel), py = static_cast<float>(y * zoomLevel);
    if (isTranslate) {
        px += static_cast<float>(translateX);
        py += static_cast<float>(translateY);
    }
    const float fw = static_cast<float>(image->w);
    // The width runs from fw through 0 at half progress to -fw at the end, with the edge at x
    // standing still. A picture 40 wide is 20 wide at progress 0.25 and -20 at 0.75.
    const float width = fw + (-fw - fw) * flipProgress;
    if (width == 0) return;
    ClipScope clip(*renderer_, activeClip());
    renderer_->copy(*image->texture, nullptr, platform::FRect{px, py, width, static_cast<float>(image->h)});
}

void mGraphics::drawString(const std::string& s, int x, int y, const GUIStyle& style) {
    if (!renderer_ || !style.font || s.empty()) return;
    const platform::Color c{Color::toByte(style.textColor.r), Color::toByte(style.textColor.g),
                            Color::toByte(style.textColor.b), Color::alphaByte(style.textColor.a)};
    drawText(textCache.get(*renderer_, *style.font, s, c), 0, x, y, style);
}

void mGraphics::drawStringOutlined(const std::string& s, int x, int y, const GUIStyle& style, const Color& rim) {
    if (!renderer_ || !style.font || s.empty()) return;
    const platform::Color c{Color::toByte(style.textColor.r), Color::toByte(style.textColor.g),
                            Color::toByte(style.textColor.b), Color::alphaByte(style.textColor.a)};
    const platform::Color r{Color::toByte(rim.r), Color::toByte(rim.g), Color::toByte(rim.b),
                            Color::alphaByte(rim.a)};
    // The rim is one logical pixel, and at least one physical pixel. The same step goes to
    // drawText as the margin, so outlined text lands exactly where drawString would put it.
    const int step = zoomLevel > 0 ? zoomLevel : 1;
    drawText(textCache.getOutlined(*renderer_, *style.font, s, c, r, step), step, x, y, style);
}

void mGraphics::drawText(const platform::TexturePtr& t, int margin, int x, int y, const GUIStyle& style) {
    if (!t) return;
    float rx = static_cast<float>(x * zoomLevel), ry = static_cast<float>(y * zoomLevel);
    if (isTranslate) {
        rx += static_cast<float>(translateX);
        ry += static_cast<float>(translateY);
    }
    // The text itself is `margin` pixels inside the texture on every side (a rim around it).
    const float m = static_cast<float>(margin);
    // Alignment works in a box ScaleGUI::WIDTH wide whose left edge is x, so x is not the centre
    // or right end of the text. If WIDTH were 800, a text 101 wide would be centred by adding
    // floor(349.5) = 349.
    const float rw = ScaleGUI::WIDTH, tw = static_cast<float>(t->width()) - 2 * m;
    float tx = rx;
    if (style.alignment == GUIStyle::UpperCenter)
        tx = rx + std::floor((rw - tw) / 2);
    else if (style.alignment == GUIStyle::UpperRight)
        tx = rx + rw - tw;
    // At most 100 pixels of text height plus both rims are shown; the rest is cut off at the
    // bottom. Source and destination have the same size, so the text is not rescaled.
    const float th = std::min(static_cast<float>(t->height()), 100.0f + 2 * m);
    const platform::Rect src{0, 0, t->width(), static_cast<int>(th)};
    ClipScope clip(*renderer_, activeClip());
    renderer_->copy(*t, &src, platform::FRect{tx - m, ry - m, tw + 2 * m, th});
}

// Makes a new image and leaves img as it was; returns null when there is no engine, texture or
// pixel data. Each channel moves towards rgb by level: 100 towards 200 at 0.25 gives 125. The
// clamp matters for a level outside 0 to 1: at 2 the same pair gives 300, held at 255.
ImagePtr mGraphics::blend(const Image* img, float level, int rgb) {
    if (!img || !img->texture || !Main::engine) return nullptr;
    std::vector<uint32_t> px = img->pixels();
    if (px.empty()) return nullptr;
    const int tr = (rgb >> 16) & 0xFF, tg = (rgb >> 8) & 0xFF, tb = rgb & 0xFF;
    auto mix = [level](int c, int t) {
        return std::clamp(static_cast<int>(static_cast<float>(c) + static_cast<float>(t - c) * level), 0,
                          255);
    };
    for (uint32_t& p : px) {
        // Fully transparent pixels are left as they are, and the others keep their alpha, so the
        // picture's outline does not change.
        if ((p >> 24) == 0) continue;
        const int cr = static_cast<int>((p >> 16) & 0xFF), cg = static_cast<int>((p >> 8) & 0xFF),
                  cb = static_cast<int>(p & 0xFF);
        p = (p & 0xFF000000u) | (static_cast<uint32_t>(mix(cr, tr)) << 16) |
            (static_cast<uint32_t>(mix(cg, tg)) << 8) | static_cast<uint32_t>(mix(cb, tb));
    }
    return Image::wrap(Main::engine->renderer().textureFromArgb(px.data(), img->w, img->h));
}

int mGraphics::blendColor(float level, int color, int colorBlend) {
    auto mix = [level](int c, int t) {
        return std::clamp(static_cast<int>(static_cast<float>(c) + static_cast<float>(t - c) * level), 0,
                          255);
    };
    const int r = mix((color >> 16) & 0xFF, (colorBlend >> 16) & 0xFF);
    const int g = mix((color >> 8) & 0xFF, (colorBlend >> 8) & 0xFF);
    const int b = mix(color & 0xFF, colorBlend & 0xFF);
    return (r << 16) | (g << 8) | b;
}

// The alpha is dropped, so colours differing only in alpha give the same number.
int mGraphics::getIntByColor(const Color& color) {
    return (Color::toByte(color.r) << 16) | (Color::toByte(color.g) << 8) | Color::toByte(color.b);
}

Color mGraphics::setColorObj(int rgb) {
    return Color::fromRgb(rgb);
}

// Any alpha other than exactly zero counts, however faint.
bool mGraphics::isNotTranColor(const Color& color) {
    return color.a != 0;
}

}  // namespace KV_CLIENT_NS
