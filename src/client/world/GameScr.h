#pragma once
// The in-map game screen. The foundation holds the shared pictures it loads at start; the
// dispatcher fills the map's object lists, the data versions and the template tables.
#include <any>
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/GamePad.h"
#include "app/PopUpYesNo.h"
#include "app/mScreen.h"
#include "gfx/Image.h"
#include "net/ItemTemplates.h"
#include "net/MobTemplate.h"
#include "net/NpcTemplate.h"
#include "net/SkillTemplates.h"
#include "panel/IChatable.h"
#include "world/Char.h"
#include "world/InfoLine.h"
#include "world/ItemMap.h"
#include "world/MapObjects.h"
#include "world/Mob.h"
#include "world/MobCapcha.h"
#include "world/Npc.h"
#include "world/NpcBigMessage.h"
#include "world/Part.h"
#include "world/SkillPaint.h"

namespace KV_CLIENT_NS {

class Skill;
class MagicTree;

// A dungeon the current map holds (20): its name, when its time runs out, the monsters left.
struct PhuBanInfo {
    bool active = false;
    int mapId = -1;
    std::string name;
    int64_t endsAt = 0;
    int left = 0, total = 0;
};

class GameScr : public mScreen, public IChatable {
  public:
    // The single game screen of this client copy.
    static GameScr& gI();
    static void clearGameScr();

    // ---- view and layout (logical pixels), set by loadCamera ----
    static inline int gW2 = 0, gH2 = 0, gW3 = 0, gH3 = 0, gW34 = 0, gH34 = 0, gH23 = 0, gW23 = 0;
    static inline int gW6 = 0, gH6 = 0, csPadMaxH = 0, gssw = 0, gssh = 0, cmxLim = 0, cmyLim = 0;
    static inline int cmvx = 0, cmvy = 0, cmdx = 0, cmdy = 0;
    static inline int gssx = 0, gssy = 0, gssxe = 0, gssye = 0;
    static inline int shock_scr = 0;
    // Lays the screen out for the canvas size and places the camera on the own character
    // (cx = cy = -1) or on the given point.
    static void loadCamera(bool fullmScreen, int cx, int cy);
    // One camera step toward its target, the clamp to the map and the visible tile range.
    static void updateCamera();

    // ---- skill bars ----
    static constexpr int kSkillSlots = 10;
    static inline std::array<Skill*, kSkillSlots> keySkill{};       // not owned
    static inline std::array<Skill*, kSkillSlots> onScreenSkill{};  // not owned
    static inline bool isUseTouch = false;
    // The on-screen stick: on (non-zero) by default, so that a mouse drag from the lower left
    // walks; built for the canvas size when the game screen loads.
    static inline int isAnalog = 1;
    static inline std::unique_ptr<GamePad> gamePad;
    static inline int xSkill = 0, ySkill = 0, wSkill = 24, firstY = 0;
    // The bars from the server (template ids, -1 empty); empty or unknown bars fall back to the
    // first ten fighting skills.
    static void onKSkill(const std::vector<int8_t>& ids);
    static void onOSkill(const std::vector<int8_t>& ids);
    static void onCSkill(const std::vector<int8_t>& ids);
    static void loadDefaultKeySkill();
    static void loadDefaultonScreenSkill();
    // Ten signed bytes: the template id of each slot, -1 for an empty one.
    static std::vector<int8_t> skillBarBytes(const std::array<Skill*, kSkillSlots>& bar);
    static void saveKeySkillToRMS();
    static void saveonScreenSkillToRMS();

    // ---- per-screen state ----
    int64_t dHP = 0, dMP = 0;
    int twHp = 0, twMp = 0;
    bool isInjureHp = false, isInjureMp = false;
    bool clickMoving = false, clickOnTileTop = false, clickMovingRed = false;
    int clickToX = 0, clickToY = 0, clickMovingP1 = 0, clickMovingTimeOut = 0;
    bool isPointerDowning = false;
    int64_t lastSingleClick = 0;
    int ptLastDownX = 0, ptLastDownY = 0, ptFirstDownX = 0, ptFirstDownY = 0;
    int64_t ptDownTime = 0, lastFire = 0, lastUsePotion = 0;
    int timeSkill = 0, nSkill = 0, selectedIndexSkill = -1;
    Skill* lastSkill = nullptr;  // not owned
    int cLastFocusID = -1, cPreFocusID = -1;
    int64_t lastTick = 0, currTick = 0;
    int autoPlayTick = 0;  // ticks seen by autoPlay, for its every-150-ticks bean request
    // The yes/no strip, at most one; it expires by itself without performing either command.
    std::unique_ptr<PopUpYesNo> popUpYesNo;
    void startYesNoPopUp(const std::string& info, std::unique_ptr<Command> cmdYes,
                         std::unique_ptr<Command> cmdNo);
    // The strip's yes is performed (by its key or a tap on it) and the strip closes; false when
    // there is no strip.
    bool acceptYesNoPopUp();

