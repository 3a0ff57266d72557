#pragma once
// A framed text bubble in the world (waypoint signs, the magic tree), and the framed box
// painter many screens use.
#include <memory>
#include <string>
#include <vector>

#include "app/Command.h"
#include "gfx/Image.h"

namespace KV_CLIENT_NS {

class mGraphics;

class PopUp {
  public:
    int sayWidth = 100, sayRun = 0;
    std::vector<std::string> says;
    int cx = 0, cy = 0, cw = 0, ch = 0;
    bool isWayPoint = false;
    int tDelay = 0, timeDelay = 0;
    std::unique_ptr<Command> command;
    bool isPaint = true, isHide = false;

    static inline std::vector<std::unique_ptr<PopUp>> vPopups;
    static inline ImagePtr goc, imgPopUp, imgPopUp2;

    PopUp(const std::string& info, int x, int y);

    static void addPopUp(std::unique_ptr<PopUp> p);
    static void updateAll();
    static void paintAll(mGraphics& g);
    static void loadBg();
    void updateXYWH(const std::string& info, int x, int y);
    void doClick(int timeDelay);
    void update();
    void paint(mGraphics& g);

    // With isButton: a nine-slice frame of 10 x 10 pieces (imgPopUp2 for color 1, else imgPopUp)
    // around a light fill. Without: a black outline of two rectangles filled with color and the
    // 7 x 6 corner image at each corner.
    static void paintPopUp(mGraphics& g, int x, int y, int w, int h, int color, bool isButton);
    static void paintClipPopUp(mGraphics& g, int x, int y, int w, int h, int color, bool isButton);
};

}  // namespace KV_CLIENT_NS
