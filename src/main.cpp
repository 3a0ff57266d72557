// kavira: the host with both tabs' clients.
#include <cstdio>
#include <memory>
#include <string>

#include "platform/Files.h"
#include "platform/Host.h"
#include "platform/HostOptions.h"
#include "platform/InputScript.h"
#include "platform/RecordKeys.h"
#include "platform/Settings.h"
#include "platform/SkeletonBundle.h"
#include "server/GameServer.h"
#include "shared/DefaultServer.h"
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

    // The default server list: the local server started here (--local), the one server of
    // --server, or the deployment's server.host and server.port settings.
    std::unique_ptr<kvserver::GameServer> localServer;
    if (options.local) {
        kvserver::ServerOptions serverOptions;
        serverOptions.httpPort = 0;  // the top-up QR service, on loopback
        serverOptions.bundleKey = platform::bundle::sharedKey();  // the client's own key, in this process
        localServer = std::make_unique<kvserver::GameServer>(serverOptions);
        if (!localServer->start(0)) {
            std::fprintf(stderr, "kavira: the local server did not start: %s\n",
                         localServer->error().c_str());
            return 1;
        }
        std::fprintf(stderr, "kavira: local server on 127.0.0.1:%d\n", localServer->port());
        // The top-up window trusts exactly the local server's own CA (for this run only).
        if (!localServer->caFile().empty()) platform::settings().set("qr.ca_file", localServer->caFile());
        kavira::TabObject::ipServer =
            kavira::TabObject::serverList("Kavira (máy này)", "127.0.0.1", localServer->port());
        // The port is new at every start, so this list replaces the one stored last time.
        kavira::TabObject::listGiven = true;
    } else if (!options.serverHost.empty()) {
        kavira::TabObject::ipServer =
            kavira::TabObject::serverList(options.serverName, options.serverHost, options.serverPort);
        kavira::TabObject::serverGiven = kavira::TabObject::listGiven = true;
    } else {
        const std::string host = platform::settings().getOr("server.host", "127.0.0.1");
        std::string name, checkedHost;
        int port = 0;
        if (!platform::parseServerAddress(
                host + ":" +
                    platform::settings().getOr("server.port", std::to_string(kavira::kDefaultServerPort)),
                name, checkedHost, port)) {
            std::fprintf(stderr, "kavira: the settings server.host and server.port do not make an address\n");
            return 2;
        }
        kavira::TabObject::ipServer = kavira::TabObject::defaultServerList(checkedHost, port);
    }

    platform::Host host(options, std::move(script));
    S1::registerScene(host);
    S2::registerScene(host);
    host.loadScene("Kvo1");
    const int status = host.run();
    if (localServer) localServer->stop();
    return status;
}
