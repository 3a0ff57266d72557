// Arbitrary (command, payload) pairs for the dispatcher, with a map loaded and characters on it.
// The first input byte is the command, the rest the payload.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/Rms.h"
#include "net/Controller.h"
#include "net/ISession.h"
#include "net/Service.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "world/Char.h"
#include "world/GameScr.h"
#include "world/Mob.h"
#include "world/Npc.h"
#include "world/TileMap.h"

using namespace S1;

namespace {

class DropSession : public ISession {
  public:
    void sendMessage(std::unique_ptr<Message>) override {}
};

DropSession dropped;

void setUpOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    char dir[] = "/tmp/kavira-fuzz-XXXXXX";
    if (!mkdtemp(dir)) std::abort();
    platform::files::setDataDir(std::string(dir) + "/data");
    platform::files::setConfigFile(std::string(dir) + "/kavira.conf");
    platform::setLogSink([](std::string_view) {});
    Service& s = Service::gI();
    s.mainSession = s.secondSession = s.session = &dropped;
    s.isSecondReady = [] { return false; };
    s.connectMainIfNeeded = [] {};
    // One class with one skill template and two skills (ids 100 and 101), so skill lists resolve.
    const std::vector<int8_t> skills = {
        1, 0, 1, 0, 1, 'K', 1, 0, 0, 1, 'A', 7, 1, 0,  0, 11, 0, 0,  0,  0, 2,  0, 100, 1, 0,   0,
        0, 0, 0, 0, 0, 1,   0, 5, 0, 0, 1,   0, 0, 10, 0, 20, 1, 0,  30, 0, 0,  0, 0,   0, 101, 2,
        0, 0, 0, 0, 0, 0,   0, 2, 0, 5, 0,   0, 1, 0,  0, 10, 0, 20, 1,  0, 30, 0, 0,   0, 0};
    myReader r(skills);
    Controller::gI().createSkill(r);
}

// A loaded map 5 of 30 x 20 tiles with a monster, an NPC and two other characters.
void loadWorld() {
    GameScr::resetAllvector();
    TileMap::mapID = 5;
    TileMap::setGrid(30, 20, std::vector<int>(600, 1));
    TileMap::mapTileCache.clear();
    TileMap::mapTileCache[5] = DataMapRMS{30, 20, TileMap::maps};
    Controller::gI().messWait.reset();
    Char& me = Char::myCharz();
    me.charID = 1;
    me.cx = 100;
    me.cy = 200;
    for (int id : {2, 3}) {
        auto c = std::make_unique<Char>();
        c->charID = id;
        GameScr::vCharInMap.push_back(std::move(c));
    }
    GameScr::vMob.push_back(std::make_unique<Mob>());
    auto n = std::make_unique<Npc>();
    n->templateId = Npc::kMagicTreeTemplate;
    GameScr::vNpc.push_back(std::move(n));
    Controller::isStopReadMessage = false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    setUpOnce();
    loadWorld();
    std::vector<int8_t> payload(data + 1, data + size);
    Message msg(static_cast<int8_t>(data[0]), std::move(payload));
    Controller::gI().onMessage(msg);
    return 0;
}
