/*
 * Parses sprite data from a byte stream and draws single frames of it. Each reader takes the
 * picture rectangles and frames first, then the frame sequence, as they lie in the stream, and
 * marks the set loaded only once both are in. The general reader also cuts the sequence into
 * separate animations when ID is above 200, so ID must be set before reading. Painting needs a
 * sheet in img, which no reader here fills.
 */
#include "world/EffectData.h"

#include <fmt/format.h>

#include <algorithm>

#include "gfx/mGraphics.h"
#include "net/ReadError.h"
#include "net/myReader.h"
#include "platform/Files.h"

namespace KV_CLIENT_NS {

void EffectData::readInfosAndFrames(myReader& r, bool wideOrigin) {
    imgInfo.clear();
    frame.clear();
    const int nInfo = r.readByte();
    for (int i = 0; i < nInfo; ++i) {
        ImageInfo info;
        info.ID = r.readByte();
        info.x0 = wideOrigin ? r.readShort() : r.readUnsignedByte();
        info.y0 = wideOrigin ? r.readShort() : r.readUnsignedByte();
        info.w = r.readUnsignedByte();
        info.h = r.readUnsignedByte();
        imgInfo.push_back(info);
    }
    const int nFrame = r.readShort();
    // A frame takes at least one byte, its part count, so a count above the bytes left cannot be
    // true and is refused before the loop.
    if (nFrame < 0 || nFrame > r.available())
        throw ReadError(fmt::format("{} frames with {} bytes left", nFrame, r.available()));
    for (int i = 0; i < nFrame; ++i) {
        Frame f;
        f.id = i;
        const int nPart = r.readByte();
        // The box starts at the origin, so it always contains (0, 0): one part with dx 5 and w 20
        // gives a width of 25, not 20, while dx -10 and w 20 gives 20.
        int minX = 0, minY = 0, maxX = 0, maxY = 0;
        for (int k = 0; k < nPart; ++k) {
            f.dx.push_back(r.readShort());
            f.dy.push_back(r.readShort());
            f.idImg.push_back(r.readByte());
            if (i == 0 && static_cast<size_t>(k) < imgInfo.size()) {
                // The size of frame 0 takes the part's picture by position.
                const ImageInfo& info = imgInfo[static_cast<size_t>(k)];
                minX = std::min<int>(minX, f.dx.back());
                minY = std::min<int>(minY, f.dy.back());
                maxX = std::max(maxX, f.dx.back() + info.w);
                maxY = std::max(maxY, f.dy.back() + info.h);
            }
        }
        if (i == 0) {
            width = maxX - minX;
            height = maxY - minY;
        }
        frame.push_back(std::move(f));
    }
}

std::vector<int16_t> EffectData::readSequence(myReader& r) {
    const int n = r.readShort();
    // An entry is two bytes, so 10 entries need 20. Checking before the allocation also keeps a
    // negative count from becoming a huge size.
    if (n < 0 || n * 2 > r.available())
        throw ReadError(fmt::format("sequence of {} with {} bytes left", n, r.available()));
    std::vector<int16_t> seq(static_cast<size_t>(n));
    for (auto& v : seq) v = r.readShort();
    return seq;
}

void EffectData::readEffect(myReader& r) {
    readInfosAndFrames(r, false);
    arrFrame = readSequence(r);
    isLoaded = true;
}

void EffectData::readData(myReader& r) {
    readInfosAndFrames(r, false);
    arrFrame = readSequence(r);
    if (ID > 200) splitSequences();
    isLoaded = true;
}

void EffectData::readMobNew(myReader& r, int typeread) {
    readInfosAndFrames(r, typeread != 1);
    arrFrame = readSequence(r);
    isLoaded = true;
}

// Cuts arrFrame at its negative values. A marker closes the run before it and names its slot by
// the distance from -500: in 3, 4, -502 the run {3, 4} goes to slot 2. Runs with a marker out of
// range, or with none after them, are dropped; a repeated slot keeps the last run.
void EffectData::splitSequences() {
    for (auto& s : anim_data) s.clear();
    std::vector<int16_t> run;
    bool anyValue = false;
    for (int16_t v : arrFrame) {
        if (v >= 0) {
            run.push_back(v);
            anyValue = true;
            continue;
        }
        const int slot = std::abs(v + 500);
        if (slot < kSequences) anim_data[static_cast<size_t>(slot)] = run;
        run.clear();
    }
    if (!anyValue) {
        anim_data[0].clear();
        return;
    }
    // Slots left empty borrow sequence 2; if that one is empty too, they stay empty.
    const std::vector<int16_t> fill = anim_data[2];
    for (auto& s : anim_data)
        if (s.empty()) s = fill;
}

// On a read error the rectangles and frames may be partly filled, and isLoaded keeps the value it
// had before.
bool EffectData::readData(const std::string& path) {
    auto bytes = platform::files::readAll(platform::files::resourcePath(path), 1 << 20);
    if (!bytes) return false;
    myReader r(std::vector<int8_t>(bytes->begin(), bytes->end()));
    try {
        readData(r);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

bool EffectData::readData2(const std::string& path) {
    auto bytes = platform::files::readAll(platform::files::resourcePath(path), 1 << 20);
    if (!bytes) return false;
    myReader r(std::vector<int8_t>(bytes->begin(), bytes->end()));
    try {
        readEffect(r);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

void EffectData::readData(const std::vector<int8_t>& bytes) {
    myReader r(bytes);
    readData(r);
}

// Unlike the path overloads, the byte overloads let ReadError reach the caller.
void EffectData::readDataNewBoss(const std::vector<int8_t>& bytes, int typeread) {
    myReader r(bytes);
    readMobNew(r, typeread);
}

const ImageInfo* EffectData::getImageInfo(int id) const {
    for (const ImageInfo& i : imgInfo)
        if (i.ID == id) return &i;
    return nullptr;
}

// An index out of range falls back to sequence 0, which may itself be empty.
const std::vector<int16_t>& EffectData::get(int index) const {
    if (index < 0 || index >= kSequences) index = 0;
    return anim_data[static_cast<size_t>(index)];
}

void EffectData::paintFrame(mGraphics& g, int f, int x, int y, int trans, int layer) const {
    if (f < 0 || static_cast<size_t>(f) >= frame.size() || !img) return;
    const Frame& fr = frame[static_cast<size_t>(f)];
    const int t = layer >= 1 && layer <= 3 ? transY : 0;
    for (size_t k = 0; k < fr.idImg.size(); ++k) {
        const ImageInfo* info = getImageInfo(fr.idImg[k]);
        if (!info) continue;
        const int dx = fr.dx[k], dy = fr.dy[k];
        switch (trans) {
            case -1:
                g.drawRegion(img, info->x0, info->y0, info->w, info->h, 0, x + dx, y + dy, 0);
                break;
            case 0:
                g.drawRegion(img, info->x0, info->y0, info->w, info->h, 0, x + dx, y + dy - t, 0);
                break;
            case 1:
                // Mirrors about x by negating dx and anchoring at the right edge: a part with dx 5
                // and w 20 covers x - 25 to x - 5 instead of x + 5 to x + 25.
                g.drawRegion(img, info->x0, info->y0, info->w, info->h, 2, x - dx, y + dy - t,
                             mGraphics::TOP | mGraphics::RIGHT);
                break;
            case 2:
                g.drawRegion(img, info->x0, info->y0, info->w, info->h, 7, x - dx, y + dy - t,
                             mGraphics::VCENTER | mGraphics::HCENTER);
                break;
            default:
                return;
        }
    }
}

}  // namespace KV_CLIENT_NS
