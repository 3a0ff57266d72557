#pragma once
// The yes/no strip of the game screen: a question with a yes button that expires by itself.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/Command.h"

namespace KV_CLIENT_NS {

class mGraphics;

class PopUpYesNo {
  public:
    std::unique_ptr<Command> cmdYes, cmdNo;
    std::vector<std::string> info;
    int X = 0, Y = 0, W = 120, H = 29;
    int dem = 0;  // seconds left
    int64_t last = 0, curr = 0;

    void setPopUp(const std::string& info, std::unique_ptr<Command> cmdYes, std::unique_ptr<Command> cmdNo);
    // False once the strip has expired; its owner then drops it (GameScr.popUpYesNo = null).
    bool update();
    void paint(mGraphics& g);

    static inline ImagePtr imgNut, imgNutF;  // button and its focus image (GameScr.imgNut, imgNutF)
};

}  // namespace KV_CLIENT_NS
