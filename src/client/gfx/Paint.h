#pragma once
// Frame colours and frame painters of the dialogs, and the soft-key bar under every screen.
#include "gfx/Image.h"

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

    static inline int hTab = 24;  // height of the soft-key bar (15 on very low screens)
    // Caption button slices, normal and focused (left, middle, right).
    static inline ImagePtr btn0left, btn0mid, btn0right, btn1left, btn1mid, btn1right;

    // Loads the frame pictures.
    static void loadbg();
    // A dialog box: a dark outline, the border colour inside it, the background filling the rest.
    static void paintPopUp(mGraphics& g, int x, int y, int w, int h);
    // A plain frame: background and a one-pixel dark outline.
    static void paintFrameSimple(mGraphics& g, int x, int y, int w, int h);
    // A caption button of width w from the three slices (normal or focused), caption centred.
    static void paintButton(mGraphics& g, int x, int y, int w, const std::string& caption, bool focused);
    // The soft-key bar: the commands that are present, at the canvas's bottom edge.
    void paintCmdBar(mGraphics& g, const Command* left, const Command* center, const Command* right) const;
};

}  // namespace KV_CLIENT_NS
