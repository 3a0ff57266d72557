// Tab 2's view of the map, for the automation tests compiled against tab 1.
#include "e2e_automation/Tab2View.h"

#include "world/Char.h"
#include "world/GameScr.h"

namespace e2eauto {

std::string tab2ChatOf(const std::string& name) {
    for (const auto& c : S2::GameScr::vCharInMap)
        if (c && c->cName == name) return c->chat;
    return {};
}

bool tab2InMap() {
    return S2::Char::myCharz().cName.size() > 0 && !S2::GameScr::vCharInMap.empty();
}

}  // namespace e2eauto
