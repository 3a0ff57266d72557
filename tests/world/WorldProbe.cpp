// Tab 1's map, reached from tests compiled against tab 2's copy.
#include "world/WorldProbe.h"

#include "world/GameScr.h"

namespace worldprobe {

void tab1Reset() {
    S1::GameScr::resetAllvector();
}
void tab1AddMob() {
    S1::GameScr::vMob.push_back(S1::Mob::create(0, false, false, false, false, false, 0, 0, 100, 1, 100, 40,
                                                50, S1::Mob::MA_WALK, 0));
}
int tab1MobStatus(int index) {
    return S1::GameScr::vMob.at(static_cast<size_t>(index))->status;
}
size_t tab1ItemCount() {
    return S1::GameScr::vItemMap.size();
}

}  // namespace worldprobe
