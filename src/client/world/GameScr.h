#pragma once
// The in-map game screen. The foundation holds the shared pictures it loads at start; the
// dispatcher fills the map's object lists, the data versions and the template tables.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gfx/Image.h"
#include "net/ItemTemplates.h"
#include "net/MobTemplate.h"
#include "net/NpcTemplate.h"
#include "net/SkillTemplates.h"
#include "world/Char.h"
#include "world/MapObjects.h"

namespace KV_CLIENT_NS {

class GameScr {
  public:
    static inline ImagePtr imgPanel;  // the heads-up panel at the top left
    static inline ImagePtr imgTab;    // the tab-bar button
    static inline ImagePtr imgAnalog1, imgAnalog2;  // joystick base and knob (loaded with the game screen)
    // The camera and the visible map area (logical pixels).
    static inline int cmx = 0, cmy = 0, gW = 0, gH = 0;

    // Stored (client) and announced (server) versions of the four game-data bodies.
    static inline int8_t vcData = 0, vcMap = 0, vcSkill = 0, vcItem = 0;
    static inline int8_t vsData = 0, vsMap = 0, vsSkill = 0, vsItem = 0;
    static inline bool isLoadAllData = false;

    // Templates.
    static inline std::vector<NpcTemplate> npcTemplates;
    static inline std::vector<MobTemplate> mobTemplates;
    static inline std::vector<SkillOptionTemplate> sOptionTemplates;
    static inline std::vector<NClass> nClasss;
    static inline std::vector<ItemOptionTemplate> iOptionTemplates;
    static inline std::vector<std::vector<int16_t>> arrHead;  // the characters' head table

    // The objects of the current map.
    static inline std::vector<std::unique_ptr<Char>> vCharInMap;
    static inline std::vector<Mob> vMob;
    static inline std::vector<Npc> vNpc;
    static inline std::vector<ItemMap> vItemMap;
    static inline std::vector<std::string> info1;  // the on-screen information list

    // The zone list of the current map.
    static inline std::vector<int> zones, pts, numPlayer, maxPlayer, rank1, rank2;
    static inline std::vector<std::string> rankName1, rankName2;

    // The three skill shortcut sets (keys, on-screen buttons, the combined bar).
    static inline std::vector<int8_t> KSkill, OSkill, CSkill;

    static inline int tickMove = 0;
    static inline bool isChangeZone = false;
    static inline int8_t flag36 = 0;  // the game-screen flag of -28/36

    static void loadBg();
    // Adds a line to the information list, which keeps the latest kMaxInfo lines.
    static constexpr size_t kMaxInfo = 100;
    static void addInfo(std::string text);
    static Char* findCharInMap(int charId);
    static Npc* findNPCInMap(int16_t templateId);
    // Drops every object of the current map.
    static void resetAllvector();
    static void resetState();
};

}  // namespace KV_CLIENT_NS
