#pragma once
// Frame colours of the dialogs, their frame painters, and the soft-key bar under every screen.
namespace KV_CLIENT_NS {

class Command;
class mGraphics;

class Paint {
public:
    static constexpr int COLORBACKGROUND = 0xF0E6C3;
    static constexpr int COLORLIGHT = 0xF9FF4A;
    static constexpr int COLORDARK = 0x3C1400;
    static constexpr int COLORBORDER = 0xE84F00;
    static constexpr int COLORFOCUS = 0xFFFFFF;

    static inline int hTab = 24;  // height of the soft-key bar (15 on canvases at most 160 high)

    // Loads the frame pictures (the caption-button slices belong to Command).
    static void loadbg();
    // A dialog box: a dark outline, the border colour inside it, the background filling the rest.
    static void paintPopUp(mGraphics& g, int x, int y, int w, int h);
    // A plain frame: background and a one-pixel dark outline.
    static void paintFrameSimple(mGraphics& g, int x, int y, int w, int h);
    // The soft-key bar background (keyboard phones only; touch screens draw the buttons alone).
    void paintTabSoft(mGraphics& g);
    // The three soft keys: on touch screens each command draws itself at its place; otherwise
    // their captions sit left, centre and right on the bar.
    void paintCmdBar(mGraphics& g, Command* left, Command* center, Command* right);
};

}  // namespace KV_CLIENT_NS
