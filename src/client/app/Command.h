#pragma once
// One button, menu line or soft key: a caption or image, an action number and its argument,
// forwarded to a listener when performed.
#include <any>
#include <string>
#include <vector>

#include "app/IActionListener.h"
#include "gfx/Image.h"

namespace KV_CLIENT_NS {

class Command {
public:
    bool isDisplay = false;
    std::string caption;
    std::vector<std::string> subCaption;
    IActionListener* actionListener = nullptr;  // not owned; null means the game screen
    int idAction = 0;
    bool isPlaySoundButton = true;
    ImagePtr img, img2, imgFocus;
    int x = 0, y = 0, w = 68, h = 0;
    int hw = 0;
    int lenCaption = 0;
    bool isFocus = false;
    std::any p;
    int type = 0;
    std::string caption2;
    bool cmdClosePanel = false;

    Command() = default;
    Command(std::string caption, IActionListener* listener, int action, std::any p);
    Command(std::string caption, IActionListener* listener, int action, std::any p, int x, int y);

    void performAction();
};

}  // namespace KV_CLIENT_NS
