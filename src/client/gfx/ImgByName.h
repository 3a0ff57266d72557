#pragma once
// Pictures the server delivers by name (image by name, command 66). Each is kept in a table
// and in the record store under the zoom level + "ImgByName_" + name: one byte nFrame, then
// the PNG bytes. A missing picture is asked for on its first use and again every 200 uses.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "gfx/MainImage.h"

namespace KV_CLIENT_NS {

class ImgByName {
  public:
    static constexpr int kUsesBetweenRequests = 200;
    using Table = std::map<std::string, MainImage>;
    static inline Table hashImagePath;

    static MainImage& getImagePath(const std::string& name, Table& table);
    static MainImage& getImagePath(const std::string& name) { return getImagePath(name, hashImagePath); }
    static void SetImage(const std::string& name, ImagePtr img, int8_t nFrame);
    static MainImage getFromRms(const std::string& name);
    static void saveRMS(const std::string& name, int8_t nFrame, const std::vector<int8_t>& data);
    // Drops entries unused for more than `minute` minutes, or everything with clearAll.
    static void checkDelHash(Table& table, int minute, bool clearAll);
    static std::string recordName(const std::string& name);
    // The reply: nFrame and PNG bytes; stored in the table and the record store.
    static void onImage(const std::string& name, int8_t nFrame, const std::vector<int8_t>& png);
};

}  // namespace KV_CLIENT_NS
