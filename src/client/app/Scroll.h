#pragma once
// A touch list scroller, vertical or horizontal: drag, tap, long press and fling, with the
// smooth camera step that follows its target.
namespace KV_CLIENT_NS {

struct ScrollResult {
    bool isDowning = false;  // pointer still down
    int selected = -1;       // -1 none
    bool isFinish = false;   // a selection was made
};

class Scroll {
  public:
    int cmtoX = 0, cmtoY = 0, cmx = 0, cmy = 0, cmvx = 0, cmvy = 0, cmdx = 0, cmdy = 0;
    int xPos = 0, yPos = 0, width = 0, height = 0;
    int cmxLim = 0, cmyLim = 0;
    int pointerDownTime = 0, pointerDownFirstX = 0;
    int pointerDownLastX[3] = {0, 0, 0};
    bool pointerIsDowning = false, isDownWhenRunning = false;
    int cmRun = 0;
    int selectedItem = -1;
    int ITEM_SIZE = 1, nITEM = 0, ITEM_PER_LINE = 1;
    bool styleUPDOWN = true;

    static Scroll& gI();

    void setStyle(int nItem, int itemSize, int xPos, int yPos, int width, int height, bool styleUPDOWN,
                  int itemPerLine);
    ScrollResult updateKeyScrollUpDown(bool isGetNow = false);
    ScrollResult updateKeyScrollLeftRight();
    void updatecm();
    void moveTo(int to);
    ScrollResult updateKey();
    void clear();

    // The shared smooth step: cm follows cmto, a fling (cmRun) moves cmto while not dragging.
    static void smoothStep(int& cm, int& cmto, int cmLim, int& cmd, int& cmRun, bool dragging);

  private:
    ScrollResult updatePointer(bool vertical, bool isGetNow);
    int itemAt(bool vertical) const;
};

}  // namespace KV_CLIENT_NS
