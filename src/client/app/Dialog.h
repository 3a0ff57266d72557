#pragma once
// Base of the modal dialogs: three soft-key commands, all input while open.
#include <memory>

#include "app/Command.h"

namespace KV_CLIENT_NS {

class mGraphics;

class Dialog {
  public:
    virtual ~Dialog() = default;

    std::unique_ptr<Command> left, center, right;
    int lenCaption = 0;

    virtual void paint(mGraphics& g);
    // Key codes to key slots: only up, down, fire and the two soft keys mean anything here.
    virtual void keyPress(int keyCode);
    // Fires the soft key whose slot was pressed or whose button was tapped.
    virtual void update();
    virtual void show();
};

}  // namespace KV_CLIENT_NS
