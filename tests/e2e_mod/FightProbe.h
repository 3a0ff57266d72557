#pragma once
// What the fight, aura and special-skill runs look at and do in one tab's client, from a test
// compiled against tab 1 (tab 2's copy is compiled in FightProbe_s2.cpp).
#include <cstdint>
#include <string>
#include <vector>

namespace e2emod {

struct FightProbe {
    // Targets the character of that name in the map and attacks it; false when it is not there.
    bool (*attack)(const std::string& name);
    int64_t (*ownHp)();
    bool (*ownDead)();
    int (*ownPkType)();
    void (*goHome)();  // the dead character's "Về nhà"
    void (*askEnemies)();
    std::vector<std::string> (*enemies)();  // the names of the enemy list
    bool (*panelShows)(int kind);
    std::vector<std::string> (*panelRows)();
    void (*askSpecialSkills)();
    int (*npcAura)(int templateId);  // the aura of the first NPC of that template in the map, or -2
    bool (*auraSwitch)();
    void (*setAuraSwitch)(bool on);
    // Whether the effect data of that id has come with its sheet.
    bool (*effectReady)(int id);
};

FightProbe fightTab1();
FightProbe fightTab2();

}  // namespace e2emod
