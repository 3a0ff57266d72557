#include "gfx/mFont.h"

#include <map>

#include "gfx/mGraphics.h"
#include "platform/Files.h"

namespace KV_CLIENT_NS {
namespace {
// Faces by (bold, physical pixel size), opened on first use.
std::map<std::pair<bool, int>, std::unique_ptr<platform::Font>> faces;
}  // namespace

mFont::mFont(int color, bool bold, int pixelHeight) : color_(color), bold_(bold), pixelHeight_(pixelHeight) {}

const platform::Font* mFont::face() const {
    auto key = std::make_pair(bold_, pixelHeight_ * mGraphics::zoomLevel);
    auto it = faces.find(key);
    if (it == faces.end()) {
        std::string file = platform::files::resourcePath(bold_ ? "FontSys/DejaVuSans-Bold.ttf" : "FontSys/DejaVuSans.ttf");
        it = faces.emplace(key, platform::Font::open(file, key.second)).first;
    }
    return it->second.get();
}

void mFont::init() {
    tahoma_7 = std::make_unique<mFont>(0x000000, false, 9);
    tahoma_7b_red = std::make_unique<mFont>(0xFF0000, true, 9);
    tahoma_7b_white = std::make_unique<mFont>(0xFFFFFF, true, 9);
    tahoma_7_white = std::make_unique<mFont>(0xFFFFFF, false, 9);
    tahoma_7_grey = std::make_unique<mFont>(0x5A5A5A, false, 9);
    tahoma_7_yellow = std::make_unique<mFont>(0xFFFF00, false, 9);
    tahoma_8b = std::make_unique<mFont>(0xFFFFFF, true, 10);
    tahoma_7b_dark = std::make_unique<mFont>(0x3C1400, true, 9);
    tahoma_7b_green2 = std::make_unique<mFont>(0x00852D, true, 9);
    tahoma_7_green2 = std::make_unique<mFont>(0x00852D, false, 9);
    tahoma_7b_blue = std::make_unique<mFont>(0x1A3CC8, true, 9);
}

std::vector<std::string> mFont::splitFontArray(const std::string& src, int lineWidth) const {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t nl = src.find('\n', start);
        std::string para = src.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        std::string line;
        size_t pos = 0;
        while (pos <= para.size()) {
            size_t sp = para.find(' ', pos);
            std::string word = para.substr(pos, sp == std::string::npos ? std::string::npos : sp - pos);
            std::string candidate = line.empty() ? word : line + " " + word;
            if (!line.empty() && getWidth(candidate) > lineWidth) {
                lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
            if (sp == std::string::npos) break;
            pos = sp + 1;
        }
        lines.push_back(line);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

int mFont::getWidth(const std::string& text) const {
    const platform::Font* f = face();
    return f ? f->measure(text) / mGraphics::zoomLevel : 0;
}

int mFont::getHeight() const {
    const platform::Font* f = face();
    return f ? f->height() / mGraphics::zoomLevel : pixelHeight_;
}

void mFont::drawString(mGraphics& g, const std::string& text, int x, int y, int align) const {
    const platform::Font* f = face();
    if (!f || text.empty() || !g.renderer()) return;
    platform::Color c{static_cast<uint8_t>(color_ >> 16), static_cast<uint8_t>(color_ >> 8), static_cast<uint8_t>(color_), 255};
    platform::TexturePtr t = f->render(*g.renderer(), text, c);
    if (!t) return;
    const int z = mGraphics::zoomLevel;
    int px = x * z + (g.isTranslate ? g.translateX : 0);
    int py = y * z + (g.isTranslate ? g.translateY : 0);
    if (align == RIGHT) px -= t->width();
    else if (align == CENTER || align == 3) px -= t->width() / 2;
    const platform::Rect* clip = g.activeClip();
    g.renderer()->setClip(clip);
    g.renderer()->copy(*t, nullptr, platform::FRect{float(px), float(py), float(t->width()), float(t->height())});
    if (clip) g.renderer()->setClip(nullptr);
}

}  // namespace KV_CLIENT_NS
