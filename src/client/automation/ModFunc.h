#pragma once
// The automation layer's switches and common operations.
#include <any>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Command.h"
#include "app/TabTraits.h"
#include "automation/ShowBoss.h"
#include "gfx/Image.h"
#include "net/ItemTemplates.h"

namespace platform::audio {
class Clip;
class Sound;
}

namespace KV_CLIENT_NS {

class mGraphics;
class Char;
class Mob;
class Npc;
class Skill;
class Command;
class IActionListener;
class AutoIntrinsic;
class AutoPhaLe;
class AutoPotential;
class LuckyWheel;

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
    static IActionListener& modActionListener();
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

    // The settings panel (panel kind 26): its rows rebuilt from the switches, and one row
    // chosen (tab 0-3, row 0-based) flips its setting with its notice line.
    static void GetStrModFunc();
    // The switches, lists and pictures of this section back to their start (a new client, tests).
    static void ResetModSettingsState();
    void DoFireModFunc(int tab, int row);
    // Whether the box of a row is ticked, and its caption (both empty/false past the table).
    bool IsModRowOn(int tab, int row) const;
    static int ModRowCount(int tab);
    void changeStatusLogo();
    void changeStatusLogoGif();
    // The saved hide switches, edit mode and intro switch, read back at start.
    void LoadSavedSwitches();
    // "r g b" with each part 0-1 as a colour 0xRRGGBB (parts clamped; malformed parts read 0).
    static int GetColor(const std::string& text);
    static inline bool loadedMusic = false;

    // The account manager of the login screen. The record keeps names and passwords as they
    // are (any character), newest first, at most kMaxAccounts.
    static constexpr size_t kMaxAccounts = 5;
    static std::vector<int8_t> EncodeAccounts(const std::vector<Account>& list);
    // Reads the structured record, or the plain "name$pass|name$pass" text of older clients.
    static std::vector<Account> DecodeAccounts(const std::vector<int8_t>& record);
    static void LoadAcc();
    static void SaveAcc();
    static void AddAccount(const std::string& username, const std::string& password);
    static void DeleteAccount(size_t index);
    // Writes the account into this tab's login records and logs in with it.
    static void UseAccount(size_t index);
    // The choose and delete commands of the list, and the open and close commands.
    static void RebuildAccCommands();
    static inline std::vector<Command> cmdsChooseAcc, cmdsDelAcc;
    static Command& cmdAccManager();
    static Command& cmdCloseAccManager();
    // The open list on the login screen, under the box at (x, y) of width w; and its taps
    // (true when a tap was taken).
    static void PaintAccManager(mGraphics& g, int x, int y, int w);
    static bool UpdateAccManagerTouch();
    // The automatic login on the server list and the login screen: true when it acted.
    static bool AutoLogin();
    // Switched on: remembers the account to log in with again (this tab's saved one).
    static void StartAutoLogin();
    static void StopAutoLogin();
    static constexpr int64_t kAutoLoginRetryMs = 10000;

    // Logos and small pictures of the layer.
    static inline std::vector<ImagePtr> logos;  // FrameGif frames, or one still logo
    static inline std::array<ImagePtr, 20> ticks{};
    static inline ImagePtr imgMenuChat, imgBtnPrev, imgBtnNext, imgBtnClose;
    // The mod logo's resource: "/logo/logotesk.png" in tab 1, "/logo/blue.png" in tab 2.
    static inline std::string logoPath = kLogoPath;
    void LoadLogoImages();
    void LoadLogoGif();
    void LoadTickImages();
    void LoadImgMenuChat();
    // The splash screen's step: the logo (when on), the ticks and the help window's pictures.
    void LoadLogos();
    // The logo (animated or still) centred at (x, y); nothing while the logo is off.
    void PaintLogoGif(mGraphics& g, int x, int y);
    // The logo's logical height while it is shown, else 0.
    int LogoHeight() const;
    // The tick beside a ticked name, left edge at x, centred on y.
    static void PaintTicks(mGraphics& g, int x, int y);

    // Music: the clips kept in the record store ("music_" + index + ".ogg", plain Ogg Vorbis
    // bytes inside the encrypted record), loaded into the audio player.
    void InitMusic();
    // The record a downloaded clip is kept in.
    static std::string MusicRecordName(int index);
    // Plays the clips in turn (action 60); false when there is none.
    static bool PlayMusic();
    // Action 60 of the quick menu's music entry: log the clip count, start the player.
    static void PerformMusic();
    // Stops the music and drops the clips (at quit, before the audio device closes).
    static void StopMusic();
    static inline std::vector<std::shared_ptr<platform::audio::Clip>> musics;
    // The notice sound (the crystal upgrade reaching its stars): a short rising chime made here,
    // played over the music unless the game's sound is off. False when it did not play.
    static bool PlayNoticeSound();
    // The chime's 16-bit mono samples at `rate` Hz.
    static std::vector<int16_t> NoticeChime(int rate);
    static inline std::shared_ptr<platform::audio::Sound> noticeSound;
    // The command of action 60, led to this layer's own listener.
    static Command& cmdMusic();

