// Auras in the live world (server/Auras.h names them): the NPCs standing in a zone whose
// template has one are told to a player entering it (-23); a player whose power reaches
// kAuraPower wears the power aura, which its zone sees at once (-30/7) and everyone later
// with the character itself (-5, -30/0).
#include <fmt/format.h>

#include "server/Auras.h"
#include "server/LiveMessages.h"
#include "server/LiveWorld.h"

namespace kvserver {

void LiveWorld::sendNpcAuras(LivePlayer& p, const LiveZone& z) {
    std::vector<livemsg::NpcAura> auras;
    const auto& templates = world_.npcTemplates();
    for (const MapNpc* n : z.npcs) {
        if (!n || n->templateId < 0 || static_cast<size_t>(n->templateId) >= templates.size()) continue;
        const int aura = templates[static_cast<size_t>(n->templateId)].aura;
        if (aura >= 0) auras.push_back({n->templateId, aura});
    }
    if (!auras.empty()) sendTo(p, livemsg::npcAuras(auras));
}

void LiveWorld::auraMayChange(LivePlayer& p, int64_t powerBefore) {
    if (auraForPower(powerBefore) == auraForPower(p.c.power) || !p.zone) return;
    broadcast(*p.zone, livemsg::charRebuild(p));
    log(p, fmt::format("wears aura {} at power {}", auraForPower(p.c.power), p.c.power));
}

}  // namespace kvserver
