#pragma once
// The canvas of one client copy: owns the current screen and what is shown over it, runs one
// update per fixed step and one paint per repaint, shows the standard dialogs and acts on
// connection events. Its state is class-level, one set per tab.
#include <any>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/IActionListener.h"
#include "app/InputDlg.h"
#include "app/Menu.h"
#include "app/MsgDlg.h"
#include "app/mScreen.h"
#include "gfx/Image.h"
#include "gfx/Paint.h"
#include "panel/Panel.h"

namespace KV_CLIENT_NS {

class mGraphics;
class ServerListScreen;
class ServerScr;
class LoginScr;
class ChooseCharScr;
class CreateCharScr;
class RegisterScreen;

struct Position {
    int x = 0, y = 0;
};

class GameCanvas : public IActionListener {
public:
    GameCanvas();
    ~GameCanvas() override;

    // Instance state.
    int64_t timefps = 0, timeup = 0;
    int count = 1;
    int tickWaitThongBao = 0;
    bool resetToLoginScr = false;
    int fpsLastSecond = 0;  // updates counted in the last whole second

    // Screens and overlays.
    static inline GameCanvas* instance = nullptr;
    static inline bool bRun = true;
    static inline ScreenRef currentScreen;  // set only by mScreen::switchToMe (and at start)
    static inline std::shared_ptr<mScreen> splashScr;
    // The login-flow screens kept for reuse.
    static inline std::shared_ptr<ServerListScreen> serverScreen;
    static inline std::shared_ptr<ServerScr> serverScr;
    static inline std::shared_ptr<LoginScr> loginScr;
    static inline std::shared_ptr<ChooseCharScr> chooseCharScr;
    static inline std::shared_ptr<CreateCharScr> createCharScr;
    static inline std::shared_ptr<RegisterScreen> registerScr;
    static inline bool isLoading = false;
    static inline Dialog* currentDialog = nullptr;  // not owned: msgdlg, inputDlg or a screen's dialog
    static inline std::unique_ptr<MsgDlg> msgdlg;
    static inline std::unique_ptr<InputDlg> inputDlg;
    static inline std::unique_ptr<Menu> menu = std::make_unique<Menu>();
    static inline Paint paintz;
    // The in-game panel, and the second one of two-panel views (the shop beside the worn items).
    static inline std::unique_ptr<Panel> panel, panel2;
    static inline bool isFocusPanel2 = false;
    static inline bool isGetResourceFromServer = true;  // resources come by download (-74)

    // Canvas size (logical pixels).
    static inline int w = 0, h = 0, hw = 0, hh = 0;
    static inline bool isTouch = false, isTouchControl = false, isTouchControlSmallScreen = false;
    static inline bool isTouchControlLargeScreen = false, isMoveNumberPad = true;

    // Input: key slots and pointer state.
    static inline std::array<bool, 30> keyPressed{}, keyReleased{}, keyHold{};
    static inline int keyAsciiPress = 0;
    static inline int64_t lastTimePress = 0;
    static inline bool isPointerDown = false, isPointerClick = false, isPointerJustRelease = false;
    static inline bool isPointerMove = false, isPointerJustDown = false;
    static inline int px = 0, py = 0, pxFirst = 0, pyFirst = 0, pxLast = 0, pyLast = 0, pxMouse = 0, pyMouse = 0;
    static inline std::array<Position, 4> arrPos{};
    static inline int curPos = 0;
    static inline int pXYScrollMouse = 0;

    // Ticks and pulses.
    static inline int gameTick = 0, taskTick = 0;
    static inline int64_t timeNow = 0;
    static inline bool isEff1 = false, isEff2 = false;
    static inline int64_t timeTickEff1 = 0, timeTickEff2 = 0;
    static inline int timeOpenKeyBoard = 0;

    // Loading overlay and announcements.
    static inline int64_t startTime = 0;  // when the canvas was made: the client's start
    static inline int timeLoading = 15;
    static inline int64_t time = 0, timeBreakLoading = 0;
    static inline std::vector<std::string> messageServer;
    static inline std::optional<std::string> thongBaoTest;
    static inline int xThongBaoTranslate = 0;
    static inline int dir_ = -1;