    // ---- the periodic automations stepped by Update ----
    // (ModFunc_update.cpp and the Auto*.cpp state machines)
    // One game-screen tick of the automations, in a fixed order, each behind its own rate limit.
    ModFunc();
    ~ModFunc();
    void Update();
    // A limit "every >= n ms": true (and last = now) when more than n - 1 ms have passed.
    static bool Every(int64_t& last, int64_t n, int64_t now);
    // The star count of an item: the parameter of its first option 107, else 0.
    static int GetCurrPhaLe(const Item& item);
    void AutoChat();
    void AutoChatTG();
    void UseItemAuto();
    void AutoHoiSinh();
    void AutoFocusBoss();
    void AutoAttack();
    void DoFilter();
    void UpdateNotifTichXanh();
    void AddNotifTichXanh(const std::string& text);
    // The lucky wheel: one spin; the information-line hook (false drops the line).
    void quayThuongDe();
    bool OnInfoLuckyWheel(std::string& line);
    // The intrinsic roll: the wanted value for the chosen line, and each rolled text (112).
    void SetAutoIntrinsic(int value);
    void CheckAutoIntrinsic(const std::string& text);
    void StopAutoIntrinsic();
    // The crystal upgrade: the chosen bag item and the wanted star count; the switch turned on.
    void SetPhaLe(int bagIndex, int stars);
    void StartAutoPhaLe();
    // Potential raising: the chat input's text (after action 100 chose the type).
    void SetIncreasePoint(const std::string& text);
    // A zone list (29) arrived: whether it opens the zone panel. The periodic refresh only updates
    // the lists, and an open zone panel in place.
    bool ZoneListOpensPanel();

    std::optional<Item> itemPhale;  // the item chosen for the crystal upgrade, as it was chosen
    int itemPhaleIndex = -1;        // its bag index when last found
    int64_t autoItemArmAt = -1;     // when the auto-use list arms (-1: not scheduled)
    int zoneRefreshInFlight = 0;    // periodic zone requests not answered yet
    int64_t lastZoneRefreshSent = 0;
    int filterSentIndex = -1, filterSentTemplate = -1;  // the discard request in flight
    int64_t filterSentAt = 0;
    std::unique_ptr<AutoIntrinsic> intrinsicJob;
    std::unique_ptr<AutoPhaLe> phaLeJob;
    std::unique_ptr<AutoPotential> potentialJob;
    std::unique_ptr<LuckyWheel> wheelJob;
    // Counts of the requests each automation sent (the figures of the benchmark).
    struct RequestCounts {
        int chat = 0, worldChat = 0, useItem = 0, zoneList = 0, wheel = 0, revive = 0, attack = 0, filter = 0,
            intrinsic = 0, phaLe = 0, potential = 0, beans = 0;
    };
    RequestCounts sentBy;

    // ---- the overlays and on-screen controls ----
    // (ModOverlays.cpp, ModButtons.cpp, FilterListWindow.cpp)
    // Everything the layer draws over the map, last in the heads-up display (screen pixels).
    void Paint(mGraphics& g);
    void PaintMoney(mGraphics& g);
    void PaintStatusLines(mGraphics& g);
    // The status lines at the left: the game clock's date and time, map and zone, position,
    // the crystal upgrade's stars when one is set up, gems and gold.
    std::vector<std::string> StatusLines() const;
    // One row of the characters list at screen y; the last may be " ..." for those left out.
    struct CharRow {
        std::string text;
        int y = 0;
        bool isFocus = false, isMore = false, isTicked = false;
    };
    // The rows for a screen height, charsInMap set to the characters listed.
    std::vector<CharRow> CharInMapRows(int screenH);
    void PaintInfoMe(mGraphics& g);
    void PaintCharInMap(mGraphics& g);
    void PaintListInfo(mGraphics& g);
    void PaintLineToBoss(mGraphics& g);
    // The pointer controls of the layer: the on-screen buttons, their editor and the filter list
    // window. The first step of each tick's update; a gesture that starts on a control is taken
    // from the game screen.
    void UpdateTouch();
    static inline bool wasPointerDown = false;  // the pointer as the last tick saw it
    // Every field of this section back to its start value (tests, a client restart).
    static void ResetOverlayState();
    // Whether the pointer controls take input now (no dialog, menu, panel or chat line over the map).
    static bool IsTouchFree();
    // A short class tag of a character for the list: "BOSS" for bosses, else by gender.
    static std::string CharGender(const Char& c);
    // The characters the list shows this frame (ids, in map order).
    std::vector<int> charsInMap;
    static constexpr int kMaxCharsListed = 16;
    static constexpr int kGoldBarTemplate = 457;  // counted on the gold line

