/*
 * Finds, caches and paints the pictures of a map's background decorations. image() looks in
 * memory, then in the record store, then in the package, and at last asks the server; onImage puts
 * the reply into the same table, where the next paint finds it. The tables are static and so
 * shared by all items until resetState empties them.
 */
#include "world/BgItem.h"

#include <algorithm>

#include "app/GameCanvas.h"
#include "app/Rms.h"
#include "gfx/mGraphics.h"
#include "net/Service.h"

namespace KV_CLIENT_NS {

// The zoom is part of the name, so a picture stored at one zoom is not loaded at another: zoom 2
// and picture 15 give "2bgItem15".
std::string BgItem::recordName(int16_t idImage) {
    return std::to_string(mGraphics::zoomLevel) + "bgItem" + std::to_string(idImage);
}

ImagePtr BgItem::image(int16_t idImage) {
    if (idImage < 0) return nullptr;
    const std::string key = std::to_string(idImage);
    auto it = imgNew.find(key);
    if (it != imgNew.end()) return it->second;
    ImagePtr img;
    if (auto data = Rms::loadRMS(recordName(idImage))) img = Image::createImage(*data);
    if (!img) img = GameCanvas::loadImage("/mapBackGround/" + key + ".png");
    if (img) {
        imgNew[key] = img;
        vKeysNew.push_back(key);
        return img;
    }
    // paint comes here again while the picture is missing; the list keeps that from sending a new
    // request every time.
    if (std::find(requested.begin(), requested.end(), idImage) == requested.end()) {
        requested.push_back(idImage);
        Service::gI().getBgTemplate(idImage);
    }
    return nullptr;
}

void BgItem::onImage(int16_t idImage, const std::vector<int8_t>& png) {
    ImagePtr img = Image::createImage(png);
    // Bytes that do not decode are dropped before they can reach the record store.
    if (!img) return;
    imgNew[std::to_string(idImage)] = std::move(img);
    Rms::saveRMS(recordName(idImage), png);
}

bool BgItem::isVisible(int cmx, int cmy, int w, int h) const {
    // An item whose picture is not loaded yet counts as visible, so it is loaded or asked for.
    auto it = imgNew.find(std::to_string(idImage));
    if (it == imgNew.end() || !it->second) return true;
    const int iw = it->second->getWidth(), ih = it->second->getHeight();
    const int left = x + dx, top = y + dy;
    return left + iw >= cmx && left <= cmx + w && top + ih >= cmy && top <= cmy + h;
}

void BgItem::paint(mGraphics& g) const {
    ImagePtr img = image(idImage);
    if (!img) return;
    // The template's offset places the picture's top left; mirrored items keep their box.
    g.drawRegion(img, 0, 0, img->getWidth(), img->getHeight(), trans, x + dx, y + dy,
                 mGraphics::TOP | mGraphics::LEFT);
}

void BgItem::resetState() {
    imgNew.clear();
    vKeysNew.clear();
    vKeysLast.clear();
    idNotBlend.clear();
    isMiniBgz.clear();
    newSmallVersion.clear();
    requested.clear();
}

}  // namespace KV_CLIENT_NS
