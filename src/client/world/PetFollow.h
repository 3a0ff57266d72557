#pragma once
// A companion pet hovering beside its owner: it eases toward a point next to the owner's head as
// the game camera eases toward its target.
#include <cstdint>
#include <string>
#include <vector>

#include "app/TabTraits.h"

namespace KV_CLIENT_NS {

class Char;
class mGraphics;

class PetFollow {
  public:
    PetFollow();
    // Called every tick of the owner: every third tick it picks its target beside the owner.
    void followOwner(const Char& owner, int gameTick);
    void update();
    void paint(mGraphics& g, int gameTick);
    void SetImg(int fimg, std::vector<int> frame, int wimg, int himg);

    int16_t smallID = 0;
    std::string info;
    int dir = 1, f = 0, tF = 0;
    int cmx = 0, cmy = 0, cmtoX = 0, cmtoY = 0, cmdx = 0, cmdy = 0, cmvx = 0, cmvy = 0, cmxLim = 0,
        cmyLim = 0;
    int fimg = -1, wimg = 32, himg = 32;
    std::vector<int> frame{0, 1, 2, 1};
    int count = 0;
};

}  // namespace KV_CLIENT_NS
