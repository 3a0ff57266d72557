// Feeds arbitrary bytes to the server's receive side: framing, key exchange and every
// request handler. The session key is fixed to a single zero byte, so the input after the
// key request is taken as plain frames and reaches the handlers.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "platform/Log.h"
#include "server/AccountStore.h"
#include "server/ClientSession.h"
#include "server/GameData.h"
#include "server/GameServer.h"
#include "server/ResourceCatalog.h"
#include "server/World.h"

namespace {

struct Fixture {
    std::unique_ptr<kvserver::World> world;
    std::unique_ptr<kvserver::GameData> data;
    kvserver::ResourceCatalog resources;
    std::unique_ptr<kvserver::AccountStore> accounts;
    std::unique_ptr<kvserver::LiveWorld> live;  // its clock stands still: no monster acts
    kvserver::ServerContext context;

    Fixture() {
        platform::setLogSink([](std::string_view) {});
        std::string error;
        auto w = kvserver::World::load(kvserver::GameServer::defaultWorldDir(), error);
        if (!w) std::abort();
        world = std::make_unique<kvserver::World>(std::move(*w));
        data = std::make_unique<kvserver::GameData>(kvserver::GameData::build(*world));
        accounts = kvserver::AccountStore::open(":memory:", 1);
        if (!accounts) std::abort();
        context.world = world.get();
        context.data = data.get();
        context.resources = &resources;
        context.accounts = accounts.get();
        live = std::make_unique<kvserver::LiveWorld>(*world, accounts.get());
        context.live = live.get();
        context.secondaryHost = "127.0.0.1";
        context.secondaryPort = 1;
        context.keySource = [](std::vector<uint8_t>& key) { key.assign(1, 0); };
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Fixture fixture;
    kvserver::ClientSession session(fixture.context, 1, "fuzz",
                                    [](const std::vector<uint8_t>&) { return true; });
    std::span<const uint8_t> input(data, size);
    // An odd first byte starts with a proper key request; an even one feeds the raw bytes.
    if (size > 0 && (data[0] & 1)) {
        const uint8_t keyRequest[] = {0xE5, 0x00, 0x00};
        if (!session.onBytes(keyRequest)) return 0;
        input = input.subspan(1);
    }
    // Split the rest in two feeds so frames cross read boundaries.
    size_t half = input.size() / 2;
    if (session.onBytes(input.first(half))) session.onBytes(input.subspan(half));
    return 0;
}
