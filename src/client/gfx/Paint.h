#pragma once
// Frame colours of dialogs and the painters of the soft-key bar and dialog boxes.
namespace KV_CLIENT_NS {

class mGraphics;
class Command;

class Paint {
  public:
    static constexpr int COLORBACKGROUND = 0xF0E6C3;
    static constexpr int COLORLIGHT = 0xF9FF4A;
    static constexpr int COLORDARK = 0x3C1400;
    static constexpr int COLORBORDER = 0xE84F00;
    static constexpr int COLORFOCUS = 0xFFFFFF;

    static inline int hTab = 24;  // height of the soft-key bar (15 on canvases at most 160 high)

    // The soft-key bar background (keyboard phones only; touch screens draw the buttons alone).
    void paintTabSoft(mGraphics& g);
    // The three soft keys: on touch screens each command draws itself at its place; otherwise
    // their captions sit left, centre and right on the bar.
    void paintCmdBar(mGraphics& g, Command* left, Command* center, Command* right);
    // The framed box of dialogs and notices.
    static void paintPopUp(int x, int y, int w, int h, mGraphics& g);
    static void paintFrameSimple(int x, int y, int w, int h, mGraphics& g);
};

}  // namespace KV_CLIENT_NS
