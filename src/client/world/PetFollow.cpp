#include "world/PetFollow.h"

#include <algorithm>
#include <random>

#include "world/Char.h"
#include "world/TileMap.h"

namespace KV_CLIENT_NS {

PetFollow::PetFollow() {
    static thread_local std::mt19937 rng{std::random_device{}()};
    f = static_cast<int>(rng() % 3);
}

void PetFollow::followOwner(const Char& owner, int gameTick) {
    if (gameTick % 3 != 0) return;
    // The side follows the own character's facing, also for the pets of other characters.
    const int side = Char::myCharz().cdir == 1 ? -20 : 20;
    cmtoX = std::min(std::max(owner.cx + side, 100), TileMap::pxw - 100);
    cmtoY = owner.cy - 40;
    dir = owner.cx < cmx ? -1 : 1;
}

void PetFollow::update() {
    // A quarter of the remaining distance per tick, with a sixteenth-pixel remainder.
    if (cmx != cmtoX || cmy != cmtoY) {
        cmvx = (cmtoX - cmx) * 4;
        cmvy = (cmtoY - cmy) * 4;
        cmdx += cmvx;
        cmx += cmdx >> 4;
        cmdx &= 15;
        cmdy += cmvy;
        cmy += cmdy >> 4;
        cmdy &= 15;
    }
    if (++tF >= 5) {
        tF = 0;
        ++count;
        f = frame.empty() ? 0 : count % static_cast<int>(frame.size());
    }
}

void PetFollow::SetImg(int fimg_, std::vector<int> frame_, int wimg_, int himg_) {
    if (fimg_ <= 0) return;
    fimg = fimg_;
    frame = std::move(frame_);
    wimg = wimg_;
    himg = himg_;
}

}  // namespace KV_CLIENT_NS
