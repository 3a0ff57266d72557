#pragma once
// The on-screen joystick of the game screen: a press in its zone grabs the stick, a drag turns
// into direction key slots.
namespace KV_CLIENT_NS {

class mGraphics;

class GamePad {
  public:
    int xC = 0, yC = 0, xM = 0, yM = 0, xMLast = 0, yMLast = 0;
    int R = 28;
    int d = 0;
    int xTemp = 0, yTemp = 0;
    int deltaX = 0, deltaY = 0, delta = 0;
    int angle = 0;
    int xZone = 0, yZone = 0, wZone = 0, hZone = 0;
    bool isGamePad = false;
    bool isSmallGamePad = false, isMediumGamePad = false, isLargeGamePad = false;

    GamePad();
    void update();
    void paint(mGraphics& g);
    bool checkPointerMove(int distance) const;
    void resetHold();
    bool disableCheckDrag() const;
    bool disableClickMove() const;

    // Direction of (dx, dy) in whole degrees: 0 right, 90 down, 180 left, 270 up.
    static int angleOf(int dx, int dy);

  private:
    void setDirectionSlots();
};

}  // namespace KV_CLIENT_NS
