/*
 * Keeps a map character whose looks come from a template and whose update runs only a two-frame
 * idle cycle and the countdown that clears its chat text.
 */
#include "world/Npc.h"

#include "world/GameScr.h"

namespace KV_CLIENT_NS {

Npc::Npc(int npcId_, int status_, int cx_, int cy_, int templateId_, int avatar_)
    : npcId(npcId_), status(static_cast<int8_t>(status_)), templateId(static_cast<int8_t>(templateId_)) {
    cx = cx_;
    cy = cy_;
    avatar = static_cast<int16_t>(avatar_);
    statusMe = A_STAND;
    // An unknown template leaves the name and parts at their defaults.
    if (const NpcTemplate* t = getTemplate()) {
        cName = t->name;
        head = static_cast<int16_t>(t->headId);
        body = static_cast<int16_t>(t->bodyId);
        leg = static_cast<int16_t>(t->legId);
    }
}

const NpcTemplate* Npc::getTemplate() const {
    const auto& list = GameScr::npcTemplates;
    if (templateId < 0 || static_cast<size_t>(templateId) >= list.size()) return nullptr;
    return &list[static_cast<size_t>(templateId)];
}

void Npc::update() {
    // An NPC stands where the server put it; only the idle animation and its bubble run.
    if (++cp1 > 30) cp1 = 0;
    // Remainders 0 to 4 give frame 0 and 5 to 14 give frame 1.
    cf = cp1 % 15 > 4 ? 1 : 0;
    if (chatTicks > 0 && --chatTicks == 0) chat.clear();
}

void Npc::setStatus(int s, int sc) {
    status = static_cast<int8_t>(s);
    // A negative sc changes status alone and keeps the current statusMe.
    if (sc >= 0) statusMe = sc;
}

}  // namespace KV_CLIENT_NS
