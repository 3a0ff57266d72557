#pragma once
// The only state the two tabs' clients share: the tab list and captions, the active tab, the
// default server list and a few application-wide values. Both clients run on the host's main
// thread, one after the other, so nothing here needs a lock.
#include <array>
#include <cstdint>
#include <string>

namespace kavira {

enum class TabE : int32_t { Tab1 = 0, Tab2 = 1 };

struct TabObject {
    static inline std::array<TabE, 2> tabs{TabE::Tab1, TabE::Tab2};
    static inline std::array<std::string, 2> tabNames{"Tab 1", "Tab 2"};
    static inline int32_t indexTab = 0;
    static inline TabE tab = TabE::Tab1;
    static inline int32_t tabSize = 2;
    // A 64-bit field of a server message is read as a 32-bit signed integer when set.
    static inline bool isReadInt = false;
    // The default server list: "name:host:port:flags", entries separated by ",".
    static inline std::string ipServer = "Kavira Tesk:127.0.0.1:31107:0,0,0";
    static inline std::string linkweb = "Kavira Tesk";
    // The server list was given on the command line (--server, --local): it replaces the stored
    // list and its one entry is the stored choice.
    static inline bool serverGiven = false;
    // The default list replaces the stored one at start (--local, --server).
    static inline bool listGiven = false;
    static inline std::array<int32_t, 7> useVexa{454, 921, 1841, 1844, 1850, 1322, 1862};
    static inline std::string logoMod = "/logo/logotesk.png";

    // The default server list for a server host (a deployment setting).
    static std::string defaultServerList(const std::string& host, int port = 31107);
    // One entry named `name` at host:port.
    static std::string serverList(const std::string& name, const std::string& host, int port);
    // Restores every field to its start value (tests).
    static void reset();
};

}  // namespace kavira
