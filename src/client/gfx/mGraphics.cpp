#include "gfx/mGraphics.h"

#include <algorithm>
#include <fmt/format.h>

#include "app/GameCanvas.h"
#include "app/Main.h"
#include "platform/Host.h"

namespace KV_CLIENT_NS {

mGraphics::mGraphics() : renderer_(Main::engine ? &Main::engine->renderer() : nullptr) {}

void mGraphics::translate(int tx, int ty) {
    translateX += tx * zoomLevel;
    translateY += ty * zoomLevel;
    isTranslate = !(translateX == 0 && translateY == 0);
}

int mGraphics::getTranslateX() const { return zoomLevel == 0 ? 0 : translateX / zoomLevel; }
int mGraphics::getTranslateY() const { return zoomLevel == 0 ? 0 : translateY / zoomLevel; }

void mGraphics::setClip(int x, int y, int w, int h) {
    clipTX = translateX;
    clipTY = translateY;
    isClip = true;
    clipX = x * zoomLevel;
    clipY = y * zoomLevel;
    clipW = w * zoomLevel;
    clipH = h * zoomLevel;
}

void mGraphics::reset() {
    isClip = false;
    isTranslate = false;
    translateX = translateY = 0;
}

void mGraphics::setColor(int rgb) {
    r = static_cast<float>((rgb >> 16) & 0xFF) / 256.0f;
    g = static_cast<float>((rgb >> 8) & 0xFF) / 256.0f;
    b = static_cast<float>(rgb & 0xFF) / 256.0f;
    a = 255.0f;  // clamped to opaque when drawn
}

void mGraphics::setColor(int rgb, float alpha) {
    setColor(rgb);
    a = alpha;
}

platform::Color mGraphics::currentColor() const {
    auto channel = [](float v) { return static_cast<uint8_t>(std::clamp(v * 256.0f, 0.0f, 255.0f)); };
    return platform::Color{channel(r), channel(g), channel(b), static_cast<uint8_t>(std::clamp(a, 0.0f, 1.0f) * 255.0f)};
}

const platform::Rect* mGraphics::activeClip() const {
    if (!isClip) return nullptr;
    clipRect_ = isTranslate ? platform::Rect{clipX + clipTX, clipY + clipTY, clipW, clipH}
                            : platform::Rect{clipX, clipY, clipW, clipH};
    return &clipRect_;
}

void mGraphics::cache(const std::string& key, const platform::TexturePtr& texture) {
    if (cachedTextures.size() > 400) cachedTextures.clear();
    if (static_cast<long>(texture->width()) * texture->height() < static_cast<long>(GameCanvas::w) * GameCanvas::h)
        cachedTextures.emplace(key, texture);
}

void mGraphics::fillRect(int x, int y, int w, int h) {
    if (!renderer_) return;
    x *= zoomLevel;
    y *= zoomLevel;
    w *= zoomLevel;
    h *= zoomLevel;
    if (w < 0 || h < 0) return;
    if (isTranslate) {
        x += translateX;
        y += translateY;
    }
    std::string key = fmt::format("fr11{}{}{}{}", r, g, b, a);
    platform::TexturePtr texture;
    if (auto it = cachedTextures.find(key); it != cachedTextures.end()) {
        texture = it->second;
    } else {
        platform::Color c = currentColor();
        uint32_t pixel = (uint32_t{c.a} << 24) | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
        texture = renderer_->textureFromArgb(&pixel, 1, 1);
        if (!texture) return;
        cache(key, texture);
    }
    const platform::Rect* clip = activeClip();
    renderer_->setClip(clip);
    renderer_->copy(*texture, nullptr, platform::FRect{float(x), float(y), float(w), float(h)});
    if (clip) renderer_->setClip(nullptr);
}

void mGraphics::fillRect(int x, int y, int w, int h, int color, int /*alpha: callers pass 90 or 60; 0.5 is used*/) {
    setColor(color, 0.5f);
    fillRect(x, y, w, h);
}

void mGraphics::drawRect(int x, int y, int w, int h) {
    fillRect(x, y, w, 1);
    fillRect(x, y, 1, h);
    fillRect(x + w, y, 1, h + 1);
    fillRect(x, y + h, w + 1, 1);
}

void mGraphics::drawImage(const Image* image, int x, int y, int anchor) {
    if (!image) return;
    drawRegion(image, 0, 0, image->getWidth(), image->getHeight(), 0, x, y, anchor);
}

void mGraphics::drawRegion(const Image* image, int x0, int y0, int w0, int h0, int transform, int x, int y,
                           int anchor) {
    if (!image || !image->texture || !renderer_) return;
    x0 *= zoomLevel;
    y0 *= zoomLevel;
    w0 *= zoomLevel;
    h0 *= zoomLevel;
    x *= zoomLevel;
    y *= zoomLevel;
    if (isTranslate) {
        x += translateX;
        y += translateY;
    }
    const int w = w0, h = h0;
    int dx = 0, dy = 0;
    if (anchor & HCENTER) dx -= w / 2;
    if (anchor & RIGHT) dx -= w;
    if (anchor & VCENTER) dy -= h / 2;
    if (anchor & BOTTOM) dy -= h;
    x += dx;
    y += dy;

    int cx = 0, cy = 0, rw = w, rh = h;
    int clipLeft = 0, clipWidth = 0;
    if (const platform::Rect* clip = activeClip()) {
        clipLeft = clip->x;
        clipWidth = clip->w;
        int ix = std::max(x, clip->x), iy = std::max(y, clip->y);
        int ir = std::min(x + w, clip->x + clip->w), ib = std::min(y + h, clip->y + clip->h);
        if (ir - ix <= 0 || ib - iy <= 0) return;
        cx = ix - x;
        cy = iy - y;
        rw = ir - ix;
        rh = ib - iy;
    }

    int sx = 1, sy = 1, ox = 0, oy = 0;
    double angle = 0;
    switch (transform) {
        case 1: sy = -1; oy = rh; break;
        case 2: sx = -1; ox = rw; break;
        case 3: sx = -1; sy = -1; ox = rw; oy = rh; break;
        case 4: sx = -1; ox = rw; angle = 270; break;
        case 5: angle = 90; break;
        case 6: angle = 270; break;
        case 7: sy = -1; oy = rh; angle = 270; break;
        default: break;
    }
    int sh = 0;
    if ((transform == 2 || transform == 4) && isClip) {
        if (clipLeft > x) sh = -cx;
        else if ((x + w) - (clipLeft + clipWidth) > 0) sh = (x + w) - (clipLeft + clipWidth);
    }
    // The texture's origin is its top left, so the source row is y0 + cy as it stands.
    platform::Rect src{x0 + cx + sh, y0 + cy, rw, rh};
    platform::FRect dst{float(x + cx + ox), float(y + cy + oy), float(rw * sx), float(rh * sy)};
    float pivotX = float(x + w / 2) - dst.x, pivotY = float(y + h / 2) - dst.y;
    renderer_->copy(*image->texture, &src, dst, angle, pivotX, pivotY);
}

}  // namespace KV_CLIENT_NS
