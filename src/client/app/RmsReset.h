#pragma once
// Dropping the client's downloaded data when the server says the resources must come again.
#include <string>
#include <vector>

namespace KV_CLIENT_NS {

struct RmsReset {
    // Records that are the player's and not downloaded data: the saved accounts of both tabs,
    // the server choice and the settings. They survive a reset.
    static bool isKept(const std::string& fileName);
    // Deletes every other record file of the data directory; returns the names deleted.
    static std::vector<std::string> clearDownloadedData();
};

}  // namespace KV_CLIENT_NS
