/*
 * Drives one client copy from the host's calls. awake() registers the first object and turns a
 * second one away, start() reads the stored settings and picks the window size, and fixedUpdate()
 * builds the game on its tenth step, then steps the canvas. onGUI() feeds input, runs both network
 * sessions and paints. The parts are shared through static members, which outlive the object, so
 * resetClientState() has to clear them one by one.
 */
#include "app/Main.h"

#include <algorithm>
#include <cmath>

#include "app/AutoLogin.h"
#include "app/GameCanvas.h"
#include "app/GameMidlet.h"
#include "app/Key.h"
#include "app/MyKeyMap.h"
#include "app/Res.h"
#include "app/Rms.h"
#include "app/SplashScr.h"
#include "app/TField.h"
#include "app/ipKeyboard.h"
#include "app/TabManager.h"
#include "app/mSystem.h"
#include "automation/AutoXmap.h"
#include "automation/Mobs.h"
#include "automation/ModFunc.h"
#include "gfx/Paint.h"
#include "gfx/ImageSource.h"
#include "gfx/ImgByName.h"
#include "gfx/SmallImage.h"
#include "gfx/mFont.h"
#include "gfx/ScaleGUI.h"
#include "gfx/mGraphics.h"
#include "net/DataInputStream.h"
#include "net/Controller.h"
#include "net/Service.h"
#include "net/Session_ME.h"
#include "net/Session_ME2.h"
#include "panel/ChatTextField.h"
#include "platform/Device.h"
#include "platform/Host.h"
#include "platform/Keys.h"
#include "skeleton/CharSpineManager.h"
#include "world/Char.h"
#include "world/GameScr.h"
#include "world/GroundEffects.h"
#include "world/InfoMe.h"
#include "world/MiniMap.h"
#include "world/EffecMn.h"
#include "world/ServerEffect.h"
#include "world/Teleport.h"
#include "world/TileMap.h"

