// Feeds arbitrary bytes to the server's control console (as command lines) and to the reader
// of saved bags and pets: none may crash or allocate beyond its limits on any input.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/Log.h"
#include "server/BagStore.h"
#include "server/ByteReader.h"
#include "server/ControlConsole.h"
#include "server/GameServer.h"
#include "server/LiveWorld.h"
#include "server/World.h"

namespace {

struct Fixture {
    std::unique_ptr<kvserver::World> world;
    std::unique_ptr<kvserver::LiveWorld> live;

    Fixture() {
        platform::setLogSink([](std::string_view) {});
        std::string error;
        auto w = kvserver::World::load(kvserver::GameServer::defaultWorldDir(), error);
        if (!w) std::abort();
        world = std::make_unique<kvserver::World>(std::move(*w));
        live = std::make_unique<kvserver::LiveWorld>(*world, nullptr);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Fixture fixture;
    if (size > 0 && (data[0] & 1)) {
        try {
            kvserver::BagStore::decodeBag(std::vector<uint8_t>(data + 1, data + size), 1000);
        } catch (const kvserver::ReadError&) {
        }
        try {
            kvserver::BagStore::decodePet(std::vector<uint8_t>(data + 1, data + size));
        } catch (const kvserver::ReadError&) {
        }
        return 0;
    }
    kvserver::ControlConsole console(*fixture.live);
    std::string_view text(reinterpret_cast<const char*>(data), size);
    while (!text.empty()) {
        size_t e = text.find('\n');
        console.handle(text.substr(0, e));
        text = e == std::string_view::npos ? std::string_view{} : text.substr(e + 1);
    }
    return 0;
}
