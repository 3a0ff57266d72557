#pragma once
// Base of every screen. A screen becomes current only through switchToMe().
#include <memory>

#include "app/Command.h"

namespace KV_CLIENT_NS {

class mGraphics;

class mScreen {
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

}  // namespace KV_CLIENT_NS