    // The six on-screen buttons: offsets from the anchor (modKeyPosX, modKeyPosY).
    static constexpr int kButtonSize = 32;
    static inline const std::map<std::string, Point> defaultButtonPositions{
        {"Capsule", {20, -26}},   {"Fusion", {-21, 21}},    {"Zone", {-66, 62}},
        {"MapLeft", {-106, 62}}, {"MapCenter", {-66, 21}}, {"MapRight", {-21, -26}}};
    static inline std::map<std::string, Point> buttonPositions = defaultButtonPositions;
    static inline int modKeyPosX = 0, modKeyPosY = 0;
    static inline std::string selectedButton;  // the button being dragged
    static inline Point dragStart;             // pointer minus the dragged button's centre
    static inline bool isDragging = false;
    // The edit mode's two boxes, centred on the screen's width at y 40.
    static constexpr int kEditBoxY = 40, kEditBoxW = 60, kEditBoxH = 24;
    static void InitButtonPositions();
    static void SaveButtonPositions();
    // Start: the record "buttonPositions" (the defaults when empty or missing) and "editbutton".
    static void LoadButtonPositions();
    // "{name},{x},{y};" per entry; reading skips every piece that is not a name and two integers.
    static std::map<std::string, Point> ParseButtonPositions(const std::string& text);
    static std::string FormatButtonPositions(const std::map<std::string, Point>& positions);
    // The anchor for a screen: the buttons at the lower right, clear of the skill bar, of the
    // buttons at the top right and of the on-screen stick's grab zone at the lower left.
    static Point ButtonAnchor(int screenW, int screenH);
    // The offset that keeps a button's centre 20 px inside the left and top edges and 25 px
    // inside the right and bottom ones.
    static Point ClampButtonOffset(Point offset, Point anchor, int screenW, int screenH);
    // Every button within the drag limits of this screen: offsets saved on another screen size,
    // or against the anchor of an earlier layout, stay reachable.
    static void KeepButtonsOnScreen(int screenW, int screenH);
    static void RunButton(const std::string& name);
    static void changeStatusEditButton();
    // Stops the editor (the chat line opened): the positions are kept, the mode saved off.
    static void StopEditButton();
    // The buttons (and, in edit mode, their offsets with the save and reset boxes).
    void PaintEditButton(mGraphics& g);
    bool UpdateButtonsTouch();

    // The filter list window over listFilterItems.
    struct WindowRect {
        int x = 0, y = 0, w = 0, h = 0;
        bool contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
        bool operator==(const WindowRect&) const = default;
    };
    // The box the default button group covers on a screen.
    static WindowRect ButtonGroupBox(int screenW, int screenH);
    static constexpr int kUnplaced = -100000;  // panelX before the first show: placed by screen width
    static constexpr int kFilterMinW = 180, kFilterMinH = 120, kFilterRowH = 25;
    static constexpr int kFilterHeaderH = 30, kFilterCornerSize = 40;
    static inline int panelX = kUnplaced, panelY = 15, panelW = 200, panelH = 170;
    static inline bool isResizing = false, isScrolling = false, isMovingPanel = false;
    static inline int lastMouseX = 0, lastMouseY = 0, lastPanelX = 0, lastPanelY = 0, lastPanelW = 0,
                      lastPanelH = 0, lastScrollY = 0, scrollY = 0;
    static WindowRect DefaultFilterWindow(int screenW);
    static WindowRect FilterWindow();
    // The window moved by (dx, dy), kept inside the screen.
    static WindowRect MoveFilterWindow(WindowRect start, int dx, int dy, int screenW, int screenH);
    // The window's size changed by (dx, dy): at least the minimum, and inside the screen.
    static WindowRect ResizeFilterWindow(WindowRect start, int dx, int dy, int screenW, int screenH);
    // The parts of the window: close box, auto switch, list area, and a row's remove box.
    static WindowRect FilterCloseBox(const WindowRect& w);
    static WindowRect FilterAutoBox(const WindowRect& w);
    static WindowRect FilterListArea(const WindowRect& w);
    static WindowRect FilterRemoveBox(const WindowRect& w, int row, int scroll);
    static int MaxFilterScroll(const WindowRect& w, size_t rows);
    void ShowFilterList(mGraphics& g);
    bool UpdateFilterListTouch();

  private:
    bool gifMenuLoaded_ = false;
    static inline std::unique_ptr<ModFunc> instance_;
};

}  // namespace KV_CLIENT_NS
