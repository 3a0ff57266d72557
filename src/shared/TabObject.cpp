/*
 * Builds one-entry server lists as text and puts the shared tab state back to the values it has at
 * program start, so reset and the initialisers in the header must be changed together.
 */
#include "shared/TabObject.h"

namespace kavira {

std::string TabObject::defaultServerList(const std::string& host, int port) {
    return serverList("Kavira Tesk", host, port);
}

std::string TabObject::serverList(const std::string& name, const std::string& host, int port) {
    return name + ":" + host + ":" + std::to_string(port) + ":0,0,0";
}

void TabObject::reset() {
    tabs = {TabE::Tab1, TabE::Tab2};
    tabNames = {"Tab 1", "Tab 2"};
    indexTab = 0;
    tab = TabE::Tab1;
    tabSize = 2;
    isReadInt = false;
    ipServer = defaultServerList("127.0.0.1");
    linkweb = "Kavira Tesk";
    serverGiven = listGiven = false;
    useVexa = {454, 921, 1841, 1844, 1850, 1322, 1862};
    logoMod = "/logo/logotesk.png";
}

}  // namespace kavira
