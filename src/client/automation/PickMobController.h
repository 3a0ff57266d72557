#pragma once
// Auto-hunt's engine, one step per game-screen tick: eat a bean when low, pick up items one at a
// time, then fight the chosen monster (or player) with the best skill at hand.
#include <cstdint>
#include <vector>

namespace KV_CLIENT_NS {

class Char;
class ItemMap;
class Mob;
class Skill;

enum class TpyePickItem : int32_t {
    CanNotPickItem = 0,
    PickItemNormal = 1,
    PickItemTDLT = 2,
    PickItemTanSat = 3
};

class PickMobController {
  public:
    static constexpr int8_t IdSkillsMelee[5] = {0, 9, 2, 17, 4};
    static constexpr int8_t IdSkillsCanNotAttack[5] = {10, 11, 14, 23, 7};
    static constexpr int kNear = 48;  // attack reach from the monster's spawn point

    static inline bool IsPickingItems = false, IsWait = false;
    static inline int64_t TimeStartWait = 0, TimeWait = 0;
    static inline std::vector<int> ItemPicks;  // itemMapIDs collected for picking
    static inline int IndexItemPick = 0;

    static void resetState();
    static void Update();
    static void Wait(int64_t timeMs);
    static bool IsWaiting();

    static bool IsMobTanSat(const Mob& mob);
    static bool FilterMobTanSat(const Mob& mob);
    static Mob* GetMobTanSat();
    static bool IsMobNext(Mob& mob);
    static Mob* GetMobNext();
    static bool IsCharTanSat(const Char& c);
    static Char* GetCharTanSat();

    static Skill* GetSkillAttack2();
    static bool IsSkillBetter(Skill* a, Skill* b);
    static bool CanUseSkill(Skill& skill);
    static int64_t GetManaUseSkill(const Skill& skill);

    static TpyePickItem GetTypePickItem(const ItemMap& item);
    static bool FilterItemPick(const ItemMap& item);

    // Walking over the highest ground between here and x.
    static void Move(int x, int y);
    static std::pair<int, int> GetPointYsdMax(int xStart, int xEnd);
    static int GetYsd(int x);

  private:
    static void end() { Wait(100); }
    static bool pickStep();
    static void huntMonsters();
    static void huntPlayers();
    static void attackMob(Mob& mob);
    static void moveToMob(const Mob& mob);
    static void waitNextMob();
    static bool isNear(int x, int y);
};

}  // namespace KV_CLIENT_NS
