/*
 * Compares the announced picture sources with the stored ones by id and version. checkRMS() loads
 * vRms and then sends the request; changedIds() is meaningful only once both lists are filled.
 * saveRMS() writes vSource to the record but leaves vRms alone, so changedIds() keeps its answer
 * until checkRMS() loads the record again.
 */
#include "gfx/ImageSource.h"

#include "app/Rms.h"
#include "net/Service.h"
#include "net/myReader.h"
#include "net/myWriter.h"

namespace KV_CLIENT_NS {

std::vector<ImageSource> ImageSource::vSource;
std::vector<ImageSource> ImageSource::vRms;

std::vector<int8_t> ImageSource::encode(const std::vector<ImageSource>& list) {
    myWriter w;
    w.writeShort(static_cast<int16_t>(list.size()));
    for (const auto& s : list) {
        w.writeUTF(s.ID);
        w.writeByte(s.version);
    }
    return w.getData().value_or(std::vector<int8_t>{});
}

std::vector<ImageSource> ImageSource::decode(const std::vector<int8_t>& data) {
    std::vector<ImageSource> list;
    // The count alone takes two bytes.
    if (data.size() < 2) return list;
    myReader r(data);
    try {
        for (int i = 0, n = r.readShort(); i < n; ++i) {
            ImageSource s;
            s.ID = r.readUTF();
            s.version = r.readByte();
            // An entry is added only after both its fields were read, so a record cut off inside
            // an entry does not leave a half-filled one.
            list.push_back(std::move(s));
        }
    } catch (const std::exception&) {
        // A damaged record keeps the entries read so far.
    }
    return list;
}

void ImageSource::checkRMS() {
    if (auto data = Rms::loadRMS("ImageSource")) vRms = decode(*data);
    Service::gI().imageSource({});
}

void ImageSource::saveRMS() {
    Rms::saveRMS("ImageSource", encode(vSource));
}

std::vector<std::string> ImageSource::changedIds() {
    std::vector<std::string> ids;
    for (const auto& s : vSource) {
        bool same = false;
        for (const auto& stored : vRms)
            if (stored.ID == s.ID && stored.version == s.version) same = true;
        if (!same) ids.push_back(s.ID);
    }
    return ids;
}

void ImageSource::resetState() {
    vSource.clear();
    vRms.clear();
}

}  // namespace KV_CLIENT_NS
