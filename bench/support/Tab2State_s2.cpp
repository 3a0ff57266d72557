// Tab 2's client state for the benchmarks, which are compiled as tab 1's copy.
#include "app/GameCanvas.h"
#include "world/GameScr.h"

namespace benchsupport {

bool tab2InGame() {
    return S2::GameCanvas::currentScreen == &S2::GameScr::gI();
}

size_t tab2Characters() {
    return S2::GameScr::vCharInMap.size();
}

}  // namespace benchsupport