    static inline bool isLoadRes = false;  // the interface texts are loaded
    static inline int clearOldData = 0;
    static inline bool isResume = false, lowGraphic = false, isPlaySound = true;
    static inline int typeBg = -1, lastBg = -1, typeBackGround = -1, saveIDBg = -10, server = -1;
    static inline ImagePtr imgShuriken, imgClear;
    static inline std::array<ImagePtr, 3> imgBorder{};
    static inline int borderConnerW = 0, borderConnerH = 0, borderCenterW = 0, borderCenterH = 0;
    static inline std::mt19937 r{std::random_device{}()};

    static GameCanvas* gI() { return instance; }
    // A packaged picture by client path ("/mainImage/x.png"): "res/x<zoom>" + path, ".png" removed.
    static ImagePtr loadImage(const std::string& path);
    // The dust and water-splash pictures of the game screen's ground effects (GroundEffects).
    static void loadDust();
    static void loadWaterSplash();

    void initGame();
    void update();
    void paint(mGraphics& g);
    void resetToLoginScrz() { resetToLoginScr = true; }
    // Opens the main session to GameMidlet::IP and PORT unless it is connected or connecting.
    static void connect();
    static void connect2();
    // Back to the server list with a fresh connection state.
    void doResetToLoginScr(mScreen* screen);
    // The game-screen background behind the login screens and the map.
    static void loadBG(int typeBG);
    static void paintBGGameScr(mGraphics& g);
    // The loading overlay: black, logo, shuriken and the wait text.
    void paintChangeMap(mGraphics& g);
    // A login that the server leaves unanswered under the loading overlay for 30 s ends on the
    // server list with the lost-connection message (run every update, painted or not).
    void updateLoadingBreak(int64_t now);
    // A map load that shows the overlay for over 30 s on the game screen is given up.
    void updateMapLoadingBreak(int64_t now);
    static inline int64_t timeBreakMapLoading = 0;
    static bool isLoadingOverlayShown();
    static void startserverThongBao(const std::string& msgSv);
    // Connection events raised by the sessions (step 13 of update).
    void handleConnectionEvents();
    void onDisconnected(bool fromMain = true);
    void onConnectionFail(bool fromMain = true);
    static bool isWaiting();
    // The "Vui lòng chờ" box of a connection attempt is the open dialog.
    static bool isWaitBoxShown();

    // The standard dialogs (all on the one msgdlg).
    static void startOKDlg(const std::string& info);
    static void startOKDlg(const std::string& info, bool isError);
    static void startWaitDlg();
    static void startWaitDlg(const std::string& info);
    static void startOK(const std::string& info, int actionID, std::any p);
    static void startYesNoDlg(const std::string& info, int iYes, std::any pYes, int iNo, std::any pNo);
    static void startYesNoDlg(const std::string& info, const Command& cmdYes, const Command& cmdNo);
    static void endDlg();
    // A spinning 16 x 16 frame of the shuriken centred at (x, y).
    static void paintShukiren(int x, int y, mGraphics& g);
    static void closeKeyBoard();
    void perform(int idAction, std::any p) override;
    // The answers to the server's menus and dialogs (GameCanvas_actions.cpp); false for an id
    // that is not one of them.
    static bool performDialogAction(int idAction, std::any& p);
    // The listener that the server's menus and dialogs give their commands: the canvas's actions
    // (usable before a canvas exists).
    static IActionListener* actions();

    // Input (the pointer and key slots).
    static void keyPressedz(int keyCode);
    static void keyReleasedz(int keyCode);
    static void mapKeyPress(int keyCode);
    static void mapKeyRelease(int keyCode);
    static void pointerPressed(int x, int y);
    static void pointerDragged(int x, int y);
    static void pointerReleased(int x, int y);
    static void pointerMouse(int x, int y);
    static void scrollMouse(int a);
    static bool isPointerHoldIn(int x, int y, int w, int h);
    static bool isPointer(int x, int y, int w, int h) { return isPointerHoldIn(x, y, w, h); }
    static bool isMouseFocus(int x, int y, int w, int h);
    static void clearKeyPressed();
    static void clearKeyHold();
    static void clearAllPointerEvent();

    // Restores every static to its start value (tests run several hosts in turn).
    static void resetStatics();

private:
    void updatePulses(int64_t now);
    // Step 10's panel branch: updates, pointer focus and keys of the shown panels.
    static void updatePanels();
    void updateAnnouncementTicker();
    void paintAnnouncementTicker(mGraphics& g);
};

}  // namespace KV_CLIENT_NS
