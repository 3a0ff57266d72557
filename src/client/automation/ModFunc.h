#pragma once
// The automation layer's switches and common operations.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "gfx/Image.h"

namespace KV_CLIENT_NS {

class mGraphics;
class Char;
class Mob;
class Npc;
class Skill;

class ModFunc {
  public:
    static ModFunc& GI();
    static void resetInstance();

    static constexpr int FrameGifMenu = 16;
    static inline std::string strModFunc = "Chức Năng MOD";

    bool isHighFps = true;
    bool canUpdate = false;                   // the first map after login has loaded: the per-tick hooks run
    bool isInventory = true;                  // the bag is shown as a grid
    static inline bool isVietnamese = false;  // Telex typing in text fields
    std::array<ImagePtr, FrameGifMenu> logoGifMenu{};

    // Once at client start: engine time scale, frame rate and the saved switches.
    void LoadGame();
    void ChangeFPSTarget();
    // Plugs the automation layer into the game screen's and the panel's hook points.
    static void installHooks();
    void LoadLogoGifMenu();
    // The small animated logo of the tab panel, anchored at (x, y).
    void PaintLogoGifMenu(mGraphics& g, int x, int y, int anchor);

    // ---- the common operations of the automation layer ----
    // The own character at (x, y), told to the server at once; without auto-training two more
    // moves follow, one pixel down and back, so the server takes the position as walked.
    static void MoveTo(int x, int y);
    // Walks to the NPC of this template (when 50 px or more away) and focuses it.
    static void GotoNpc(int templateId);
    static Npc* GetNpcByTempId(int templateId);
    // The bag index of the first item of this template, or -1.
    static int FindItemIndex(int templateId);
    static void UseItem(int templateId);
    static void AttackMob(const Mob& mob);
    static void AttackChar();
    static void SetUsedSkill(Skill& skill);
    static void TeleportToPlayer(int playerId);
    // What a double tap on the object does: focus it and act on it (attack, talk, pick up).
    static void DoDoubleClickToObj(Mob* mob);
    static void DoDoubleClickToObj(Char* c);
    // The id of a built-in map by its name (trimmed, any case), or -1.
    static int GetMapID(const std::string& mapName);
    // The item timer of auto-training (icon 4387) runs: the server moves and fights.
    static constexpr int kAutoTrainingIcon = 4387;
    static bool IsAutoTraining();
    // Answers whether an item timer with this icon runs; set where the timers live.
    static inline std::function<bool(int)> isItemTimerActive;

  private:
    bool gifMenuLoaded_ = false;
    static inline std::unique_ptr<ModFunc> instance_;
};

}  // namespace KV_CLIENT_NS
