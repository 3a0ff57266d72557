/*
 * Draws numbered pictures from static tables that start-up, the server and the drawing itself
 * fill. A draw tries the packed rectangle first and otherwise the id's slot in imgNew; an empty
 * slot makes it call createImage, which finds or asks for the picture and leaves the drawing to a
 * later call. When the server answers, onIcon puts the picture into that slot. setVersions empties
 * the slots, so the next draw that needs one runs createImage again.
 */
#include "gfx/SmallImage.h"

#include "app/ClientHooks.h"
#include "app/GameCanvas.h"
#include "app/Rms.h"
#include "gfx/mGraphics.h"
#include "net/Service.h"
#include "net/myReader.h"

namespace KV_CLIENT_NS {

bool SmallImage::readImage(const std::vector<int8_t>& data) {
    smallImg.clear();
    hasTable = false;
    if (data.size() < 2) return false;
    myReader r(data);
    const int count = r.readShort();
    constexpr int kEntryBytes = 9;
    // The count is only a claim: count 100 with 50 bytes left gives 50 / 9 = 5 entries, and a
    // negative count gives 0.
    const int n = std::max(0, std::min(count, r.available() / kEntryBytes));
    smallImg.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        std::array<int, 5> e{};
        e[0] = r.readUnsignedByte();
        for (int k = 1; k < 5; ++k) e[static_cast<size_t>(k)] = r.readShort();
        smallImg.push_back(e);
    }
    hasTable = true;
    return true;
}

void SmallImage::init() {
    if (auto data = Rms::loadRMS("KV_image")) readImage(*data);
    if (imgNew.empty()) imgNew.resize(kDefaultMaxSmall);
    instance = std::make_unique<SmallImage>();
}

void SmallImage::loadBigImage() {
    // Waiting ids share this one placeholder. The bare Image below keeps the pointer non-null if
    // creation fails, so createImage doesn't come back here each time.
    imgEmpty = Image::createRGBImage({0}, 1, 1, true);
    if (!imgEmpty) imgEmpty = std::make_shared<Image>();
}

void SmallImage::loadBigRMS() {
    if (bigLoaded) return;
    for (size_t i = 0; i < imgbig.size(); ++i)
        imgbig[i] = GameCanvas::loadImage("/img/Big" + std::to_string(i) + ".png");
    // Set even when a sheet failed to load; the draw methods test the sheet pointer for null.
    bigLoaded = true;
}

Small* SmallImage::entry(int id) {
    if (id < 0 || static_cast<size_t>(id) >= imgNew.size()) return nullptr;
    return imgNew[static_cast<size_t>(id)].get();
}

void SmallImage::ensureEntries() {
    // Until the version message says how many ids there are.
    if (imgNew.empty() && newSmallVersion.empty()) imgNew.resize(kDefaultMaxSmall);
}

void SmallImage::createImage(int id) {
    ensureEntries();
    if (id < 0 || static_cast<size_t>(id) >= imgNew.size()) return;
    if (!imgEmpty) loadBigImage();
    auto& slot = imgNew[static_cast<size_t>(id)];
    ImagePtr img = GameCanvas::loadImage("/SmallImage/Small" + std::to_string(id) + ".png");
    if (!img && mGraphics::zoomLevel > 1) {
        auto raw = imageRaw.find(id);
        if (raw != imageRaw.end()) img = raw->second;
    }
    if (img) {
        slot = std::make_unique<Small>(std::move(img), id);
        return;
    }
    // The placeholder goes in first, so the id is asked for only once.
    slot = std::make_unique<Small>(imgEmpty, id);
    Service::gI().requestIcon(id);
}

void SmallImage::drawSmallImage(mGraphics& g, int id, int x, int y, int transform, int anchor) {
    if (bigLoaded && hasTable && id >= 0 && static_cast<size_t>(id) < smallImg.size()) {
        const auto& e = smallImg[static_cast<size_t>(id)];
        // An entry with a value above 255 is left to the id's own picture below.
        if (e[1] <= 255 && e[2] <= 255 && e[3] <= 255 && e[4] <= 255) {
            if (e[0] < 0 || e[0] >= 5) return;
            const ImagePtr& sheet = imgbig[static_cast<size_t>(e[0])];
            if (sheet) g.drawRegion(sheet, e[1], e[2], e[3], e[4], transform, x, y, anchor);
            return;
        }
    } else if (bigLoaded && !hasTable && ClientHooks::ask(ClientHooks::isGameScrCurrent)) {
        // With the sheets loaded but no table, nothing is drawn or requested while the hook
        // answers yes.
        return;
    }
    if (Small* s = entry(id))
        s->paint(g, transform, x, y, anchor);
    else
        createImage(id);
}

void SmallImage::drawSmallImage(mGraphics& g, int id, int f, int x, int y, int w, int h, int transform,
                                int anchor) {
    if (bigLoaded && hasTable && id >= 0 && static_cast<size_t>(id) < smallImg.size()) {
        const auto& e = smallImg[static_cast<size_t>(id)];
        const bool small = e[1] <= 255 && e[2] <= 255 && e[3] <= 255 && e[4] <= 255;
        // With e[2] = 40 and w = 16, frame 2 is read from y = 72.
        if (small && e[0] >= 0 && e[0] < 4 && imgbig[static_cast<size_t>(e[0])]) {
            // Frames of a packed entry stack inside its own rectangle.
            g.drawRegion(imgbig[static_cast<size_t>(e[0])], e[1], e[2] + f * w, w, h, transform, x, y,
                         anchor);
            return;
        }
    } else if (bigLoaded && !hasTable && ClientHooks::ask(ClientHooks::isGameScrCurrent)) {
        return;
    }
    if (Small* s = entry(id))
        s->paint(g, transform, f, x, y, w, h, anchor);
    else
        createImage(id);
}

void SmallImage::onIcon(int id, const std::vector<int8_t>& png) {
    ImagePtr img = Image::createImage(png);
    if (!img || id < 0) return;
    // Stored before the range check, so a picture for an id beyond imgNew can still be used once
    // setVersions has made room for it.
    if (mGraphics::zoomLevel > 1) imageRaw[id] = img;
    ensureEntries();
    if (static_cast<size_t>(id) >= imgNew.size()) return;
    auto& slot = imgNew[static_cast<size_t>(id)];
    // Only this entry's pointer changes; other ids that still show the shared placeholder keep it.
    if (slot)
        slot->img = std::move(img);
    else
        slot = std::make_unique<Small>(std::move(img), id);
}

void SmallImage::setVersions(std::vector<int8_t> versions) {
    maxSmall = static_cast<int16_t>(versions.size());
    newSmallVersion = std::move(versions);
    // The slots go but imageRaw stays, so from zoom 2 up createImage can reuse pictures already
    // received.
    imgNew.clear();
    imgNew.resize(static_cast<size_t>(maxSmall));
}

void SmallImage::resetState() {
    smallImg.clear();
    hasTable = false;
    imgbig = {};
    bigLoaded = false;
    imgNew.clear();
    imgEmpty.reset();
    imageRaw.clear();
    maxSmall = 0;
    newSmallVersion.clear();
    instance.reset();
}

}  // namespace KV_CLIENT_NS
