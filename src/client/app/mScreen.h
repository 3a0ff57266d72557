#pragma once
// Base of every screen. A screen becomes current only through switchToMe().
//
// Ownership: the canvas holds its current screen through a ScreenRef, which shares in the
// ownership of a screen made with std::make_shared. Dropping every other owner of the current
// screen (GameCanvas::loginScr.reset(), a new login screen in its place) therefore never frees
// it; it goes when another screen has become current. Screens that live as long as the client
// copy (the game screen, the splash screen) need no sharing.
#include <memory>

#include "app/Command.h"

namespace KV_CLIENT_NS {

class mGraphics;

class mScreen : public std::enable_shared_from_this<mScreen> {
  public:
    virtual ~mScreen() = default;

    std::unique_ptr<Command> left, center, right, cmdClose;

    static inline int ITEM_HEIGHT = 0;
    static inline int yOpenKeyBoard = 100;
    static inline int cmdW = 68;
    static inline int cmdH = 26;
    static inline int keyTouch = -1;
    static inline int keyMouse = -1;

    // True when the pointer was just released with a click on cmd (a command with neither a
    // caption nor an image is a key-only command and cannot be tapped).
    static bool getCmdPointerLast(Command* cmd);

    virtual void switchToMe();
    virtual void unLoad() {}
    virtual void keyPress(int keyCode) {}
    virtual void update() {}
    virtual void updateKey();
    virtual void paint(mGraphics& g);
};

// The canvas's hold on its current screen: reads like a plain pointer (compare, test, ->), and
// keeps a shared-owned screen alive while it is held. Every call through -> holds the screen
// for the length of the call, so a screen that switches away from itself (and so loses its
// last owner) finishes the call it is in.
class ScreenRef {
  public:
    ScreenRef() = default;
    ScreenRef(mScreen* screen) { *this = screen; }  // NOLINT: reads like the pointer it replaces
    ScreenRef& operator=(mScreen* screen) {
        std::shared_ptr<mScreen> owner = screen ? screen->weak_from_this().lock() : nullptr;
        // The aliasing form keeps a screen without a shared owner as a plain pointer.
        held_ = std::shared_ptr<mScreen>(std::move(owner), screen);
        return *this;
    }
    mScreen* get() const { return held_.get(); }
    operator mScreen*() const { return held_.get(); }  // NOLINT
    std::shared_ptr<mScreen> operator->() const { return held_; }
    // True when the screen is shared-owned and this hold is one of its owners.
    bool ownsScreen() const { return held_.use_count() > 0; }

  private:
    std::shared_ptr<mScreen> held_;
};

}  // namespace KV_CLIENT_NS
