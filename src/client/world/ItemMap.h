#pragma once
// An item on the ground of the current map: it falls in where it was dropped, lies (glowing for
// some kinds), and flies to whoever picks it up.
#include <cstdint>
#include <memory>

#include "app/TabTraits.h"

namespace KV_CLIENT_NS {

class ItemTemplate;
class mGraphics;

class ItemMap {
  public:
    static constexpr int STATUS_FALLING = 0, STATUS_LYING = 1, STATUS_FLYING = 2;

    ItemMap() = default;
    // An item dropped into the map at (x, y), falling in to (xEnd, yEnd).
    ItemMap(int itemMapID, int itemTemplateID, int x, int y, int xEnd, int yEnd);
    // An item already lying at (x, y); r is the range the server gives for owner -2.
    static std::unique_ptr<ItemMap> lying(int playerId, int itemMapID, int itemTemplateID, int x, int y,
                                          int r);
    virtual ~ItemMap() = default;

    // Flies to (xEnd, yEnd), in kFlySteps steps.
    void setPoint(int xEnd, int yEnd);
    // One tick; true when the item has reached its picker and leaves the map.
    bool update();
    void paint(mGraphics& g);
    void paintAuraItemEff(mGraphics& g);

    virtual int getX() const { return x; }
    virtual int getY() const { return y; }
    virtual int getW() const { return 20; }
    virtual int getH() const { return 20; }
    virtual void stopMoving() {}
    virtual bool isInvisible() const { return false; }

    const ItemTemplate* getTemplate() const;
    int templateType() const;  // -1 without a template
    bool isAura() const { return templateType() == 22; }

    int x = 0, y = 0, xEnd = 0, yEnd = 0, f = 0, vx = 0, vy = 0;
    int playerId = -1;  // the player allowed to pick it up, or -1
    int itemMapID = 0;
    int IdCharMove = -1;
    int16_t templateId = 0;
    int range = 0;
    int8_t status = STATUS_LYING;
    bool isHintFocus = false;
    int flySteps = 0;  // steps flown toward the picker

    // Glow of the items of template type 22: dots turning round the item.
    int rO = 14, xO = 0, yO = 0, angle = 0, iAngle = 0, iDot = 0, count = 0, countAura = 0, countAutoPick = 0;
    int xArg[6]{}, yArg[6]{}, xDot[6]{}, yDot[6]{};

    static constexpr int kFlySteps = 4, kFallSpeed = 5;

  private:
    void setAuraItem();
};

}  // namespace KV_CLIENT_NS