    // ---- chat line, message lines and timed messages (GameScr_chat.cpp) ----
    // The chat line's receiver: the automation layer's chat commands first, then the welfare
    // words, then map chat.
    void onChatFromMe(const std::string& text, const std::string& to) override;
    void onCancelChat() override;
    // Opens the chat line from the keys: "r" on the desktop (other letters are left to the
    // automation layer's shortcuts), any letter on builds without a keyboard.
    void updateChatKey();
    bool openChatPending = false;
    static inline InfoLine info1{2}, info2{16};
    struct TimedMessage {
        int id = 0;
        std::string text;
        int64_t endTime = 0;  // ms
    };
    static inline std::vector<TimedMessage> textTime;
    // The own level captions (-41) and the trade order state (39).
    static inline std::vector<std::string> strLevel;
    static inline int typeTradeOrder = 0, typeTrade = 0;
    // The server's highlighted chat line is shown unless the player hid server notices.
    static inline bool isPaintChatVip = true;
    static void chatVip(const std::string& text);
    // 65: a new id adds a message, a known one is updated, or removed with 0 seconds.
    static void setTimedMessage(int id, std::string text, int seconds);
    static void updateTimedMessages();
    // The two message lines and the timed messages, painted by the canvas over the screen.
    static void paintInfoLines(mGraphics& g);

    // The server's big NPC message: the one shown, and those held back while mass hunting runs
    // (at most kHeldNpcMessages, the oldest dropped first), shown one by one once it stops.
    std::unique_ptr<NpcBigMessage> npcMessage;
    std::deque<NpcBigMessage::Content> heldNpcMessages;
    static constexpr size_t kHeldNpcMessages = 8;
    void showNpcBigMessage(NpcBigMessage::Content content);
    void updateHeldNpcMessages();

    // The own character's death: the choices (wait, back to town, revive here) open when it
    // dies and again on the fire key or a tap while it lies there; the title is painted over the
    // map meanwhile. Reviving closes the choices.
    static constexpr int kDeathWait = 1, kDeathGoHome = 2, kDeathRevive = 3;
    static void onOwnDeath();
    static void showDeathChoices();
    static void closeDeathChoices();
    static bool isDeathChoicesShown();
    static bool isOwnCharDead();
    void paintDeathTitle(mGraphics& g);

    // ---- the screen ----
    // The game screen's answers to the shell (ClientHooks), set where the client is built.
    static void installHooks();
    // Commands built without a listener land here.
    void actionPerform(int idAction, std::any p);
    static constexpr int kActionPlayerMenu = 9101;  // argument: the line's id (int16)
    // The server's menu of another character (-30/63): a line of it answers with its id.
    struct PlayerMenuEntry {
        std::string caption, text;
        int16_t id = 0;
    };
    static inline int playerMenuCharId = -1;  // whose menu was asked for
    static void openPlayerMenu(std::vector<PlayerMenuEntry> entries);
    // Closes what a finished server exchange leaves open on the game screen: the stick's hold,
    // the tap-to-move marker and the keys held (-28/35).
    static void resetButton();
    // Entering a map: the lists were just filled; the camera is placed and the keys cleared.
    void loadGameScr();
    void switchToMe() override;
    void update() override;
    void updateKey() override;
    void paint(mGraphics& g) override;
    // The information bar, experience bar, skill bar, target bar and information bubble.
    void paintHud(mGraphics& g);
    void paintInfoBar(mGraphics& g);
    // The HP/KI box of the heads-up display, on the screen: right of the panel picture, the
    // room kept for a button beside it and the tab-bar button.
    static void infoBarBox(int& x, int& y, int& w, int& h);
    // The free place for one more button of the heads-up display, between the panel picture
    // and the tab-bar button.
    static void hudButtonSlot(int& x, int& y, int& w, int& h);
    void paintSkillBar(mGraphics& g);
    void paintTargetBar(mGraphics& g);
    // The bag button that opens the in-game panel, and the panel's opening (tab -1: the last
    // tab the main panel showed).
    static constexpr int kPanelButtonSize = 24;
    static void panelButtonRect(int& x, int& y, int& w, int& h);
    static void paintPanelButton(mGraphics& g);
    static bool isPanelButtonTapped();
    // The mod button, left of the bag button: the automation layer's quick menu.
    static void modButtonRect(int& x, int& y, int& w, int& h);
    static void paintModButton(mGraphics& g);
    static bool isModButtonTapped();
    // The chat button left of the mod button, on touch screens only (a desktop opens the line with "r").
    static void chatButtonRect(int& x, int& y, int& w, int& h);
    static void paintChatButton(mGraphics& g);
    static bool isChatButtonTapped();
    static void openMainPanel(int tab);
    // The bag key seen at key down, for the next updateKey (the key may be up again by then).
    static inline bool isBagKeyPressed = false;
    // Keys at key down (GameScr_chat.cpp): into the open chat line, else the chat key, the bag
    // key and the automation layer's shortcuts.
    void keyPress(int keyCode) override;
    // Smooths the HP and KI bars toward the own character's values.
    void updateHpMpBars();
    // A tap in the map at map pixel (x, y): walk there, standing on the ground found nearest.
    void checkClickMoveTo(int x, int y);
    // A tap in the map at screen pixel (x, y): a target under it is focused (and acted on when
    // it was already focused), else the character walks there.
    void onMapTap(int sx, int sy);
    // The double tap on an object: it is focused and acted on (a monster attacked, with the
    // notice when the hunt list leaves it out; a character attacked where that is allowed, else
    // its menu asked for; an NPC talked to; an item picked up).
    void doDoubleClickToObj(Mob* mob);
    void doDoubleClickToObj(Char* c);
    void doDoubleClickToObj(Npc* npc);
    void doDoubleClickToObj(ItemMap* item);
    // Two taps on one object within this time make a double tap.
    static constexpr int64_t kDoubleClickMillis = 400;
    bool isWaitingDoubleClick = false;
    int64_t timeStartDblClick = 0, timeEndDblClick = 0;
    const void* dblClickTarget = nullptr;  // the object of the first tap (compared, never followed)
    // Whether this tap on `obj` is the second of a double tap; else it may be the first.
    bool isDoubleClickOn(const void* obj);
    // The fire action: entrances, then the selected skill or the interaction with the target.
    void doFire(bool isFireByShortCut, bool skipWaypoint);
    void isAttack();
    void doSelectSkill(Skill* skill, bool isShortcut);
    // Eats the first bean of the bag; with none left, or HP and KI full, says so instead.
    void doUseHP();
    // The bag slot of the first bean (an item of kPotionItemType), -1 when there is none.
    static int findPotionInBag();
    // hpPotion from the bag: the beans (potion items) it holds, counted when the bag is replaced.
    static void countPotionsInBag();
    static constexpr int kPotionItemType = 6;
    void autoPlay();
    // The skill autoPlay uses: the usable key-bar (or on-screen bar) skill with the longest
    // cool-down, the earlier slot winning a tie; null when none is usable.
    static Skill* chooseAutoSkill();

