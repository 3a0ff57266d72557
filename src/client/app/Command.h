#pragma once
// One button, menu line or soft key: a caption or image, an action number and its argument,
// forwarded to a listener when performed.
#include <any>
#include <functional>
#include <string>
#include <vector>

#include "app/IActionListener.h"
#include "gfx/Image.h"

namespace KV_CLIENT_NS {

class mGraphics;

// Chat callback of a command (chat pop-ups, the platform keyboard): receives the typed text.
using ActionChat = std::function<void(const std::string&)>;

class Command {
  public:
    bool isDisplay = false;
    ActionChat actionChat;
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
    int type = 0;  // 0 plain, 1 wide, 2 small delete
    std::string caption2;
    bool cmdClosePanel = false;

    // Three-slice background of caption buttons: normal and focused.
    static inline ImagePtr btn0left, btn0mid, btn0right, btn1left, btn1mid, btn1right;
    static void loadImages();

    Command();
    Command(std::string caption, IActionListener* listener, int action, std::any p);
    Command(std::string caption, IActionListener* listener, int action, std::any p, int x, int y);
    Command(std::string caption, int action, std::any p);
    Command(std::string caption, int action);
    Command(std::string caption, int action, int x, int y);

    void performAction();
    void perform(const std::string& str);  // forwards str to actionChat
    void paint(mGraphics& g);
    bool isPointerPressInside();
    void setType();        // wide (160)
    void setTypeDelete();  // small delete (50)
    // A plain button is painted 76 wide; one whose caption needs more grows to hold it (with
    // its margins) and returns its width.
    static constexpr int kPlainWidth = 76;
    int fitCaption();
    static void paintOngMau(const Image* img0, const Image* img1, const Image* img2, int x, int y, int size,
                            mGraphics& g);
};

}  // namespace KV_CLIENT_NS
