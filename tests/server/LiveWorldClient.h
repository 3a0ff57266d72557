#pragma once
// Players of the live-world tests: a test client taken through login and character creation
// into its home map, with the world requests built byte by byte.
#include <cstdint>
#include <string>
#include <vector>

#include "TestClient.h"

namespace servertest {

struct WorldPlayer {
    TestClient c;
    int32_t id = 0;
    std::string name;
    std::vector<Message> arrival;  // what came with entering the world, up to the bag

    // A fresh account and character (gender 0 starts in map 21, gender 1 in map 22).
    bool enter(int port, const std::string& user, const std::string& charName, int gender);

    bool move(int x, int y);
    bool chat(const std::string& text);
    bool throughWaypoint() { return c.send(-23); }
    bool changeZone(int zone) { return c.send(21, {static_cast<uint8_t>(zone)}); }
    bool selectSkill(int templateId);
    bool attackMobs(const std::vector<int>& mobs, int dir = 1);
    bool pickUp(int itemId);
    bool openMenu(int npcId);
    bool confirmMenu(int npcId, int line);
    bool revive() { return c.send(-16); }

    // Asks for the zone list and returns everything that came before its answer: the world
    // writes to a client in order, so that is all the world had queued for it.
    std::vector<Message> sync();
};

// Messages of one command in a list.
std::vector<Message> only(const std::vector<Message>& all, int8_t command);

}  // namespace servertest