namespace KV_CLIENT_NS {

Main::Main(platform::Host& h) : HostObject(h) {}

// A duplicate that removes itself must leave the pointer to the running client alone.
Main::~Main() {
    if (main == this) main = nullptr;
}

void Main::awake() {
    if (main) {
        // The tab's scene was loaded again: the running client of this copy becomes active and
        // this second object removes itself.
        isDuplicate = true;
        TabObject::tab = kTabE;
        TabManager::Instance().updateCaptionTab(TabObject::tabNames);
        TabManager::Instance().updateFocus(kTab);
        host().destroy(this);
        return;
    }
    main = this;
    // Kept for the static functions exit() and closeKeyBoard(), which have no object to ask for
    // its host.
    Main::engine = &host();
    host().dontDestroyOnLoad(this);
}

void Main::start() {
    // started is static and isDuplicate belongs to the object: together they let the setup run
    // once per copy, and never for a second object.
    if (started || isDuplicate) return;
    if (platform::device::currentThreadName() != "Main") platform::device::setCurrentThreadName("Main");
    mainThreadName = "Main";
    Rms::setMainThread();
    // Linux is neither Android nor iOS.
    isPC = true;
    isIPhone = IphoneVersionApp = false;
    started = true;
    // Only a stored 1 picks the small window; any other value gives 1024 by 600.
    level = Rms::loadRMSInt("levelScreenKN");
    if (level == 1) host().setResolution(720, 320);
    else host().setResolution(1024, 600);
    ModFunc::GI().LoadGame();
    ModFunc::installHooks();
}

// The record store is served from the first step, the rest from the tenth on. onGUI() tests the
// same count, so no event reaches the canvas or graphics before setsizeChange() has built them.
void Main::fixedUpdate() {
    if (isDuplicate) return;
    Rms::update();
    ++count;
    if (count < 10) return;
    setsizeChange();
    ++updateCount;
    // A confirmed keyboard hands over its text before the canvas steps, so the step sees it.
    ipKeyboard::update();
    if (GameMidlet::gameCanvas) GameMidlet::gameCanvas->update();
    Image::update();
    DataInputStream::update();
    // Runs through 0 to 8, a cycle of nine steps.
    if (++f > 8) f = 0;
}

void Main::setsizeChange() {
    if (isRun) return;
    isCompactDevice = detectCompactDevice();
    if (!main) main = this;
    // Set before the work below: fixedUpdate() calls this on each step, but the game is built
    // once.
    isRun = true;
    ScaleGUI::initScaleGUI();
    IMEI = isPC ? platform::device::uniqueId() : GetMacAddress();
    isPC = true;
    typeClient = 4;
    if (isIPhone || IphoneVersionApp) typeClient = 4;
    g = std::make_unique<mGraphics>();
    midlet = std::make_unique<GameMidlet>();
    TileMap::loadBg();
    Paint::loadbg();
    GameScr::loadBg();
    InfoMe::gI().loadCharId();
    // The slots depend on isPC, so this has to follow the lines that set it.
    Key::mapKeyPC();
    CharSpineManager::LoadAllSkeletonsFromResources();
}

void Main::doClearRMS() {
    if (!isPC) return;
    // Scaled image caches were made for one zoom level: a new zoom level starts afresh.
    if (Rms::loadRMSInt("lastZoomlevel") != mGraphics::zoomLevel) {
        Rms::clearAll();
        Rms::saveRMSInt("lastZoomlevel", mGraphics::zoomLevel);
        // clearAll() drops the window size choice with the rest, so it is written back for the
        // next start().
        Rms::saveRMSInt("levelScreenKN", level);
    }
}

bool Main::detectCompactDevice() {
    // The device generation is unknown on a desktop, which counts as compact.
    return true;
}

std::string Main::GetMacAddress() { return platform::device::firstMacAddress(); }

void Main::onGUI(const platform::GuiEvent& event) {
    if (isDuplicate || count < 10) return;
    const bool active = isActiveTab();
    if (active) checkInput(event);
    // Both sessions deliver in every tab, so a background tab keeps up with its server.
    Session_ME::gI().update();
    Session_ME2::gI().update();
    // Painting keeps pace with the steps: at updateCount 1, paints 0 and 1 go through and the next
    // waits for a step. A tab coming back from the background has steps in hand and paints on each
    // Repaint until it has caught up.
    if (active && event.type == platform::GuiEventType::Repaint && paintCount <= updateCount) {
        if (GameMidlet::gameCanvas) GameMidlet::gameCanvas->paint(*g);
        ++paintCount;
        if (g) g->reset();
    }
}

// The mouse is measured in window pixels from the bottom, the canvas in zoomed units from the top.
// At zoom 2 and height 600, the mouse at (100, 500) lands on (50, 50), before the shift for an
// open keyboard. A press, drag and release in one event are passed on in that order.
void Main::checkInput(const platform::GuiEvent& event) {
    const platform::InputState& in = host().input();
    const double zoom = mGraphics::zoomLevel;
    const int screenH = host().screenHeight();
    const int x = static_cast<int>(in.mouseX / zoom);
    const int y = static_cast<int>((screenH - in.mouseY) / zoom) + mGraphics::addYWhenOpenKeyBoard;
    if (in.mouseDown) GameCanvas::pointerPressed(x, y);
    if (in.mouseHeld) GameCanvas::pointerDragged(x, y);
    if (in.mouseUp) GameCanvas::pointerReleased(x, y);

    // Typed text (any layout, accents included) goes to the open keyboard or the focused field;
    // their letters then do not come a second time as key codes.
    TField* field = TField::currentTField && TField::currentTField->isFocus ? TField::currentTField : nullptr;
    if (event.type == platform::GuiEventType::TextInput) {
        if (ipKeyboard::isOpen()) ipKeyboard::typeText(event.text);
        else if (field) field->typeText(event.text);
    }
    // An open keyboard swallows each key press, also those it has no use for, so none reaches the
    // game behind it.
    if (ipKeyboard::isOpen() && event.type == platform::GuiEventType::KeyDown) {
        if (event.keyCode == platform::keys::Return || event.keyCode == platform::keys::KeypadEnter) ipKeyboard::confirm();
        else if (event.keyCode == platform::keys::Backspace) ipKeyboard::backspace();
        return;
    }
    if (in.anyKeyDown && event.type == platform::GuiEventType::KeyDown) {
        int code = MyKeyMap::map(event.keyCode);
        // Escape is the desktop's back key: the right soft key, which closes menus (those
        // without a close button too), answers no and closes the chat line.
        if (event.keyCode == platform::keys::Escape) code = -7;
        // With Shift held, these two keys give the ASCII codes of the underscore and the at sign.
        if (in.shiftHeld) {
            if (event.keyCode == platform::keys::Minus) code = 95;
            else if (event.keyCode == platform::keys::Digit2) code = 64;
        }
        // Codes above 31 are characters, which a focused field gets as TextInput. Lower ones, such
        // as -7 for Escape, still go through.
        if (field && code > 31) code = 0;
        if (code != 0) GameCanvas::keyPressedz(code);
    }
    // Escape is mapped as on the press, so both name the same key. A release is passed on even
    // where a field kept the press back.
    if (event.type == platform::GuiEventType::KeyUp) {
        int code = MyKeyMap::map(event.keyCode);
        if (event.keyCode == platform::keys::Escape) code = -7;
        if (code != 0) GameCanvas::keyReleasedz(code);
    }
    if (isPC) {
        GameCanvas::scrollMouse(static_cast<int>(in.scrollY * 10.0f));
        const int iz = mGraphics::zoomLevel;
        GameCanvas::pointerMouse(static_cast<int>(in.mouseX) / iz, (screenH - static_cast<int>(in.mouseY)) / iz);
    }
}

// Pausing while the canvas is waiting ends the client. isQuitApp stays set until
// resetClientState(), so a later call would ask the host to quit again.
void Main::onApplicationPause(bool paused) {
    if (isDuplicate) return;
    isResume = false;
    if (!paused) isResume = true;
    else if (GameCanvas::isWaiting()) isQuitApp = true;
    closeKeyBoard();
    if (isQuitApp) host().quit();
}

void Main::onApplicationQuit() {
    if (isDuplicate) return;
    mSystem::LogWarning("APP QUIT");
    GameCanvas::bRun = false;
    Session_ME::gI().close();
    Session_ME2::gI().close();
    ModFunc::StopMusic();  // the clips go before the audio device closes
    if (isPC) host().quit();
}

// Stops the canvas and asks the host to quit; the sessions and music are closed in
// onApplicationQuit().
void Main::exit() {
    if (isPC) {
        mSystem::LogWarning("APP QUIT");
        GameCanvas::bRun = false;
        if (engine) engine->quit();
    } else {
        a = 0;
    }
}

void Main::closeKeyBoard() {
    // engine is null before awake() and after a reset, when there is no host to ask.
    if (engine && engine->textInputActive()) engine->stopTextInput();
}

// The canvas, midlet and graphics go first, while the modules they use still have their state. New
// static state needs a line here, or it carries over into the next host's run.
void Main::resetClientState() {
    GameMidlet::gameCanvas.reset();
    midlet.reset();
    g.reset();
    TabManager::resetInstance();
    Rms::resetState();
    GameCanvas::resetStatics();
    GameScr::imgPanel.reset();
    GameScr::imgTab.reset();
    GameScr::resetState();
    TileMap::resetState();
    SmallImage::resetState();
    ImgByName::hashImagePath.clear();
    ImageSource::resetState();
    EffecMn::resetState();
    ServerEffect::resetState();
    Effect::resetState();
    Teleport::resetState();
    GroundEffects::resetState();
    MiniMap::resetState();
    Key::resetState();
    Res::resetState();
    Char::clearMyChar();
    CharSpineManager::resetState();
    Controller::resetState();
    Service::resetInstance();
    SplashScr::imgLogo.reset();
    ModFunc::resetInstance();
    Mobs::resetState();
    AutoXmap::resetState();
    ChatTextField::resetInstance();
    AutoLogin::resetState();
    mGraphics::cachedTextures.clear();
    mFont::clearAll();
    // Only the links are cut; neither the client object nor the host is deleted here.
    main = nullptr;
    engine = nullptr;
    started = false;
    isPC = isIPhone = IphoneVersionApp = false;
    IMEI.clear();
    typeClient = 4;
    isResume = isQuitApp = false;
    a = 1;
    f = 0;
}

}  // namespace KV_CLIENT_NS
