#pragma once
// The image-source list: named picture sources with a version each. The server announces its
// list (vSource); the list last stored (vRms) lives in the record "ImageSource": count short,
// then per entry the id (text) and the version byte.
#include <cstdint>
#include <string>
#include <vector>

namespace KV_CLIENT_NS {

class ImageSource {
  public:
    std::string ID;
    int8_t version = 0;

    static std::vector<ImageSource> vSource, vRms;  // defined in the .cpp: the class is complete there

    // Reads the stored list and sends the image-source request with an empty id list.
    static void checkRMS();
    static void saveRMS();
    // Entries of vSource that are new or whose version differs from the stored one.
    static std::vector<std::string> changedIds();
    static std::vector<int8_t> encode(const std::vector<ImageSource>& list);
    static std::vector<ImageSource> decode(const std::vector<int8_t>& data);
    static void resetState();
};

}  // namespace KV_CLIENT_NS
