// The two tabs' clients in one host: start-up, input gating, the tab bar and tab switching.
#include <gtest/gtest.h>

#include "app/GameCanvas.h"
#include "app/Main.h"
#include "app/SplashScr.h"
#include "app/TabManager.h"
#include "app/ClientHooks.h"
#include "app/ipKeyboard.h"
#include "world/GameScr.h"
#include "platform/Keys.h"
#include "support/HostFixture.h"
#include "support/Tab2Probe.h"

namespace {

using testsupport::HostTest;

// A screen that records the key codes it receives.
class RecordingScreen : public S1::mScreen {
public:
    std::vector<int> keys;
    void keyPress(int keyCode) override { keys.push_back(keyCode); }
};

// A text that does not parse fails the test with the parser's message, and the caller still gets
// an empty script to go on with. ASSERT_TRUE cannot be used here, since it needs a function
// returning void.
platform::InputScript script(const std::string& text) {
    std::string error;
    auto s = platform::InputScript::parse(text, error);
    EXPECT_TRUE(s) << error;
    return s ? *s : platform::InputScript{};
}

TEST_F(HostTest, EventsBeforeTheTenthStepAreIgnored) {
    host = testsupport::makeHost();
    ASSERT_TRUE(host->open());
    host->loadScene("Kvo1");
    host->frame();  // creates and starts tab 1's client
    S1::Main* main = S1::Main::main;
    ASSERT_NE(main, nullptr);
    while (main->count < 9) main->fixedUpdate();
    EXPECT_EQ(S1::GameMidlet::gameCanvas, nullptr) << "nothing is built during the warm-up steps";
    // Both events arrive with count at 9. The key must leave lastTimePress at 0 and the repaint
    // must leave paintCount at 0.
    main->onGUI(platform::GuiEvent{platform::GuiEventType::KeyDown, 'a', {}});
    main->onGUI(platform::GuiEvent{platform::GuiEventType::Repaint, 0, {}});
    EXPECT_EQ(main->paintCount, 0);
    EXPECT_EQ(S1::GameCanvas::lastTimePress, 0);
    main->fixedUpdate();  // the tenth step initialises the client
    ASSERT_NE(S1::GameMidlet::gameCanvas, nullptr);
    EXPECT_EQ(S1::GameCanvas::currentScreen, S1::GameCanvas::splashScr.get());
    EXPECT_EQ(main->updateCount, 1);
    // Painting is allowed while paintCount <= updateCount: two repaints, then no more until a step.
    for (int i = 0; i < 4; ++i) main->onGUI(platform::GuiEvent{platform::GuiEventType::Repaint, 0, {}});
    // With updateCount at 1, the repaints that find paintCount at 0 and 1 pass, and the one that
    // finds 2 is refused. The step below raises updateCount to 2, which lets exactly one more
    // through.
    EXPECT_EQ(main->paintCount, 2) << "a client never paints ahead of its steps";
    main->fixedUpdate();
    for (int i = 0; i < 4; ++i) main->onGUI(platform::GuiEvent{platform::GuiEventType::Repaint, 0, {}});
    EXPECT_EQ(main->paintCount, 3);
}

TEST_F(HostTest, StartSetsTheHostUp) {
    startTab1();
    EXPECT_DOUBLE_EQ(host->timeScale(), 1.5);
    EXPECT_EQ(host->targetFrameRate(), 60) << "isHighFps is on without a saved record";
    EXPECT_EQ(S1::mGraphics::zoomLevel, 2);
    EXPECT_EQ(S1::GameCanvas::w, 512);
    EXPECT_EQ(S1::GameCanvas::h, 300);
    EXPECT_TRUE(S1::Main::isPC);
    EXPECT_FALSE(S1::Main::IMEI.empty());
    EXPECT_EQ(testsupport::tab2Main(), nullptr) << "tab 2's client does not exist before tab 2 is selected";
}

TEST_F(HostTest, TheRunningClientAnswersEveryShellHook) {
    startTab1();
    using H = S1::ClientHooks;
    // Each row holds whether the hook is set, so a failure names the one that start-up left out.
    // The rows are listed by hand: a new hook is checked only once it is added here.
    const struct {
        const char* name;
        bool set;
    } rows[] = {{"isGameScrCurrent", bool(H::isGameScrCurrent)},
                {"isMyCharAttacking", bool(H::isMyCharAttacking)},
                {"myCharStatus", bool(H::myCharStatus)},
                {"isChatFieldShown", bool(H::isChatFieldShown)},
                {"analogSetting", bool(H::analogSetting)},
                {"clearGameScrPointer", bool(H::clearGameScrPointer)},
                {"panelScrollMouse", bool(H::panelScrollMouse)},
                {"gameScrActionPerform", bool(H::gameScrActionPerform)},
                {"isLoadingMap", bool(H::isLoadingMap)},
                {"setLoadingMap", bool(H::setLoadingMap)},
                {"isContinueToLogin", bool(H::isContinueToLogin)}};
    for (const auto& row : rows) EXPECT_TRUE(row.set) << row.name << " is left unset in the running client";
    // The hooks answer from the live game screen.
    S1::Char::myCharz().statusMe = 3;
    EXPECT_EQ(H::myCharStatus(), 3);
    EXPECT_EQ(H::analogSetting(), 1) << "the stick is on by default";
    S1::GameScr::gI().lastSingleClick = 5;
    // Called on the canvas but checked on the game screen, so it shows that the clearing reaches
    // across.
    S1::GameCanvas::clearAllPointerEvent();
    EXPECT_EQ(S1::GameScr::gI().lastSingleClick, 0);
}

TEST_F(HostTest, AConfirmedKeyboardIsHandedOverBeforeTheCanvasSteps) {
    startTab1();
    // Stays at -1 if the action never runs, which then fails the comparison with the real tick.
    int tickAtPerform = -1;
    S1::Command act;
    act.actionChat = [&](const std::string&) { tickAtPerform = S1::GameCanvas::gameTick; };
    // The keyboard gets the address of act, and the action writes to tickAtPerform, so both locals
    // have to live until the step below has run.
    S1::ipKeyboard::openKeyBoard("", S1::ipKeyboard::TEXT, "hello", &act);
    S1::ipKeyboard::confirm();
    // Read before the step: an action run after the canvas had counted would see before + 1
    // instead.
    const int before = S1::GameCanvas::gameTick;
    S1::Main::main->fixedUpdate();
    EXPECT_EQ(tickAtPerform, before) << "the keyboard's text came before the canvas counted its tick";
    EXPECT_EQ(S1::GameCanvas::gameTick, before + 1);
}

TEST_F(HostTest, SelectingTheActiveTabKeepsTheRunningClient) {
    startTab1();
    S1::Main* main = S1::Main::main;
    S1::GameCanvas* canvas = S1::GameCanvas::instance;
    // Taken before the selection, so the checks can tell a client that kept stepping from one that
    // was replaced or stood still.
    const int steps = main->updateCount;
    const size_t objects = host->objectCount();
    S1::TabManager::Instance().selectTab(0);
    // Gives the duplicate client time to be created and to remove itself before the objects are
    // counted again.
    frames(3);
    EXPECT_EQ(S1::Main::main, main);
    EXPECT_EQ(S1::GameCanvas::instance, canvas);
    EXPECT_GT(main->updateCount, steps);
    EXPECT_EQ(host->objectCount(), objects) << "the duplicate client object removed itself";
    EXPECT_EQ(kavira::TabObject::tab, kavira::TabE::Tab1);
}

TEST_F(HostTest, SelectTabBeyondTabSizeDoesNothing) {
    startTab1();
    S1::TabManager& tabs = S1::TabManager::Instance();
    ASSERT_EQ(tabs.tabBuilders.size(), 2u);
    // With two builders the valid indexes are 0 and 1, so 2 is the first one past the end.
    tabs.selectTab(2);
    tabs.selectTab(5);
    frames(2);
    EXPECT_EQ(kavira::TabObject::tab, kavira::TabE::Tab1);
    EXPECT_EQ(host->sceneName(), "Kvo1");
}

TEST_F(HostTest, SelectingTab2StartsItsClientAndBothStep) {
    startTab1();
    S1::TabManager::Instance().selectTab(1);
    // Long enough for tab 2's client to get through its own warm-up steps and begin to update.
    frames(20);
    EXPECT_EQ(kavira::TabObject::tab, kavira::TabE::Tab2);
    ASSERT_NE(testsupport::tab2Main(), nullptr);
    EXPECT_GT(testsupport::tab2UpdateCount(), 0);
    // The baselines are read once both clients run, so the next ten frames show each tab's
    // behaviour without the start-up mixed in.
    const int tab1Steps = S1::Main::main->updateCount;
    const int tab1Paints = S1::Main::main->paintCount;
    const int tab2Paints = testsupport::tab2PaintCount();
    frames(10);
    EXPECT_GT(S1::Main::main->updateCount, tab1Steps) << "the background tab keeps stepping";
    EXPECT_EQ(S1::Main::main->paintCount, tab1Paints) << "the background tab does not paint";
    EXPECT_GT(testsupport::tab2PaintCount(), tab2Paints);
    // Back to tab 1: its persistent client becomes active again.
    testsupport::tab2SelectTab(0);
    // The switch back was made through tab 2's side, as each tab has a TabManager of its own.
    frames(3);
    EXPECT_EQ(kavira::TabObject::tab, kavira::TabE::Tab1);
    // tab1Paints did not change while the tab was in the background, so any growth comes from
    // after the return.
    EXPECT_GT(S1::Main::main->paintCount, tab1Paints);
}

TEST_F(HostTest, ClickOutsideTheOpenPanelClosesItAndIsConsumed) {
    startTab1();
    S1::TabManager& tabs = S1::TabManager::Instance();
    tabs.show();
    ASSERT_TRUE(tabs._isShow);
    // A press inside the panel but outside the buttons does nothing.
    S1::GameCanvas::pointerPressed(tabs.X + 3, tabs.Y + 3);
    S1::GameCanvas::pointerReleased(tabs.X + 3, tabs.Y + 3);
    // isUpdate does the click handling itself, so it has to be called before _isShow is looked at.
    // False means the click was not consumed.
    EXPECT_FALSE(tabs.isUpdate());
    EXPECT_TRUE(tabs._isShow);
    // A click released outside closes it and is consumed.
    S1::GameCanvas::pointerPressed(2, 290);
    S1::GameCanvas::pointerReleased(2, 290);
    EXPECT_TRUE(tabs.isUpdate());
    EXPECT_FALSE(tabs._isShow);
    // The release flag is cleared together with the closing, so nothing under the panel reacts to
    // the same click.
    EXPECT_FALSE(S1::GameCanvas::isPointerJustRelease);
}

TEST_F(HostTest, ShiftTurnsMinusIntoUnderscoreAndTwoIntoAt) {
    // Each line starts with the frame its input is due on. Shift is down from frame 24 to 29, so
    // the first - and 2 come without it and the second pair with it. The loop below runs to frame
    // 32, past the last entry.
    startTab1(script(
        "20 press -\n22 press 2\n24 key down Left Shift\n25 press -\n27 press 2\n29 key up Left Shift\n"));
    RecordingScreen screen;
    S1::GameCanvas::currentScreen = &screen;
    while (host->frameCount() < 32) host->frame();
    // 95 is the code of '_' and 64 that of '@'.
    EXPECT_EQ(screen.keys, (std::vector<int>{'-', '2', 95, 64}));
    // screen is a local, so the static pointer must let go of it before the test returns.
    S1::GameCanvas::currentScreen = nullptr;
}

TEST_F(HostTest, UpdateCharNameWritesTheCaptionOfTheLastPressedTab) {
    startTab1();
    kavira::TabObject::indexTab = 1;  // tab 2's button was pressed last
    // indexTab chooses the caption, not the active tab: tab 1 is the one running here, yet the
    // name goes to entry 1.
    S1::TabManager::Instance().updateCharName("Goku", false);
    EXPECT_EQ(kavira::TabObject::tabNames[1], "Tab 2 - [Goku]");
    EXPECT_EQ(S1::TabManager::tabBuilders[1].caption, "Tab 2 - [Goku]");
    EXPECT_EQ(kavira::TabObject::tabNames[0], "Tab 1");
    // With true the name is not used and the caption falls back to the bare "Tab 2".
    S1::TabManager::Instance().updateCharName("ignored", true);
    EXPECT_EQ(kavira::TabObject::tabNames[1], "Tab 2");
}

TEST_F(HostTest, TheTwoCopiesShareNoClassState) {
    startTab1();
    S1::TabManager::Instance().selectTab(1);
    frames(20);
    ASSERT_NE(testsupport::tab2Main(), nullptr);
    // 4242 is far beyond what twenty frames can count, so tab 2 could not hold it by chance. The
    // write to tab 2 below checks the other direction.
    S1::GameCanvas::gameTick = 4242;
    S1::GameCanvas::keyPressed[5] = true;
    EXPECT_NE(testsupport::tab2GameTick(), 4242);
    EXPECT_FALSE(testsupport::tab2KeyPressed(5));
    testsupport::tab2SetGameTick(17);
    EXPECT_EQ(S1::GameCanvas::gameTick, 4242);
    EXPECT_NE(static_cast<void*>(S1::Main::main), testsupport::tab2Main());
}

}  // namespace
