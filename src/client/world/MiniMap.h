#pragma once
// The mini-map window at the top right of the game screen (under its buttons): the map's cells drawn
// TileMap::sizeMiniMap pixels each (ground in the second of TileMap::colorMini over the first,
// water in blue), the exits, the other characters and the own position. A map wider or
// taller than the window shows the part around the own character, following it. The key "b"
// opens and closes it; a tap on the open window closes it.
#include "app/TabTraits.h"

namespace KV_CLIENT_NS {

class mGraphics;

class MiniMap {
  public:
    static constexpr int kMaxCols = 60, kMaxRows = 20;  // the window's size in cells, at most
    static constexpr int kMargin = 4;                   // from the screen's right edge
    static constexpr int kTop = 34;                     // below the buttons of the top right corner

    static inline bool isShow = false;
    // The cells shown: the first column and row, and how many (from update()).
    static inline int col0 = 0, row0 = 0, cols = 0, rows = 0;

    static void toggle();
    // Follows the own character (each camera step).
    static void update();
    // Window rectangle on the screen (after update()).
    static void bounds(int& x, int& y, int& w, int& h);
    // True (and the window closes) when a tap was released on the open window.
    static bool updatePointer();
    static void paint(mGraphics& g);
    static void resetState();
};

}  // namespace KV_CLIENT_NS
