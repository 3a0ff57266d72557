#pragma once
// The ship that brings a character into the map from above the screen or takes one away:
// it prepares, fires, descends to the character's position (or ascends from it), leaves a
// landing hole for a moment, and goes. The own character's ship ends the hold on message
// delivery when it has gone. Ships are updated and drawn by the game screen.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "gfx/Image.h"

namespace KV_CLIENT_NS {

class mGraphics;

class Teleport {
  public:
    static constexpr int kPrepareTicks = 10, kFireTicks = 6, kHoleTicks = 20, kMaxSpeed = 24;

    int x = 0, y = 0, headId = 0, type = 0;
    bool isMe = false;
    int y2 = 0, id = 0, dir = 1, planet = 0;
    bool isUp = false, isDown = false, createShip = false, paintFire = false, painHead = false;
    int tPrepare = 0, vy = 0, tFire = 0, tDelayHole = 0;
    bool tHole = false, isShock = false;
    bool isEnd = false;

    static inline std::vector<std::unique_ptr<Teleport>> vTeleport;
    static inline std::array<ImagePtr, 2> maybay{};
    static inline ImagePtr hole;

    // A ship for character `id` standing at (x, y): arriving (down) or leaving (up). `top`
    // is the y above the screen the ship comes from or goes to.
    Teleport(int x, int y, int headId, int dir, int type, bool isMe, int planet, bool arriving, int top);

    static void addTeleport(std::unique_ptr<Teleport> t);
    static void loadImages();
    static void updateAll();
    static void paintAll(mGraphics& g);
    static void resetState();

    void update();
    void paint(mGraphics& g) const;

  private:
    int top_ = 0;
};

}  // namespace KV_CLIENT_NS
