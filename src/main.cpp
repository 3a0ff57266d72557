// kavira: the host with both tabs' clients.
#include <cstdio>
#include <string>

#include "platform/Files.h"
#include "platform/Host.h"
#include "platform/HostOptions.h"
#include "platform/InputScript.h"
#include "platform/RecordKeys.h"
#include "platform/Settings.h"
#include "shared/TabObject.h"

namespace S1 {
void registerScene(platform::Host& host);
}
namespace S2 {
void registerScene(platform::Host& host);
}

int main(int argc, char** argv) {
    platform::ParseResult parsed = platform::parseHostOptions(argc, argv, KAVIRA_VERSION);
    if (!parsed.options) {
        std::fputs((parsed.message + "\n").c_str(), parsed.exitCode == 0 ? stdout : stderr);
        return parsed.exitCode;
    }
    platform::HostOptions options = *parsed.options;
    if (!options.dataDir.empty()) platform::files::setDataDir(options.dataDir);
    if (!options.configFile.empty()) platform::files::setConfigFile(options.configFile);

    // The record store's keys: a malformed one stops here rather than hide every stored record.
    if (std::string error; !platform::record::loadKeys(error)) {
        std::fprintf(stderr, "kavira: %s\n", error.c_str());
        return 2;
    }

    platform::InputScript script;
    if (!options.inputScript.empty()) {
        std::string error;
        auto loaded = platform::InputScript::load(options.inputScript, error);
        if (!loaded) {
            std::fprintf(stderr, "kavira: %s\n", error.c_str());
            return 2;
        }
        script = std::move(*loaded);
    }

    kavira::TabObject::ipServer =
        kavira::TabObject::defaultServerList(platform::settings().getOr("server.host", "127.0.0.1"));

    platform::Host host(options, std::move(script));
    S1::registerScene(host);
    S2::registerScene(host);
    host.loadScene("Kvo1");
    return host.run();
}
