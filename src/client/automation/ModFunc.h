#pragma once
// The automation layer's switches and common operations.
#include <any>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "automation/ShowBoss.h"
#include "gfx/Image.h"

namespace KV_CLIENT_NS {

class mGraphics;
class Char;
class Mob;
class Npc;
class Skill;
class Command;
class IActionListener;

// An entry of the auto-use list.
struct ItemAuto {
    int iconID = 0;
    int id = 0;  // item template id
    bool operator==(const ItemAuto&) const = default;
};

// An entry of the discard list; the name is the template's when it was added.
struct ItemAutoFilter {
    int iconID = 0;
    int id = 0;
    std::string name;
    bool operator==(const ItemAutoFilter&) const = default;
};

// An entry of the account manager.
struct Account {
    std::string username;
    std::string password;
    bool operator==(const Account&) const = default;
};

// An on-screen button's offset from the button anchor.
struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

class ModFunc {
  public:
    static ModFunc& GI();
    static void resetInstance();

    static constexpr int FrameGifMenu = 16;
    static inline std::string strModFunc = "Chức Năng MOD";

    // ---- switches and state of one tab's automation layer (instance fields) ----
    bool isHighFps = true;
    bool canUpdate = false;  // the first map after login has loaded: the per-tick hooks run
    bool isInventory = true;  // the bag is shown as a grid
    bool autoAttack = false;  // own attack on the focused target
    bool autoWakeUp = false;  // automatic revive (record "autoWakeUp")
    bool isAutoPhaLe = false;  // automatic crystal upgrade
    bool isAutoVQMM = false;   // automatic lucky wheel
    int paramIntrinsic = -1;   // wanted intrinsic percentage; -1 idle
    std::vector<ItemAuto> listItemAuto;  // auto-use list
    int MAX_ITEMS_VISIBLE = 10;          // rows of the filter list window
    bool lineToBoss = false, focusBoss = false;
    bool showCharsInMap = true;
    bool userOpenZones = false, isUpdateZones = false;
    int maxPhale = -1, currPhale = -1;  // wanted and current star count of the crystal upgrade
    bool isCollectAll = false, isPaintThuongDe = false, isOpenThuongDe = false;  // lucky wheel
    int ChiSoNoiTai = -1;
    std::string curSelectIntrinsic, CurrentNoiTai, currentPlayerNoiTai;
    std::vector<std::string> listNotifTichXanh;  // ticked-player ticker queue
    bool startChat = false;  // ticker running
    int xNotif = 0;
    bool isPeanPet = false;  // feed beans to the pet
    bool showInfoMe = false;
    bool isShowButton = true;
    bool isIntroOff = false;  // record "IntroOff"
    // Rate-limit timestamps of the periodic automations (ms).
    int64_t lastAutoWakeUp = 0, lastVQMM = 0, lastAutoAttack = 0, lastAutoChat = 0, lastAutoChatTG = 0,
            lastFilterTime = 0, lastFocusBoss = 0, lastUpdateZones = 0, lastTimeUpdateNoiTai = 0,
            lastUpdateNotif = 0, lastPeanPet = 0, lastUpdateInfoMe = 0;

    // ---- class fields of this tab's copy ----
    static inline bool isAutoLogin = false;
    static inline bool isAutoNoitai = false;  // intrinsic automation running
    static inline bool isAutoChat = false, isAutoChatTG = false;
    static inline std::string textAutoChat, textAutoChatTG;  // empty: none set
    static inline bool startAutoItem = false;
    static inline bool isAutoFilterItem = false;
    static inline std::vector<ItemAutoFilter> listFilterItems;  // discard list
    static inline bool isShowFilterList = false;
    // The boss notices (ShowBoss) and their switches of the BOSS menu.
    static inline std::vector<ShowBoss> activeBossNotif, killedBossNotif;
    static inline bool notifBoss = true, notifKillBoss = true;
    static inline bool autoPointForPet = false;
    static inline int indexAutoPoint = -1;  // 0 HP, 1 MP, 2 damage, 3 armour, 4 critical
    static inline int pointIncrease = 0;
    static inline bool isEffectInven = false;         // record "effectinven"
    static inline bool isLogo = false, isLogoGif = false;  // records "logo", "logoGif"
    static inline bool ModNotLogo = false, ModNotLogoGif = false;
    static inline bool GiamDungLuong = false;  // record "background"
    // Hide switches: other players, monsters, NPCs, map items, effects, background objects,
    // back accessories (records "anplayer", "anquai", "annpc", "anitem", "anhieuung",
    // "anbgitem", "anbag").
    static inline bool AnPlayer = false, AnQuai = false, AnNpc = false, AnItem = false, AnHieuUng = false,
                       AnCayCoiDa = false, AnPhuKienLung = false;
    static inline bool isEditButton = false;  // record "editbutton"
    static inline bool isVietnamese = false;  // Telex typing in text fields
    static inline std::vector<Account> accounts;  // record "accManager", newest first, at most 5
    static inline bool isOpenAccMAnager = false;
    static inline int FrameGif = 60;
    static inline std::string backgroundColor = "0.6 0.8 0.9";
    static inline std::string ipServer = "Đổi IP";
    static inline int zoneMacDinh = 0;
    static inline int musicCount = 0;
    static inline bool isDebugEnable = false;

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
    // Uses the first fusion earring of the shared list found in the bag and asks for fusion.
    static void UseVexa();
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

    // ---- the quick menu, the actions, chat commands and key shortcuts ----
    // (declared here by the files that build them: ModFunc_actions.cpp, ModFunc_chat.cpp)
    static inline const std::string strAddAutoItem = "Thêm vào\nAutoItem";
    static inline const std::string strRemoveAutoItem = "Xoá khỏi\nAutoItem";
    static inline const std::string strAddFilterItem = "Thêm vào\nDS lọc";
    static inline const std::string strRemoveFilterItem = "Xóa khỏi\nDS lọc";
    // Action ids of the two bean-threshold inputs of the auto-hunt menu.
    static constexpr int kActionHpBuff = 61, kActionMpBuff = 62;
    // The layer's menu commands perform through this listener (it forwards to perform).
    static IActionListener& listener();
    // The quick menu: key "x" and the mod button of the game screen.
    void OpenMenu();
    void perform(int idAction, std::any p);
    // The menu offered by a tapped boss notice: go to its map, or cancel.
    void GoToBoss(int mapId);
    // A typed chat command; true when handled (the text is then not said in the map).
    bool Chat(const std::string& text);
    // A key typed in the map while the chat line is closed.
    void UpdateKey(int key);
    void ChangeGameSpeed(const std::string& text);
    // The own skills, in order, into the first slots of the skill bar, then saved.
    void LoadSkillToScreen();
    // The bag item menu's entries of the auto-use and discard lists for this bag slot.
    static void AddBagItemActions(std::vector<Command>& cmds, int slot);
    static void installActionHooks();
    // "[Bật]" or "[Tắt]".
    static std::string StateText(bool on);

    // ---- the settings panel, account manager, logos, music and hide switches ----
    // (ModSettings.cpp, AccountManager.cpp, ModLogo.cpp, ModMusic.cpp)

    // ---- the periodic automations stepped by Update ----
    // (ModFunc_update.cpp and the Auto*.cpp state machines)

    // ---- the overlays and on-screen controls ----
    // (ModOverlays.cpp, ModButtons.cpp, FilterListWindow.cpp)

  private:
    bool gifMenuLoaded_ = false;
    static inline std::unique_ptr<ModFunc> instance_;
};

}  // namespace KV_CLIENT_NS
