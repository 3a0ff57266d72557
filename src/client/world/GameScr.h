#pragma once
// The in-map game screen. The foundation holds the shared pictures it loads at start; the
// dispatcher fills the map's object lists, the data versions and the template tables.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gfx/Image.h"
#include "net/ItemTemplates.h"
#include "net/MobTemplate.h"
#include "net/NpcTemplate.h"
#include "net/SkillTemplates.h"
#include "world/Char.h"
#include "world/ItemMap.h"
#include "world/MapObjects.h"
#include "world/Mob.h"
#include "world/MobCapcha.h"
#include "world/Npc.h"
#include "world/Part.h"
#include "world/SkillPaint.h"

namespace KV_CLIENT_NS {

class GameScr {
  public:
    static inline ImagePtr imgPanel;                // the heads-up panel at the top left
    static inline ImagePtr imgTab;                  // the tab-bar button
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
    static inline std::vector<std::unique_ptr<Mob>> vMob;
    static inline std::vector<std::unique_ptr<Npc>> vNpc;
    static inline std::vector<std::unique_ptr<ItemMap>> vItemMap;

    // Pictures and animations the characters are built from (the stored part and skill-paint
    // tables), by id.
    static inline std::vector<Part> parts;
    static inline std::vector<SkillPaint> sks;
    // Builds both from the stored records "KV_part" and "KV_skill"; a broken record leaves its
    // table empty (logged), and the characters are drawn without those pictures.
    static void loadPartsAndSkillPaints();

    // The drawers of pictures the world objects are made of: a small image (id, x, y, transform,
    // anchor), one frame of a small-image strip (id, frame, x, y, cell w, cell h, transform,
    // anchor), and a monster's sprite frame (x, y, transform). The picture layer sets them;
    // without them the objects draw only their bars, names and bubbles.
    static inline std::function<void(mGraphics&, int, int, int, int, int)> drawSmallImage;
    static inline std::function<void(mGraphics&, int, int, int, int, int, int, int, int)> drawSmallImageFrame;
    static inline std::function<void(mGraphics&, const Mob&, int, int, int)> drawMobFrame;

    // Floating texts over the map and server effects started at a place (id, x, y, loops); the
    // effect layer plays and drops them.
    static inline std::vector<FlyText> flyTexts;
    struct EffectStart {
        int id, x, y, loop;
    };
    static inline std::vector<EffectStart> serverEffects;
    static constexpr int kFlyTextTicks = 30;
    // Colour kinds of fly texts.
    static constexpr int FLY_DAMAGE = 0, FLY_CRIT = 1, FLY_GAIN = 2, FLY_MISS = 3;

    // Play state.
    static inline bool isAutoPlay = false, canAutoPlay = false;
    static inline int lockTick = 0;
    static inline int hpPotion = 0;
    static inline int cmtoX = 0, cmtoY = 0;  // the camera's target
    static inline int tMenuDelay = 0;        // ticks before an NPC menu may be asked for again
    static inline int auto_ = 0;             // the automatic-play setting ("auto")
    static constexpr int cmdBarH = 39;
    static inline bool isPaintOther = false;
    static inline bool isBoxOpenRequested = false;
    // The server's typed-answer check: its monster while open, the check picture, the answer so far.
    static inline std::unique_ptr<MobCapcha> mobCapcha;
    static inline ImagePtr imgCapcha;
    static inline std::string keyInput;            // -35 asked for the box panel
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
    static Mob* findMobInMap(int mobId);  // by index in vMob
    static ItemMap* findItemMap(int itemMapID);
    static Char* findChar(int charId);  // the own character or one of the map
    // Removes an item or a character from the map and every reference to it.
    static void removeItemMap(int itemMapID);
    static void removeChar(int charId);
    static void startFlyText(std::string text, int x, int y, int color);
    static void addServerEffect(int id, int x, int y, int loop);
    // One tick of every object of the map, in the game screen's order: other characters, the own
    // character, monsters, NPCs, fly texts, then the items on the ground.
    static void updateWorld();
    // The player's requests: talk to an NPC (within 60 pixels, else walk there first), pick up
    // the focused item (within 40 x 39 pixels, else walk there first), attack the target with
    // the selected skill.
    static void talkToNpc(Npc* npc);
    static void pickItem();
    static constexpr int kAskBeforePicking = 673;  // the item template whose pick-up asks first
    static void attackFocus();
    // Drops every object of the current map.
    static void resetAllvector();
    static void resetState();
};

}  // namespace KV_CLIENT_NS
