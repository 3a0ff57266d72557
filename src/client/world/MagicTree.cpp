#include "world/MagicTree.h"

#include <fmt/format.h>

#include "app/mSystem.h"
#include "net/Service.h"

namespace KV_CLIENT_NS {

MagicTree::MagicTree(int npcId_, int status_, int cx_, int cy_, int templateId_, int iconId)
    : Npc(npcId_, status_, cx_, cy_, templateId_, iconId), id(iconId), x(cx_), y(cy_) {
    isMagicTree = true;
    // Taller and wider than a person: its name stands above the crown, taps find it.
    cw = 56;
    ch = 76;
    chw = cw / 2;
    chh = ch / 2;
    // Where the beans hang, relative to the tree's foot.
    peaPostionX = {-14, 0, 14, -8, 8, -20, 20, 0};
    peaPostionY = {-40, -48, -40, -30, -30, -24, -24, -58};
    last = mSystem::currentTimeMillis();
}

int MagicTree::beansDrawn() const {
    if (maxPeas <= 0) return 0;
    return currPeas * static_cast<int>(peaPostionX.size()) / maxPeas;
}

// Before the server told its state (someone else's tree) only the name shows.
std::string MagicTree::label() const {
    const std::string& shown = name.empty() ? cName : name;
    if (maxPeas <= 0) return shown;
    return fmt::format("{} {}/{}", shown, currPeas, maxPeas);
}

void MagicTree::update() {
    Npc::update();
    cur = mSystem::currentTimeMillis();
    if (cur - last >= 1000) {
        last = cur;
        if (seconds > 0) --seconds;
    }
    num = beansDrawn();
    if (waitToUpdate) {
        if (--delay <= 0) {
            waitToUpdate = false;
            Service::gI().getMagicTree(2);
            // Until the server's answer sets a new countdown, ask again only after a while.
            if (seconds == 0) seconds = kRetrySeconds;
        }
        return;
    }
    // A bean is due (not growing and not full, or grown): ask for the tree's state.
    const bool beanDue = !isUpdate && currPeas < maxPeas && seconds == 0;
    const bool grown = isUpdate && seconds == 0;
    if (beanDue || grown) {
        waitToUpdate = true;
        delay = kRefreshDelay;
        if (grown) isUpdate = false;
    }
}

// The lines of the tree's menu carry the request the server gave them (1 harvests the beans).
void MagicTree::perform(int idAction, int /*p*/) {
    if (idAction >= 1 && idAction <= 127) Service::gI().magicTree(static_cast<int8_t>(idAction));
}

}  // namespace KV_CLIENT_NS
