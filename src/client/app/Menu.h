#pragma once
// The horizontal pop-up menu: a row of 60 x 60 boxes that slide up one after another, a
// selection by keys or pointer, and the item performed after the row has slid out again.
#include <memory>
#include <vector>

#include "app/Command.h"
#include "gfx/Image.h"

namespace KV_CLIENT_NS {

class mGraphics;

class Menu {
  public:
    bool showMenu = false;
    std::vector<Command> menuItems;
    int menuSelectedItem = 0;
    int menuX = 0, menuY = 0, menuW = 60, menuH = 60;
    std::unique_ptr<Command> left, right, center;
    bool disableClose = false;
    int tDelay = 0;
    int w = 0;
    int pointerDownTime = 0, pointerDownFirstX = 0;
    int pointerDownLastX[3] = {0, 0, 0};
    bool pointerIsDowning = false, isDownWhenRunning = false;
    int waitToPerform = 0;
    int cmRun = 0;
    bool touch = false, close = false;
    int cmvx = 0, cmdx = 0;
    bool isClose = false;
    std::vector<bool> isNotClose;

    static inline std::vector<int> menuTemY;
    static inline int cmtoX = 0, cmx = 0, cmxLim = 0, xc = 0;
    static inline ImagePtr imgMenu1, imgMenu2;

    void startAt(std::vector<Command> menuItems, int pos);
    void startAt(std::vector<Command> menuItems, int x, int y);
    void startWithoutCloseButton(std::vector<Command> menuItems, int pos);
    void updateMenuKey();
    void updateMenu();
    void paintMenu(mGraphics& g);
    bool isScrolling() const;
    void moveCamera();
    void performSelect();
    void doCloseMenu();
    static void loadBg();

  private:
    void closeByKey();
    void updatePointer();
    int itemUnderPointer() const;
};

}  // namespace KV_CLIENT_NS
