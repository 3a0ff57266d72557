/*
 * Looks pictures up in a table, then in the record store, and asks the server when neither has
 * them. getImagePath() drives this and returns an entry whose img may still be null; onImage()
 * later fills both places, so a following lookup finds the picture.
 */
#include "gfx/ImgByName.h"

#include "app/Rms.h"
#include "app/mSystem.h"
#include "gfx/mGraphics.h"
#include "net/Service.h"

namespace KV_CLIENT_NS {

// The zoom is part of the key, so pictures stored at one zoom are not loaded at another.
std::string ImgByName::recordName(const std::string& name) {
    return std::to_string(mGraphics::zoomLevel) + "ImgByName_" + name;
}

MainImage ImgByName::getFromRms(const std::string& name) {
    MainImage m;
    const auto data = Rms::loadRMS(recordName(name));
    if (!data || data->size() < 2) return m;
    m.nFrame = (*data)[0];
    m.img = Image::createImage(*data, 1, static_cast<int>(data->size()) - 1);
    return m;
}

MainImage& ImgByName::getImagePath(const std::string& name, Table& table) {
    auto it = table.find(name);
    // The record store is read only when a name enters the table, not on each use of a missing
    // picture.
    if (it == table.end()) it = table.emplace(name, getFromRms(name)).first;
    MainImage& m = it->second;
    m.count = mSystem::currentTimeMillis() / 1000;
    if (!m.img) {
        // A new entry starts at 0, drops to -1 and asks at once. The counter is then 200, so the
        // next request comes at use 201.
        --m.timeImageNull;
        if (m.timeImageNull < 1) {
            Service::gI().getImgByName(name);
            m.timeImageNull = kUsesBetweenRequests;
        }
    }
    return m;
}

void ImgByName::SetImage(const std::string& name, ImagePtr img, int8_t nFrame) {
    hashImagePath.insert_or_assign(name, MainImage(std::move(img), nFrame));
}

void ImgByName::saveRMS(const std::string& name, int8_t nFrame, const std::vector<int8_t>& data) {
    Rms::Bytes bytes;
    bytes.reserve(data.size() + 1);
    bytes.push_back(nFrame);
    bytes.insert(bytes.end(), data.begin(), data.end());
    Rms::saveRMS(recordName(name), bytes);
}

void ImgByName::checkDelHash(Table& table, int minute, bool clearAll) {
    if (clearAll) {
        table.clear();
        return;
    }
    const int64_t now = mSystem::currentTimeMillis() / 1000;
    // With minute = 5, an entry idle for 300 seconds stays and one idle for 301 goes.
    std::erase_if(table,
                  [&](const auto& kv) { return now - kv.second.count > static_cast<int64_t>(minute) * 60; });
}

void ImgByName::onImage(const std::string& name, int8_t nFrame, const std::vector<int8_t>& png) {
    ImagePtr img = Image::createImage(png);
    // Bytes that do not decode leave the table and the stored record unchanged.
    if (!img) return;
    SetImage(name, std::move(img), nFrame);
    saveRMS(name, nFrame, png);
}

}  // namespace KV_CLIENT_NS