    // A step of the paint pass, by name, for whoever watches the order (tests, profiling).
    static inline std::function<void(const char*)> onPaintStep;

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
    // The small image of a monster kind: this base plus its template id.
    static constexpr int kMobSmallImageBase = 1400;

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
    static inline std::string keyInput;  // -35 asked for the box panel
    // The dungeon of the current map (20).
    static inline PhuBanInfo phuban_Info;
    static void paintPhuBanBar(mGraphics& g);

    // The NPC template and map of each step of the current task.
    static inline std::vector<int> tasks, mapTasks;
    // The wish dragon (-83): where it was summoned, and whether it stands in the map shown.
    struct WyrmThan {
        int mapId = -1, zone = -1, x = 0, y = 0;
    };
    static inline std::optional<WyrmThan> wyrmThan;
    static inline bool activeWyrmThan = false, isWyrmThanMenu = false;
    static void onWyrmThanSummoned(int mapId, int zone, int x, int y);
    static void onWyrmThanGone();
    // Entering a map: the dragon summoned in this map and zone is shown again.
    static void recallWyrmThan();
    static void callWyrmThan(int x, int y);
    static void paintWyrmThan(mGraphics& g);
    // The sky is black while a wish dragon stands in the map.
    static bool isBlackSky();
    // The white flash over the map: its ticks left.
    static constexpr int kFlashTicks = 12;
    static inline int flashTicks = 0;
    // The NPC of the current task step when it stands in this map (-1: none), and its arrow.
    static inline int taskHintNpc = -1;
    static void updateTaskHint();
    static void paintTaskHint(mGraphics& g);

    // The zone list of the current map.
    static inline std::vector<int> zones, pts, numPlayer, maxPlayer, rank1, rank2;
    static inline std::vector<std::string> rankName1, rankName2;

    // The three skill shortcut sets (keys, on-screen buttons, the combined bar).
    static inline std::vector<int8_t> KSkill, OSkill, CSkill;

    static inline int tickMove = 0;
    static inline bool isChangeZone = false;
    static inline int8_t flag36 = 0;  // the game-screen flag of -28/36

    static void loadBg();
    // Shows a notice in the information bubble (InfoMe).
    static void addInfo(std::string text);
    static Char* findCharInMap(int charId);
    static Npc* findNPCInMap(int16_t templateId);
    static MagicTree* findMagicTree();    // the map's magic bean tree, if it has one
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
    // The pick-up key: the nearest item within kPickUpReachX x kPickUpReachY (the reach the
    // local server accepts a pick-up in) becomes the target and is picked up, walked to first
    // when beyond arm's length. Other targets are left alone when there is no such item.
    static void pickNearestItem();
    static ItemMap* findItemToPick();
    static constexpr int kPickUpReachX = 100, kPickUpReachY = 60;
    static constexpr int kAskBeforePicking = 673;  // the item template whose pick-up asks first
    static void attackFocus();
    // The own character's charge is complete: the charged skill goes off on the target.
    static void fireChargedSkill();
    // Drops every object of the current map.
    static void resetAllvector();
    static void resetState();
};

}  // namespace KV_CLIENT_NS
